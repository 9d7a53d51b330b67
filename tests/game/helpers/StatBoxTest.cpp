// StatBox: the first start, the report line by line, the stored try texts, the store and the report after
// every try, the repair of stored tries, unusable stored statistics, a working directory where the report
// cannot be written, and the store's write in the background (the end of the run, a late failure, a kill,
// newer statistics never behind the progress).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxStoreText.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/StatBox.hpp"
#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "tests/game/SaveFixture.hpp"
#include "tests/support/FileText.hpp"
#include "tests/support/KillDuringSaves.hpp"

namespace {

using helpers::StatBox;
using pxe::util::makeSaveArray;
using pxe::util::makeSaveRecord;
using pxe::util::PxSaveRecord;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

// "Stats generated on " and a date as 2027-03-05_09:04:07.
bool isDateLine(const std::string& line) {
    const std::string prefix = "Stats generated on ";
    const std::string shape = "dddd-dd-dd_dd:dd:dd";
    if (line.size() != prefix.size() + shape.size() || line.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = line[prefix.size() + i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    return true;
}

struct StatBoxTest : savetest::SaveTest {
    // The report as it is once the writes handed over have landed.
    std::string report() const {
        kit::waitForWrites();
        return readFile(dir / "stats.log");
    }
    void playLevel(const std::string& label) const {
        for (const auto& record : Reg::levelManager->get__flatArray())
            if (helpers::LevelManager::getWorldLevelStringOf(*record) == label)
                return Reg::levelManager->setCurrentLevel(record);
        FAIL() << "no level " << label;
    }
    // The stored tries of the level entry at position index.
    static std::shared_ptr<pxe::util::PxSaveArray> storedTries(std::size_t index) {
        const auto stats = readStore(StatBox::STORE_NAME)->getArray("stats");
        return stats ? stats->items.at(index).asRecord()->getArray("tries") : nullptr;
    }
};

TEST_F(StatBoxTest, AFirstStartListsEveryLevelWithoutTries) {
    StatBox box;
    ASSERT_EQ(box.stats().items.size(), 105u);
    const auto stored = readStore(StatBox::STORE_NAME);
    EXPECT_EQ(stored->getBool("hasData"), true);
    ASSERT_NE(stored->getArray("stats"), nullptr);
    EXPECT_EQ(stored->getArray("stats")->items.size(), 105u);
    EXPECT_EQ(stored->getArray("stats")->items[104].asRecord()->getString("level"), "5-5");

    const auto text = report();
    const auto all = lines(text);
    EXPECT_EQ(all.back(), "Total Time: 0:00");
    EXPECT_NE(text.back(), '\n');
    std::size_t totals = 0;
    for (const auto& line : all) totals += line == "\tTotal: 0:00.00";
    EXPECT_EQ(totals, 105u);
}

TEST_F(StatBoxTest, TheReportReadsLineByLine) {
    StatBox box;
    playLevel("1-1");
    box.countDeath();
    box.countDeath();
    box.totalStagePlayTime = 12.345;
    box.registerStats(12.345, false);
    EXPECT_EQ(box.totalStagePlayTime, 0);
    EXPECT_EQ(box._currentDeaths, 0);
    box.registerStats(8.5, true);

    const auto all = lines(report());
    ASSERT_GE(all.size(), 17u);
    EXPECT_TRUE(isDateLine(all[0])) << all[0];
    const std::vector<std::string> expected = {"",
                                               "",
                                               "",
                                               "1-1",
                                               "----------",
                                               "Time: 0:12.34\tDeaths: 2\tBeat: false",
                                               "Time: 0:08.50\tDeaths: 0\tBeat: true",
                                               "\tTotal: 0:20.84",
                                               "",
                                               "1-2",
                                               "----------",
                                               "\tTotal: 0:00.00",
                                               ""};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(all[i + 1], expected[i]) << "line " << i + 2;
    const std::vector<std::string> tail(all.end() - 4, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", "", "------------", "Total Time: 0:20"}));
}

TEST_F(StatBoxTest, TriesAreStoredWithTheirTexts) {
    StatBox box;
    playLevel("2-3");
    const struct {
        double time;
        std::optional<bool> beat;
        int deaths;
        double rawTime;
        const char* timeText;
        const char* beatText;
    } rows[] = {
        {3725.5, true, 10, 3725.5, "62:05.50", "true"},
        {8.5, std::nullopt, 0, 8.5, "0:08.50", "true"},
        {std::numeric_limits<double>::quiet_NaN(), false, 1, 0, "0:00.00", "false"},
        {-4, false, 0, 0, "0:00.00", "false"},
    };
    for (const auto& r : rows) {
        for (int i = 0; i < r.deaths; ++i) box.countDeath();
        if (r.beat)
            box.registerStats(r.time, *r.beat);
        else
            box.registerStats(r.time);
    }
    const auto tries = storedTries(25 + 2);
    ASSERT_NE(tries, nullptr);
    ASSERT_EQ(tries->items.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto attempt = tries->items[i].asRecord();
        EXPECT_EQ(attempt->getFloat("rawTime"), rows[i].rawTime) << i;
        EXPECT_EQ(attempt->getString("time"), rows[i].timeText) << i;
        EXPECT_EQ(attempt->getString("deaths"), std::to_string(rows[i].deaths)) << i;
        EXPECT_EQ(attempt->getString("beat"), rows[i].beatText) << i;
    }
    EXPECT_EQ(lines(report()).back(), "Total Time: 62:14");
}

// A try changes one level's stored text and part of the report; the rest is kept from the save before. Tries
// on the first level (whose keys the others refer to), on later ones, and across restarts keep the file, the
// store and the report equal to the statistics in memory.
TEST_F(StatBoxTest, EveryTryReachesTheStoreAndTheReportAcrossRestarts) {
    const auto withoutDate = [](const std::string& text) { return text.substr(text.find('\n')); };
    const struct {
        const char* level;
        double time;
        bool beat;
    } rows[] = {{"1-1", 12.5, true}, {"2-1", 7.25, false}, {"1-1", 3, true},    {"5-5", 61, true},
                {"1-3", 9.75, true}, {"2-1", 8, true},     {"1-1", 12.5, false}};
    for (int run = 0; run < 3; ++run) {
        freshRun();
        StatBox box;
        for (const auto& row : rows) {
            playLevel(row.level);
            box.countDeath();
            box.registerStats(row.time + run, row.beat);
            const auto stored = readStore(StatBox::STORE_NAME)->getArray("stats");
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(pxe::util::PxStoreText::write(stored),
                      pxe::util::PxStoreText::write(std::make_shared<pxe::util::PxSaveArray>(box.stats())))
                << row.level << " in run " << run;
            EXPECT_EQ(withoutDate(report()), withoutDate(box.reportText())) << row.level << " in run " << run;
        }
        EXPECT_EQ(storedTries(0)->items.size(), 3u * (run + 1));
    }
}

// The longest tries the statistics keep, 1,000 of 100 hours on each of six levels, sum past the int range of
// seconds: the report printed "Total Time: 35994000:0-15".
TEST_F(StatBoxTest, LongTotalsArePrintedWhole) {
    seedStore(StatBox::STORE_NAME, [](PxSaveRecord& data) {
        auto stats = makeSaveArray();
        for (const char* level : {"1-1", "1-2", "1-3", "1-4", "1-5", "1-6"}) {
            auto entry = makeSaveRecord();
            entry->set("level", level);
            auto tries = makeSaveArray();
            for (std::size_t i = 0; i < StatBox::MAX_TRIES; ++i) {
                auto attempt = makeSaveRecord();
                attempt->set("rawTime", 100.0 * 3600);
                attempt->set("time", "6000:00.00");
                tries->items.emplace_back(attempt);
            }
            entry->set("tries", tries);
            stats->items.emplace_back(entry);
        }
        data.set("hasData", true);
        data.set("stats", stats);
    });
    StatBox box;
    const auto all = lines(box.reportText());
    EXPECT_EQ(std::count(all.begin(), all.end(), "\tTotal: 6000000:00.00"), 6);
    EXPECT_EQ(all.back(), "Total Time: 36000000:00");
}

TEST_F(StatBoxTest, StoredTriesAreRepairedAtTheNextStart) {
    const auto attempt = [](std::function<void(PxSaveRecord&)> fill) {
        auto record = makeSaveRecord();
        fill(*record);
        return record;
    };
    seedStore(StatBox::STORE_NAME, [&](PxSaveRecord& data) {
        data.set("hasData", false);
        auto entry = makeSaveRecord();
        entry->set("level", "1-1");
        entry->set("tries", makeSaveArray({
                                attempt([](auto& t) { t.set("time", "1:23.45"); }),
                                attempt([](auto& t) {
                                    t.set("rawTime", 0.0);
                                    t.set("time", "0:00.00");
                                }),
                                attempt([](auto& t) {
                                    t.set("rawTime", "12");
                                    t.set("time", "2:07");
                                }),
                                attempt([](auto& t) {
                                    t.set("rawTime", true);
                                    t.set("time", "1:02:03:00");
                                }),
                                attempt([](auto& t) {
                                    t.set("rawTime", 7.25);
                                    t.set("time", "9:99");
                                }),
                                attempt([](auto& t) {
                                    t.set("rawTime", std::numeric_limits<double>::quiet_NaN());
                                    t.set("time", "0:04.00");
                                }),
                                attempt([](auto& t) {
                                    t.set("rawTime", 1e308);
                                    t.set("time", "-2147483648:0-8.0-2147483648");
                                }),
                            }));
        auto noTries = makeSaveRecord();
        noTries->set("level", "1-2");
        noTries->set("tries", "none");
        data.set("stats", makeSaveArray({entry, noTries}));
    });

    StatBox box;
    ASSERT_EQ(box.stats().items.size(), 2u) << "a stored false hasData still counts as data";
    const auto tries = box.stats().items[0].asRecord()->getArray("tries");
    const double expected[] = {83, 0, 127, 3723, 7.25, 4, 0};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(tries->items[i].asRecord()->getFloat("rawTime"), expected[i]) << i;
    const auto repaired = box.stats().items[1].asRecord()->getArray("tries");
    ASSERT_NE(repaired, nullptr);
    EXPECT_TRUE(repaired->items.empty());
}

TEST_F(StatBoxTest, UnusableStoredStatisticsAreKeptAsideAndRebuilt) {
    const struct {
        const char* name;
        std::function<void(PxSaveRecord&)> fill;
    } rows[] = {
        {"stats missing", [](PxSaveRecord& d) { d.set("hasData", true); }},
        {"stats not a list",
         [](PxSaveRecord& d) {
             d.set("hasData", true);
             d.set("stats", "lots");
         }},
    };
    for (const auto& r : rows) {
        std::filesystem::remove_all(dir / "stores");
        seedStore(StatBox::STORE_NAME, r.fill);
        const std::string bad = readFile(storeFile(StatBox::STORE_NAME));

        StatBox box;
        EXPECT_EQ(box.stats().items.size(), 105u) << r.name;
        EXPECT_EQ(readFile(dir / "stores" / "pikonstats.sol.corrupt-1"), bad) << r.name;
        EXPECT_EQ(readStore(StatBox::STORE_NAME)->getArray("stats")->items.size(), 105u) << r.name;
    }
}

// What no game can have is let go when the statistics load: entries of labels the catalogue lacks, a second
// entry of one level, and tries past the newest MAX_TRIES of a level; a new try then pushes the oldest out.
TEST_F(StatBoxTest, StatisticsKeepOneEntryPerLevelAndTheNewestTries) {
    const std::size_t stored = StatBox::MAX_TRIES + 5;
    seedStore(StatBox::STORE_NAME, [&](PxSaveRecord& data) {
        const auto entry = [](const char* level, std::size_t tries) {
            auto made = makeSaveRecord();
            made->set("level", level);
            auto list = makeSaveArray();
            for (std::size_t i = 0; i < tries; ++i) {
                auto attempt = makeSaveRecord();
                attempt->set("rawTime", static_cast<double>(i + 1));
                attempt->set("time", "0:01.00");
                list->items.emplace_back(attempt);
            }
            made->set("tries", list);
            return made;
        };
        data.set("hasData", true);
        data.set("stats", makeSaveArray({entry("9-9", 3), entry("1-1", stored), entry("1-2", 1),
                                         entry("1-1", 2), entry("", 1)}));
    });

    StatBox box;
    ASSERT_EQ(box.stats().items.size(), 2u);
    const auto tries = [&box](std::size_t i) { return box.stats().items[i].asRecord()->getArray("tries"); };
    EXPECT_EQ(box.stats().items[0].asRecord()->getString("level"), "1-1");
    ASSERT_EQ(tries(0)->items.size(), StatBox::MAX_TRIES);
    EXPECT_EQ(tries(0)->items.front().asRecord()->getFloat("rawTime"), 6.0) << "the five oldest go";
    EXPECT_EQ(box.stats().items[1].asRecord()->getString("level"), "1-2");

    playLevel("1-1");
    box.registerStats(99);
    ASSERT_EQ(storedTries(0)->items.size(), StatBox::MAX_TRIES);
    EXPECT_EQ(storedTries(0)->items.front().asRecord()->getFloat("rawTime"), 7.0);
    EXPECT_EQ(storedTries(0)->items.back().asRecord()->getFloat("rawTime"), 99.0);
}

// A write of the report cut short leaves ".stats.log.XXXXXX" behind; the next start removes such files and
// nothing else.
TEST_F(StatBoxTest, TheReportsLeftoverTemporaryFilesAreRemovedAtTheNextStart) {
    const char* left[] = {".stats.log.a1B2c3", ".stats.log.zzzzzz"};
    const char* kept[] = {".stats.log.a1B2c", ".stats.log.a1B2c3d", "stats.log.a1B2c3", ".pikon.sol.a1B2c3"};
    for (const char* name : left) writeFile(dir / name, "half a report");
    for (const char* name : kept) writeFile(dir / name, "not ours");

    StatBox box;
    for (const char* name : left) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}

TEST_F(StatBoxTest, AReportThatCannotBeWrittenCostsNeitherTheTryNorTheProgress) {
    StatBox box;
    std::filesystem::remove(dir / "stats.log");
    std::filesystem::create_directory(dir / "stats.log");
    playLevel("1-4");
    Reg::levelManager->currentLevel->beat = true;

    box.registerStats(30, true);
    Reg::saveGame();

    EXPECT_TRUE(std::filesystem::is_directory(dir / "stats.log"));
    ASSERT_NE(storedTries(3), nullptr);
    EXPECT_EQ(storedTries(3)->items.size(), 1u) << "the store is written before the report";
    freshRun();
    Reg::loadGame();
    EXPECT_TRUE(Reg::levelManager->worldArray[0][3]->beat);
}

// A disk whose renames of files into place are slow (milliseconds), or where those of store files are stopped
// as a kill would stop them; from the writes that are under way when it is made on.
struct SlowDisk {
    static bool slow(const std::filesystem::path&, const std::filesystem::path&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    }
    static bool stopped(const std::filesystem::path&, const std::filesystem::path& target) {
        return target.extension() != ".sol";
    }
    explicit SlowDisk(kit::testing::StoreRenameHook hook) {
        kit::waitForWrites();
        kit::testing::setStoreRenameHook(hook);
    }
    ~SlowDisk() {
        kit::waitForWrites();
        kit::testing::setStoreRenameHook(nullptr);
    }
};

// The level end does not wait for the statistics' write; the end of the stage's run does, so quitting right
// after a level end loses nothing.
TEST_F(StatBoxTest, TheEndOfTheRunWaitsForTheLevelEndsSave) {
    const auto stage = kit::HeadlessStage::create();
    StatBox box;
    playLevel("1-1");
    const SlowDisk disk(SlowDisk::slow);
    box.registerStats(12.5, true);
    stage->endRun();
    const auto stored = pxe::util::PxStoreText::readRecord(readFile(storeFile(StatBox::STORE_NAME)));
    const auto tries = stored->getArray("stats")->items.at(0).asRecord()->getArray("tries");
    ASSERT_EQ(tries->items.size(), 1u);
    EXPECT_EQ(tries->items[0].asRecord()->getFloat("rawTime"), 12.5);
}

// A write that fails after the level end has gone on is said at the next frame, and the next save writes
// what was kept.
TEST_F(StatBoxTest, AStatisticsWriteThatFailsLaterIsSaidAtTheNextFrame) {
    const auto stage = kit::HeadlessStage::create();
    StatBox box;
    playLevel("1-1");
    {
        const SlowDisk disk(SlowDisk::stopped);
        ::testing::internal::CaptureStderr();
        box.registerStats(12.5, true);
        kit::waitForWrites();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "not yet: the level end went on";
        ::testing::internal::CaptureStderr();
        stage->nextFrame();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Statistics not saved; they are kept for the next save.\n");
    }
    box.registerStats(8, true);
    ASSERT_NE(storedTries(0), nullptr);
    EXPECT_EQ(storedTries(0)->items.size(), 2u);
}

// The report used to be written on the game thread before the store's write landed, so it could list a try
// the store never kept. It is written by the store writer after the store, and only once the store landed.
TEST_F(StatBoxTest, TheReportIsWrittenAfterTheStoreAndOnlyWhenTheStoreLanded) {
    static std::vector<std::string> renamed;
    const auto stage = kit::HeadlessStage::create();
    StatBox box;
    playLevel("1-1");
    const std::string before = report();
    {
        const SlowDisk disk(SlowDisk::stopped);
        box.registerStats(12.5, true);
        kit::waitForWrites();
        stage->nextFrame();
        EXPECT_EQ(report(), before) << "the store did not keep the try";
    }
    {
        renamed.clear();
        const SlowDisk disk([](const std::filesystem::path&, const std::filesystem::path& target) {
            renamed.push_back(target.filename().string());
            return SlowDisk::slow(target, target);
        });
        box.registerStats(8, true);
    }
    EXPECT_EQ(renamed, (std::vector<std::string>{"pikonstats.sol", "stats.log"}));
    const auto text = report();
    EXPECT_NE(text.find("Time: 0:12.50"), std::string::npos) << text;
    EXPECT_NE(text.find("Time: 0:08.00"), std::string::npos) << text;
}

// A disk whose first rename into place waits until the test lets it go, and which kills the process at the
// rename of the statistics that hold a try of LAST_TRY seconds, as a kill there would.
struct HeldDisk {
    static constexpr double LAST_TRY = 41.75;
    static constexpr const char* LAST_TRY_TEXT = "41.75";
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool held = false, holding = true;

    static bool atRename(const std::filesystem::path& temporary, const std::filesystem::path& target) {
        std::unique_lock lock(mutex);
        if (holding && !held) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [] { return !holding; });
        }
        if (target.filename() == "pikonstats.sol" &&
            testsupport::fileText(temporary).find(LAST_TRY_TEXT) != std::string::npos)
            ::raise(SIGKILL);
        return true;
    }
    static void waitUntilHeld() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [] { return held; });
    }
    static void letGo() {
        const std::lock_guard lock(mutex);
        holding = false;
        changed.notify_all();
    }
};

// While a write is under way, a level end hands over its statistics, report and progress, and a try that ends
// before their turn hands over newer statistics and report: the newer statistics take the older ones' place,
// so the progress does not land ahead of them. A newer progress, though, goes behind the statistics handed
// over before it. Killed at the rename of the newest statistics, every level the stored progress has beaten
// has the try that beat it in the stored statistics.
TEST_F(StatBoxTest, AKillBeforeTheNewestStatisticsLeavesNoBeatenLevelWithoutItsTry) {
    const struct Try {
        const char* level;
        double seconds;
        bool beaten;
    } firstRow[] = {{"1-1", 5, false}, {"1-1", 6, true}, {"1-2", HeldDisk::LAST_TRY, false}},
      secondRow[] = {{"1-1", 6, true}, {"1-2", 7, false}, {"1-2", HeldDisk::LAST_TRY, true}};
    const struct {
        const char* name;
        const Try (&tries)[3];
    } rows[] = {
        {"a try ends before a level end's statistics' turn", firstRow},
        {"a level ends before the previous level end's progress' turn", secondRow},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dir / "stores");
        freshRun();
        const int status = inChild([&] {
            StatBox box;
            kit::waitForWrites();
            kit::testing::setStoreRenameHook(HeldDisk::atRename);
            for (const Try& t : row.tries) {
                playLevel(t.level);
                if (t.beaten) Reg::levelManager->currentLevel->beat = true;
                box.registerStats(t.seconds, t.beaten);
                if (t.beaten) Reg::saveGame();
                // The first try's statistics are under way before the rest is handed over.
                HeldDisk::waitUntilHeld();
            }
            HeldDisk::letGo();
            kit::waitForWrites();
        });
        ASSERT_EQ(status, 128) << "killed at the newest statistics' rename";

        freshRun();
        const auto progress = readStore("pikon");
        const auto worlds = progress->getArray("worldArray");
        for (std::size_t i = 0; worlds && i < 2; ++i) {
            if (worlds->items.at(0).asArray()->items.at(i).asRecord()->getBool("beat") != true) continue;
            const auto tries = storedTries(i);
            ASSERT_NE(tries, nullptr) << "level " << i + 1 << " beaten, no statistics";
            EXPECT_TRUE(std::any_of(tries->items.begin(), tries->items.end(),
                                    [](const auto& t) { return t.asRecord()->getString("beat") == "true"; }))
                << "level " << i + 1 << " beaten, not the try that beat it";
        }
    }
}

// Killed at any moment of a run of level ends, the statistics load whole: the first tries, in order. How many
// landed is the disk's pace, not the game's: a level end never waits for it (one write of the store may be
// under way and the newest waiting behind it).
TEST_F(StatBoxTest, AKillDuringLevelEndsLeavesTheLastOrTheNextStatistics) {
    for (int round = 1; round <= 5; ++round) {
        std::filesystem::remove_all(dir / "stores");
        freshRun();
        playLevel("1-1");
        auto box = std::make_unique<StatBox>();
        // The child's writes are its own: nothing of this process's may land beside them.
        kit::waitForWrites();
        const auto killed =
            testsupport::killDuringSaves(round, [&box](int n) { box->registerStats(n, false); });
        ASSERT_NE(killed.status, -1) << "no pipe for the child";
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << "round " << round;

        ::testing::internal::CaptureStderr();
        const auto tries = storedTries(0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "round " << round << ": nothing damaged";
        ASSERT_NE(tries, nullptr) << "round " << round;
        for (std::size_t i = 0; i < tries->items.size(); ++i)
            EXPECT_EQ(tries->items[i].asRecord()->getFloat("rawTime"), static_cast<double>(i + 1))
                << "round " << round << ", try " << i;
    }
}

}  // namespace

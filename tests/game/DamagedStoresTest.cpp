// The game's three stores (progress, options, statistics) when their files are damaged or unusable, when
// their backup is or its place is taken, and when the disk is full: what loads, what is kept aside, what is
// saved and what is said on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/PxSave.hpp"
#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxSharedObjectStore.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/game/SaveFixture.hpp"

namespace {

using pxe::util::makeSaveArray;
using pxe::util::makeSaveRecord;
using pxe::util::PxSaveRecord;

using Fill = std::function<void(PxSaveRecord&)>;

// One of the game's stores: a usable record, one that reads but that the game cannot use, how a run loads
// the store, and whether what it loaded is the usable record's content.
struct Store {
    const char* name;
    // Writes the record whose content loadedGood looks for; its value must differ from what a
    // fresh start gives, or a lost store would pass as loaded.
    Fill good;
    Fill wrongShape;  // null when every record that reads is usable (options: each key has its default)
    std::function<void()> load;
    // Asked after failed loads too, so it has to answer false for a store that started afresh and
    // not fail on it.
    std::function<bool()> loadedGood;
};

// Kept at namespace scope because the load and loadedGood functions of STATS capture nothing and
// still have to share one object.
std::shared_ptr<helpers::StatBox> statBox;

// Builds one try the way the store holds it: the time both as a number and as text, the deaths and
// the beaten flag as text. The two times may disagree on purpose, as in the test of absurd values.
std::shared_ptr<PxSaveRecord> oneTry(double rawTime, const char* time) {
    auto attempt = makeSaveRecord();
    attempt->set("rawTime", rawTime);
    attempt->set("time", time);
    attempt->set("deaths", "0");
    attempt->set("beat", "true");
    return attempt;
}

// Wraps the tries in a single entry for level "1-1" and sets hasData, giving a complete statistics
// record.
void statsWithTries(PxSaveRecord& data, std::vector<pxe::util::PxSaveValue> tries) {
    auto entry = makeSaveRecord();
    entry->set("level", "1-1");
    entry->set("tries", makeSaveArray(std::move(tries)));
    data.set("hasData", true);
    data.set("stats", makeSaveArray({entry}));
}

// Counts the tries in the first entry, with 0 when it is no record or has no tries. The at(0)
// throws on an empty list, so the StatBox must hold an entry even after a fresh start.
std::size_t triesOfFirstLevel() {
    const auto entry = statBox->stats().items.at(0).asRecord();
    return entry && entry->getArray("tries") ? entry->getArray("tries")->items.size() : 0;
}

const Store PROGRESS{"pikon", [](PxSaveRecord& d) { d.set("uta", true); },
                     [](PxSaveRecord& d) {
                         // The flag is valid here and only worldArray is wrong. If the game took
                         // the readable half of such a record, loadedGood would be true, so the
                         // rows with an unusable backup show that the record is refused as a
                         // whole.
                         d.set("uta", true);
                         d.set("worldArray", "everything beaten");
                     },
                     [] { Reg::loadGame(); }, [] { return Reg::unlockedTimeattack; }};
// A new sound bank is made before each load, so a music setting from an earlier run cannot be
// taken for a loaded one. Music off is the good value because a fresh bank has it on.
const Store OPTIONS{"options", [](PxSaveRecord& d) { d.set("music", false); }, nullptr,
                    [] {
                        Reg::soundBank = std::make_shared<helpers::SoundBank>();
                        Reg::loadOptions();
                    },
                    [] { return !Reg::soundBank->musicOn; }};
// The good record holds exactly one try, which is what loadedGood counts. Making a StatBox is what
// loads this store, so there is no separate load call.
const Store STATS{"pikonstats", [](PxSaveRecord& d) { statsWithTries(d, {oneTry(5, "0:05.00")}); },
                  [](PxSaveRecord& d) {
                      d.set("hasData", true);
                      d.set("stats", "lots");
                  },
                  [] { statBox = std::make_shared<helpers::StatBox>(); },
                  [] { return triesOfFirstLevel() == 1; }};

struct DamagedStoresTest : savetest::SaveTest {
    void TearDown() override {
        // Drops the StatBox before the base fixture takes its own state down, so it does not live
        // on into the next test.
        statBox = nullptr;
        SaveTest::TearDown();
    }
    std::filesystem::path file(const std::string& name) const { return dir / "stores" / name; }
    // The text a save writes for the record fill makes.
    std::string textOf(const std::string& name, const Fill& fill) const {
        // Goes through a real save to get the exact bytes, which leaves files in the stores
        // folder; callers clear the folder before they lay out their own case.
        seedStore(name, fill);
        return readFile(storeFile(name));
    }
};

// Oversized: a progress file of over a megabyte, which no game writes (its records are not even parsed).
enum class Damage { Truncated, Empty, WrongShape, Oversized };
// Unusable means the wrong-shaped record, or for options, which have no wrong shape, a file cut to
// three bytes.
enum class Backup { None, Good, Unusable };

TEST_F(DamagedStoresTest, ADamagedStoreLoadsItsUsableBackupOrStartsAfreshKeepingTheFileAside) {
    const struct {
        const Store& store;
        Damage damage;
        Backup backup;
    } rows[] = {
        {PROGRESS, Damage::Truncated, Backup::Good},
        {PROGRESS, Damage::Empty, Backup::None},
        {PROGRESS, Damage::WrongShape, Backup::Good},
        {PROGRESS, Damage::WrongShape, Backup::Unusable},
        {PROGRESS, Damage::Truncated, Backup::Unusable},
        {PROGRESS, Damage::Oversized, Backup::Good},
        {OPTIONS, Damage::Truncated, Backup::Good},
        {OPTIONS, Damage::Empty, Backup::None},
        {OPTIONS, Damage::Empty, Backup::Unusable},
        {STATS, Damage::Truncated, Backup::Good},
        {STATS, Damage::Empty, Backup::None},
        {STATS, Damage::WrongShape, Backup::Good},
        {STATS, Damage::WrongShape, Backup::Unusable},
    };
    for (const auto& row : rows) {
        const Store& store = row.store;
        const std::string sol = std::string(store.name) + ".sol", bak = std::string(store.name) + ".bak.sol";
        SCOPED_TRACE(sol + " damage " + std::to_string(static_cast<int>(row.damage)) + ", backup " +
                     std::to_string(static_cast<int>(row.backup)));
        // Each row starts from an empty folder, so the kept file is numbered 1 in every row and no
        // backup is inherited.
        std::filesystem::remove_all(dir / "stores");
        const std::string good = textOf(store.name, store.good);
        // Options accept every record that reads, so their unusable text is the first 3 bytes of a
        // good file, which does not read at all.
        const std::string wrong = store.wrongShape ? textOf(store.name, store.wrongShape) : good.substr(0, 3);
        const auto oversized = [this, &store] {
            return textOf(store.name, [](PxSaveRecord& d) {
                // The opposite of the good record's flag, so a restored backup can be told from
                // this file having been loaded. The padding alone is 2^20 = 1048576 characters,
                // which puts the file over a megabyte.
                d.set("uta", false);
                d.set("padding", std::string(std::size_t{1} << 20, 'x'));
            });
        };
        // Truncated keeps the first half of the bytes: a good file of 60 bytes would become one of
        // 30. The result is also what the file kept aside is compared with later.
        const std::string damaged = row.damage == Damage::Truncated   ? good.substr(0, good.size() / 2)
                                    : row.damage == Damage::Empty     ? ""
                                    : row.damage == Damage::Oversized ? oversized()
                                                                      : wrong;
        // Clears what the seeding above wrote, so that only the files written next are there when
        // the store loads.
        std::filesystem::remove_all(dir / "stores");
        writeFile(file(sol), damaged);
        if (row.backup == Backup::Good) writeFile(file(bak), good);
        if (row.backup == Backup::Unusable) writeFile(file(bak), wrong);

        freshRun();
        ::testing::internal::CaptureStderr();
        store.load();
        const std::string said = ::testing::internal::GetCapturedStderr();

        // The main file is damaged in every row, so good content can only have come from the
        // backup.
        EXPECT_EQ(store.loadedGood(), row.backup == Backup::Good);
        EXPECT_EQ(readFile(file(sol + ".corrupt-1")), damaged) << "kept aside, whatever the backup";
        const std::string what = "Store " + std::string(store.name) + ": " + sol + " is damaged or unusable";
        EXPECT_NE(said.find(what), std::string::npos) << said;
        // With no usable backup the message has to tell a backup that is absent from one that is
        // there but bad.
        const std::string outcome = row.backup == Backup::Good   ? "restored from " + bak
                                    : row.backup == Backup::None ? "there is no backup " + bak
                                                                 : "so is " + bak;
        EXPECT_NE(said.find(outcome), std::string::npos) << said;
        if (row.backup == Backup::Good) {
            EXPECT_EQ(readFile(file(bak)), good) << "the good backup is still there";
        } else {
            EXPECT_NE(said.find("starting afresh"), std::string::npos) << said;
        }
    }
}

// The reported fault: a progress file of the wrong shape read as no progress, and the next save made it the
// backup, so the good copy was gone. Now the good copy loads and stays the backup through further saves.
TEST_F(DamagedStoresTest, AWrongShapedProgressFileNeverCostsTheGoodBackup) {
    seedStore("pikon", PROGRESS.good);
    // The second seeding saves over the first, which makes the good record the backup of a
    // wrong-shaped main file.
    seedStore("pikon", PROGRESS.wrongShape);
    const std::string backup = readFile(file("pikon.bak.sol"));

    freshRun();
    ::testing::internal::CaptureStderr();
    Reg::loadGame();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Reg::unlockedTimeattack);
    // A value that neither seeded record has; finding it in the next run shows that the saves
    // reached the main file.
    Reg::unlockedBonusworld = true;
    // Two saves, because the second one finds a main file written by the first. Either could
    // replace the backup, and it must still hold the seeded bytes after both.
    Reg::saveGame();
    Reg::saveGame();
    EXPECT_EQ(readFile(file("pikon.bak.sol")), backup);

    freshRun();
    Reg::loadGame();
    // This flag came from the backup and the other from the new saves, so restoring and saving
    // were merged into one record.
    EXPECT_TRUE(Reg::unlockedTimeattack);
    EXPECT_TRUE(Reg::unlockedBonusworld);
}

// A player's folder broken one way, one fixture folder each (the files were cut to 100 bytes): the restored
// record used to load for one start only, and the next saves replaced the good backup with a near-empty
// record. Each start and the next save must keep the good copy, and every bad file stays kept aside.
TEST_F(DamagedStoresTest, ARestoredStoreLoadsAtEveryStartAndSurvivesTheNextSave) {
    // Returns a copy of the first entry's tries, or an empty list if it has none, so the checks
    // below can test for emptiness before taking front() or back().
    const auto stats = [] {
        const auto tries = statBox->stats().items.at(0).asRecord()->getArray("tries");
        return tries ? tries->items : std::vector<pxe::util::PxSaveValue>{};
    };
    const struct {
        const Store& store;
        std::function<void()> save;
        // saved looks for the value the save just added, keptGood for content that only the
        // fixture's good copy holds. After a fresh start the first must be true and the second
        // false.
        std::function<bool()> saved, keptGood;
    } stores[] = {
        {PROGRESS,
         [] {
             Reg::unlockedBonusworld = true;
             Reg::saveGame();
         },
         [] { return Reg::unlockedBonusworld; },
         [] { return Reg::unlockedTimeattack && Reg::levelManager->worldArray[0][1]->beat; }},
        {OPTIONS,
         [] {
             Reg::soundBank->soundOn = false;
             Reg::saveOptions();
         },
         [] { return !Reg::soundBank->soundOn; }, [] { return !Reg::soundBank->musicOn; }},
        {STATS,
         [] {
             // The try is booked under the current level, so the first level is chosen to make it
             // land in the entry that the checks read.
             Reg::levelManager->setCurrentLevel(Reg::levelManager->worldArray[0][0]);
             statBox->registerStats(3);
         },
         [&stats] { return !stats().empty() && stats().back().asRecord()->getFloat("rawTime") == 3.0; },
         [&stats] { return !stats().empty() && stats().front().asRecord()->getFloat("rawTime") == 41.5; }},
    };
    const struct {
        const char* folder;
        // When mainCut is false no main file is written at all, so there is nothing of it to keep
        // aside either.
        bool mainCut, backupGood;
    } rows[] = {
        {"restore-main-cut", true, true},
        {"restore-both-cut", true, false},
        {"restore-main-missing", false, true},
    };
    const std::filesystem::path fixtures = std::filesystem::path(PIKON_SOURCE_DIR) / "tests/fixtures/store";
    for (const auto& row : rows) {
        for (const auto& s : stores) {
            const std::string name = s.store.name, sol = name + ".sol", bak = name + ".bak.sol";
            SCOPED_TRACE(std::string(row.folder) + ": " + sol);
            std::filesystem::remove_all(dir / "stores");
            std::filesystem::create_directories(dir / "stores");
            const std::string mainBytes = readFile(fixtures / row.folder / sol);
            const std::string backupBytes = readFile(fixtures / row.folder / bak);
            // Stops the test when a fixture cannot be read, since the byte comparisons below would
            // then prove nothing.
            ASSERT_FALSE(backupBytes.empty());
            if (row.mainCut) writeFile(file(sol), mainBytes);
            writeFile(file(bak), backupBytes);

            // The first start has to repair the folder and say so. The second must load the same
            // content in silence, which shows that the repair was written to disk and not only
            // held in memory. With both files cut, the second start is a plain fresh one.
            for (int start = 1; start <= 2; ++start) {
                freshRun();
                ::testing::internal::CaptureStderr();
                s.store.load();
                const std::string said = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(s.store.loadedGood(), row.backupGood) << "start " << start;
                const std::string outcome = row.backupGood ? "restored from " + bak : "starting afresh";
                if (start == 1) {
                    EXPECT_NE(said.find("Store " + name + ": " + sol), std::string::npos) << said;
                    EXPECT_NE(said.find(outcome), std::string::npos) << said;
                } else {
                    EXPECT_EQ(said.find("Store "), std::string::npos) << "nothing left to restore: " << said;
                }
            }
            s.save();
            if (row.backupGood) {
                // The save writes the main file only; the first good copy is not rotated out by a
                // record that was itself restored from it.
                EXPECT_EQ(readFile(file(bak)), backupBytes) << "the good copy stays the backup";
            }

            freshRun();
            s.store.load();
            EXPECT_TRUE(s.saved());
            EXPECT_EQ(s.keptGood(), row.backupGood);
            // The bytes are checked after two starts and a save, so none of these may overwrite or
            // delete the file kept aside.
            if (row.mainCut) {
                EXPECT_EQ(readFile(file(sol + ".corrupt-1")), mainBytes);
            }
            // A bad backup is also moved aside under its own name, which frees its place for later
            // backups without losing the file.
            if (!row.backupGood) {
                EXPECT_EQ(readFile(file(bak + ".corrupt-1")), backupBytes);
            }
        }
    }
}

// Values no save of the game holds are dropped one by one; the rest of the store loads and nothing is kept
// aside.
TEST_F(DamagedStoresTest, AbsurdStoredValuesAreDroppedAndTheRestLoads) {
    seedStore("pikon", [](PxSaveRecord& d) {
        auto level = makeSaveRecord();
        level->set("beat", true);
        // A finite number, so it reads without error, but no real best time; only this field is
        // dropped and the beaten flag beside it stays.
        level->set("time", 1e308);
        d.set("worldArray", makeSaveArray({makeSaveArray({level})}));
    });
    seedStore("pikonstats", [](PxSaveRecord& d) {
        // Each try has an unusable number. The first two have a readable text beside it, the third
        // has not.
        statsWithTries(d, {oneTry(1e308, "0:05.00"), oneTry(-3, "0:07.50"), oneTry(400000, "99999999:00")});
    });
    freshRun();
    ::testing::internal::CaptureStderr();
    Reg::loadGame();
    STATS.load();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    const auto first = Reg::levelManager->worldArray[0][0];
    EXPECT_TRUE(first->beat);
    EXPECT_EQ(first->time, 0) << "a best time of 1e308 is no time";
    const auto tries = statBox->stats().items.at(0).asRecord()->getArray("tries");
    // No try is thrown away; only the times inside them are replaced.
    ASSERT_EQ(tries->items.size(), 3u);
    // An absurd number is replaced by the time read from the text in whole seconds: "0:05.00"
    // gives 5 and "0:07.50" gives 7. For the third, "99999999:00" is absurd as well, so 0 is left.
    const double expected[] = {5, 7, 0};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tries->items[i].asRecord()->getFloat("rawTime"), expected[i]) << i;
    EXPECT_FALSE(std::filesystem::exists(file("pikon.sol.corrupt-1")));
    EXPECT_FALSE(std::filesystem::exists(file("pikonstats.sol.corrupt-1")));
}

// A folder named like a store's backup ("pikon.bak.sol/", holding a file) used to make every later save of
// that store fail with "not saved" and no reason: the backup could not be put in its place. Now the store is
// saved without its backup, once said naming the folder, which is left as it was.
TEST_F(DamagedStoresTest, AFolderInTheBackupsPlaceCostsTheBackupNotTheSave) {
    const auto stage = kit::HeadlessStage::create();
    const struct {
        const Store& store;
        // Each n stores something different: progress marks level 1 and then 2 as beaten, options
        // turn sound on and then off, statistics add a try of 1 and then 2. That way the load can
        // tell the second save from the first.
        std::function<void(int n)> save;     // the n-th save of the run
        std::function<bool()> loadedSecond;  // after a new run's load: the second save is what it finds
    } rows[] = {
        {PROGRESS,
         [](int n) {
             Reg::levelManager->worldArray[0][static_cast<std::size_t>(n)]->beat = true;
             Reg::saveGame();
         },
         [] { return Reg::levelManager->worldArray[0][2]->beat; }},
        {OPTIONS,
         [](int n) {
             Reg::soundBank->soundOn = n == 1;
             Reg::saveOptions();
         },
         [] { return !Reg::soundBank->soundOn; }},
        {STATS,
         [](int n) {
             Reg::levelManager->setCurrentLevel(Reg::levelManager->worldArray[0][0]);
             statBox->registerStats(n);
         },
         [] {
             const auto tries = statBox->stats().items.at(0).asRecord()->getArray("tries");
             // The seeded try and two registered ones make 3, and the last must be the one from n
             // = 2.
             return tries->items.size() == 3 && tries->items.back().asRecord()->getFloat("rawTime") == 2.0;
         }},
    };
    for (const auto& row : rows) {
        const std::string name = row.store.name, bak = name + ".bak.sol";
        SCOPED_TRACE(name);
        std::filesystem::remove_all(dir / "stores");
        // Seeded before the folder is put in the backup's place, so the main file is good and the
        // load has nothing to restore.
        seedStore(name, row.store.good);
        // The file inside makes the folder non-empty, so a plain remove of it fails, and gives the
        // test something to find untouched afterwards.
        writeFile(file(bak) / "notes.txt", "a player's file");

        freshRun();
        ::testing::internal::CaptureStderr();
        row.store.load();
        for (int n = 1; n <= 2; ++n) {
            row.save(n);
            // Saves may end in the background. Waiting and then running a frame lets each one
            // finish and report before the next begins and before stderr is read.
            kit::waitForWrites();
            stage->nextFrame();
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("not saved"), std::string::npos) << said;
        EXPECT_NE(said.find("Store " + name + ": no backup kept"), std::string::npos) << said;
        EXPECT_NE(said.find(file(bak).string()), std::string::npos) << "names the folder: " << said;
        // The first and last match are the same place only if there is one match; the check above
        // has already ruled out none. Two saves therefore share a single message.
        EXPECT_EQ(said.find("no backup kept"), said.rfind("no backup kept")) << "said once: " << said;
        EXPECT_EQ(readFile(file(bak) / "notes.txt"), "a player's file");
        freshRun();
        row.store.load();
        EXPECT_TRUE(row.loadedSecond()) << "the store itself is saved";
    }
}

// The kit's stores on a disk that takes no more writes until it is freed.
struct FullDisk : pxe::util::PxSharedObjectStore {
    // While full, answers false without touching the disk, so no partial file appears; once freed
    // it is the ordinary store.
    bool write(const std::string& file, const std::string& text) override {
        return !full && PxSharedObjectStore::write(file, text);
    }
    bool writeKeeping(const std::string& file, const std::string& text, const std::string& backup,
                      std::string& note) override {
        // The note stays as the caller passed it when the disk is full, so the failure comes
        // without a reason.
        return !full && PxSharedObjectStore::writeKeeping(file, text, backup, note);
    }
    pxe::util::PxSaveStatus writeInBackground(const std::string& file, std::string text,
                                              const std::string& backup, kit::WriteTurn turn,
                                              WriteDone done) override {
        // Fails at once through the return value and never calls done, so the caller has to act on
        // the status.
        if (full) return pxe::util::PxSaveStatus::ERROR;
        return PxSharedObjectStore::writeInBackground(file, std::move(text), backup, turn, std::move(done));
    }
    bool full = true;
};

TEST_F(DamagedStoresTest, AFullDiskIsReportedByEverySaveAndTheNextSaveWritesWhatWasKept) {
    const struct {
        const char* store;
        std::function<void()> save;
        const char* said;
        // Checks the record read back from disk, not the game's memory, which holds the value
        // whether or not a save worked.
        std::function<bool(const PxSaveRecord&)> written;
    } rows[] = {
        {"pikon",
         [] {
             Reg::unlockedTimeattack = true;
             Reg::saveGame();
         },
         "Progress not saved; it is kept for the next save.\n",
         [](const PxSaveRecord& d) { return d.getBool("uta") == true; }},
        {"options",
         [] {
             Reg::soundBank = std::make_shared<helpers::SoundBank>();
             Reg::soundBank->musicOn = false;
             Reg::saveOptions();
         },
         "Options not saved; they are kept for the next save.\n",
         [](const PxSaveRecord& d) { return d.getBool("music") == false; }},
        {"pikonstats",
         [] {
             Reg::levelManager->setCurrentLevel(Reg::levelManager->worldArray[0][0]);
             statBox->registerStats(12.5);
         },
         "Statistics not saved; they are kept for the next save.\n",
         [](const PxSaveRecord& d) {
             const auto tries = d.getArray("stats")->items.at(0).asRecord()->getArray("tries");
             return tries->items.size() == 1;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.store);
        std::filesystem::remove_all(dir / "stores");
        freshRun();
        const auto disk = std::make_shared<FullDisk>();
        // Has to be the default store before the StatBox is made and the save runs, so that both
        // meet the full disk.
        pxe::util::PxSave::setDefaultStore(disk);
        ::testing::internal::CaptureStderr();
        statBox = std::make_shared<helpers::StatBox>();
        row.save();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(row.said), std::string::npos) << said;
        // A failed save must not leave a file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(storeFile(row.store)));

        disk->full = false;
        ::testing::internal::CaptureStderr();
        // Registering again would add a second try, and written expects exactly one. Saving alone
        // shows that the try from the failed save was kept. The other two just set the same value
        // again, so repeating them is harmless.
        if (std::string(row.store) == "pikonstats")
            statBox->saveStats();
        else
            row.save();
        EXPECT_EQ(::testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
        EXPECT_TRUE(row.written(*readStore(row.store)));
    }
}

}  // namespace

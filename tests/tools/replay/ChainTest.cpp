// The replay chain: its end-state rules on stored progress and reports, and chains of small fixture levels
// played through the game's goal path, the screens between levels and the ending of the regular game.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/util/PxFileStore.hpp"
#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/LevelMapSource.hpp"
#include "game/helpers/StatBox.hpp"
#include "kit/Assets.hpp"
#include "kit/Files.hpp"
#include "pikon_assets.hpp"
#include "test_assets.hpp"
#include "tools/replay/Chain.hpp"
#include "tools/replay/ChainCheck.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace {

namespace fs = std::filesystem;
using replay::ChainCheck;
using Faults = std::vector<std::string>;

// Every level named from one fixture map.
class FixtureMaps : public helpers::LevelMapSource {
public:
    // The requested name is ignored, so a catalogue built on this source needs only the test
    // library's walk map. Each call makes a new map object, owned by the caller.
    std::unique_ptr<pxe::addons::editors::tiled::TiledMap> load(const std::string&) const override {
        return std::make_unique<pxe::addons::editors::tiled::TiledMap>("play/walk.tmx");
    }
};

// Copies count labels starting at index first, so labelsFrom(regular, 1, 99) gives 1-2 to 4-25.
// first + count must not exceed the size of all.
std::vector<std::string> labelsFrom(const std::vector<std::string>& all, std::size_t first,
                                    std::size_t count) {
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

// A temporary folder that is also the working directory (the statistics report is written there).
struct ChainFolder : ::testing::Test {
    // Libraries registered by an earlier test are cleared first. The fixture maps and the game's
    // own assets are then both registered, since the game code run here draws on the two together.
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
        kit::Assets::registerLibrary(pikon_assets_files());
        // In memory where the system offers it: the game syncs every store and report it writes.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id and the test's name keep apart test programs running at the same time and
        // tests within one program.
        dir = base / ("pikon-chain-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring old stores into the
        // test. Removing a path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The old working directory is noted before the switch, because TearDown has to step out
        // of dir before deleting it.
        previousDir = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        // Background writes must land while dir still exists and is still the working directory; a
        // later one would miss its folder or end up in the directory restored below.
        kit::waitForWrites();
        fs::current_path(previousDir);
        fs::remove_all(dir);
        // The game keeps its catalogue, statistics and unlocks in statics, which would otherwise
        // carry over into the next test of the same process.
        Reg::resetStatics();
        kit::Assets::clear();
    }

    fs::path dir;
    fs::path previousDir;
};

// The rules on a catalogue and statistics set up directly: the played levels beaten with their coins, one
// beaten try each, the unlocks as the game gives them; each row then spoils one thing.
struct ChainCheckRules : ChainFolder {
    // The base fixture runs first because the file store is made on the folder it creates. The
    // default store belongs to the whole process, so the old one is kept for TearDown to put back.
    void SetUp() override {
        ChainFolder::SetUp();
        previousStore = pxe::util::PxSave::defaultStore();
        pxe::util::PxSave::setDefaultStore(std::make_shared<pxe::util::PxFileStore>(dir));
        reset();
    }
    // A first start: no stores, a fresh catalogue and statistics.
    void reset() {
        // The statistics of the row before are written in the background; they land before the folder
        // empties.
        kit::waitForWrites();
        // Only the contents go. The folder itself stays, as it is both the working directory and
        // the place the default store was opened on.
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        // The statics are reset before the two objects are set, so that the reset cannot undo
        // them.
        Reg::resetStatics();
        Reg::levelManager = std::make_shared<helpers::LevelManager>(FixtureMaps());
        Reg::statBox = std::make_shared<helpers::StatBox>();
    }
    void TearDown() override {
        // The old store comes back before the base class deletes the folder behind the current
        // one.
        pxe::util::PxSave::setDefaultStore(previousStore);
        ChainFolder::TearDown();
    }

    // What a sound chain over these levels leaves.
    void play(const std::vector<std::string>& labels) {
        for (const auto& label : labels) {
            // Labels count from 1 and the catalogue from 0, so "2-5" becomes loadWorldLevel(1, 4).
            // Labels must have the WORLD-LEVEL form, since nothing else is handled here.
            const auto dash = label.find('-');
            Reg::levelManager->loadWorldLevel(std::stoi(label.substr(0, dash)) - 1,
                                              std::stoi(label.substr(dash + 1)) - 1);
            Reg::levelManager->currentLevel->beat = true;
            Reg::levelManager->currentLevel->gotCoin = true;
            // Statistics go to the current level, so this has to follow loadWorldLevel. The true
            // marks the try as beaten, and one call for each label gives the single try that
            // reportFaults expects.
            Reg::statBox->registerStats(7.25, true);
        }
        // The unlocks depend on the whole list of labels: 30 levels leave all four flags false,
        // while the 100 regular ones, with or without the bonus world after them, set all four.
        const bool whole = ChainCheck::coversRegularGame(labels);
        Reg::unlockedTimeattack = Reg::seenUnlockTimeattack = whole;
        Reg::unlockedBonusworld = Reg::seenUnlockBonusworld = whole;
    }
    // Takes the numbers as a label shows them, so level(4, 7) is 4-7. The record is shared with
    // the catalogue, which is why a change made through it spoils the state under check.
    std::shared_ptr<helpers::LevelRecord> level(std::int32_t world, std::int32_t num) {
        return Reg::levelManager->grabWorldLevel(world - 1, num - 1);
    }
    // Progress faults come first and report faults follow with a "report: " prefix. The tests
    // compare the whole list, so both the order and the prefix matter to the expected rows.
    Faults faults(const std::vector<std::string>& played) {
        Faults all = ChainCheck::progressFaults(*Reg::levelManager, played, true);
        for (auto& fault : ChainCheck::reportFaults(Reg::statBox->reportText(),
                                                    Reg::levelManager->getAllWorldLevelStrings(), played))
            all.push_back("report: " + fault);
        return all;
    }

    // Held from SetUp to TearDown, so that the store set here does not outlive its folder as the
    // process's default.
    std::shared_ptr<pxe::util::IPxStoreBackend> previousStore;
};

// Coverage depends on which labels are played and on their order, and these checks take it from
// both sides of each limit.
TEST_F(ChainCheckRules, TheEndStateIsCheckedOnlyOnceTheWholeRegularGameIsPlayed) {
    const auto regular = ChainCheck::regularLabels();
    ASSERT_EQ(regular.size(), 100u);
    EXPECT_EQ(regular.front(), "1-1");
    // World 1 has 25 levels at indices 0 to 24, so index 25 opens world 2. Four such worlds make
    // the 100 regular labels.
    EXPECT_EQ(regular[25], "2-1");
    EXPECT_EQ(regular.back(), "4-25");
    EXPECT_TRUE(ChainCheck::coversRegularGame(regular));
    EXPECT_FALSE(ChainCheck::coversWholeGame(regular));
    const auto all = ChainCheck::allLabels();
    ASSERT_EQ(all.size(), 105u);
    EXPECT_EQ(all[100], "5-1");
    EXPECT_EQ(all.back(), "5-5");
    EXPECT_TRUE(ChainCheck::coversRegularGame(all)) << "the bonus world follows the regular game";
    EXPECT_TRUE(ChainCheck::coversWholeGame(all));
    // The first 104 labels lack only 5-5, and that alone keeps the whole game from being covered.
    EXPECT_FALSE(ChainCheck::coversWholeGame(labelsFrom(all, 0, 104)));
    // One label short at the end (1-1 to 4-24), then one short at the start (1-2 to 4-25): neither
    // may count as the regular game.
    EXPECT_FALSE(ChainCheck::coversRegularGame(labelsFrom(regular, 0, 99)));
    EXPECT_FALSE(ChainCheck::coversRegularGame(labelsFrom(regular, 1, 99)));
    auto swapped = regular;
    // Exchanges 1-4 and 1-5. The list still holds all 100 labels, so a check of size or membership
    // alone would wrongly accept it.
    std::swap(swapped[3], swapped[4]);
    EXPECT_FALSE(ChainCheck::coversRegularGame(swapped));
}

// Each row rebuilds a sound state, breaks it in one place and expects the exact list of faults.
// The three rows that spoil nothing show that a sound state gives no false alarm.
TEST_F(ChainCheckRules, EachSpoiltEndStateIsNamed) {
    const auto whole = ChainCheck::regularLabels();
    // The first 30 labels run from 1-1 to 2-5, which leaves 3-1 and 5-1 unplayed for the rows that
    // need an unplayed level.
    const auto part = labelsFrom(whole, 0, 30);
    const auto all = ChainCheck::allLabels();
    // One spoilt value can break two rules: with all 105 levels played, a coin missing in 5-3 also
    // upsets the count of every coin, whereas one missing in 4-7 with only the regular game played
    // is a single fault.
    const struct {
        const char* what;
        std::vector<std::string> played;
        std::function<void(ChainCheckRules&)> spoil;
        Faults expected;
    } rows[] = {
        {"the whole game, sound", whole, [](auto&) {}, {}},
        {"part of the game, sound", part, [](auto&) {}, {}},
        {"the bonus world too, sound", all, [](auto&) {}, {}},
        {"a bonus coin missing",
         all,
         [](auto& t) { t.level(5, 3)->gotCoin = false; },
         {"5-3 has no coin", "the catalogue does not count every coin taken"}},
        {"a coin missing", whole, [](auto& t) { t.level(4, 7)->gotCoin = false; }, {"4-7 has no coin"}},
        {"a level not beaten", part, [](auto& t) { t.level(2, 5)->beat = false; }, {"2-5 is not beaten"}},
        {"a level beaten that was not played",
         part,
         [](auto& t) { t.level(3, 1)->beat = true; },
         {"3-1 was not played but is beaten"}},
        {"a level left skipped",
         part,
         [](auto& t) { Reg::levelManager->skippedLevels.push_back(t.level(1, 4)); },
         {"1-4 is listed as skipped"}},
        {"time attack not unlocked at the end",
         whole,
         [](auto&) { Reg::unlockedTimeattack = false; },
         {"time attack is not set but should be"}},
        {"the bonus world not announced",
         whole,
         [](auto&) { Reg::seenUnlockBonusworld = false; },
         {"the bonus-world announcement is not set but should be"}},
        {"the bonus world unlocked early",
         part,
         [](auto&) { Reg::unlockedBonusworld = true; },
         {"the bonus world is set but should not be"}},
        {"a second try recorded",
         part,
         [](auto& t) {
             // After play() the current level is the last one played, 2-5. Without this switch the
             // extra try would be booked there and not on 1-3.
             Reg::levelManager->setCurrentLevel(t.level(1, 3));
             Reg::statBox->registerStats(2.0, false);
         },
         {"report: the report gives 2 tries of 1-3, not 1"}},
        {"a try of a level not played",
         part,
         [](auto& t) {
             // 5-1 lies outside the 30 played labels. Only the statistics learn of this try; the
             // level's record stays unbeaten, so the progress rules find nothing and the report
             // rules must.
             Reg::levelManager->setCurrentLevel(t.level(5, 1));
             Reg::statBox->registerStats(2.0, true);
         },
         {"report: the report gives tries of 5-1, which was not played"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The order is fixed: reset() replaces the catalogue and the statistics, play() fills
        // them, and the spoiler changes the result. Any leftover from the row before would show up
        // as an extra fault.
        reset();
        play(row.played);
        row.spoil(*this);
        EXPECT_EQ(faults(row.played), row.expected);
    }
}

// The report is read as text, so it can fall short in two ways: a level without its try, or a text
// that ends too early.
TEST_F(ChainCheckRules, AReportShortOfTheWholeGameIsNamed) {
    const auto whole = ChainCheck::regularLabels();
    play(labelsFrom(whole, 0, 99));
    // play() over 99 labels leaves the unlocks false, so they are set by hand to match a finished
    // regular game.
    Reg::unlockedTimeattack = Reg::seenUnlockTimeattack = true;
    Reg::unlockedBonusworld = Reg::seenUnlockBonusworld = true;
    // The check is told that all 100 levels were played while the statistics hold 99. The gap
    // shows twice, as the missing try of 4-25 and in the total of beaten levels.
    const auto report = ChainCheck::reportFaults(Reg::statBox->reportText(),
                                                 Reg::levelManager->getAllWorldLevelStrings(), whole);
    EXPECT_EQ(report, (Faults{"the report gives 0 tries of 4-25, not 1",
                              "the report lists 99 beaten levels, not 100"}));

    const std::string text = Reg::statBox->reportText();
    // Cuts at the blank line before the heading 1-2, so that the text keeps the entry of 1-1 and
    // nothing after it.
    const std::string cut = text.substr(0, text.find("\n\n1-2\n"));
    const auto truncated =
        ChainCheck::reportFaults(cut, Reg::levelManager->getAllWorldLevelStrings(), labelsFrom(whole, 0, 1));
    // The catalogue has 105 levels and the cut text lists one, leaving 104. Levels that were not
    // played must be listed too, as the last fault, 5-5, shows. The size is asserted first because
    // front() and back() need a list that is not empty.
    ASSERT_EQ(truncated.size(), 104u) << "every level after 1-1";
    EXPECT_EQ(truncated.front(), "the report does not list 1-2");
    EXPECT_EQ(truncated.back(), "the report does not list 5-5");
}

// Two states may share a progress text only if their progress is the same. Comparing a run with
// its reload relies on this, since a value left out of the text could be lost unnoticed.
TEST_F(ChainCheckRules, TheProgressTextTellsProgressApart) {
    play(labelsFrom(ChainCheck::regularLabels(), 0, 3));
    const std::string before = ChainCheck::progressText(*Reg::levelManager);
    // Shows the form for a played and an unplayed level: a dash stands where "beat" or "coin" is
    // missing. The 7.25 given to the statistics does not appear, as the time here is the level
    // record's own.
    EXPECT_NE(before.find("1-3 beat coin time 0\n1-4 - - time 0\n"), std::string::npos) << before;
    // Each entry alters one value. The lambdas look the level up when called, which they must,
    // because reset() replaces the catalogue between two of them.
    const std::function<void()> changes[] = {
        [this] { level(2, 2)->beat = true; },
        [this] { level(1, 2)->gotCoin = false; },
        [this] { level(4, 4)->time = 12.5; },
        [] { Reg::seenUnlockTimeattack = true; },
        [] { Reg::unlockedBonusworld = true; },
        [this] { Reg::levelManager->skippedLevels.push_back(level(1, 9)); },
    };
    for (const auto& change : changes) {
        change();
        const std::string after = ChainCheck::progressText(*Reg::levelManager);
        EXPECT_NE(after, before);
        // Starting over keeps the changes from piling up, so each is judged alone. The text must
        // then equal the first one again, which shows that it depends on nothing left from the
        // round before.
        reset();
        play(labelsFrom(ChainCheck::regularLabels(), 0, 3));
        EXPECT_EQ(ChainCheck::progressText(*Reg::levelManager), before);
    }
}

// Chains of the fixture "coin" (walk right past the big coin into the goal) standing in for real levels.
struct FixtureChain : ChainFolder {
    // Walks right from the level's start until the goal.
    replay::Replay walk(const std::string& label, const std::string& map) {
        // Plays the map live, holding right, and records the steps as it goes, so the tests need
        // no stored step count that a change to the fixture would make stale.
        replay::RunOptions options;
        options.map = map;
        replay::Session session(options);
        session.start(label);
        replay::Replay walked{label, {}};
        // The limit of 600 steps ends the loop on a map whose goal is not reached; the check after
        // the loop then reports it.
        while (session.outcome() == replay::Outcome::PLAYING && walked.steps.size() < 600) {
            // The step is recorded before it is taken, so the list includes the one that reaches
            // the goal and is not a step longer than needed.
            walked.steps.push_back(replay::RIGHT);
            session.step(replay::RIGHT);
        }
        EXPECT_EQ(session.outcome(), replay::Outcome::GOAL);
        return walked;
    }
    std::vector<replay::ChainLevel> levels(const std::vector<std::string>& labels, const std::string& map) {
        // The map is walked once and its steps serve every label, as all the labels are played on
        // that same map. A chain of 105 levels costs one recording.
        const auto steps = walk("1-2", map).steps;
        std::vector<replay::ChainLevel> chain;
        for (const auto& label : labels) chain.push_back({{label, steps}, map});
        return chain;
    }
};

TEST_F(FixtureChain, PartOfTheGameGoesThroughAWorldsEndAndPassesOverAMissingLevel) {
    // 1-25 to 2-1 crosses the end of a world, and going from 2-1 to 2-3 leaves out 2-2. Gaps are
    // allowed as long as the labels go forward.
    const std::vector<std::string> labels = {"1-24", "1-25", "2-1", "2-3"};
    replay::Chain chain(dir);
    const auto result = chain.run(levels(labels, "play/coin.tmx"));
    EXPECT_EQ(result.faults, Faults{});
    EXPECT_EQ(result.played, labels);
    EXPECT_FALSE(result.wholeGame);
    EXPECT_NE(result.progress.find("1-25 beat coin"), std::string::npos);
    EXPECT_NE(result.progress.find("2-2 - -"), std::string::npos);
    // Four levels do not cover the regular game, so none of the unlock and announcement flags may
    // be set.
    EXPECT_NE(result.progress.find("uta 0 seen 0\nubw 0 seen 0\n"), std::string::npos);

    // Asks the same chain for its progress again after the run. Equal texts mean that nothing the
    // progress text shows was lost in between.
    const auto reloaded = chain.reload(labels);
    EXPECT_EQ(reloaded.faults, Faults{});
    EXPECT_EQ(reloaded.progress, result.progress);
}

TEST_F(FixtureChain, ALevelWithoutItsCoinOrGoalIsAFault) {
    const std::vector<std::string> labels = {"1-1", "1-2", "1-3"};
    {
        auto chain = levels(labels, "play/coin.tmx");
        // The walk map can be finished with the same steps but gives no coin. That is reported
        // twice, once for the level as it ends and once by the check of the end state, and the
        // chain still goes on to 1-3.
        chain[1].map = "play/walk.tmx";
        const auto result = replay::Chain(dir).run(chain);
        EXPECT_EQ(result.played, labels);
        EXPECT_EQ(result.faults, (Faults{"1-2: finished without its coin", "1-2 has no coin"}));
    }
    // The second chain gets a folder of its own, so that the stores of the first cannot give it
    // progress.
    fs::create_directories(dir / "cut");
    {
        auto chain = levels(labels, "play/coin.tmx");
        // walk() stops on the very step that reaches the goal, so taking one step away leaves the
        // level unfinished.
        chain[1].replay.steps.resize(chain[1].replay.steps.size() - 1);
        const auto result = replay::Chain(dir / "cut").run(chain);
        EXPECT_EQ(result.played, Faults{"1-1"}) << "the chain stops at the level that is not finished";
        // Guards the call of front() below, which is undefined on an empty list.
        ASSERT_FALSE(result.faults.empty());
        EXPECT_EQ(result.faults.front(), "1-2: the replay ends in out of input after " +
                                             std::to_string(chain[1].replay.steps.size()) + " steps");
    }
    // 1-1 after 1-2 goes backwards through the game. Such a chain is refused with an exception and
    // not listed as a fault.
    auto backwards = levels({"1-2", "1-1"}, "play/coin.tmx");
    EXPECT_THROW(replay::Chain(dir).run(backwards), std::invalid_argument);
}

// Files with "keep" in them, in folders made as needed.
void plantKeptFiles(const fs::path& dir, const std::vector<std::string>& files) {
    for (const auto& file : files) {
        // The parent path covers both cases: for "sub/notes.txt" it makes sub, and for a plain
        // name it makes dir itself if that is new.
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file) << "keep";
    }
}

// The stores folder is one the chain can use as its own or it is refused, with nothing in it touched: a
// folder passed by mistake (the replays, the working folder, a player's stores) loses nothing.
TEST_F(FixtureChain, AFolderTheChainDidNotLeaveIsRefusedUntouched) {
    // The file chain.txt marks a folder as a chain's own. Without it even names the chain writes,
    // such as pikon.sol, cause a refusal; with it, a single other name is enough for one.
    const struct {
        std::vector<std::string> files;
        std::string refusal;
    } rows[] = {
        {{"important.txt", "sub/notes.txt"}, "holds important.txt but no chain.txt"},
        {{"pikon.sol", "stats.log"}, "holds pikon.sol but no chain.txt"},
        {{"chain.txt", "pikon.sol", "important.txt"}, "holds important.txt, which the chain does not write"},
        {{"chain.txt", "sub/notes.txt"}, "holds sub, which the chain does not write"},
        {{"chain.txt", "pikon.sol.corrupt-x"}, "holds pikon.sol.corrupt-x, which the chain does not write"},
        // Named as the game names a store set aside or a temporary file, but a player's as well.
        {{"chain.txt", "pikon.sol", "pikon.sol.corrupt-7"},
         "holds pikon.sol.corrupt-7, which the chain does not write"},
        {{"chain.txt", "stats.log", ".stats.log.backup"},
         "holds .stats.log.backup, which the chain does not write"},
        {{"chain.txt", ".pikon.sol.a1B2c3"}, "holds .pikon.sol.a1B2c3, which the chain does not write"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // A folder for each row, case0 to case7, so that files planted for one cannot cause the
        // refusal of another.
        const fs::path stores = dir / ("case" + std::to_string(i));
        plantKeptFiles(stores, rows[i].files);
        const auto refusal = replay::Chain::prepareFolder(stores);
        ASSERT_TRUE(refusal.has_value()) << rows[i].refusal;
        EXPECT_EQ(*refusal, stores.string() + ": " + rows[i].refusal +
                                "; the chain keeps its stores in a new or empty folder, or in one an earlier "
                                "chain left");
        // Each file must still hold its text after the refusal, including those the message does
        // not name.
        for (const auto& file : rows[i].files)
            EXPECT_EQ(kit::readRegularFile(stores / file, 16), "keep") << file;
    }
    // A plain file where the folder should be gets a different refusal, as there is nothing in it
    // to list.
    plantKeptFiles(dir, {"a-file"});
    EXPECT_EQ(replay::Chain::prepareFolder(dir / "a-file"),
              (dir / "a-file").string() + ": not a folder that can be read");
}

// A new folder is made and marked; on a second run the chain's own files (stores, backups, report) are
// removed, so the game starts afresh and writes them anew.
TEST_F(FixtureChain, TheChainsOwnFolderIsMarkedAndItsFilesAreReplacedOnTheNextRun) {
    const fs::path stores = dir / "stores";
    const std::vector<std::string> labels = {"1-1", "1-2"};
    // The first run finds no folder and has it made; the second finds the files of the first and
    // must clear them.
    for (int run = 0; run < 2; ++run) {
        const auto refusal = replay::Chain::prepareFolder(stores);
        ASSERT_FALSE(refusal.has_value()) << "run " << run << ": " << *refusal;
        // Only the mark is left after preparing, so nothing from the run before can reach the
        // game.
        EXPECT_EQ(kit::listFolder(stores), std::vector<std::string>{"chain.txt"}) << "run " << run;
        EXPECT_EQ(kit::readRegularFile(stores / "chain.txt", 16), "");
        const auto result = replay::Chain(stores).run(levels(labels, "play/coin.tmx"));
        EXPECT_EQ(result.faults, Faults{}) << "run " << run << " starts from a first start's progress";
        EXPECT_EQ(result.played, labels);
        for (const char* file : {"pikon.sol", "pikonstats.sol", "stats.log"})
            EXPECT_TRUE(kit::isRegularFile(stores / file)) << file << " in run " << run;
        // Backups are planted after the run so that the second prepareFolder has these names to
        // remove as well.
        plantKeptFiles(stores, {"pikon.bak.sol", "options.bak.sol"});
    }
}

// The names removed from an earlier chain's folder, in the order the folder saw them go: the mark comes last
// (replaced, never missing), so that a run stopped on the way leaves a folder the next run still takes.
TEST_F(FixtureChain, TheMarkOfAChainsFolderGoesLast) {
    const fs::path stores = dir / "stores";
    plantKeptFiles(stores, {"chain.txt", "options.sol", "pikon.bak.sol", "pikon.sol", "stats.log"});
    // Non-blocking, so that the read loop below ends once the events are used up and does not wait
    // for more.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the planting, so it sees only what prepareFolder does. Renames are
    // watched along with deletions, because replacing a file by renaming another over it gives no
    // deletion of the old name.
    ASSERT_GE(::inotify_add_watch(watch, stores.c_str(), IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO), 0);
    ASSERT_EQ(replay::Chain::prepareFolder(stores), std::nullopt);
    std::vector<std::string> seen;  // "-name" removed or renamed away, "+name" renamed into place
    // The bytes are read as inotify_event records, so the buffer needs that type's alignment.
    alignas(inotify_event) char buffer[16384];
    // One read can return several events. When none are left it returns -1, which ends the loop.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The name is padded with zero bytes, and building the string from the pointer stops
            // at the first of them.
            if (event->len > 0)
                seen.push_back((event->mask & IN_MOVED_TO ? "+" : "-") + std::string(event->name));
            // Records vary in length: a 16-byte header, then len bytes of name and padding. With
            // len 16 the next one starts 32 bytes further on.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    // Finds the first event on the mark whatever its sign, since substr(1) drops the "+" or "-".
    // Had the mark been deleted before being written again, this would be "-chain.txt" and the
    // check below would fail.
    const auto mark = std::find_if(seen.begin(), seen.end(),
                                   [](const std::string& name) { return name.substr(1) == "chain.txt"; });
    ASSERT_NE(mark, seen.end()) << "the mark is written anew";
    EXPECT_EQ(*mark, "+chain.txt") << "the mark is replaced, never removed";
    // Everything seen before the mark was replaced. The four old files must all be in it, in
    // whatever order they went.
    const std::vector<std::string> before(seen.begin(), mark);
    for (const char* name : {"-options.sol", "-pikon.bak.sol", "-pikon.sol", "-stats.log"})
        EXPECT_NE(std::find(before.begin(), before.end(), name), before.end())
            << name << " goes before the mark: " << ::testing::PrintToString(seen);
    EXPECT_EQ(kit::listFolder(stores), std::vector<std::string>{"chain.txt"});
}

// The chain runs through all 105 labels on the coin map, so it passes the end of the regular game
// at 4-25 and goes on into the bonus world up to 5-5.
TEST_F(FixtureChain, TheWholeGameEndsWithTheCreditsBothUnlocksTheBonusWorldAndAFullReport) {
    const auto labels = ChainCheck::allLabels();
    replay::Chain chain(dir);
    const auto result = chain.run(levels(labels, "play/coin.tmx"));
    EXPECT_EQ(result.faults, Faults{});
    EXPECT_TRUE(result.wholeGame);
    EXPECT_TRUE(result.bonusWorld);
    EXPECT_EQ(result.played, labels);
    EXPECT_NE(result.progress.find("4-25 beat coin"), std::string::npos);
    EXPECT_NE(result.progress.find("5-5 beat coin"), std::string::npos);
    EXPECT_NE(result.progress.find("uta 1 seen 1\nubw 1 seen 1\n"), std::string::npos);

    // The finished state must also come back unchanged, with the four unlock and announcement
    // flags that the shorter chain never sets.
    const auto reloaded = chain.reload(labels);
    EXPECT_EQ(reloaded.faults, Faults{});
    EXPECT_EQ(reloaded.progress, result.progress);
}

}  // namespace

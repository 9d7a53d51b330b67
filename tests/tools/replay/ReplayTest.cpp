// Level replays: the text form, and the headless runner playing a small fixture level to its goal, the
// same every time, and its frames as the game shows them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/PxGame.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Png.hpp"
#include "pikon_assets.hpp"
#include "test_assets.hpp"
#include "tests/support/TempFolder.hpp"
#include "tools/replay/Replay.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace {

using replay::Outcome;

// Takes a text through parse and format and back. The written form may differ from the one read,
// but the steps may not.
TEST(ReplayText, RunsOfEqualStepsReadAndWriteAsOneLine) {
    // Holds what a hand-written file may contain: a comment, an empty line, a line ending in \r\n,
    // and inputs named in another order than format uses.
    const std::string text =
        "pikon-replay 1\n# a comment\nlevel 1-12\n\n3 -\n2 right+jump\r\n1 down+up+left+reset+weapon\n";
    const auto parsed = replay::parse(text);
    EXPECT_EQ(parsed.level, "1-12");
    // The counts 3, 2 and 1 unfold into six entries, one for each step. Each entry is a set of
    // bits, so the order of the names in a line is lost.
    const std::vector<replay::Held> expected = {
        0,
        0,
        0,
        replay::RIGHT | replay::JUMP,
        replay::RIGHT | replay::JUMP,
        replay::WEAPON | replay::RESET | replay::LEFT | replay::UP | replay::DOWN};
    EXPECT_EQ(parsed.steps, expected);
    // The comment and the empty line are gone and the names come in one fixed order, so
    // "right+jump" is written as "jump+right".
    EXPECT_EQ(replay::format(parsed),
              "pikon-replay 1\nlevel 1-12\n3 -\n2 jump+right\n1 weapon+reset+left+up+down\n");
    EXPECT_EQ(replay::parse(replay::format(parsed)).steps, expected);
}

// The map no level uses is named by its own word and played in the first level's place.
TEST(ReplayText, TheSamplerIsNamedByItsWordAndPlayedInTheFirstLevelsPlace) {
    const auto parsed = replay::parse("pikon-replay 1\nlevel sampler\n2 right\n");
    EXPECT_EQ(parsed.level, replay::SAMPLER);
    EXPECT_EQ(replay::format(parsed), "pikon-replay 1\nlevel sampler\n2 right\n");
    kit::Assets::clear();
    // Only the game's own library is registered, as this session is given no fixture map and reads
    // the game's.
    kit::Assets::registerLibrary(pikon_assets_files());
    replay::Session session;
    session.start(replay::SAMPLER);
    // The record of 1-1 keeps its place in the catalogue, while its path and name become those of
    // the sampler.
    EXPECT_EQ(helpers::LevelManager::getWorldLevelStringOf(*Reg::levelManager->currentLevel), "1-1");
    EXPECT_EQ(Reg::levelManager->currentLevel->path, replay::SAMPLER_MAP);
    EXPECT_EQ(Reg::levelManager->currentLevel->name, "Sampler");
    kit::Assets::clear();
}

TEST(ReplayText, MalformedTextNamesSourceAndLine) {
    // Line numbers start at 1; an empty text has no line and is reported at 0. The count
    // 18446744073709551610 is 2^64 - 6: added to 200000 in 64 bits it would wrap to 199994 and
    // look acceptable, so it has to be refused without trusting the sum. 2^64 itself does not fit
    // in 64 bits and is refused as no count at all.
    const struct {
        std::string text;
        const char* message;
    } rows[] = {
        {"", "r.replay:0: empty; expected 'pikon-replay 1'"},
        {"pikon-replay 2\n", "r.replay:1: expected 'pikon-replay 1'"},
        {"pikon-replay 1\n5 right\n", "r.replay:2: no level line"},
        {"pikon-replay 1\nlevel one\n", "r.replay:2: level 'one' is not WORLD-LEVEL"},
        {"pikon-replay 1\nlevel Sampler\n", "r.replay:2: level 'Sampler' is not WORLD-LEVEL"},
        {"pikon-replay 1\nlevel 1-1\nlevel 1-2\n", "r.replay:3: a second level line"},
        {"pikon-replay 1\nlevel 1-1\n0 right\n", "r.replay:3: expected a step count, found '0'"},
        {"pikon-replay 1\nlevel 1-1\n-4 right\n", "r.replay:3: expected a step count, found '-4'"},
        {"pikon-replay 1\nlevel 1-1\n4 right+fly\n", "r.replay:3: unknown input 'fly'"},
        {"pikon-replay 1\nlevel 1-1\n4 right+\n", "r.replay:3: unknown input ''"},
        {"pikon-replay 1\nlevel 1-1\n4\n", "r.replay:3: no inputs after the count"},
        {"pikon-replay 1\nlevel 1-1\n4 right jump\n", "r.replay:3: too many words"},
        {"pikon-replay 1\nlevel 1-1\n999999999 right\n", "r.replay:3: more than an hour of steps"},
        {"pikon-replay 1\nlevel 1-1\n18446744073709551610 -\n", "r.replay:3: more than an hour of steps"},
        {"pikon-replay 1\nlevel 1-1\n200000 -\n18446744073709551610 -\n",
         "r.replay:4: more than an hour of steps"},
        {"pikon-replay 1\nlevel 1-1\n18446744073709551616 -\n",
         "r.replay:3: expected a step count, found '18446744073709551616'"},
        {"pikon-replay 1\n# a comment\nlevel 9-1\n",
         "r.replay:3: no level 9-1 in the game (worlds 1 to 4 have levels 1 to 25, world 5 has 1 to 5)"},
        {"pikon-replay 1\nlevel 1-26\n", "r.replay:2: no level 1-26 in the game"},
        {"pikon-replay 1\nlevel 5-6\n", "r.replay:2: no level 5-6 in the game"},
        {"pikon-replay 1\nlevel 0-1\n", "r.replay:2: no level 0-1 in the game"},
        // Refused by its length before it is read as words, as a comment or not.
        {"pikon-replay 1\nlevel 1-1\n#" + std::string(replay::MAX_LINE_BYTES, ' ') + "\n",
         "r.replay:3: a line longer than 4096 bytes"},
        {"pikon-replay 1\nlevel 1-1\n1 " + std::string(replay::MAX_LINE_BYTES, '-'),
         "r.replay:3: a line longer than 4096 bytes"},
    };
    for (const auto& row : rows) {
        try {
            // The second argument is the source name that every message starts with.
            replay::parse(row.text, "r.replay");
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const replay::ReplayError& error) {
            // Only the beginning is compared, up to the length of the expected text, so a row may
            // leave out the end of a long message, as those for 1-26 and 5-6 do.
            EXPECT_EQ(std::string(error.what()).substr(0, std::strlen(row.message)), row.message) << row.text;
        }
    }
}

// A label gives its world and level counted from 0; anything else is refused by name, never with the
// standard library's bare invalid_argument.
TEST(ReplayText, ALevelLabelGivesItsPlaceInTheCatalogue) {
    const struct {
        const char* label;
        int world, level;
    } labels[] = {{"1-1", 0, 0}, {"2-7", 1, 6}, {"4-25", 3, 24}, {"5-5", 4, 4}};
    for (const auto& row : labels)
        EXPECT_EQ(replay::indicesOf(row.label), std::make_pair(row.world, row.level)) << row.label;
    // The bad labels have no dash, a world that is not a number, or a number missing on one or
    // both sides.
    for (const char* bad : {"", "sampler", "1", "x-1", "1-", "-"}) {
        try {
            replay::indicesOf(bad);
            // Reached only when nothing was thrown. A std::invalid_argument is a logic_error, not
            // a runtime_error, so it would pass the handler below and fail the test.
            ADD_FAILURE() << "accepted: '" << bad << "'";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "'" + std::string(bad) + "' is not a level label like 1-1");
        }
    }
}

// A replay file is read only when it is a regular file within the size cap; every refusal names the path.
TEST(ReplayFile, OnlyARegularFileWithinTheCapIsRead) {
    testsupport::TempFolder folder("replay-file");
    const std::filesystem::path dir = folder.path();
    // The "#" and 4095 spaces make exactly 4096 bytes, the longest line allowed; the refused
    // comment in the test of malformed text is one byte longer.
    const std::string longest = "#" + std::string(replay::MAX_LINE_BYTES - 1, ' ');
    std::ofstream(dir / "good.replay") << "pikon-replay 1\n" << longest << "\nlevel 1-1\n3 right\n";
    std::filesystem::create_directory(dir / "folder.replay");
    // The link points to itself, so following it never arrives at a file.
    std::filesystem::create_symlink("loop.replay", dir / "loop.replay");
    std::ofstream(dir / "huge.replay").close();
    // One byte over the cap is the smallest size that must be refused.
    std::filesystem::resize_file(dir / "huge.replay", replay::MAX_FILE_BYTES + 1);  // sparse: no disk used

    const auto loaded = replay::load(dir / "good.replay");
    EXPECT_EQ(loaded.level, "1-1");
    EXPECT_EQ(loaded.steps.size(), 3u) << "a line of exactly the longest length is read";
    // /dev/zero can be opened but never ends, so it has to be refused by its kind before any
    // reading.
    const struct {
        std::filesystem::path file;
        std::string message;
    } rows[] = {
        {dir / "none.replay", ": no such file"},
        {dir / "folder.replay", ": not a regular file"},
        {dir / "loop.replay", ": not a regular file"},
        {"/dev/zero", ": not a regular file"},
        {dir / "huge.replay", ": cannot be read, or larger than 64 MiB"},
    };
    for (const auto& row : rows) {
        try {
            replay::load(row.file);
            ADD_FAILURE() << "read: " << row.file;
        } catch (const replay::ReplayError& error) {
            // The message must begin with the path as it was given, followed by the reason;
            // anything after that is left open.
            EXPECT_EQ(std::string(error.what()).substr(0, row.file.string().size() + row.message.size()),
                      row.file.string() + row.message);
        }
    }
}

// The fixture "walk": a flat room, the goal six cells right of the door.
struct ReplayRun : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
        // Set for every test of the fixture; a test that needs another map or wants frames changes
        // options before its run.
        options.map = "play/walk.tmx";
    }
    void TearDown() override { kit::Assets::clear(); }

    // Waits for the entrance, then walks right until the goal: the shortest plain walk to it.
    replay::Replay walkToGoal() {
        // Records the walk from a live session with the same options the tests replay it with.
        // Right is held from the first step, so the steps spent waiting for the entrance are part
        // of the replay.
        replay::Session session(options);
        session.start("1-2");
        replay::Replay walk{"1-2", {}};
        // Ends on the goal, or after 600 steps if the map does not lead there, which the check
        // after the loop then reports.
        while (session.outcome() == Outcome::PLAYING && walk.steps.size() < 600) {
            walk.steps.push_back(replay::RIGHT);
            session.step(replay::RIGHT);
        }
        EXPECT_EQ(session.outcome(), Outcome::GOAL);
        return walk;
    }

    replay::RunOptions options;
};

TEST_F(ReplayRun, AFixtureLevelIsFinishedByItsReplayAndNotWithAStepLess) {
    const auto walk = walkToGoal();
    const auto result = replay::run(walk, options);
    EXPECT_EQ(result.outcome, Outcome::GOAL);
    // The result counts the steps taken, so a replay that ends on its last step gives its own
    // length.
    EXPECT_EQ(result.step, static_cast<std::int32_t>(walk.steps.size()));

    auto shorter = walk;
    // The recording stops at the goal, so one step less must run out just before it, with a count
    // lower by one.
    shorter.steps.pop_back();
    const auto cut = replay::run(shorter, options);
    EXPECT_EQ(cut.outcome, Outcome::OUT_OF_INPUT);
    EXPECT_EQ(cut.step, result.step - 1);

    auto wrongWay = walk;
    // Same length but the wrong direction: the goal has to come from the inputs and not from the
    // number of steps.
    std::fill(wrongWay.steps.begin(), wrongWay.steps.end(), replay::LEFT);
    EXPECT_EQ(replay::run(wrongWay, options).outcome, Outcome::OUT_OF_INPUT);
}

TEST_F(ReplayRun, TheSameReplayEndsInTheSameStateHash) {
    replay::Replay wander{"1-2", {}};
    const replay::Held pattern[] = {replay::RIGHT, replay::RIGHT | replay::JUMP, replay::LEFT, replay::WEAPON,
                                    0};
    // Each entry of the pattern is held for 9 steps, so it repeats every 45. The 240 steps give
    // five full rounds and 15 steps more.
    for (int i = 0; i < 240; ++i) wander.steps.push_back(pattern[(i / 9) % 5]);
    const auto first = replay::run(wander, options);
    const auto second = replay::run(wander, options);
    EXPECT_EQ(first.outcome, second.outcome);
    EXPECT_EQ(first.step, second.step);
    EXPECT_EQ(first.hash, second.hash);

    // Step 100 falls in the part with right and jump (100 / 9 = 11, and 11 % 5 = 1). Turning that
    // one step to the left must be enough to change the final hash.
    wander.steps[100] = replay::LEFT | replay::JUMP;
    EXPECT_NE(replay::run(wander, options).hash, first.hash) << "the hash sees the player";
}

TEST_F(ReplayRun, WalkingIntoSpikesIsADeathAtItsStep) {
    options.map = "play/spikes.tmx";
    // 400 steps are more than the way to the spikes needs, so the run ends by the death and not
    // for lack of input.
    const replay::Replay walk{"1-2", std::vector<replay::Held>(400, replay::RIGHT)};
    const auto result = replay::run(walk, options);
    EXPECT_EQ(result.outcome, Outcome::DIED);
    EXPECT_LT(result.step, 400);
    EXPECT_GT(result.step, 60) << "after the entrance has opened";
    auto upToDeath = walk;
    // The count includes the step in which the player dies. A replay cut to that length still ends
    // in the death, and one step less ends out of input.
    upToDeath.steps.resize(static_cast<std::size_t>(result.step));
    EXPECT_EQ(replay::run(upToDeath, options).outcome, Outcome::DIED) << "in the last step given";
    upToDeath.steps.pop_back();
    EXPECT_EQ(replay::run(upToDeath, options).outcome, Outcome::OUT_OF_INPUT);
}

TEST_F(ReplayRun, EveryNthFrameIsWrittenAsAPngAtZoomOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("pikon-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // With 60 steps and a frame every 25, pictures are due after steps 25 and 50; the next would
    // be at 75, which is not reached.
    options.frameEvery = 25;
    options.frameDir = dir.string();
    replay::run({"1-2", std::vector<replay::Held>(60, replay::RIGHT)}, options);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // A folder is listed in no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"00025.png", "00050.png"}));
    const auto image = kit::Png::load((dir / "00050.png").string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 416);
    EXPECT_EQ(image->height(), 240);
    // Samples every fourth pixel both ways, 104 by 60 points. A blank picture would give one
    // colour.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 240; y += 4)
        for (int x = 0; x < 416; x += 4) colours.insert(image->getPixel32(x, y));
    EXPECT_GT(colours.size(), 4u) << "the level is drawn, not a blank frame";
    std::filesystem::remove_all(dir);
}

TEST_F(ReplayRun, AFrameShowsWhatTheGameShowsWithoutTheEnginesMousePointer) {
    replay::Session session(options);
    session.start("1-2");
    for (int i = 0; i < 10; ++i) session.step(0);
    const auto frame = session.frame();
    // The game object's input container is where the engine draws its cursor.
    session.game()->_inputContainer->setVisible(false);
    const auto bare = session.frame();
    int differing = 0;
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < frame->width(); ++x)
            differing += frame->getPixel32(x, y) != bare->getPixel32(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(ReplayRun, AnUnknownLevelIsAnError) {
    replay::Session session(options);
    // "9-1" has the form of a label but names no level, while "x" is no label at all. Both must
    // end in the same kind of error.
    EXPECT_THROW(session.start("9-1"), std::runtime_error);
    EXPECT_THROW(session.start("x"), std::runtime_error);
}

}  // namespace

// LevelState: the layout, which squares are playable and their colours from the progress, the information
// panel, the choices, and a golden image with fixture progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/keyboard/PxKey.hpp"
#include "game/states/LevelState.hpp"
#include "tests/game/states/StartScreensFixture.hpp"

namespace {

using pxe::PxG;
using pxe::input::keyboard::PxKey;
using states::LevelState;

// Arranges progress in the shared level manager and the unlock flags in Reg, starts a LevelState
// on them and compares its grid, its panel and the screen it leads to. The progress is set before
// begin(), since the squares are judged as they stand once the screen has started. Moving the
// highlight also changes the level manager's current level, so the tests read that back to learn
// where the highlight is. look() turns a square into a word, using these constants for its
// colours.
constexpr std::int32_t OPAQUE_WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);
constexpr std::int32_t PINK = static_cast<std::int32_t>(0xFFFF004Du);
constexpr std::int32_t GREEN = static_cast<std::int32_t>(0xFF00E436u);
constexpr std::int32_t YELLOW = static_cast<std::int32_t>(0xFFFFA300u);

// level() takes the numbers a player sees, counted from 1, while square() and look() take grid
// indexes counted from 0: level(2, 5) belongs to look(select, 1, 4).
struct StageSelectTest : startscreens::StartScreensTest {
    std::shared_ptr<helpers::LevelRecord> level(int world, int num) const {
        return Reg::levelManager->worldArray.at(world - 1).at(num - 1);
    }
    // Worlds 1 to 3 beaten, 1-1 and 2-5 with their emblems, 1-4 beaten and skipped, 2-2 skipped.
    void fixtureProgress() const {
        // Everything in the three worlds is beaten first; the exceptions are then cut out of that.
        for (int world = 1; world <= 3; ++world)
            for (int num = 1; num <= 25; ++num) level(world, num)->beat = true;
        level(1, 1)->gotCoin = level(2, 5)->gotCoin = true;
        // 1-4 stays beaten while 2-2 does not, so the two skipped levels cover both cases.
        level(2, 2)->beat = false;
        auto& levels = *Reg::levelManager;
        for (const auto& skipped : {level(1, 4), level(2, 2)}) {
            // skipCurrentLevel works on the current level, so each one has to be made current
            // first.
            levels.setCurrentLevel(skipped);
            levels.skipCurrentLevel();
        }
        // Goes back to 1-1, so that a highlight found on 4-1 later is the screen's own choice and
        // not left over from here.
        levels.loadFirstLevel();
    }
    const entities::levelselect::SelectSquare& square(const LevelState& select, int row, int column) const {
        // The row of the bonus world is empty while it is locked, so row 4 may only be asked for
        // once it is open. The reference is valid only as long as the screen's grid keeps the
        // square.
        return *select._grid->_grid.at(row).at(column);
    }
    // The square's colour, or "dim" while it is disabled.
    std::string look(const LevelState& select, int row, int column) const {
        const auto& shown = square(select, row, column);
        // Disabled is tested before the colour, so a dim square reports no colour. A wrong alpha
        // gets its own word, which makes the failure message say what differs.
        if (shown._disabled) return shown.alpha == 0.2 ? "dim" : "dim, wrong alpha";
        switch (static_cast<std::int32_t>(shown.color)) {
            case PINK:
                return "pink";
            case GREEN:
                return "green";
            case YELLOW:
                return "yellow";
            default:
                // White occurs with and without the alpha byte, and both count. Any unexpected
                // colour becomes "other" and fails the comparison.
                return shown.color == 0xFFFFFF || shown.color == OPAQUE_WHITE ? "white" : "other";
        }
    }
};

TEST_F(StageSelectTest, AFreshGameOffersOnlyTheFirstLevelUnderTheTitle) {
    Reg::levelManager->loadFirstLevel();
    const auto select = begin(std::make_shared<LevelState>());
    EXPECT_EQ(select->_title->get_text(), "Select a Stage");
    EXPECT_DOUBLE_EQ(select->_title->y, 16);
    EXPECT_DOUBLE_EQ(select->_grid->x, 60);
    EXPECT_DOUBLE_EQ(select->_grid->y, 16 + select->_title->get_height() + 16);
    EXPECT_DOUBLE_EQ(select->_grid->get_width(), 296);
    EXPECT_DOUBLE_EQ(select->_grid->get_height(), 56);
    // The grid still holds a fifth row, only without squares.
    EXPECT_TRUE(select->_grid->_grid[4].empty()) << "the bonus world is locked";
    EXPECT_DOUBLE_EQ(square(*select, 0, 0).x, 60);

    EXPECT_EQ(look(*select, 0, 0), "white");
    // The first row starts at column 1 because 1-1 is the open level; the other 24 + 3 * 25 = 99
    // squares must all be dim.
    for (int row = 0; row < 4; ++row)
        for (int column = row == 0 ? 1 : 0; column < 25; ++column)
            ASSERT_EQ(look(*select, row, column), "dim") << row << "," << column;
    EXPECT_TRUE(square(*select, 0, 0)._highlighter->visible);
    EXPECT_EQ(select->_info->get_text(), "1-1: First Steps\nGot Emblem: No");
    EXPECT_DOUBLE_EQ(select->_info->y, select->_grid->y + 56 + 24);

    press(PxKey::SPACE);
    // The press asks for the new screen; this further step lets the switch take place.
    runSteps(1);
    EXPECT_EQ(screen(), "play");
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "1-1");
}

TEST_F(StageSelectTest, SquaresShowBeatenEmblemSkippedAndLatestLevels) {
    fixtureProgress();
    // Set before the screen starts, so that the bonus row has its squares.
    Reg::unlockedBonusworld = true;
    const auto select = begin(std::make_shared<LevelState>());
    // Worlds and levels are written as shown to the player. 1-4 and 2-2 prove that skipped wins
    // over both beaten and unbeaten, and 5-1 that an open bonus row still starts out dim.
    struct Row {
        int world, num;
        const char* look;
    } rows[] = {
        {1, 1, "green"}, {1, 2, "pink"}, {1, 4, "yellow"}, {2, 2, "yellow"}, {2, 5, "green"}, {3, 25, "pink"},
        {4, 1, "white"}, {4, 2, "dim"},  {4, 25, "dim"},   {5, 1, "dim"},    {5, 5, "dim"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(look(*select, row.world - 1, row.num - 1), row.look) << row.world << "-" << row.num;
    EXPECT_EQ(select->_grid->_grid[4].size(), 5u) << "the bonus row, open";
    // x is the column and y the row, both from 0, so (0, 3) is level 4-1, the first one after the
    // 75 levels of worlds 1 to 3.
    EXPECT_EQ(select->_latestBeat.x, 0);
    EXPECT_EQ(select->_latestBeat.y, 3);
    EXPECT_TRUE(square(*select, 3, 0)._highlighter->visible) << "the highlight starts on the latest level";
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "4-1");
}

TEST_F(StageSelectTest, ThePanelFollowsTheHighlightAndShowsTheBestTimeOnceTimeAttackIsUnlocked) {
    fixtureProgress();
    // 83.5 s is 60 + 23.5, shown as 1:23.50.
    level(1, 2)->time = 83.5;
    Reg::unlockedTimeattack = true;
    const auto select = begin(std::make_shared<LevelState>());
    // Placing the highlight has the same effect as moving it by key: the current level and the
    // panel follow.
    select->_grid->placeHighlightAt(0, 1);
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "1-2");
    EXPECT_EQ(select->_info->get_text(), "1-2: Level s1-2\nBest Time: 1:23.50\nGot Emblem: No");
    press(PxKey::LEFT);
    EXPECT_EQ(select->_info->get_text(), "1-1: First Steps\nBest Time: -:--.--\nGot Emblem: Yes")
        << "no time-attack run yet, so no best time";
    // Three presses lead from row 0 to row 3 in the same column, that is from 1-1 to 4-1.
    press(PxKey::DOWN);
    press(PxKey::DOWN);
    press(PxKey::DOWN);
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "4-1");
    press(PxKey::RIGHT);
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "4-2") << "also over a dim square";
    press(PxKey::C);
    runSteps(1);
    // An empty name means that neither the play state nor the title has taken over.
    EXPECT_EQ(screen(), "") << "a dim square does not start";
    press(PxKey::X);
    runSteps(1);
    EXPECT_EQ(screen(), "title") << "cancel";
    EXPECT_EQ(Reg::levelManager->getCurrentWorldLevelString(), "4-2") << "the last highlighted level stays";
}

// One key press is one move of the highlight, whether its frame is late, runs several update steps, or the
// window repeats the key-down while it is held.
TEST_F(StageSelectTest, OnePressMovesTheHighlightOnePlaceHoweverTheFramesFall) {
    fixtureProgress();
    const auto select = begin(std::make_shared<LevelState>());
    const struct {
        const char* name;
        // At 10 frames a second one frame lasts 100 ms, the time of 6 update steps at 60 a second
        // or of 12 at 120.
        double frameRate;         // of the window while the key is down
        std::int32_t updateRate;  // update steps a second
        bool repeatedDown;        // a second key-down event while held
    } rows[] = {
        {"frames on time", 60, 60, false},
        {"a late frame of 100 ms", 10, 60, false},
        {"frames of several steps", 10, 120, false},
        {"a repeated key-down", 60, 60, true},
    };
    for (const auto& r : rows) {
        // Each case starts from the first square again, so the cases do not depend on one another.
        select->_grid->placeHighlightAt(0, 0);
        stage->setFrameRate(r.frameRate);
        PxG::set_updateFramerate(r.updateRate);
        keyDown(PxKey::RIGHT);
        stage->nextFrame();
        // The second key-down arrives with no key-up in between, as a window sends it for a held
        // key.
        if (r.repeatedDown) keyDown(PxKey::RIGHT);
        stage->nextFrame();
        keyUp(PxKey::RIGHT);
        stage->nextFrame();
        // Further frames after the release give a wrongly repeated move the chance to show up.
        stage->nextFrame();
        // Both rates go back to 60 before the next case and for whatever runs after the loop.
        PxG::set_updateFramerate(60);
        stage->setFrameRate(60);
        // A second move would leave x at 2, a lost press at 0.
        EXPECT_EQ(select->_grid->_currentCoords.x, 1) << r.name;
        EXPECT_EQ(select->_grid->_currentCoords.y, 0) << r.name;
    }
}

TEST_F(StageSelectTest, LooksAsDrawnWithFixtureProgress) {
    fixtureProgress();
    Reg::unlockedTimeattack = true;
    begin(std::make_shared<LevelState>());
    // A fixed count of 90 steps, 1.5 s, so the picture is taken at the same moment in every run.
    runSteps(90);
    EXPECT_TRUE(looksLike("tests/game/states/golden/stage_select.png"));
}

}  // namespace

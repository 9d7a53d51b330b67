// The reach map on small levels: what walking and a plain jump cross (gaps at one height, up and down, steps
// up), that a coin in a jump's path is reached while the goal beyond is not, that a player who never stands
// is an error, the walls-only level it plays, and the weapon steps a throw sets onto a row's exact top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "test_assets.hpp"
#include "tools/levels/checks/Reach.hpp"

namespace {

using namespace levels;
using namespace levels::checks;

SourceObject reachObject(const char* type, int col, int row, int width = 1) {
    SourceObject o;
    o.type = type;
    o.col = col;
    o.row = row;
    o.width = width;
    return o;
}

// Ground four cells wide whose top is row 9, from column 8 a pit gap cells wide and 5 deep with spikes on its
// floor (none when gap is 0), beyond it ground four cells wide, rise cells higher (lower when negative), with
// the goal on its third cell; walls from top to bottom close both sides.
Level gapLevel(int gap, int rise) {
    Level level;
    level.name = "gap";
    const int left = 9, right = 9 - rise, far = 8 + gap;
    for (int row = 0; row < GRID_HEIGHT; ++row) {
        std::string line;
        for (int col = 0; col < GRID_WIDTH; ++col) {
            const int top = col < 4 || col >= far + 4 ? 0
                            : col < 8                 ? left
                            : col < far               ? GRID_HEIGHT - 1
                                                      : right;
            line += row >= top ? '#' : '.';
        }
        level.grid.push_back(line);
    }
    level.objects = {reachObject("player_start", 5, left - 1), reachObject("goal", far + 2, right - 1)};
    if (gap > 0) level.objects.push_back(reachObject("spikes", 8, GRID_HEIGHT - 2, gap));
    return level;
}

struct ReachMapOf : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
    }
    void TearDown() override { kit::Assets::clear(); }
};

// One map per case: the goal reached or not, the far side stood on only when reached.
void expectReach(int gap, int rise, bool reached) {
    SCOPED_TRACE("gap " + std::to_string(gap) + ", rise " + std::to_string(rise));
    const auto map = reachMap(gapLevel(gap, rise));
    EXPECT_TRUE(map.complete);
    EXPECT_EQ(map.goal, reached);
    const auto far = static_cast<std::size_t>(8 + gap), row = static_cast<std::size_t>(8 - rise);
    EXPECT_EQ(map.rows[8][6], 'o');
    EXPECT_EQ(map.rows[row][far + 1] == 'o', reached);
    EXPECT_EQ(map.rows[row][far + 2], reached ? 'g' : 'G');
}

// Each suite is a test of its own in CI: the maps are split so that none runs long under the sanitizers.
struct PlainJump : ReachMapOf {};
struct PlainJumpUpAndDown : ReachMapOf {};

TEST_F(PlainJump, CrossesAFourCellGapAtOneHeightNotFive) {
    // The player is 8 px wide and a full jump carries about 57 px; the ledge grace gives any run-up.
    expectReach(4, 0, true);
    expectReach(5, 0, false);
}

TEST_F(PlainJumpUpAndDown, ClimbsATwoCellStepNotThreeAndCrossesFiveCellsTwoDown) {
    expectReach(0, 2, true);
    expectReach(0, 3, false);
    // Down two cells the fall is longer.
    expectReach(5, -2, true);
}

TEST_F(ReachMapOf, ACoinInAJumpsPathIsReachedWhileTheGoalBeyondIsNot) {
    auto level = gapLevel(6, 0);
    // Over the pit's first cell, at the height of a jump from its edge.
    level.objects.push_back(reachObject("bigcoin", 8, 7));
    const auto map = reachMap(level);
    EXPECT_TRUE(map.coin);
    EXPECT_FALSE(map.goal);
    EXPECT_EQ(map.rows[7][8], 'c');
    const auto text = formatReach("9-1", map);
    EXPECT_EQ(text.find("ERROR"), std::string::npos);
    EXPECT_NE(text.find("9-1  WARNING: the big coin is reached"), std::string::npos);
}

TEST_F(ReachMapOf, AnExplorationThatNeverStoodIsAnErrorNotAGoalOutOfReach) {
    // The entrance's ground is spikes: the player dies on landing and never stands.
    auto level = gapLevel(0, 0);
    level.objects.push_back(reachObject("spikes", 4, 8, 4));
    const auto map = reachMap(level);
    EXPECT_FALSE(map.stood);
    EXPECT_FALSE(map.goal);
    EXPECT_EQ(map.situations, 0);
    const auto text = formatReach("9-2", map);
    EXPECT_NE(text.find("9-2  ERROR: the player never stood at the entrance"), std::string::npos) << text;
    EXPECT_EQ(text.find("out of reach"), std::string::npos) << text;

    // A map that stood says where the goal is instead.
    auto stood = map;
    stood.stood = true;
    const auto sound = formatReach("9-2", stood);
    EXPECT_EQ(sound.find("ERROR"), std::string::npos) << sound;
    EXPECT_NE(sound.find("9-2  the goal is out of reach"), std::string::npos) << sound;
}

TEST_F(ReachMapOf, ObjectsThatStandLikeWallsAreWallsAndTheRestIsLeftOut) {
    // A floor from column 4 to 21 between walls, the goal on column 20.
    auto level = gapLevel(0, 0);
    for (auto& row : level.grid)
        for (int col = 12; col < 22; ++col) row[static_cast<std::size_t>(col)] = row[4];
    level.objects[1].col = 20;
    SourceObject door = reachObject("door", 12, 8), openDoor = reachObject("door", 13, 8),
                 breakwall = reachObject("breakwall", 14, 5, 2);
    door.name = openDoor.name = "red";
    openDoor.properties["open"] = "true";
    breakwall.height = 4;
    level.objects.insert(level.objects.end(),
                         {door, openDoor, breakwall, reachObject("bouncepad", 5, 8),
                          reachObject("flickswitch", 10, 5), reachObject("spikes", 18, 8)});
    const auto walls = wallsOnly(level);
    EXPECT_EQ(walls.grid[8].substr(12, 4), "#.##");
    EXPECT_EQ(walls.grid[5].substr(12, 4), "..##");
    EXPECT_EQ(walls.grid[4].substr(12, 4), "....");
    std::vector<std::string> kept;
    for (const auto& o : walls.objects) kept.push_back(o.type);
    EXPECT_EQ(kept, (std::vector<std::string>{"player_start", "goal", "spikes"}));
    // The breakable wall stands in the way: three cells over the closed door, which is the highest step.
    EXPECT_FALSE(reachMap(level).goal);
}

TEST_F(ReachMapOf, AThrowSetOntoAPlainRowsTopIsAWeaponStep) {
    // The far ground three cells over the near one, across a pit two cells wide; its face rebounds in the row
    // two over the near ground.
    auto level = gapLevel(2, 3);
    level.grid[7][10] = 'R';
    const auto plain = reachMap(level);
    EXPECT_FALSE(plain.snapStepsLooked);
    EXPECT_EQ(formatReach("9-3", plain).find("weapon steps"), std::string::npos);

    const auto map = reachMap(level, 20'000, true);
    EXPECT_FALSE(map.goal);
    ASSERT_TRUE(map.snapStepsLooked);
    // In front of the far face: on the row one over the near ground; not on the rebounding row, nor on the
    // far ground's own row, whose top is beyond a throw's height.
    EXPECT_EQ(map.rows[8][9], '=');
    EXPECT_EQ(map.rows[7][9], '.');
    EXPECT_EQ(map.rows[6][9], '.');
    EXPECT_GE(map.snapSteps, 1);
    const auto text = formatReach("9-3", map);
    EXPECT_NE(text.find("9-3  " + std::to_string(map.snapSteps) + " weapon steps at a row's exact top"),
              std::string::npos)
        << text;
}

}  // namespace

// The search on small levels of the game made from text rows: a four-cell wall climbed from a weapon thrown
// late in a jump's rise (the player lands on it at the top of the same jump), and a spike block in the floor
// whose spikes decide whether a walk over it lives: the same place at another phase of its beat is another
// situation, so an outcome kept by one search is not reused at another phase, and a wait for the block's
// phase brings back the moment a walk over it lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "test_assets.hpp"
#include "tools/levels/LevelSource.hpp"
#include "tools/levels/solver/Branches.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"
#include "tools/levels/solver/Solver.hpp"

namespace {

using namespace levels;
using namespace levels::solver;

SourceObject object(const char* type, int col, int row) {
    SourceObject o;
    o.type = type;
    o.col = col;
    o.row = row;
    return o;
}

// The entrance on the floor at column 9, a wall four cells high (64 px) from column 12 to 15, the goal
// beyond it.
const std::vector<std::string> WALL_ROWS = {
    "##########################",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#...........####.........#",  //
    "#...........####.........#",  //
    "#...........####.........#",  //
    "#...........####.........#",  // the entrance at column 9, the goal at 20
    "##########################",  //
    "##########################",  //
};

// The entrance at column 6, a spike block in the floor at column 8 (interval 1 s), the goal at column 10.
const std::vector<std::string> SPIKE_FLOOR_ROWS = {
    "##########################",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "########.#################",  // the spike block at column 8
    "##########################",  //
};

std::string mapOf(const std::vector<std::string>& rows, std::vector<SourceObject> objects) {
    Level level;
    level.name = "fixture";
    level.grid = rows;
    level.objects = std::move(objects);
    return registerMapAsset(compileLevel(level));
}

const Macro& macroNamed(const std::vector<Macro>& macros, const std::string& name) {
    const auto it =
        std::find_if(macros.begin(), macros.end(), [&](const Macro& m) { return m.name == name; });
    if (it == macros.end()) throw std::runtime_error("no macro " + name);
    return *it;
}

struct LateThrowAndPhase : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
    }
    void TearDown() override { kit::Assets::clear(); }
};

// Out of the entrance and right against the wall's face.
const std::vector<Input> TO_THE_WALL = [] {
    std::vector<Input> inputs(60, 0);
    inputs.insert(inputs.end(), 45, RIGHT);
    inputs.insert(inputs.end(), 2, 0);
    return inputs;
}();

TEST_F(LateThrowAndPhase, AWeaponThrownLateInTheRiseIsLandedOnAndClimbsAFourCellWall) {
    PlaySimulation sim("1-1", mapOf(WALL_ROWS, {object("player_start", 9, 12), object("goal", 20, 12)}),
                       true);
    play(sim, TO_THE_WALL);
    const auto foot = sim.save();
    const double floor = sim.player().y;
    const auto macros = playerMacros();
    // Each jump-throw of the rise, straight at the wall: the player lands on the weapon at the top of the
    // same jump, higher the later the throw; from the 10th step on (the 9th counted from 0) a jump from it
    // clears the wall's top.
    double below = 0;
    for (const int at : JUMP_THROW_STEPS) {
        SCOPED_TRACE("thrown at " + std::to_string(at));
        sim.restore(*foot);
        playMacro(sim, macroNamed(macros, "jumpthrow" + std::to_string(at) + "-right"));
        for (int i = 0; i < 30 && !sim.standing(); ++i) sim.step(0);
        ASSERT_TRUE(sim.standing());
        const double stand = floor - sim.player().y;
        EXPECT_GT(stand, below) << "landed on the weapon, above the one thrown before";
        EXPECT_LT(stand, 40.0);
        below = stand;
        playMacro(sim, macroNamed(macros, "jump24-right"));
        for (int i = 0; i < 5; ++i) playMacro(sim, macroNamed(macros, "run-right"));
        EXPECT_EQ(sim.player().x > 256, at >= 9) << "over the wall at " << sim.player().x;
    }

    // The search, allowed one throw, climbs the wall with a late one (the macros that go right: the
    // others only cost time here).
    std::vector<Macro> rightward;
    std::copy_if(macros.begin(), macros.end(), std::back_inserter(rightward), [](const Macro& m) {
        return m.name.size() > 6 && m.name.compare(m.name.size() - 6, 6, "-right") == 0;
    });
    SearchOptions options;
    options.from = TO_THE_WALL;
    options.maxThrows = 1;
    options.maxExpanded = 400;
    const auto result = solve(sim, rightward, options);
    ASSERT_TRUE(result.found) << result.expanded << " situations";
    EXPECT_EQ(play(sim, result.inputs).status, Status::goal);
    const auto route = minimise(sim, result.inputs, false, TO_THE_WALL.size());
    ASSERT_EQ(measure(route).throws, 1);
    const auto weapon = static_cast<std::size_t>(
        std::find_if(route.begin(), route.end(), [](Input i) { return i & WEAPON; }) - route.begin());
    auto jump = weapon;
    while (jump > 0 && (route[jump - 1] & JUMP)) --jump;
    EXPECT_GE(weapon - jump, 9u) << "the throw comes at step " << weapon - jump << " of its jump";
}

TEST_F(LateThrowAndPhase, AnOutcomeKeptAtOnePhaseOfASpikeBlockIsNotReusedAtAnother) {
    auto block = object("spikeblock", 8, 13);
    block.properties = {{"interval", "1"}};
    PlaySimulation sim(
        "1-1", mapOf(SPIKE_FLOOR_ROWS, {object("player_start", 6, 12), object("goal", 10, 12), block}), true);
    // One macro: a walk over the block onto the goal.
    const std::vector<Macro> walk = {{"walk", std::vector<Input>(45, RIGHT)}};
    // The walk after waiting w steps at the entrance, searched alone: it lives only while the spikes stay in.
    // One expander for all, so that each wait goes on from the one before.
    SnapshotExpander expander(sim);
    const auto walkAfter = [&](std::int32_t w, ExpansionCache* cache) {
        SearchOptions options;
        options.from.assign(static_cast<std::size_t>(w), 0);
        options.maxExpanded = 1;
        options.cache = cache;
        return solve(sim, expander, walk, options).found;
    };
    constexpr std::int32_t FIRST = 90, LAST = 330, EVERY = 4;
    std::vector<bool> lives;
    for (auto w = FIRST; w <= LAST; w += EVERY) lives.push_back(walkAfter(w, nullptr));
    const auto dies = std::find(lives.begin(), lives.end(), false);
    ASSERT_NE(dies, lives.end());
    const auto next = std::find(dies, lives.end(), true);
    ASSERT_NE(next, lives.end());
    const auto wDies = FIRST + EVERY * static_cast<std::int32_t>(dies - lives.begin());
    const auto wLives = FIRST + EVERY * static_cast<std::int32_t>(next - lives.begin());

    // The player stands in the same place at both moments; the keys tell the phases apart.
    play(sim, std::vector<Input>(static_cast<std::size_t>(wDies), 0));
    const auto there = sim.player();
    const auto deadly = sim.key();
    const auto beatSteps = beat(sim, 360);
    play(sim, std::vector<Input>(static_cast<std::size_t>(wLives), 0));
    EXPECT_EQ(sim.player().x, there.x);
    EXPECT_EQ(sim.player().y, there.y);
    EXPECT_NE(sim.key(), deadly);

    // The death kept from the first moment does not stand for the second.
    ExpansionCache cache;
    EXPECT_FALSE(walkAfter(wDies, &cache));
    EXPECT_TRUE(walkAfter(wLives, &cache)) << "a death kept at one phase hid the walk at another";

    // Standing from the moment the walk dies until the objects' phase is the one at which it lives: the walk
    // then lives (a route that comes back onto another waits so for the objects it was timed to).
    play(sim, std::vector<Input>(static_cast<std::size_t>(wLives), 0));
    const auto living = sim.phase();
    play(sim, std::vector<Input>(static_cast<std::size_t>(wDies), 0));
    const auto waited = waitForPhase(sim, living, beatSteps);
    ASSERT_GT(waited, 0);
    EXPECT_LE(waited, wLives - wDies);
    EXPECT_EQ(sim.phase(), living);
    EXPECT_EQ(waitForPhase(sim, living, 0), 0) << "at it already";
    EXPECT_EQ(waitForPhase(sim, living ^ 1, beatSteps), -1) << "a phase the block never has";
    EXPECT_TRUE(walkAfter(wDies + waited, nullptr));

    // The block's beat (its spikes in, then out) comes back whole: the walk lives a beat later as it did.
    ASSERT_GT(beatSteps, 0);
    for (auto w = FIRST; w + beatSteps <= LAST; w += EVERY)
        EXPECT_EQ(walkAfter(w + beatSteps, nullptr), lives[static_cast<std::size_t>((w - FIRST) / EVERY)])
            << "after " << w << " and a beat of " << beatSteps << " steps";
}

}  // namespace

// The search on small levels of the game made from text rows: a four-cell wall climbed from a weapon thrown
// late in a jump's rise (the player lands on it at the top of the same jump); a tower climbed from a weapon
// thrown in a hop's fall, which sticks just under a row's top and is moved up onto it; and a spike block in
// the floor whose spikes decide whether a walk over it lives: the same place at another phase of its beat is
// another situation, so an outcome kept by one search is not reused at another phase, and a wait for the
// block's phase brings back the moment a walk over it lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/entities/Pikon.hpp"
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

// The entrance on a one-cell pillar (its top at y 176) in a spike pit, three cells from a tower three cells
// higher (its top at y 128) whose face rebounds but in the row over the pillar's top (y 160 to 176), the goal
// on the tower. A weapon in that row is a step only where it sits on the row's top: a jump from there reaches
// 1.3 px over the tower, one from 2 px lower does not. From the pillar a throw sticks 0.4 to 0.9 px lower
// than thrown (it drops on its way), so the full jump's heights (6.3 and 9.3 px over the pillar, 3 px apart)
// stick 2.3 px under the row's top or in the rebounding row; a hop's fall throws from between them.
const std::vector<std::string> PILLAR_ROWS = {
    "##########################",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  // the goal at column 20
    "#............RRRRRRRRRRRR#",  //
    "#............RRRRRRRRRRRR#",  //
    "#............#############",  // the entrance at column 9
    "#........#...#############",  //
    "#........#...#############",  // spikes either side of the pillar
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

SourceObject spikeStrip(int col, int width) {
    auto spikes = object("spikes", col, 12);
    spikes.width = width;
    return spikes;
}

// The macros that throw without turning (the weapon flies the way the player faces).
std::vector<Macro> straightThrows(const std::vector<Macro>& macros) {
    std::vector<Macro> straight;
    std::copy_if(macros.begin(), macros.end(), std::back_inserter(straight), [](const Macro& m) {
        return m.name.find("throw") != std::string::npos && m.name.find("left") == std::string::npos &&
               m.name.find("right") == std::string::npos;
    });
    return straight;
}

TEST_F(LateThrowAndPhase, AWeaponThrownInAHopsFallIsMovedOntoARowsTopAndClimbsATower) {
    PlaySimulation sim("1-1",
                       mapOf(PILLAR_ROWS, {object("player_start", 9, 10), object("goal", 20, 7),
                                           spikeStrip(1, 8), spikeStrip(10, 3)}),
                       true);
    // Out of the entrance, standing on the pillar facing the tower.
    const std::vector<Input> out(80, 0);
    play(sim, out);
    ASSERT_TRUE(sim.standing());
    const auto pillar = sim.save();
    const double top = sim.player().y;
    const auto macros = playerMacros();

    // Where each throw is pressed, over the pillar: from the standing throw to the full jump's apex no
    // height is more than the snap's 2 px from the next, so whatever the wall's distance some throw sticks
    // within the snap of every row top a jump can throw to. Each throw of a fall is pressed as the player
    // falls.
    std::vector<double> heights;
    for (const auto& macro : straightThrows(macros)) {
        SCOPED_TRACE(macro.name);
        sim.restore(*pillar);
        const auto press = static_cast<std::size_t>(
            std::find_if(macro.steps.begin(), macro.steps.end(), [](Input i) { return i & WEAPON; }) -
            macro.steps.begin());
        double before = top;
        for (std::size_t i = 0; i < press; ++i) {
            before = sim.player().y;
            sim.step(macro.steps[i]);
        }
        heights.push_back(top - sim.player().y);
        if (macro.name.rfind("fallthrow", 0) == 0) {
            EXPECT_GT(sim.player().y, before) << "not falling";
        }
    }
    sim.restore(*pillar);
    double apex = 0;
    for (const auto input : macroNamed(macros, "jump24").steps) {
        sim.step(input);
        apex = std::max(apex, top - sim.player().y);
    }
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights.front(), 0.0) << "the standing throw";
    EXPECT_GE(heights.back() + entities::Pikon::SNAP, apex);
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_LE(heights[i] - heights[i - 1], entities::Pikon::SNAP)
            << "from " << heights[i - 1] << " px to " << heights[i];

    // Onto the tower with one throw: with the rise's throws and the full jump's fall alone the search visits
    // every situation it can reach and finds nothing; with the hops' falls it climbs from a weapon thrown as
    // the player falls.
    std::vector<Macro> moves;
    for (const auto* name : {"wait", "run-right", "jump24-right"}) moves.push_back(macroNamed(macros, name));
    const auto search = [&](const std::vector<Macro>& throws) {
        auto some = moves;
        some.insert(some.end(), throws.begin(), throws.end());
        SearchOptions options;
        options.from = out;
        options.maxThrows = 1;
        options.maxExpanded = 1000;
        return solve(sim, some, options);
    };
    auto riseThrows = straightThrows(macros);
    std::erase_if(riseThrows, [](const Macro& m) {
        return m.name.rfind("fallthrow", 0) == 0 && m.name != "fallthrow24-28";
    });
    const auto rise = search(riseThrows);
    EXPECT_FALSE(rise.found);
    EXPECT_TRUE(rise.exhausted) << rise.expanded << " situations";
    const auto fall = search(straightThrows(macros));
    ASSERT_TRUE(fall.found) << fall.expanded << " situations";
    const auto route = minimise(sim, fall.inputs, false, out.size());
    ASSERT_EQ(measure(route).throws, 1);
    const auto throwAt = static_cast<std::size_t>(
        std::find_if(route.begin(), route.end(), [](Input i) { return i & WEAPON; }) - route.begin());
    play(sim, std::vector<Input>(route.begin(), route.begin() + static_cast<std::ptrdiff_t>(throwAt - 1)));
    const double before = sim.player().y;
    sim.step(route[throwAt - 1]);
    EXPECT_GT(sim.player().y, before) << "thrown as the player falls";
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

// The level solver on a toy level of cells: it finds a route to the goal and one by way of the coin, says so
// when the goal is walled in, keeps to its budget, and its replays finish exactly at their last step; the
// clean-up drops presses a route does not need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/levels/solver/ForkExpander.hpp"
#include "tools/levels/solver/Solver.hpp"

namespace {

using namespace levels::solver;

// A level of cells: 'P' start, 'G' goal, 'C' coin, '^' spikes, '#' wall. Each step moves one cell sideways;
// a jump from the floor (on the step jump goes down) rises two cells, then the player falls a cell a step.
class ToyLevel : public Simulation {
public:
    explicit ToyLevel(std::vector<std::string> rows) : _rows(std::move(rows)) { restart(); }

    void restart() override {
        _status = Status::playing;
        _coin = false;
        _rise = 0;
        _jumpHeld = false;
        for (int y = 0; y < static_cast<int>(_rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(_rows[y].size()); ++x)
                if (_rows[y][x] == 'P') _x = x, _y = y;
    }

    void step(Input input) override {
        if (_status != Status::playing) return;
        const bool pressed = (input & JUMP) && !_jumpHeld;
        _jumpHeld = input & JUMP;
        if (pressed && solid(_x, _y + 1)) _rise = 2;
        const int dx = (input & RIGHT) ? 1 : (input & LEFT) ? -1 : 0;
        if (dx != 0 && !solid(_x + dx, _y)) enter(_x + dx, _y);
        if (_status != Status::playing) return;
        if (_rise > 0 && !solid(_x, _y - 1)) {
            --_rise;
            enter(_x, _y - 1);
        } else {
            _rise = 0;
            if (!solid(_x, _y + 1)) enter(_x, _y + 1);
        }
    }

    Status status() const override { return _status; }
    bool hasCoin() const override { return _coin; }
    std::uint64_t key() const override {
        return static_cast<std::uint64_t>(_x) | static_cast<std::uint64_t>(_y) << 16 |
               static_cast<std::uint64_t>(_rise) << 32 | static_cast<std::uint64_t>(_jumpHeld) << 40;
    }
    Point player() const override { return {double(_x), double(_y)}; }
    Point goal() const override { return find('G').value(); }
    std::optional<Point> coin() const override { return find('C'); }

private:
    bool solid(int x, int y) const { return _rows[y][x] == '#'; }
    void enter(int x, int y) {
        _x = x, _y = y;
        if (_rows[y][x] == '^') _status = Status::died;
        if (_rows[y][x] == 'C') _coin = true;
        if (_rows[y][x] == 'G') _status = Status::goal;
    }
    std::optional<Point> find(char c) const {
        for (int y = 0; y < static_cast<int>(_rows.size()); ++y)
            for (int x = 0; x < static_cast<int>(_rows[y].size()); ++x)
                if (_rows[y][x] == c) return Point{double(x), double(y)};
        return std::nullopt;
    }

    std::vector<std::string> _rows;
    Status _status = Status::playing;
    bool _coin = false;
    int _x = 0, _y = 0, _rise = 0;
    bool _jumpHeld = false;
};

// Each ends with jump released, as the player's macros do.
const std::vector<Macro> MACROS = {
    {"wait", {0}},
    {"left", {LEFT}},
    {"right", {RIGHT}},
    {"jump", {JUMP, 0}},
    {"jump-left", {JUMP | LEFT, LEFT}},
    {"jump-right", {JUMP | RIGHT, RIGHT}},
};

// A two-cell wall between start and goal, spikes in the pit behind it, the coin up on a ledge to the left.
const std::vector<std::string> LEVEL = {
    "############", "#..........#", "#C.........#", "##..#......#", "#P..#.^...G#", "############",
};

// A wall of two cells before the goal.
const std::vector<std::string> SMALL = {
    "########", "#......#", "#...#..#", "#P..#.G#", "########",
};

SearchOptions options(bool withCoin) {
    SearchOptions o;
    o.withCoin = withCoin;
    o.maxExpanded = 10'000;
    return o;
}

TEST(Solver, FindsRoutesThatFinishExactlyAtTheirLastStep) {
    ToyLevel level(LEVEL);
    for (const bool withCoin : {false, true}) {
        SCOPED_TRACE(withCoin ? "with the coin" : "to the goal");
        const auto result = solve(level, MACROS, options(withCoin));
        ASSERT_TRUE(result.found);
        const auto done = play(level, result.inputs);
        EXPECT_EQ(done.status, Status::goal);
        EXPECT_EQ(done.steps, static_cast<std::int32_t>(result.inputs.size()));
        EXPECT_EQ(done.coin, withCoin);
        auto early = result.inputs;
        early.pop_back();
        const auto cut = play(level, early);
        EXPECT_EQ(cut.status, Status::playing) << "a replay one step short must not finish";
        EXPECT_EQ(cut.steps, static_cast<std::int32_t>(early.size()));
    }
}

TEST(Solver, ForkedCopiesSearchAsReplaysFromTheStartDo) {
    ToyLevel level(SMALL);
    ReplayExpander replays(level);
    ForkExpander forks(level);
    const auto replayed = solve(level, replays, MACROS, options(true));
    const auto forked = solve(level, forks, MACROS, options(true));
    ASSERT_TRUE(forked.found);
    EXPECT_EQ(forked.inputs, replayed.inputs);
    EXPECT_EQ(forked.expanded, replayed.expanded);
    EXPECT_LT(forked.simulated, replayed.simulated);
}

TEST(Solver, ReportsAWalledInGoalUnsolvableWithinItsBudget) {
    ToyLevel level({
        "############",
        "#.......####",
        "#.......#G.#",
        "#P.....##..#",
        "############",
    });
    const auto result = solve(level, MACROS, options(false));
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.exhausted);
    EXPECT_TRUE(result.inputs.empty());
    EXPECT_LE(result.expanded, options(false).maxExpanded);
}

TEST(Solver, StopsAtItsBudgetWithoutClaimingTheLevelUnsolvable) {
    ToyLevel level(LEVEL);
    for (const auto& [nodes, steps] : {std::pair<std::int64_t, std::int64_t>{2, 1'000'000}, {10'000, 40}}) {
        auto o = options(true);
        o.maxExpanded = nodes;
        o.maxSimulated = steps;
        const auto result = solve(level, MACROS, o);
        EXPECT_FALSE(result.found);
        EXPECT_FALSE(result.exhausted);
        EXPECT_LE(result.expanded, nodes);
    }
}

TEST(Solver, ALevelWithoutACoinIsSolvedToTheGoalWhenTheCoinIsAskedFor) {
    auto rows = LEVEL;
    rows[2][1] = '.';
    ToyLevel level(rows);
    const auto result = solve(level, MACROS, options(true));
    ASSERT_TRUE(result.found);
    EXPECT_EQ(play(level, result.inputs).status, Status::goal);
}

TEST(Solver, MinimiseDropsPressesTheRouteDoesNotNeed) {
    ToyLevel level(SMALL);
    // Jumps on the flat before the wall, the one needed at it, and steps after the goal.
    const std::vector<Input> route = {JUMP, 0,     0,     JUMP,  0,     0,     0,     RIGHT, RIGHT,
                                      JUMP, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT};
    ASSERT_EQ(play(level, route).status, Status::goal);
    const auto lean = minimise(level, route, false);
    const auto done = play(level, lean);
    EXPECT_EQ(done.status, Status::goal);
    EXPECT_EQ(done.steps, static_cast<std::int32_t>(lean.size()));
    EXPECT_EQ(measure(lean).jumps, 1);

    // A route that does not finish comes back untouched.
    const std::vector<Input> stuck = {RIGHT, RIGHT, JUMP};
    EXPECT_EQ(minimise(level, stuck, false), stuck);
}

TEST(Solver, MeasureCountsPressesNotHeldSteps) {
    struct Case {
        std::vector<Input> inputs;
        Difficulty expected;
    };
    const Case cases[] = {
        {{}, {0, 0, 0}},
        {{JUMP, JUMP, JUMP, 0, JUMP}, {5, 0, 2}},
        {{WEAPON | JUMP, JUMP, WEAPON, 0, WEAPON | RIGHT}, {5, 3, 1}},
        {{LEFT, RIGHT, DOWN}, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto d = measure(c.inputs);
        EXPECT_EQ(d.steps, c.expected.steps);
        EXPECT_EQ(d.throws, c.expected.throws);
        EXPECT_EQ(d.jumps, c.expected.jumps);
    }
}

TEST(Solver, PlayerMacrosReleaseJumpAndWeaponAtTheirEnd) {
    for (const auto& macro : playerMacros()) {
        SCOPED_TRACE(macro.name);
        ASSERT_FALSE(macro.steps.empty());
        EXPECT_EQ(macro.steps.back() & (JUMP | WEAPON), 0);
    }
}

}  // namespace

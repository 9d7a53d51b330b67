// The level solver on a toy level of cells: it finds a route to the goal and one by way of the coin, says so
// when the goal is walled in, keeps to its budget, and its replays finish exactly at their last step; the
// clean-up drops presses a route does not need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/levels/solver/Branches.hpp"
#include "tools/levels/solver/ForkExpander.hpp"
#include "tools/levels/solver/Solver.hpp"

namespace {

using namespace levels::solver;

// A level of cells: 'P' start, 'G' goal, 'C' coin, '^' spikes, '#' wall. Each step moves one cell sideways;
// a jump from the floor (on the step jump goes down) rises `rise` cells, then the player falls a cell a step.
// It saves and restores its situation when asked to.
class ToyLevel : public Simulation {
public:
    explicit ToyLevel(std::vector<std::string> rows, int rise = 2, bool saves = false)
        : _rows(std::move(rows)), _riseHeight(rise), _saves(saves) {
        restart();
    }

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
        if (pressed && solid(_x, _y + 1)) _rise = _riseHeight;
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

    struct Copy : Saved {
        Status status;
        bool coin, jumpHeld;
        int x, y, rise;
        std::size_t bytes() const override { return sizeof *this; }
    };
    std::shared_ptr<const Saved> save() const override {
        if (!_saves) return nullptr;
        auto copy = std::make_shared<Copy>();
        copy->status = _status, copy->coin = _coin, copy->jumpHeld = _jumpHeld;
        copy->x = _x, copy->y = _y, copy->rise = _rise;
        return copy;
    }
    void restore(const Saved& saved) override {
        const auto& copy = dynamic_cast<const Copy&>(saved);
        _status = copy.status, _coin = copy.coin, _jumpHeld = copy.jumpHeld;
        _x = copy.x, _y = copy.y, _rise = copy.rise;
    }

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
    int _riseHeight;
    bool _saves;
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

TEST(Solver, ForkedCopiesAndSavedSituationsSearchAsReplaysFromTheStartDo) {
    ToyLevel level(SMALL, 2, true);
    ReplayExpander replays(level);
    const auto replayed = solve(level, replays, MACROS, options(true));
    ForkExpander forks(level);
    SnapshotExpander snapshots(level);
    // A cache of one saved situation: most prefixes are reached again from an older one or the start.
    SnapshotExpander tight(level, 1);
    for (Expander* expander : std::initializer_list<Expander*>{&forks, &snapshots, &tight}) {
        const auto result = solve(level, *expander, MACROS, options(true));
        ASSERT_TRUE(result.found);
        EXPECT_EQ(result.inputs, replayed.inputs);
        EXPECT_EQ(result.expanded, replayed.expanded);
        EXPECT_LT(result.simulated, replayed.simulated);
    }
    EXPECT_GT(snapshots.restores, 0);
}

// The goal on a ledge over a low ceiling with a one-cell gap at column 5: a jump goes up through it only from
// the cell under it. Runs of three cells stop at columns 1, 4 and 7 (the spikes end the floor at 8).
const std::vector<std::string> CEILING_GAP = {
    "##########", "#....G...#", "#####.####", "#P......^#", "##########",
};

// Runs, walks of one and two cells before a jump (the beginnings of the runs), and a jump straight up.
const std::vector<Macro> WALK_MACROS = {
    {"wait", {0}},
    {"run-left", {LEFT, LEFT, LEFT}},
    {"run-right", {RIGHT, RIGHT, RIGHT}},
    {"walk-left1", {LEFT}, true, true},
    {"walk-left2", {LEFT, LEFT}, true, true},
    {"walk-right1", {RIGHT}, true, true},
    {"walk-right2", {RIGHT, RIGHT}, true, true},
    {"jump", {JUMP, 0}},
};

TEST(Solver, AShortWalkStandsThePlayerBetweenTheRunsStopsForAJump) {
    std::vector<Macro> runsAlone = WALK_MACROS;
    std::erase_if(runsAlone, [](const Macro& m) { return m.beforeJump; });
    ToyLevel level(CEILING_GAP, 2, true);
    const auto without = solve(level, runsAlone, options(false));
    EXPECT_FALSE(without.found);
    EXPECT_TRUE(without.exhausted) << "the runs' stops all visited";

    // Read off along the runs by the saved situations, played on their own by the replays: one search.
    ReplayExpander replays(level);
    const auto replayed = solve(level, replays, WALK_MACROS, options(false));
    ASSERT_TRUE(replayed.found);
    EXPECT_EQ(play(level, replayed.inputs).status, Status::goal);
    // A walk of one or two cells (the last steps sideways before the jump), the jump under the gap.
    ASSERT_GE(replayed.inputs.size(), 3u);
    EXPECT_EQ(replayed.inputs[replayed.inputs.size() - 2], JUMP);
    EXPECT_NE(replayed.inputs[replayed.inputs.size() - 3] & (LEFT | RIGHT), 0);
    SnapshotExpander snapshots(level);
    const auto read = solve(level, snapshots, WALK_MACROS, options(false));
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.inputs, replayed.inputs);
    EXPECT_EQ(read.expanded, replayed.expanded);
    // The walks play no step of their own.
    SnapshotExpander runsOnly(level);
    const auto prefix = std::vector<Input>{RIGHT, RIGHT, RIGHT};
    runsOnly.expand(prefix, runsAlone);
    const auto runsSteps = runsOnly.simulated;
    SnapshotExpander all(level);
    const auto probes = all.expand(prefix, WALK_MACROS);
    EXPECT_EQ(all.simulated, runsSteps);
    ASSERT_EQ(probes.size(), WALK_MACROS.size());
    EXPECT_EQ(probes[5].player.x, 5.0) << "walk-right1 from column 4";
    EXPECT_EQ(probes[5].steps, 1);
    EXPECT_EQ(probes[4].player.x, 2.0) << "walk-left2 from column 4";

    // A jump kept from the walks' situations is played only where a run or a landing stood the player.
    auto notAfterWalks = WALK_MACROS;
    notAfterWalks.back().afterWalk = false;
    const auto kept = solve(level, notAfterWalks, options(false));
    EXPECT_FALSE(kept.found);
    EXPECT_TRUE(kept.exhausted);
}

// A committed route's rest along the floor to the far right, up the right shaft and back along the top to the
// goal over the start; a shaft of its own at column 3 climbs beside it (a jump rises 10 cells). Its places
// draw the search with one throw more than the search makes.
const std::vector<std::string> SHAFT_BESIDE = {
    "##############################",  //
    "#G...........................#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "###.########################.#",  //
    "#............................#",  //
    "#P...........................#",  //
    "##############################",  //
};

TEST(Solver, PlacesOfTheRouteDrawTheSearchOnTowardsItsEndNotToTheNearest) {
    ToyLevel level(SHAFT_BESIDE, 10, true);
    // The rest: right along the floor, up the right shaft, left along the top.
    std::vector<std::pair<Point, bool>> where;
    for (int x = 1; x <= 28; ++x) where.push_back({{double(x), 11}, false});
    for (int y = 10; y >= 1; --y) where.push_back({{28, double(y)}, false});
    for (int x = 27; x >= 1; --x) where.push_back({{double(x), 1}, false});
    const auto ahead = pathAhead(where);
    ASSERT_EQ(ahead.size(), where.size());
    EXPECT_DOUBLE_EQ(ahead.front(), 27 + 10 + 27);
    EXPECT_DOUBLE_EQ(ahead.back(), 0);

    // Up the shaft takes 7 situations; the floor alone holds more than that.
    auto o = options(false);
    o.maxExpanded = 12;
    o.maxThrows = 0;
    for (std::size_t i = 0; i < where.size(); ++i)
        o.waypoints.push_back({where[i].first, false, 1, ahead[i]});
    const auto drawnOn = solve(level, MACROS, o);
    ASSERT_TRUE(drawnOn.found);
    EXPECT_EQ(play(level, drawnOn.inputs).status, Status::goal);
    EXPECT_LT(drawnOn.inputs.size(), 28u) << "up the shaft beside the route";

    // Every place drawing alike holds the search along the floor, where the route stands at every cell: it
    // finds the shaft only on a budget some twice as large.
    for (auto& waypoint : o.waypoints) waypoint.ahead = 0;
    EXPECT_FALSE(solve(level, MACROS, o).found);
    o.maxExpanded = 40;
    const auto held = solve(level, MACROS, o);
    ASSERT_TRUE(held.found);
    EXPECT_GT(held.expanded, 2 * drawnOn.expanded);
}

// The toy with a clock: every step is a situation of its own, as a level's turrets and pads make it, and its
// cells are 16 px as the game's are.
class TickingLevel : public ToyLevel {
public:
    using ToyLevel::ToyLevel;
    void restart() override {
        ToyLevel::restart();
        _clock = 0;
    }
    void step(Input input) override {
        ToyLevel::step(input);
        ++_clock;
    }
    std::uint64_t key() const override { return ToyLevel::key() ^ static_cast<std::uint64_t>(_clock) << 48; }
    Point player() const override { return scaled(ToyLevel::player()); }
    Point goal() const override { return scaled(ToyLevel::goal()); }

    struct Ticked : Saved {
        std::shared_ptr<const Saved> toy;
        std::int64_t clock = 0;
        std::size_t bytes() const override { return sizeof *this + toy->bytes(); }
    };
    std::shared_ptr<const Saved> save() const override {
        auto ticked = std::make_shared<Ticked>();
        ticked->toy = ToyLevel::save();
        ticked->clock = _clock;
        return ticked;
    }
    void restore(const Saved& saved) override {
        const auto& ticked = dynamic_cast<const Ticked&>(saved);
        ToyLevel::restore(*ticked.toy);
        _clock = ticked.clock;
    }

private:
    static Point scaled(Point p) { return {p.x * 16, p.y * 16}; }
    std::int64_t _clock = 0;
};

// The goal under the start, behind a floor: the way is left along the top, down at its end and back.
const std::vector<std::string> U_TURN = {
    "################",  //
    "#.............P#",  //
    "#.##############",  //
    "#.............G#",  //
    "################",  //
};

TEST(Solver, ACrowdedCellDrawsLessSoTheSearchLeavesADeadEndNearTheGoal) {
    // At a branch search's budget: held at the start, where every step is another situation 32 px from the
    // goal, it never turns back; with each crowded cell drawing 1 px less a situation, it does (in about
    // 1,200 situations; about 4,600 without).
    TickingLevel level(U_TURN, 2, true);
    auto o = options(false);
    o.maxExpanded = 2'000;
    const auto held = solve(level, MACROS, o);
    EXPECT_FALSE(held.found);
    EXPECT_FALSE(held.exhausted);

    o.crowdPenalty = 1;
    const auto spread = solve(level, MACROS, o);
    ASSERT_TRUE(spread.found);
    EXPECT_EQ(play(level, spread.inputs).status, Status::goal);
}

TEST(Solver, SearchesSharingAnExpansionCacheFindWhatEachFindsAlone) {
    // From the start and from a few steps in, to the goal and by way of the coin: the later searches meet
    // situations the earlier ones expanded.
    const std::vector<std::vector<Input>> starts = {{}, {RIGHT}, {RIGHT, RIGHT, JUMP, 0}};
    for (const std::size_t maxBytes : {std::size_t{1} << 20, std::size_t{1}}) {
        SCOPED_TRACE(maxBytes);
        ToyLevel level(LEVEL, 2, true);
        ExpansionCache cache(maxBytes);
        std::int64_t sharedSteps = 0, aloneSteps = 0;
        for (const auto& from : starts) {
            for (const bool withCoin : {true, false}) {
                auto o = options(withCoin);
                o.from = from;
                const auto alone = solve(level, MACROS, o);
                o.cache = &cache;
                const auto shared = solve(level, MACROS, o);
                ASSERT_TRUE(shared.found);
                EXPECT_EQ(shared.inputs, alone.inputs);
                EXPECT_EQ(shared.expanded, alone.expanded);
                sharedSteps += shared.simulated;
                aloneSteps += alone.simulated;
            }
        }
        EXPECT_EQ(cache.retries, 0);
        if (maxBytes > 1) {
            EXPECT_GT(cache.hits, 0);
            EXPECT_LT(sharedSteps, aloneSteps / 2) << "the macros of known situations are not played again";
        }
    }
}

// A bank, a gap and the goal beyond it, on a beat of six steps: a step right from the bank lands on a bridge
// only in the step of the beat the bridge lies across the gap (otherwise the player falls in), and a step
// right from the bridge reaches the goal. The key holds the player's place and the beat's phase.
class BridgeLevel : public Simulation {
public:
    explicit BridgeLevel(int bridgeAt) : _bridgeAt(bridgeAt) {}
    static constexpr int BEAT = 6;

    void restart() override { _t = _x = 0, _status = Status::playing; }
    void step(Input input) override {
        if (_status != Status::playing) return;
        ++_t;
        if (!(input & RIGHT)) return;
        if (_x == 1) _status = Status::goal;
        if (_x == 0) _t % BEAT == _bridgeAt ? void(_x = 1) : void(_status = Status::died);
    }
    Status status() const override { return _status; }
    bool hasCoin() const override { return false; }
    std::uint64_t key() const override { return static_cast<std::uint64_t>(_x) << 8 | phase(); }
    std::uint64_t phase() const override { return static_cast<std::uint64_t>(_t % BEAT); }
    Point player() const override { return {double(_x), 0}; }
    Point goal() const override { return {2, 0}; }
    std::optional<Point> coin() const override { return std::nullopt; }

private:
    int _bridgeAt;
    int _t = 0, _x = 0;
    Status _status = Status::playing;
};

// Waits of two steps and steps right: an even number of steps from an even start.
const std::vector<Macro> BRIDGE_MACROS = {
    {"wait", {0, 0}}, {"right", {RIGHT}}, {"pause", std::vector<Input>(12, 0)}};

TEST(Solver, WaitsFromTheFirstSituationReachThePhaseNoMacroLinesUp) {
    BridgeLevel level(3);
    // From step 1 the macros keep the step count odd: the step right never falls in the bridge's step.
    auto o = options(false);
    o.from = {0};
    const auto without = solve(level, BRIDGE_MACROS, o);
    EXPECT_FALSE(without.found);
    EXPECT_TRUE(without.exhausted) << "every phase the macros reach was visited";

    // The beat: the phase leaves and comes back after six steps; nothing moving has none.
    level.restart();
    level.step(0);
    EXPECT_EQ(beat(level, 360), BridgeLevel::BEAT);
    level.restart();
    level.step(0);
    EXPECT_EQ(beat(level, 4), 4) << "a beat longer than the most waited";
    ToyLevel still(SMALL);
    EXPECT_EQ(beat(still, 360), 0);

    o.waits = BridgeLevel::BEAT;
    const auto with = solve(level, BRIDGE_MACROS, o);
    ASSERT_TRUE(with.found);
    const auto played = play(level, with.inputs);
    EXPECT_EQ(played.status, Status::goal);
    EXPECT_EQ(played.steps, static_cast<std::int32_t>(with.inputs.size()));
    // After the first step, a wait of one more (to step 2 of the beat) and the steps right, and any whole
    // beats of waits between.
    ASSERT_GE(with.inputs.size(), 3u);
    EXPECT_EQ(with.inputs[with.inputs.size() - 2], RIGHT);
    EXPECT_EQ(with.inputs.size() % BridgeLevel::BEAT, 4u);
}

TEST(Solver, ARetryAloneAfterAFalseCachedRouteCountsOnlyItsOwnSteps) {
    // Two levels whose keys agree while their bridges lie at other phases: the outcomes kept from the
    // first make a route in the second that does not finish when played, which is then searched again
    // alone. Both searches of the second replay every prefix from the start, so a retry plays exactly what
    // the search alone does.
    BridgeLevel first(1), second(3);
    auto o = options(false);
    ReplayExpander aloneExpander(second);
    const auto alone = solve(second, aloneExpander, BRIDGE_MACROS, o);
    ASSERT_TRUE(alone.found);
    ExpansionCache cache;
    o.cache = &cache;
    const std::vector<Macro> withoutPause(BRIDGE_MACROS.begin(), BRIDGE_MACROS.begin() + 2);
    ASSERT_TRUE(solve(first, withoutPause, o).found);
    // The second search plays what the first did not (the long pause) before it comes to the false route:
    // its retry must still have the budget the search alone needs.
    o.maxSimulated = alone.simulated;
    ReplayExpander expander(second);
    const auto shared = solve(second, expander, BRIDGE_MACROS, o);
    EXPECT_EQ(cache.retries, 1);
    ASSERT_TRUE(shared.found) << "the retry started with the spent count of the search before it";
    EXPECT_EQ(shared.inputs, alone.inputs);
    EXPECT_EQ(shared.simulated, alone.simulated);
    EXPECT_EQ(play(second, shared.inputs).status, Status::goal);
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

// A floor with a pit of spikes, `width` cells, crossed by one jump on a walk to the right: the jump clears
// 2 * rise - 2 cells, so its start has 2 * rise - 1 - width steps that work.
std::vector<std::string> pitLevel(int width) {
    std::string floor = "#P.......", spikes(static_cast<std::size_t>(width), '^');
    return {"##################",
            "#................#",
            "#................#",
            "#................#",
            "#................#",
            "#................#",
            floor + spikes + std::string(8 - width, '.') + "G#",
            "##################"};
}

TEST(Solver, APressWindowIsTheRunOfStartsThatStillFinish) {
    const struct { int rise, width; } cases[] = {{2, 1}, {2, 2}, {3, 1}, {4, 3}, {4, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rise " + std::to_string(c.rise) + ", pit " + std::to_string(c.width));
        for (const bool saves : {false, true}) {
            ToyLevel level(pitLevel(c.width), c.rise, saves);
            // Walk to the first cell from which the jump clears the pit, jump, walk on.
            const int takeoff = 9 + c.width - 2 * c.rise;  // the column the jump starts from
            std::vector<Input> route(static_cast<std::size_t>(takeoff - 1), RIGHT);
            route.push_back(JUMP | RIGHT);
            route.resize(40, RIGHT);
            const auto done = play(level, route);
            ASSERT_EQ(done.status, Status::goal);
            route.resize(static_cast<std::size_t>(done.steps));
            const auto presses = windows(level, route, WindowOptions{});
            ASSERT_EQ(presses.size(), 1u);
            EXPECT_EQ(presses[0].kind, PressWindow::jump);
            EXPECT_EQ(presses[0].step, takeoff - 1);
            EXPECT_EQ(presses[0].earlier, 0);
            EXPECT_EQ(presses[0].window(), 2 * c.rise - 1 - c.width);
            EXPECT_EQ(summarise(presses).tightest, 2 * c.rise - 1 - c.width);
        }
    }
}

TEST(Solver, ADirectionChangeMovesOnlyBetweenItsNeighbours) {
    // Right to the wall, back left to the goal: turning sooner misses nothing until the goal is passed,
    // turning later only walks into the wall for a while.
    ToyLevel level({"#########", "#.G..P..#", "#########"});
    std::vector<Input> route = {RIGHT, RIGHT, LEFT, LEFT, LEFT, LEFT, LEFT};
    const auto done = play(level, route);
    ASSERT_EQ(done.status, Status::goal);
    route.resize(static_cast<std::size_t>(done.steps));
    WindowOptions o;
    o.limit = 10;
    const auto presses = windows(level, route, o);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].kind, PressWindow::direction);
    EXPECT_EQ(presses[0].step, 2);
    // Sooner by two would leave no step of the first direction: it is not a move of this change.
    EXPECT_EQ(presses[0].earlier, 1);
    // Later: the change cannot pass the route's end.
    EXPECT_EQ(presses[0].later, static_cast<std::int32_t>(route.size()) - 3);
    // A route that does not finish has no windows.
    EXPECT_TRUE(windows(level, {RIGHT, RIGHT}, o).empty());
}

TEST(Solver, AShortcutSearchFindsTheShortCutOfALongDesignedRoute) {
    // The designed route walks to the far wall and back before it jumps the wall to the goal.
    ToyLevel level({"##############", "#............#", "#............#", "#...P...#...G#", "##############"},
                   2, true);
    const auto direct = solve(level, MACROS, options(false));
    ASSERT_TRUE(direct.found);
    // Three steps to the wall, three against it, three back to the start, three still.
    std::vector<Input> designed;
    for (const auto& [input, count] : {std::pair<Input, int>{LEFT, 6}, {RIGHT, 3}, {0, 3}})
        for (int i = 0; i < count; ++i) designed.push_back(input);
    for (const auto input : direct.inputs) designed.push_back(input);
    const auto committed = play(level, designed);
    ASSERT_EQ(committed.status, Status::goal);
    ASSERT_EQ(committed.steps, static_cast<std::int32_t>(designed.size()));

    const auto search = shortcutSearch(designed, Shortcut::shorter, false, 10'000);
    ASSERT_TRUE(search.has_value());
    const auto found = solve(level, MACROS, *search);
    ASSERT_TRUE(found.found);
    EXPECT_LT(found.inputs.size(), designed.size() * 0.7);
    EXPECT_EQ(play(level, found.inputs).status, Status::goal);

    // The shortest route has no short cut of its own.
    const auto again = shortcutSearch(found.inputs, Shortcut::shorter, false, 10'000);
    const auto none = solve(level, MACROS, *again);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.exhausted);
}

TEST(Solver, AFewerThrowsSearchKeepsUnderTheCommittedThrows) {
    ToyLevel level(SMALL, 2, true);
    auto macros = MACROS;
    // The toy has no weapon: a throw is a step right, as good as a walk, and must not be used.
    macros.push_back({"throw-right", {WEAPON | RIGHT, RIGHT}});
    const std::vector<Input> designed = {WEAPON | RIGHT, RIGHT, JUMP | RIGHT, RIGHT,
                                         RIGHT,          RIGHT, RIGHT,        RIGHT};
    ASSERT_EQ(play(level, designed).status, Status::goal);
    const auto search = shortcutSearch(designed, Shortcut::fewerThrows, false, 10'000);
    ASSERT_TRUE(search.has_value());
    EXPECT_EQ(search->maxThrows, 0);
    const auto found = solve(level, macros, *search);
    ASSERT_TRUE(found.found);
    EXPECT_EQ(measure(found.inputs).throws, 0);
    // A route that throws nothing cannot be beaten on throws.
    EXPECT_FALSE(shortcutSearch(found.inputs, Shortcut::fewerThrows, false, 10'000).has_value());
}

}  // namespace

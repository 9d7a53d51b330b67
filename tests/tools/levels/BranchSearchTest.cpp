// The shortcut check from inside a committed route, on a small level: the goal lies under the floor the
// player starts on, reached by way of a drop at the far right and a corridor back, and the committed route
// throws the weapon needlessly at the corridor's end. A search from the start spends its budget above the
// goal; one from the route's branch points finds the throw-free way. The summary line's form, and the places
// of the route's rest that draw a search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "test_assets.hpp"
#include "tests/support/game/LevelRows.hpp"
#include "tools/levels/solver/Branches.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"

namespace {

using namespace levels::solver;

const std::vector<std::string> DROP_BACK = {
    "##########################",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  //
    "#........................#",  // the start, col 2
    "#####################....#",  //
    "##########...............#",  //
    "##########...............#",  // the goal, col 16
    "##########################",  //
    "##########################",  //
};

std::string layer(const std::string& name, const std::vector<std::string>& rows,
                  const std::string& properties) {
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(rows.front().size()) + "\" height=\"" +
           std::to_string(rows.size()) + "\"><properties>" + properties +
           "<property name=\"tileset\" value=\"tileset\"/></properties><data encoding=\"csv\">" +
           testsupport::csvOf(rows) + "</data></layer>\n";
}

std::string dropBackMap() {
    const std::vector<std::string> empty(DROP_BACK.size(), std::string(DROP_BACK.front().size(), '.'));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
           "width=\"26\" height=\"15\" tilewidth=\"16\" tileheight=\"16\">\n<tileset firstgid=\"1\" "
           "name=\"tileset\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"48\" columns=\"16\"><image "
           "source=\"tiles.png\" width=\"256\" height=\"48\"/></tileset>\n" +
           layer("Main", DROP_BACK, "<property name=\"name\" value=\"Drop Back\"/>") +
           layer("Blocks", empty, "<property name=\"nocollide\" value=\"true\"/>") +
           "<objectgroup name=\"entities\"><object id=\"1\" type=\"player_start\" x=\"32\" y=\"144\" "
           "width=\"16\" height=\"16\"/><object id=\"2\" type=\"goal\" x=\"256\" y=\"192\" width=\"16\" "
           "height=\"16\"/></objectgroup><objectgroup name=\"enemies\"/>\n</map>\n";
}

std::vector<Input> held(std::vector<std::pair<int, Input>> lines) {
    std::vector<Input> inputs;
    for (const auto& [count, input] : lines)
        inputs.insert(inputs.end(), static_cast<std::size_t>(count), input);
    return inputs;
}

struct BranchSearch : ::testing::Test {
    void SetUp() override {
        kit::Assets::clear();
        kit::Assets::registerLibrary(test_assets_files());
        text = dropBackMap();
        table.push_back({MAP, reinterpret_cast<const unsigned char*>(text.data()), text.size()});
        kit::Assets::registerLibrary(table);
    }
    void TearDown() override { kit::Assets::clear(); }

    static constexpr const char* MAP = "levels/built/dropback.tmx";
    std::string text;
    std::vector<kit::EmbeddedFile> table;
};

TEST_F(BranchSearch, FindsTheThrowFreeWayThatASearchFromTheStartMisses) {
    PlaySimulation sim("1-2", MAP, true);
    // Right along the floor and down at its end, a throw into the right wall, back left to the goal.
    const auto committed = held({{60, 0}, {300, RIGHT}, {3, WEAPON}, {20, 0}, {300, LEFT}});
    const auto played = play(sim, committed);
    ASSERT_EQ(played.status, Status::goal);
    const std::vector<Input> route(committed.begin(), committed.begin() + played.steps);
    ASSERT_EQ(measure(route).throws, 1);

    // Branch points at the start and where the throw begins.
    BranchOptions options;
    options.budget = 30;
    options.every = 360;
    const auto fromStart = solve(sim, playerMacros(), branchSearch(route, 0, false, options));
    EXPECT_FALSE(fromStart.found) << "the search from the start is not drawn away from the goal";

    std::vector<BranchShortcut> reported;
    const auto shortcuts =
        searchBranches(sim, route, options, [&](const BranchShortcut& s) { reported.push_back(s); });
    ASSERT_FALSE(shortcuts.empty());
    EXPECT_EQ(reported.size(), shortcuts.size());
    // Drawn along the route's places, and out of the start's crowded cell, the branch search from the start
    // may find it too; the one where the throw begins does.
    for (const auto& shortcut : shortcuts) EXPECT_EQ(shortcut.found.throws, 0) << "from " << shortcut.step;
    const auto at = std::find_if(shortcuts.begin(), shortcuts.end(),
                                 [](const BranchShortcut& s) { return s.step == 360; });
    ASSERT_NE(at, shortcuts.end()) << "branches where the throw begins";
    const auto& found = *at;
    EXPECT_FALSE(found.coin);
    EXPECT_EQ(found.found.throws, 0);
    EXPECT_EQ(found.rest.throws, 1);
    EXPECT_EQ(found.rest.steps, played.steps - 360);
    // The route is the committed one up to the branch point, and it finishes.
    ASSERT_GE(found.inputs.size(), 360u);
    EXPECT_TRUE(std::equal(route.begin(), route.begin() + 360, found.inputs.begin()));
    const auto replayed = play(sim, found.inputs);
    EXPECT_EQ(replayed.status, Status::goal);
    EXPECT_EQ(replayed.steps, static_cast<std::int32_t>(found.inputs.size()));
    EXPECT_EQ(measure(found.inputs).throws, 0);
}

TEST_F(BranchSearch, ARouteBackOntoTheCommittedOneWithFewerThrowsGoesOnWithItsRest) {
    PlaySimulation sim("1-2", MAP, true);
    const auto committed = held({{60, 0}, {300, RIGHT}, {3, WEAPON}, {20, 0}, {300, LEFT}});
    const auto played = play(sim, committed);
    ASSERT_EQ(played.status, Status::goal);
    const std::vector<Input> route(committed.begin(), committed.begin() + played.steps);

    // One situation a search: far too few to reach the goal, enough to stand where the route stands after
    // its throw, with none thrown.
    BranchOptions options;
    options.budget = 1;
    options.every = 360;
    BranchStats stats;
    const auto shortcuts = searchBranches(sim, route, options, {}, &stats);
    ASSERT_EQ(shortcuts.size(), 1u);
    const auto& found = shortcuts.front();
    EXPECT_EQ(found.step, 360);
    EXPECT_EQ(found.found.throws, 0);
    EXPECT_EQ(found.rest.throws, 1);
    const auto replayed = play(sim, found.inputs);
    EXPECT_EQ(replayed.status, Status::goal);
    EXPECT_EQ(replayed.steps, static_cast<std::int32_t>(found.inputs.size()));
    // It ends with the committed route's walk back to the goal: longer than any two of one situation's
    // macros.
    ASSERT_GE(found.found.steps, 60);
    EXPECT_TRUE(std::all_of(found.inputs.end() - 50, found.inputs.end(), [](Input i) { return i == LEFT; }));
    EXPECT_EQ(stats.branchPoints, 2);
    EXPECT_GT(stats.searches, 0);
    EXPECT_LE(stats.expanded, stats.searches);

    // The branch points up to step 359 alone: the start, from which one situation does not go far.
    options.last = 359;
    stats = {};
    EXPECT_TRUE(searchBranches(sim, route, options, {}, &stats).empty());
    EXPECT_EQ(stats.branchPoints, 1);
}

TEST(BranchSearchText, APlacePassedWithFewerThrowsDrawsNoSearch) {
    // The route stands at x 0, throws at its third step and stands on, walks to x 10, comes back to x 0 and
    // goes on to x 18 (2 px a step).
    const auto route = held({{2, 0}, {3, WEAPON}, {6, 0}, {5, RIGHT}, {5, LEFT}, {9, RIGHT}});
    std::vector<std::pair<Point, bool>> where{{{0, 0}, false}};
    double x = 0;
    for (const auto input : route) {
        x += (input & RIGHT) ? 2 : (input & LEFT) ? -2 : 0;
        where.push_back({{x, 0}, false});
    }
    std::vector<Difficulty> restFrom;
    for (std::int32_t i = 0; i <= static_cast<std::int32_t>(route.size()); ++i)
        restFrom.push_back(measureFrom(route, i));
    const auto waypoints = waypointsFrom(where, 0, restFrom);
    // Those after the throw draw a search without one; none of them is where the route stood before it.
    std::vector<double> drawing, ahead;
    for (const auto& w : waypoints)
        if (w.throws > 0) drawing.push_back(w.at.x), ahead.push_back(w.ahead);
    EXPECT_EQ(drawing, (std::vector<double>{4, 8, 8, 16}));
    // Each with the way on to the route's end at x 18: x 4 on the way out, x 8 on the way back and on it.
    EXPECT_EQ(ahead, (std::vector<double>{34, 26, 10, 2}));
    // From the throw's first step, where the route stands while it throws draws nothing either.
    const auto fromThrow = waypointsFrom(where, 2, restFrom);
    ASSERT_FALSE(fromThrow.empty());
    for (const auto& w : fromThrow) EXPECT_GT(w.at.x, 0.0);
}

TEST(BranchSearchText, BranchPointsRestsAndLines) {
    const auto route = held({{3, 0}, {4, RIGHT}, {3, WEAPON}, {2, JUMP}, {2, 0}, {3, WEAPON}});
    EXPECT_EQ(branchPoints(route, 0), (std::vector<std::int32_t>{0, 3, 7, 10, 12, 14}));
    EXPECT_EQ(branchPoints(route, 5), (std::vector<std::int32_t>{0, 5, 10, 15}));
    // A press already held at the branch point is not the rest's.
    const auto rest = measureFrom(route, 8);
    EXPECT_EQ(rest.steps, 9);
    EXPECT_EQ(rest.throws, 1);
    EXPECT_EQ(rest.jumps, 1);

    // Without throws in the rest only a shorter route will do; with them, fewer throws or under 70 % of the
    // steps.
    BranchOptions options;
    const auto shorter = branchSearch(route, 12, true, options);
    EXPECT_EQ(shorter.from.size(), 12u);
    EXPECT_TRUE(shorter.withCoin);
    EXPECT_EQ(shorter.maxThrows, 0);
    EXPECT_EQ(shorter.throwsFreeUnder, 4);  // ceil(5 * 0.7)
    const auto noThrows = branchSearch(held({{10, RIGHT}}), 0, false, options);
    EXPECT_LT(noThrows.maxThrows, 0);
    EXPECT_EQ(noThrows.maxRoute, 6);

    // What counts as a shortcut against a rest of 100 steps and 2 throws.
    const struct {
        Difficulty found;
        bool shortcut;
    } cases[] = {
        {{100, 1, 0}, true},   // one throw fewer, as long
        {{69, 2, 0}, true},    // the same throws, under 70 % of the steps
        {{70, 2, 0}, false},   // at 70 %
        {{105, 2, 0}, false},  // longer: what a step-bounded search may hand back once tidied
    };
    for (const auto& c : cases)
        EXPECT_EQ(cheaper(c.found, {100, 2, 0}, options.ratio), c.shortcut)
            << c.found.steps << " " << c.found.throws;

    // The kinds, with the presses before the coin: against a rest of 100 steps and 2 throws, 1 of them
    // before the coin.
    const struct {
        Difficulty found;
        std::int32_t beforeCoin;
        std::uint32_t kinds;
    } kinds[] = {
        {{100, 1, 0}, 1, FEWER_THROWS},
        {{90, 2, 0}, 0, FEWER_THROWS_BEFORE_COIN},  // the coin first, the same throws after it
        {{60, 1, 0}, 0, FEWER_THROWS | FEWER_THROWS_BEFORE_COIN | SHORTER},
        {{90, 3, 0}, 0, 0u},   // fewer before the coin, but more in all
        {{90, 2, 0}, -1, 0u},  // no coin taken after the branch point
        {{69, 2, 0}, 1, SHORTER},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(shortcutKinds(k.found, k.beforeCoin, {100, 2, 0}, 1, options.ratio), k.kinds)
            << k.found.steps << " " << k.found.throws << " " << k.beforeCoin;
    EXPECT_EQ(shortcutKinds({90, 2, 0}, 0, {100, 2, 0}, -1, options.ratio), 0u) << "the rest takes no coin";

    BranchShortcut shortcut;
    shortcut.step = 132;
    shortcut.found = {255, 0, 2};
    shortcut.rest = {361, 2, 1};
    shortcut.kinds = FEWER_THROWS | SHORTER;
    EXPECT_EQ(describe("4-14", shortcut),
              "4-14  from step 132  goal: 0 throws, 255 steps against the rest's 2 "
              "throws, 361 steps: fewer throws, fewer steps");
    BranchShortcut sooner;
    sooner.coin = true;
    sooner.found = {300, 2, 3};
    sooner.rest = {366, 2, 4};
    sooner.foundBeforeCoin = 0;
    sooner.restBeforeCoin = 1;
    sooner.kinds = FEWER_THROWS_BEFORE_COIN;
    EXPECT_EQ(describe("2-5", sooner),
              "2-5  from step 0  goal+coin: 2 throws (0 before the coin), 300 steps "
              "against the rest's 2 throws (1 before the coin), 366 steps: fewer "
              "throws before the coin");

    // Each find a file of its own: two from one branch point with the coin, told apart by their inputs.
    auto other = sooner;
    other.inputs = {RIGHT, RIGHT, JUMP};
    sooner.inputs = {RIGHT, JUMP, JUMP};
    const auto name = shortcutFileName("2-5", sooner);
    EXPECT_EQ(name.rfind("2-5-from-0-coin-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 7), ".replay");
    EXPECT_NE(name, shortcutFileName("2-5", other));
    EXPECT_EQ(name, shortcutFileName("2-5", sooner));

    auto coin = shortcut;
    coin.coin = true;
    EXPECT_NE(shortcutFileName("4-14", shortcut), shortcutFileName("4-14", coin));
    EXPECT_EQ(summaryLine("4-14", {shortcut, coin, shortcut}, 41.4),
              "4-14  shortcuts: 3 (2 to the goal, 1 by way of the coin)  41 s");
    EXPECT_EQ(summaryLine("2-3", {}, 7.6), "2-3  shortcuts: none  8 s");
}

}  // namespace

// A corridor of four places on a beat of 40 steps. A step right (a press) from the start reaches the mud;
// from the mud the next step right holds only after a throw or after standing in it for 30 steps; from there
// a step right lands on a bridge only in the one step of the beat it lies across the gap (otherwise the
// player falls in), and one more reaches the goal. Whether the weapon was thrown is part of the phase, as a
// struck creature is: a route without the throw never meets the phase of one with it.
class FerryLevel : public Simulation {
public:
    static constexpr int BEAT = 40;
    static constexpr int BRIDGE_AT = 9;
    static constexpr int MUD_STEPS = 30;

    void restart() override { _t = _x = _inMud = 0, _thrown = false, _held = 0, _status = Status::playing; }
    void step(Input input) override {
        if (_status != Status::playing) return;
        ++_t;
        const Input pressed = input & ~_held;
        _held = input;
        if (pressed & WEAPON) _thrown = true;
        if (_x == 1) ++_inMud;
        if (!(pressed & RIGHT)) return;
        if (_x == 0) {
            _x = 1;
        } else if (_x == 1) {
            if (_thrown || _inMud > MUD_STEPS) _x = 2;
        } else if (_x == 2) {
            _t % BEAT == BRIDGE_AT ? void(_x = 3) : void(_status = Status::died);
        } else {
            _status = Status::goal;
        }
    }
    Status status() const override { return _status; }
    bool hasCoin() const override { return false; }
    std::uint64_t key() const override {
        return static_cast<std::uint64_t>(_x) << 16 | static_cast<std::uint64_t>(_inMud > MUD_STEPS) << 12 |
               static_cast<std::uint64_t>(_held) << 24 | phase();
    }
    std::uint64_t phase() const override {
        return static_cast<std::uint64_t>(_t % BEAT) | static_cast<std::uint64_t>(_thrown) << 8;
    }
    Point player() const override { return {16.0 * _x, 0}; }
    Point goal() const override { return {64, 0}; }
    std::optional<Point> coin() const override { return std::nullopt; }

private:
    int _t = 0, _x = 0, _inMud = 0;
    bool _thrown = false;
    Input _held = 0;
    Status _status = Status::playing;
};

TEST(BranchSearchClock, AWayRoundAThrowThatComesBackLateWaitsTheClockRoundToTheRest) {
    FerryLevel level;
    // The committed route throws, crosses the mud at once and meets the bridge at step 9.
    const auto route =
        held({{3, WEAPON}, {1, 0}, {1, RIGHT}, {1, 0}, {1, RIGHT}, {1, 0}, {1, RIGHT}, {1, 0}, {1, RIGHT}});
    ASSERT_EQ(play(level, route).status, Status::goal);
    ASSERT_EQ(measure(route).throws, 1);

    // Without the throw the mud holds the player 30 steps: the search comes to the route's place before the
    // bridge far later than the route did, and the phase there never is the route's. Its own waits are too
    // short to line it up (one step), and the route's rest, played at once, misses the bridge.
    BranchOptions options;
    options.budget = 12;
    options.maxWait = 1;
    options.last = 0;
    BranchStats stats;
    const auto shortcuts = searchBranches(level, route, options, {}, &stats);
    ASSERT_EQ(shortcuts.size(), 1u) << stats.rejoins << " rejoins played";
    const auto& found = shortcuts.front();
    EXPECT_EQ(found.found.throws, 0);
    EXPECT_EQ(found.rest.throws, 1);
    // It waits at the bridge's edge until the clock is where the route's was there, then goes on with the
    // route's rest: its last presses are the route's.
    const auto replayed = play(level, found.inputs);
    EXPECT_EQ(replayed.status, Status::goal);
    EXPECT_GT(found.inputs.size(), static_cast<std::size_t>(FerryLevel::MUD_STEPS));
    EXPECT_TRUE(std::equal(route.end() - 3, route.end(), found.inputs.end() - 3));

    // With the waits off, nothing lines it up.
    options.maxWait = 0;
    EXPECT_TRUE(searchBranches(level, route, options).empty());
}

// A corridor of six places, each 16 px, with the player carrying a keg from the start. Holding right walks a
// place every 4 steps. The gap after place 1 is crossed on a ferry: with the keg in hand only in the one step
// of a 40-step beat the ferry lies there (otherwise the player falls), unless the weapon struck the ferry
// first; without the keg, always (a light player jumps it). At place 3 a wall stands that the weapon breaks
// only while the keg is carried (it is skewered into it); past it, place 4 and the goal. Down sets the keg
// down for good.
class KegLevel : public Simulation {
public:
    static constexpr int BEAT = 40;
    static constexpr int FERRY_AT = 20;
    static constexpr int STRIDE = 4;

    void restart() override {
        _t = _x = _stride = 0, _keg = true, _struck = _broken = false, _held = 0, _status = Status::playing;
    }
    void step(Input input) override {
        if (_status != Status::playing) return;
        ++_t;
        const Input pressed = input & ~_held;
        _held = input;
        if (pressed & DOWN) _keg = false;
        if (pressed & WEAPON) {
            if (_x <= 1) _struck = true;
            if (_x == 3 && _keg) _broken = true;
        }
        if (!(input & RIGHT)) {
            _stride = 0;
            return;
        }
        if (++_stride < STRIDE) return;
        _stride = 0;
        if (_x == 1 && _keg && !_struck && _t % BEAT != FERRY_AT) {
            _status = Status::died;
        } else if (_x == 3 && !_broken) {
            return;
        } else if (_x == 4) {
            _status = Status::goal;
        } else {
            ++_x;
        }
    }
    Status status() const override { return _status; }
    bool hasCoin() const override { return false; }
    std::uint64_t key() const override { return place() * 0x9E3779B97F4A7C15ull ^ phase(); }
    std::uint64_t place() const override {
        return static_cast<std::uint64_t>(_x) | static_cast<std::uint64_t>(_stride) << 4 |
               static_cast<std::uint64_t>(_keg) << 8 | static_cast<std::uint64_t>(_broken) << 9 |
               static_cast<std::uint64_t>(_held) << 12;
    }
    std::uint64_t phase() const override {
        return static_cast<std::uint64_t>(_t % BEAT) | static_cast<std::uint64_t>(_struck) << 8;
    }
    Point player() const override { return {16.0 * _x, 0}; }
    bool carrying() const override { return _keg; }
    Point goal() const override { return {80, 0}; }
    std::optional<Point> coin() const override { return std::nullopt; }

private:
    int _t = 0, _x = 0, _stride = 0;
    bool _keg = true, _struck = false, _broken = false;
    Input _held = 0;
    Status _status = Status::playing;
};

TEST(BranchSearchCarrying, AWayRoundAThrowKeepsWhatTheRouteCarries) {
    KegLevel level;
    // The committed route strikes the ferry, crosses at once, walks to the wall, breaks it with the keg and
    // walks on to the goal: two throws.
    const auto route = held({{3, WEAPON}, {16, RIGHT}, {1, 0}, {3, WEAPON}, {12, RIGHT}});
    ASSERT_EQ(play(level, route).status, Status::goal);
    ASSERT_EQ(measure(route).throws, 2);

    // The way round the first throw waits for the ferry with the keg in hand. Setting the keg down crosses
    // at once and comes to the route's places sooner, but the route's rest then stands at the wall for good:
    // a search drawn there as much as along the keg's way spends its situations (over 400 of them), and its
    // tries at going on with the route's rest, on that.
    BranchOptions options;
    options.budget = 200;
    options.last = 0;
    BranchStats stats;
    const auto shortcuts = searchBranches(level, route, options, {}, &stats);
    ASSERT_EQ(shortcuts.size(), 1u) << stats.rejoins << " rejoins played, " << stats.expanded
                                    << " situations";
    const auto& found = shortcuts.front();
    EXPECT_EQ(found.found.throws, 1);
    EXPECT_EQ(found.rest.throws, 2);
    EXPECT_EQ(play(level, found.inputs).status, Status::goal);
    EXPECT_TRUE(std::none_of(found.inputs.begin(), found.inputs.end(), [](Input i) { return i & DOWN; }))
        << "the keg is never set down";
}

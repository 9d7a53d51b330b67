// Branches: the shortcut check from inside a committed route. A search from the level's start is drawn to
// the goal's neighbourhood and rarely reaches the places where a cheaper route leaves the designed one; so
// each situation the route passes through (at each change of its held inputs, or every few steps) starts
// searches of its own: to the goal, and by way of the big coin, each for a route with fewer weapon presses
// than the route's rest (in all, or before the coin) or under a share of its remaining steps.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tools/levels/solver/Solver.hpp"

namespace levels::solver {

struct BranchOptions {
    // Situations each search from a branch point may expand.
    std::int64_t budget = 2'000;
    // A branch point every this many steps; 0: where the held inputs change (and at the start).
    std::int32_t every = 0;
    // A route shorter than this share of the rest's steps is a shortcut whatever it presses.
    double ratio = 0.7;
    // The searches share what the macros did from each situation; false: each plays all its own.
    bool shared = true;
    // Each search from a branch point first tries its moves after waits of 1 step up to one beat of the
    // level's moving objects (the steps until their phase comes back), at most this many steps: 6 s. A route
    // that comes back onto the committed one there waits as long for the objects' phase to be the committed
    // route's before it goes on with its rest, or up to the level's own beat for its clock; 0: no waits.
    std::int32_t maxWait = 360;
    // The branch points searched from: those at steps first to last (inclusive); the others are passed over.
    std::int32_t first = 0;
    std::int32_t last = std::numeric_limits<std::int32_t>::max();
};

struct BranchShortcut {
    std::int32_t step = 0;  // the branch point: steps of the committed route played before it
    bool coin = false;      // the route takes the big coin too
    Difficulty found;       // the new route's part from the branch point
    Difficulty rest;        // the committed route's part from there
    // The whole route: the committed route up to the branch point, then the new part, its needless presses
    // dropped and cut at the goal.
    std::vector<Input> inputs;
    // Weapon presses from the branch point until the coin is taken: the new route's and the rest's; -1 where
    // the coin is not taken after the branch point.
    std::int32_t foundBeforeCoin = -1;
    std::int32_t restBeforeCoin = -1;
    // What makes it a shortcut (ShortcutKind bits).
    std::uint32_t kinds = 0;
};

enum ShortcutKind : std::uint32_t {
    FEWER_THROWS = 1,              // fewer weapon presses than the rest in all
    FEWER_THROWS_BEFORE_COIN = 2,  // fewer before the coin is taken (as many or one more in all)
    SHORTER = 4,                   // under the ratio of the rest's steps
};

// Which kinds of shortcut a route is against the rest (found and rest measured from the branch point, with
// their presses before the coin, -1 for none).
std::uint32_t shortcutKinds(const Difficulty& found, std::int32_t foundBeforeCoin, const Difficulty& rest,
                            std::int32_t restBeforeCoin, double ratio);

// The file a shortcut's replay is kept in: the level, the branch point, goal or coin, and a hash of its
// inputs, so that two finds never share one: "3-14-from-120-coin-5f0e2a91.replay".
std::string shortcutFileName(const std::string& level, const BranchShortcut& shortcut);

// The steps where the route's searches start: 0, then each change of the held inputs (or every every steps).
std::vector<std::int32_t> branchPoints(const std::vector<Input>& route, std::int32_t every);

// The route's difficulty from step on: its steps, and the jump and weapon presses that start there or later.
Difficulty measureFrom(const std::vector<Input>& route, std::int32_t step);

// Whether a route found from a branch point is a shortcut against the route's rest: fewer throws, or under
// ratio of its steps (a search bounded by steps may still hand back a longer route once it is tidied).
bool cheaper(const Difficulty& found, const Difficulty& rest, double ratio);

// How far (px) the player goes from each place of where (the player after i steps) to the last.
std::vector<double> pathAhead(const std::vector<std::pair<Point, bool>>& where);

// The places of the route's rest that draw a branch search from step (where[i]: the player after i steps,
// with the coin or not; the last, the goal's, is none), every fourth, with the throws the route makes from
// step up to each and the way the route goes on from each to its end. A place the route passed earlier in its
// rest with fewer throws draws nothing: coming there with fewer throws is no way round them (the route was
// there before them), and the branch point's own place, where a route stands while it throws, would hold each
// search where it starts.
// carried[i]: whether the player carries an object there (none: never).
std::vector<SearchOptions::Waypoint> waypointsFrom(const std::vector<std::pair<Point, bool>>& where,
                                                   std::int32_t step, const std::vector<Difficulty>& restFrom,
                                                   const std::vector<bool>& carried = {});

// The steps, at most max, until the phase of the level's moving objects, played on with nothing held, has
// changed and come back to what it is in the simulation's situation (the player dying first ends the count
// there); 0 when nothing moves. The simulation is left where the count ended.
std::int32_t beat(Simulation& sim, std::int32_t max);

// Waits with nothing held from the simulation's situation, while the player keeps its place (to 2 px, with
// the coin as it stands), until the phase of the level's moving objects is phase: the steps waited (0 when it
// is already), or -1 when it is not within max steps. The simulation is left where the wait ended.
std::int32_t waitForPhase(Simulation& sim, std::uint64_t phase, std::int32_t max);

// The search a branch point starts: from the route's first step inputs, for a route to the goal (by way of
// the coin when withCoin) with fewer presses than the rest has or under ratio of its steps.
SearchOptions branchSearch(const std::vector<Input>& route, std::int32_t step, bool withCoin,
                           const BranchOptions& options);

// What a level's branch searches cost.
struct BranchStats {
    std::int32_t branchPoints = 0;
    std::int32_t searches = 0;
    std::int64_t expanded = 0;     // situations, over all the searches
    std::int64_t nodesPlayed = 0;  // of those, the ones whose macros (some or all) were played
    std::int64_t macrosKnown = 0;  // macros not played: an earlier search had played them from there
    std::int64_t retries = 0;      // searches run again alone: a route found by way of known macros missed
    std::int64_t rejoins = 0;      // routes played on with the route's rest from a place it passes later
};

// Searches from every branch point of a route that finishes the level, and calls found with each shortcut as
// it comes; the by-way-of-the-coin search only where the coin is still to be taken, for fewer throws in all
// or before the coin too. Where the rest throws, a search without a throw comes first. A search that finds
// one goes on for fewer throws than it has, and the one with the fewest is kept. Every search is steered by
// the ways through the level's cells (Simulation::cells) to the goal, the coin or a place of the route's rest
// plus the way the route goes on from there. The searches share what the macros did from each situation, so
// a situation an earlier one expanded is not played again. A search that comes, with fewer throws (in all or
// before the coin) or far sooner, to a place the route passes later goes on with the route's rest from
// there, after waiting (up to a beat) for the objects' phase to be the route's there, after the wait that
// brings the level's clock round to the route's there (come to sooner or later), and at once: the whole,
// when it finishes and is cheaper, is its find. Returns them all.
std::vector<BranchShortcut> searchBranches(Simulation& sim, const std::vector<Input>& route,
                                           const BranchOptions& options,
                                           const std::function<void(const BranchShortcut&)>& found = {},
                                           BranchStats* stats = nullptr);

// "4-14  from step 132  goal: 0 throws, 255 steps against the rest's 2 throws, 361 steps: fewer throws"; with
// the coin taken after the branch point the presses before it too: "2-5  from step 0  goal+coin: 2 throws (0
// before the coin), 300 steps against the rest's 2 throws (1 before the coin), 366 steps: fewer throws before
// the coin"
std::string describe(const std::string& level, const BranchShortcut& shortcut);

// "4-14  12 branch points, 30 searches, 60000 situations: 21000 played, 650000 macros known before; 40
// rejoins played"
std::string describe(const std::string& level, const BranchStats& stats);

// The one line a level's check ends with: "4-14  shortcuts: 3 (2 to the goal, 1 by way of the coin)  41 s" or
// "4-14  shortcuts: none  41 s".
std::string summaryLine(const std::string& level, const std::vector<BranchShortcut>& shortcuts,
                        double seconds);

}  // namespace levels::solver

// Branches: the searches from the situations a committed route passes through.
#include "tools/levels/solver/Branches.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace levels::solver {

namespace {

// Presses of a button that start at step from or later.
std::int32_t pressesFrom(const std::vector<Input>& route, Input button, std::size_t from) {
    std::int32_t count = 0;
    for (std::size_t i = from; i < route.size(); ++i)
        if ((route[i] & button) && (i == 0 || !(route[i - 1] & button))) ++count;
    return count;
}

// Where the player stands, to 2 px, with the coin (and whether it carries an object): a search that comes to
// a place the route passes later may go on with the route's rest from there.
std::uint64_t place(Point player, bool coin, bool carrying = false) {
    const auto cell = [](double v) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / 2)) & 0xfffff);
    };
    return cell(player.x) << 22 | cell(player.y) << 2 | (carrying ? 2 : 0) | (coin ? 1 : 0);
}

// Steps between the places of the route's rest that draw a branch search: 4 steps are 6 px of a run.
constexpr std::size_t WAYPOINT_EVERY = 4;

// px a branch search adds to a situation for each one already expanded in its cell beyond the first 16 (one
// wait's phases of a place, a few times over): a search whose straight lines hold it where no move goes on
// spreads out within its 2,000 situations instead of spending them there.
constexpr double CROWD_PENALTY = 1;

}  // namespace

std::vector<std::int32_t> branchPoints(const std::vector<Input>& route, std::int32_t every) {
    std::vector<std::int32_t> points;
    const auto n = static_cast<std::int32_t>(route.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const bool point = every > 0 ? i % every == 0
                                     : i == 0 || route[static_cast<std::size_t>(i)] !=
                                                     route[static_cast<std::size_t>(i - 1)];
        if (point) points.push_back(i);
    }
    return points;
}

Difficulty measureFrom(const std::vector<Input>& route, std::int32_t step) {
    const auto from = static_cast<std::size_t>(step);
    Difficulty d;
    d.steps = static_cast<std::int32_t>(route.size()) - step;
    d.throws = pressesFrom(route, WEAPON, from);
    d.jumps = pressesFrom(route, JUMP, from);
    return d;
}

bool cheaper(const Difficulty& found, const Difficulty& rest, double ratio) {
    return found.throws < rest.throws ||
           found.steps < static_cast<std::int32_t>(std::ceil(rest.steps * ratio));
}

std::vector<double> pathAhead(const std::vector<std::pair<Point, bool>>& where) {
    std::vector<double> ahead(where.size(), 0.0);
    for (auto i = where.size(); i-- > 1;) {
        const auto [a, b] = std::pair{where[i - 1].first, where[i].first};
        ahead[i - 1] = ahead[i] + std::hypot(b.x - a.x, b.y - a.y);
    }
    return ahead;
}

std::vector<SearchOptions::Waypoint> waypointsFrom(const std::vector<std::pair<Point, bool>>& where,
                                                   std::int32_t step, const std::vector<Difficulty>& restFrom,
                                                   const std::vector<bool>& carried) {
    std::vector<SearchOptions::Waypoint> waypoints;
    const auto first = static_cast<std::size_t>(step);
    const auto ahead = pathAhead(where);
    // The fewest throws with which the route's rest passed each place so far.
    std::unordered_map<std::uint64_t, std::int32_t> fewest;
    for (auto i = first; i + 1 < where.size(); ++i) {
        const auto [at, coin] = where[i];
        const bool carrying = i < carried.size() && carried[i];
        const auto throws = restFrom[first].throws - restFrom[i].throws;
        const auto [passed, added] = fewest.try_emplace(place(at, coin, carrying), throws);
        if (!added && passed->second < throws) continue;
        if (i > first && (i - first - 1) % WAYPOINT_EVERY == 0)
            waypoints.push_back({at, coin, throws, ahead[i], carrying});
    }
    return waypoints;
}

std::int32_t beat(Simulation& sim, std::int32_t max) {
    const auto first = sim.phase();
    // A slow object stays in one key's bucket for a few steps: the beat ends where the phase comes back
    // after it has left.
    bool moved = false;
    for (std::int32_t w = 1; w <= max; ++w) {
        sim.step(0);
        if (sim.status() != Status::playing) return moved ? w - 1 : 0;
        const bool same = sim.phase() == first;
        if (same && moved) return w;
        moved = moved || !same;
    }
    return moved ? max : 0;
}

std::int32_t waitForPhase(Simulation& sim, std::uint64_t phase, std::int32_t max) {
    const auto stand = place(sim.player(), sim.hasCoin());
    for (std::int32_t w = 0; w <= max && sim.status() == Status::playing; ++w) {
        if (place(sim.player(), sim.hasCoin()) != stand) return -1;
        if (sim.phase() == phase) return w;
        if (w < max) sim.step(0);
    }
    return -1;
}

SearchOptions branchSearch(const std::vector<Input>& route, std::int32_t step, bool withCoin,
                           const BranchOptions& options) {
    SearchOptions search;
    search.withCoin = withCoin;
    search.maxExpanded = options.budget;
    search.maxSimulated = options.budget * 2'000;
    search.from.assign(route.begin(), route.begin() + step);
    search.crowdPenalty = CROWD_PENALTY;
    const auto rest = measureFrom(route, step);
    const auto under = static_cast<std::int32_t>(std::ceil(rest.steps * options.ratio));
    if (rest.throws == 0) {
        search.maxRoute = under - 1;
    } else {
        search.maxThrows = rest.throws - 1;
        search.throwsFreeUnder = under;
    }
    return search;
}

std::uint32_t shortcutKinds(const Difficulty& found, std::int32_t foundBeforeCoin, const Difficulty& rest,
                            std::int32_t restBeforeCoin, double ratio) {
    std::uint32_t kinds = 0;
    if (found.throws < rest.throws) kinds |= FEWER_THROWS;
    if (foundBeforeCoin >= 0 && restBeforeCoin >= 0 && foundBeforeCoin < restBeforeCoin &&
        found.throws <= rest.throws)
        kinds |= FEWER_THROWS_BEFORE_COIN;
    if (found.steps < static_cast<std::int32_t>(std::ceil(rest.steps * ratio))) kinds |= SHORTER;
    return kinds;
}

std::string shortcutFileName(const std::string& level, const BranchShortcut& shortcut) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto input : shortcut.inputs) hash = (hash ^ input) * 0x100000001b3ull;
    char tail[40];
    std::snprintf(tail, sizeof tail, "-%08llx.replay",
                  static_cast<unsigned long long>((hash ^ hash >> 32) & 0xffffffffull));
    return level + "-from-" + std::to_string(shortcut.step) + (shortcut.coin ? "-coin" : "-goal") + tail;
}

namespace {

// Rejoins of one later step of the route tried by a search, at most: each from a situation of its own (the
// same place with the weapon, what is carried or the objects elsewhere).
constexpr std::int32_t REJOINS_PER_STEP = 4;

// The level's own clock: measured from a second after the start (when what falls into place there, a creature
// onto its path, has), over at most 20 s.
constexpr std::int32_t CLOCK_SETTLE = 60;
constexpr std::int32_t CLOCK_MAX = 1200;

}  // namespace

std::vector<BranchShortcut> searchBranches(Simulation& sim, const std::vector<Input>& route,
                                           const BranchOptions& options,
                                           const std::function<void(const BranchShortcut&)>& found,
                                           BranchStats* stats) {
    // Whether the coin is taken before each step, and the steps after which the route stands at each place;
    // the route must finish.
    std::vector<bool> coinBefore{false};
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> stepsAt;
    // Where the player is after each step (and at the start), with the coin or not; and the phase of the
    // level's moving objects there.
    std::vector<std::pair<Point, bool>> along;
    std::vector<bool> carried;
    std::vector<std::uint64_t> phaseAt;
    sim.restart();
    coinBefore[0] = sim.hasCoin();
    along.emplace_back(sim.player(), sim.hasCoin());
    carried.push_back(sim.carrying());
    phaseAt.push_back(sim.phase());
    for (const auto input : route) {
        if (sim.status() != Status::playing) break;
        sim.step(input);
        coinBefore.push_back(sim.hasCoin());
        along.emplace_back(sim.player(), sim.hasCoin());
        carried.push_back(sim.carrying());
        phaseAt.push_back(sim.phase());
        if (sim.status() == Status::playing)
            stepsAt[place(sim.player(), sim.hasCoin())].push_back(
                static_cast<std::int32_t>(coinBefore.size()) - 1);
    }
    if (sim.status() != Status::goal) return {};
    const auto played = static_cast<std::int32_t>(coinBefore.size()) - 1;
    const std::vector<Input> whole(route.begin(), route.begin() + played);
    const bool levelCoin = sim.coin().has_value();
    // The step after which the route has the coin; the goal's when it never takes it.
    const auto coinStep =
        static_cast<std::int32_t>(std::find(coinBefore.begin(), coinBefore.end(), true) - coinBefore.begin());
    // The beat of what moves on its own, from the level's start with nothing pressed (none when the waits are
    // off): a route that comes to a place of the rest sooner or later than the rest did waits the clock round
    // to the rest's there.
    std::int32_t clockBeat = 0;
    if (options.maxWait > 0) {
        sim.restart();
        for (std::int32_t i = 0; i < CLOCK_SETTLE && sim.status() == Status::playing; ++i) sim.step(0);
        if (sim.status() == Status::playing) clockBeat = beat(sim, CLOCK_MAX);
        if (clockBeat == CLOCK_MAX) clockBeat = 0;  // the phase never came back
    }
    const auto macros = playerMacros();
    const WayMap ways(sim.cells());
    ExpansionCache cache;
    // The rest's measures from every step.
    std::vector<Difficulty> restFrom;
    for (std::int32_t i = 0; i <= played; ++i) restFrom.push_back(measureFrom(whole, i));
    // The way the route goes on from each place, and from where it takes the coin.
    const auto ahead = pathAhead(along);
    const double coinAhead = coinStep <= played ? ahead[static_cast<std::size_t>(coinStep)] : 0;

    std::vector<BranchShortcut> shortcuts;
    const auto points = branchPoints(whole, options.every);
    for (const auto step : points) {
        if (step < options.first || step > options.last) continue;
        const auto& rest = restFrom[static_cast<std::size_t>(step)];
        // The coin is still to be taken.
        const bool coinAfter = levelCoin && !coinBefore[static_cast<std::size_t>(step)];
        const auto restBeforeCoin = coinAfter && coinStep <= played
                                        ? rest.throws - restFrom[static_cast<std::size_t>(coinStep)].throws
                                        : -1;
        // The branch point's situation, for playing routes on from it.
        sim.restart();
        for (std::int32_t i = 0; i < step; ++i) sim.step(whole[static_cast<std::size_t>(i)]);
        const auto atBranch = sim.save();
        // Waits from the branch point over one beat of what moves there.
        const auto waits = beat(sim, options.maxWait);
        // Plays inputs on from the branch point; coinAt: the step after which the coin is taken, -1 for none.
        const auto playOn = [&](const std::vector<Input>& inputs, std::int32_t* coinAt = nullptr) {
            if (coinAt) *coinAt = -1;
            std::size_t i = 0;
            if (atBranch) {
                sim.restore(*atBranch);
                i = static_cast<std::size_t>(step);
            } else {
                sim.restart();
            }
            Outcome outcome{Status::playing, static_cast<std::int32_t>(i), false};
            for (; i < inputs.size() && sim.status() == Status::playing; ++i, ++outcome.steps) {
                sim.step(inputs[i]);
                if (coinAt && *coinAt < 0 && sim.hasCoin()) *coinAt = static_cast<std::int32_t>(i) + 1;
            }
            outcome.status = sim.status();
            outcome.coin = sim.hasCoin();
            return outcome;
        };
        // A finished route measured against the rest: its presses before the coin when it takes it after the
        // branch point.
        const auto measured = [&](BranchShortcut& shortcut, std::int32_t coinAt) {
            shortcut.found = measureFrom(shortcut.inputs, step);
            shortcut.rest = rest;
            shortcut.restBeforeCoin = restBeforeCoin;
            shortcut.foundBeforeCoin =
                coinAfter && coinAt > step
                    ? shortcut.found.throws - measureFrom(shortcut.inputs, coinAt).throws
                    : -1;
            shortcut.kinds =
                shortcutKinds(shortcut.found, shortcut.foundBeforeCoin, rest, restBeforeCoin, options.ratio);
        };
        for (const bool withCoin : {false, true}) {
            if (withCoin && !coinAfter) continue;
            // A place the route passes later, come to with fewer throws (or so much sooner that the whole is
            // under the ratio, or with the coin after fewer throws): the route's rest is played on from
            // there, and the whole is the search's find when it finishes and is cheaper. Where things move,
            // the player first waits there (up to a beat) for their phase to be what it was when the route
            // passed, so that the rest meets them as it did; and it is played at once too.
            std::unordered_map<std::int32_t, std::int32_t> rejoins;
            std::unordered_set<std::uint64_t> rejoined;
            const auto rejoin =
                [&](const Probe& probe, std::int32_t throws, std::int32_t steps,
                    const std::function<std::vector<Input>()>& inputs) -> std::optional<std::vector<Input>> {
                const auto there = stepsAt.find(place(probe.player, probe.coin));
                if (probe.status != Status::playing || there == stepsAt.end()) return std::nullopt;
                for (const auto later : there->second) {
                    const auto at = static_cast<std::size_t>(later);
                    // The rest goes on with what the route carries there.
                    if (later <= step || (carried[at] && !probe.carrying) ||
                        rejoins[later] >= REJOINS_PER_STEP ||
                        !rejoined.insert(probe.key * 0x9E3779B97F4A7C15ull + at).second)
                        continue;
                    const auto& after = restFrom[at];
                    const bool soonerCoin = probe.coin && restBeforeCoin >= 0 && throws < restBeforeCoin;
                    if (!soonerCoin &&
                        !cheaper({steps + after.steps, throws + after.throws, 0}, rest, options.ratio))
                        continue;
                    ++rejoins[later];
                    auto joined = inputs();
                    // The waits for the objects' phase: played on from the situation the search came to.
                    std::int32_t wait = -1;
                    if (waits > 0) {
                        playOn(joined);
                        wait = waitForPhase(sim, phaseAt[at], waits);
                    }
                    // Then the wait that brings the clock round to the route's there, come to sooner or
                    // later (within the level's beat, or the branch point's where the level's was not
                    // found): the objects that move on their own are where they were when the route passed,
                    // though one the search left alone (a creature the route struck) puts the whole phase
                    // out; then at once.
                    std::vector<std::int32_t> tries{0};
                    if (const auto cycle = clockBeat > 0 ? clockBeat : waits; cycle > 0) {
                        const auto clock = ((later - step - steps) % cycle + cycle) % cycle;
                        if (clock > 0 && clock != wait) tries.insert(tries.begin(), clock);
                    }
                    if (wait > 0) tries.insert(tries.begin(), wait);
                    for (const auto w : tries) {
                        auto tried = joined;
                        tried.insert(tried.end(), static_cast<std::size_t>(w), Input{0});
                        tried.insert(tried.end(), whole.begin() + later, whole.end());
                        if (stats) ++stats->rejoins;
                        std::int32_t coinAt = -1;
                        const auto outcome = playOn(tried, &coinAt);
                        if (outcome.status != Status::goal || (withCoin && !outcome.coin)) continue;
                        BranchShortcut shortcut;
                        shortcut.inputs = tried;
                        measured(shortcut, coinAt);
                        if (shortcut.kinds != 0) return tried;
                    }
                }
                return std::nullopt;
            };
            const auto searchOnce = [&](SearchOptions search) -> std::optional<BranchShortcut> {
                rejoins.clear();
                rejoined.clear();
                if (options.shared) search.cache = &cache;
                // Not to the goal alone while the coin is still to be taken: the route's rest there takes
                // the coin, so leaving its detour out would be a way round every coin; the search by way of
                // the coin rejoins instead.
                if (withCoin || !coinAfter) search.rejoin = rejoin;
                SnapshotExpander expander(sim);
                const auto result = solve(sim, expander, macros, search);
                if (stats) {
                    ++stats->searches;
                    stats->expanded += result.expanded;
                }
                if (!result.found) return std::nullopt;
                BranchShortcut shortcut;
                shortcut.step = step;
                shortcut.inputs = minimise(sim, result.inputs, withCoin, static_cast<std::size_t>(step));
                std::int32_t coinAt = -1;
                // The route to the goal takes the coin too when it was taken before the branch point.
                shortcut.coin = levelCoin && playOn(shortcut.inputs, &coinAt).coin;
                measured(shortcut, coinAt);
                return shortcut;
            };
            auto search = branchSearch(whole, step, withCoin, options);
            search.waits = waits;
            search.ways = &ways;
            if (withCoin && restBeforeCoin > 0 && search.maxThrows >= 0)
                search.maxThrowsBeforeCoin = restBeforeCoin - 1;
            // Drawn to the places of the route's rest that it reaches with fewer throws, where it may come
            // back onto it, each with the way the route goes on from there to its end: so a search is drawn
            // on along the route (a ride that carries the player up beside the route's climb is nearer the
            // end than the climb's foot), over the level's ways, not through its walls.
            if (withCoin || !coinAfter) {
                search.waypoints = waypointsFrom(along, step, restFrom, carried);
                if (withCoin) search.coinAhead = coinAhead;
                search.coinCarrying = coinStep <= played && carried[static_cast<std::size_t>(coinStep)];
                search.goalCarrying = carried.back();
            }
            std::optional<BranchShortcut> best;
            // A route without a throw first, wherever the rest throws: the macros without the weapon leave
            // far fewer situations, so that search goes much further on its budget. Then the search for fewer
            // throws (in all or before the coin) or fewer steps; once it finds one, again for fewer throws in
            // all than that, down to none (a route that rejoins the committed one keeps the throws of its
            // rest, so any search may find one with some).
            const bool triedNone = rest.throws > 0;
            if (triedNone) {
                auto none = search;
                none.maxThrows = 0;
                none.throwsFreeUnder = 0;
                none.maxThrowsBeforeCoin = -1;
                if (const auto shortcut = searchOnce(none); shortcut && shortcut->kinds != 0) best = shortcut;
            }
            while (!best || best->found.throws > 0) {
                if (best) {
                    search.maxThrows = best->found.throws - 1;
                    search.throwsFreeUnder = 0;
                    search.maxThrowsBeforeCoin = -1;
                    search.maxRoute = SearchOptions{}.maxRoute;
                    // A route without a throw is what the first search looked for.
                    if (triedNone && search.maxThrows == 0) break;
                }
                const auto shortcut = searchOnce(search);
                if (!shortcut || shortcut->kinds == 0 ||
                    (best && shortcut->found.throws >= best->found.throws))
                    break;
                best = shortcut;
            }
            if (!best || best->kinds == 0) continue;
            shortcuts.push_back(*best);
            if (found) found(*best);
        }
    }
    if (stats) {
        stats->branchPoints =
            static_cast<std::int32_t>(std::count_if(points.begin(), points.end(), [&](std::int32_t step) {
                return step >= options.first && step <= options.last;
            }));
        stats->macrosKnown = cache.hits;
        stats->nodesPlayed = cache.misses;
        stats->retries = cache.retries;
    }
    return shortcuts;
}

std::string describe(const std::string& level, const BranchShortcut& shortcut) {
    const auto beforeCoin = [&](std::int32_t throws) {
        return shortcut.foundBeforeCoin >= 0 && shortcut.restBeforeCoin >= 0
                   ? " (" + std::to_string(throws) + " before the coin)"
                   : std::string();
    };
    std::string kinds;
    for (const auto& [kind, name] : {std::pair{FEWER_THROWS, "fewer throws"},
                                     std::pair{FEWER_THROWS_BEFORE_COIN, "fewer throws before the coin"},
                                     std::pair{SHORTER, "fewer steps"}})
        if (shortcut.kinds & kind) kinds += (kinds.empty() ? ": " : ", ") + std::string(name);
    return level + "  from step " + std::to_string(shortcut.step) + "  " +
           (shortcut.coin ? "goal+coin" : "goal") + ": " + std::to_string(shortcut.found.throws) + " throws" +
           beforeCoin(shortcut.foundBeforeCoin) + ", " + std::to_string(shortcut.found.steps) +
           " steps against the rest's " + std::to_string(shortcut.rest.throws) + " throws" +
           beforeCoin(shortcut.restBeforeCoin) + ", " + std::to_string(shortcut.rest.steps) + " steps" +
           kinds;
}

std::string describe(const std::string& level, const BranchStats& stats) {
    char line[200];
    std::snprintf(
        line, sizeof line,
        "%s  %d branch points, %d searches, %lld situations: %lld played, %lld macros known before; "
        "%lld rejoins played",
        level.c_str(), stats.branchPoints, stats.searches, static_cast<long long>(stats.expanded),
        static_cast<long long>(stats.nodesPlayed), static_cast<long long>(stats.macrosKnown),
        static_cast<long long>(stats.rejoins));
    return line;
}

std::string summaryLine(const std::string& level, const std::vector<BranchShortcut>& shortcuts,
                        double seconds) {
    std::int32_t coin = 0;
    for (const auto& shortcut : shortcuts) coin += shortcut.coin ? 1 : 0;
    const auto goal = static_cast<std::int32_t>(shortcuts.size()) - coin;
    char line[160];
    if (shortcuts.empty())
        std::snprintf(line, sizeof line, "%s  shortcuts: none  %.0f s", level.c_str(), seconds);
    else
        std::snprintf(line, sizeof line, "%s  shortcuts: %d (%d to the goal, %d by way of the coin)  %.0f s",
                      level.c_str(), goal + coin, goal, coin, seconds);
    return line;
}

}  // namespace levels::solver

// Branches: the searches from the situations a committed route passes through.
#include "tools/levels/solver/Branches.hpp"

#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace levels::solver {

namespace {

// Presses of a button that start at step from or later.
std::int32_t pressesFrom(const std::vector<Input>& route, Input button, std::size_t from) {
    std::int32_t count = 0;
    for (std::size_t i = from; i < route.size(); ++i)
        if ((route[i] & button) && (i == 0 || !(route[i - 1] & button))) ++count;
    return count;
}

// Where the player stands, to 2 px, with the coin: a search that comes to a place the route passes later may
// go on with the route's rest from there.
std::uint64_t place(Point player, bool coin) {
    const auto cell = [](double v) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / 2)) & 0xfffff);
    };
    return cell(player.x) << 21 | cell(player.y) << 1 | (coin ? 1 : 0);
}

// Steps between the places of the route's rest that draw a branch search: 4 steps are 6 px of a run.
constexpr std::size_t WAYPOINT_EVERY = 4;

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
                                                   std::int32_t step,
                                                   const std::vector<Difficulty>& restFrom) {
    std::vector<SearchOptions::Waypoint> waypoints;
    const auto first = static_cast<std::size_t>(step);
    const auto ahead = pathAhead(where);
    // The fewest throws with which the route's rest passed each place so far.
    std::unordered_map<std::uint64_t, std::int32_t> fewest;
    for (auto i = first; i + 1 < where.size(); ++i) {
        const auto [at, coin] = where[i];
        const auto throws = restFrom[first].throws - restFrom[i].throws;
        const auto [passed, added] = fewest.try_emplace(place(at, coin), throws);
        if (!added && passed->second < throws) continue;
        if (i > first && (i - first - 1) % WAYPOINT_EVERY == 0)
            waypoints.push_back({at, coin, throws, ahead[i]});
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

SearchOptions branchSearch(const std::vector<Input>& route, std::int32_t step, bool withCoin,
                           const BranchOptions& options) {
    SearchOptions search;
    search.withCoin = withCoin;
    search.maxExpanded = options.budget;
    search.maxSimulated = options.budget * 2'000;
    search.from.assign(route.begin(), route.begin() + step);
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

std::vector<BranchShortcut> searchBranches(Simulation& sim, const std::vector<Input>& route,
                                           const BranchOptions& options,
                                           const std::function<void(const BranchShortcut&)>& found,
                                           BranchStats* stats) {
    // Whether the coin is taken before each step, and the steps after which the route stands at each place;
    // the route must finish.
    std::vector<bool> coinBefore{false};
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> stepsAt;
    // Where the player is after each step (and at the start), with the coin or not.
    std::vector<std::pair<Point, bool>> along;
    sim.restart();
    coinBefore[0] = sim.hasCoin();
    along.emplace_back(sim.player(), sim.hasCoin());
    for (const auto input : route) {
        if (sim.status() != Status::playing) break;
        sim.step(input);
        coinBefore.push_back(sim.hasCoin());
        along.emplace_back(sim.player(), sim.hasCoin());
        if (sim.status() == Status::playing)
            stepsAt[place(sim.player(), sim.hasCoin())].push_back(
                static_cast<std::int32_t>(coinBefore.size()) - 1);
    }
    if (sim.status() != Status::goal) return {};
    const auto played = static_cast<std::int32_t>(coinBefore.size()) - 1;
    const std::vector<Input> whole(route.begin(), route.begin() + played);
    const bool levelCoin = sim.coin().has_value();
    const auto macros = playerMacros();
    ExpansionCache cache;
    // The rest's measures from every step.
    std::vector<Difficulty> restFrom;
    for (std::int32_t i = 0; i <= played; ++i) restFrom.push_back(measureFrom(whole, i));

    std::vector<BranchShortcut> shortcuts;
    for (const auto step : branchPoints(whole, options.every)) {
        const auto& rest = restFrom[static_cast<std::size_t>(step)];
        // The branch point's situation, for playing routes on from it.
        sim.restart();
        for (std::int32_t i = 0; i < step; ++i) sim.step(whole[static_cast<std::size_t>(i)]);
        const auto atBranch = sim.save();
        // Waits from the branch point over one beat of what moves there.
        const auto waits = beat(sim, options.maxWait);
        const auto playOn = [&](const std::vector<Input>& inputs) {
            if (!atBranch) return play(sim, inputs);
            sim.restore(*atBranch);
            Outcome outcome{Status::playing, step, false};
            for (auto i = static_cast<std::size_t>(step);
                 i < inputs.size() && sim.status() == Status::playing; ++i, ++outcome.steps)
                sim.step(inputs[i]);
            outcome.status = sim.status();
            outcome.coin = sim.hasCoin();
            return outcome;
        };
        for (const bool withCoin : {false, true}) {
            if (withCoin && (!levelCoin || coinBefore[static_cast<std::size_t>(step)])) continue;
            // A place the route passes later, come to with fewer throws (or so much sooner that the whole is
            // under the ratio): the route's rest is played on from there, and the whole is the search's find
            // when it finishes and is cheaper.
            const auto rejoin =
                [&](std::vector<bool>& tried, const Probe& probe, std::int32_t throws, std::int32_t steps,
                    const std::function<std::vector<Input>()>& inputs) -> std::optional<std::vector<Input>> {
                const auto there = stepsAt.find(place(probe.player, probe.coin));
                if (probe.status != Status::playing || there == stepsAt.end()) return std::nullopt;
                for (const auto later : there->second) {
                    const auto at = static_cast<std::size_t>(later);
                    if (later <= step || tried[at]) continue;
                    const auto& after = restFrom[at];
                    if (!cheaper({steps + after.steps, throws + after.throws, 0}, rest, options.ratio))
                        continue;
                    tried[at] = true;
                    if (stats) ++stats->rejoins;
                    auto joined = inputs();
                    joined.insert(joined.end(), whole.begin() + later, whole.end());
                    const auto outcome = playOn(joined);
                    if (outcome.status == Status::goal && (outcome.coin || !withCoin) &&
                        cheaper(measureFrom(joined, step), rest, options.ratio))
                        return joined;
                }
                return std::nullopt;
            };
            const auto searchOnce = [&](SearchOptions search) -> std::optional<BranchShortcut> {
                std::vector<bool> tried(whole.size() + 1, false);
                if (options.shared) search.cache = &cache;
                // Not to the goal alone while the coin is still to be taken: the route's rest there takes
                // the coin, so leaving its detour out would be a way round every coin; the search by way of
                // the coin rejoins instead.
                if (withCoin || !levelCoin || coinBefore[static_cast<std::size_t>(step)])
                    search.rejoin = [&](const Probe& probe, std::int32_t throws, std::int32_t steps,
                                        const std::function<std::vector<Input>()>& inputs) {
                        return rejoin(tried, probe, throws, steps, inputs);
                    };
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
                // The route to the goal takes the coin too when it was taken before the branch point.
                shortcut.coin = levelCoin && play(sim, shortcut.inputs).coin;
                shortcut.found = measureFrom(shortcut.inputs, step);
                shortcut.rest = rest;
                return shortcut;
            };
            auto search = branchSearch(whole, step, withCoin, options);
            search.waits = waits;
            // Drawn to the places of the route's rest that it reaches with fewer throws, where it may come
            // back onto it: the nearest of them, each alike.
            if (withCoin || !levelCoin || coinBefore[static_cast<std::size_t>(step)]) {
                search.waypoints = waypointsFrom(along, step, restFrom);
                for (auto& waypoint : search.waypoints) waypoint.ahead = 0;
            }
            std::optional<BranchShortcut> best;
            // A route without a throw first: the macros without the weapon leave far fewer situations, so
            // that search goes much further on its budget. Then the search for fewer throws or fewer steps;
            // once it finds one, again for fewer throws than that, down to none (a route that rejoins the
            // committed one keeps the throws of its rest, so any search may find one with some).
            const bool triedNone = search.maxThrows > 0;
            if (triedNone) {
                auto none = search;
                none.maxThrows = 0;
                none.throwsFreeUnder = 0;
                // A route without a throw cannot climb where the route's rest throws: it goes its own way
                // (a ride on a moving thing beside the climb), so it is drawn on along the rest towards its
                // end rather than to the nearest place of it, where the searches with throws look.
                if (!none.waypoints.empty()) {
                    none.waypoints = waypointsFrom(along, step, restFrom);
                    const auto ahead = pathAhead(along);
                    for (std::size_t i = 0; i < along.size(); ++i)
                        if (along[i].second) {
                            none.coinAhead = ahead[i];
                            break;
                        }
                }
                if (const auto shortcut = searchOnce(none)) best = shortcut;
            }
            while (!best || best->found.throws > 0) {
                if (best) {
                    search.maxThrows = best->found.throws - 1;
                    search.throwsFreeUnder = 0;
                    search.maxRoute = SearchOptions{}.maxRoute;
                    // A route without a throw is what the first search looked for.
                    if (triedNone && search.maxThrows == 0) break;
                }
                const auto shortcut = searchOnce(search);
                if (!shortcut || (best && shortcut->found.throws >= best->found.throws)) break;
                best = shortcut;
            }
            if (!best || !cheaper(best->found, best->rest, options.ratio)) continue;
            shortcuts.push_back(*best);
            if (found) found(*best);
        }
    }
    if (stats) {
        stats->branchPoints = static_cast<std::int32_t>(branchPoints(whole, options.every).size());
        stats->macrosKnown = cache.hits;
        stats->nodesPlayed = cache.misses;
        stats->retries = cache.retries;
    }
    return shortcuts;
}

std::string describe(const std::string& level, const BranchShortcut& shortcut) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s  from step %d  %s: %d throws, %d steps against the rest's %d throws, %d steps",
                  level.c_str(), shortcut.step, shortcut.coin ? "goal+coin" : "goal", shortcut.found.throws,
                  shortcut.found.steps, shortcut.rest.throws, shortcut.rest.steps);
    return line;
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

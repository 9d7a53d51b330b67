// Branches: the searches from the situations a committed route passes through.
#include "tools/levels/solver/Branches.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

namespace levels::solver {

namespace {

// Presses of a button that start at step from or later.
std::int32_t pressesFrom(const std::vector<Input>& route, Input button, std::size_t from) {
    std::int32_t count = 0;
    for (std::size_t i = from; i < route.size(); ++i)
        if ((route[i] & button) && (i == 0 || !(route[i - 1] & button))) ++count;
    return count;
}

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
                                           const std::function<void(const BranchShortcut&)>& found) {
    // Whether the coin is taken before each step; the route must finish.
    std::vector<bool> coinBefore{false};
    sim.restart();
    coinBefore[0] = sim.hasCoin();
    for (const auto input : route) {
        if (sim.status() != Status::playing) break;
        sim.step(input);
        coinBefore.push_back(sim.hasCoin());
    }
    if (sim.status() != Status::goal) return {};
    const auto played = static_cast<std::int32_t>(coinBefore.size()) - 1;
    const std::vector<Input> whole(route.begin(), route.begin() + played);
    const bool levelCoin = sim.coin().has_value();
    const auto macros = playerMacros();

    std::vector<BranchShortcut> shortcuts;
    for (const auto step : branchPoints(whole, options.every)) {
        for (const bool withCoin : {false, true}) {
            if (withCoin && (!levelCoin || coinBefore[static_cast<std::size_t>(step)])) continue;
            const auto searchOnce = [&](const SearchOptions& search) -> std::optional<BranchShortcut> {
                SnapshotExpander expander(sim);
                const auto result = solve(sim, expander, macros, search);
                if (!result.found) return std::nullopt;
                BranchShortcut shortcut;
                shortcut.step = step;
                shortcut.inputs = minimise(sim, result.inputs, withCoin, static_cast<std::size_t>(step));
                // The route to the goal takes the coin too when it was taken before the branch point.
                shortcut.coin = levelCoin && play(sim, shortcut.inputs).coin;
                shortcut.found = measureFrom(shortcut.inputs, step);
                shortcut.rest = measureFrom(whole, step);
                return shortcut;
            };
            auto search = branchSearch(whole, step, withCoin, options);
            std::optional<BranchShortcut> best;
            // A route without a throw first: the macros without the weapon leave far fewer situations, so
            // that search goes much further on its budget. Then the search for fewer throws or fewer steps;
            // once it finds one, again for fewer throws than that, down to none.
            const bool triedNone = search.maxThrows > 0;
            if (triedNone) {
                auto none = search;
                none.maxThrows = 0;
                none.throwsFreeUnder = 0;
                if (const auto shortcut = searchOnce(none)) best = shortcut;
            }
            while (!best || best->found.throws > 0) {
                const auto shortcut = searchOnce(search);
                if (!shortcut) break;
                best = shortcut;
                // A route without a throw is what the first search looked for.
                if (shortcut->found.throws == 0 || (triedNone && shortcut->found.throws == 1)) break;
                search.maxThrows = shortcut->found.throws - 1;
                search.throwsFreeUnder = 0;
                search.maxRoute = SearchOptions{}.maxRoute;
            }
            if (!best || !cheaper(best->found, best->rest, options.ratio)) continue;
            shortcuts.push_back(*best);
            if (found) found(*best);
        }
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

// Solver: the best-first search over macros, the replay's clean-up and its measures.
#include "tools/levels/solver/Solver.hpp"

#include <cmath>
#include <queue>
#include <unordered_set>

namespace levels::solver {

namespace {

struct Node {
    std::int32_t parent = -1;
    std::int32_t macro = -1;
    std::int32_t steps = 0;  // route length to here
    bool coin = false;
};

struct Entry {
    double priority = 0;
    std::int64_t order = 0;  // ties go first in, first out, so the search is the same on every machine
    std::int32_t node = 0;
    bool operator>(const Entry& other) const {
        return priority != other.priority ? priority > other.priority : order > other.order;
    }
};

// The whole key with the coin folded in: the same place with and without the coin are two situations.
std::uint64_t situation(const Probe& probe) {
    return probe.key * 0x9E3779B97F4A7C15ull + (probe.coin ? 1 : 0);
}

std::vector<Input> route(const std::vector<Node>& nodes, const std::vector<Macro>& macros,
                         std::int32_t node) {
    std::vector<std::int32_t> chain;
    for (auto at = node; at > 0; at = nodes[at].parent) chain.push_back(at);
    std::vector<Input> inputs;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto& steps = macros[nodes[*it].macro].steps;
        inputs.insert(inputs.end(), steps.begin(), steps.end());
    }
    return inputs;
}

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The runs of steps in which a button is held: [first, last).
std::vector<std::pair<std::size_t, std::size_t>> holds(const std::vector<Input>& inputs, Input button) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!(inputs[i] & button)) continue;
        auto end = i;
        while (end < inputs.size() && (inputs[end] & button)) ++end;
        runs.emplace_back(i, end);
        i = end;
    }
    return runs;
}

bool finished(const Outcome& outcome, bool withCoin) {
    return outcome.status == Status::goal && (outcome.coin || !withCoin);
}

}  // namespace

Probe playMacro(Simulation& sim, const Macro& macro) {
    Probe probe;
    for (const auto input : macro.steps) {
        if (sim.status() != Status::playing) break;
        sim.step(input);
        ++probe.steps;
    }
    probe.status = sim.status();
    probe.coin = sim.hasCoin();
    probe.key = sim.key();
    probe.player = sim.player();
    return probe;
}

std::vector<Probe> ReplayExpander::expand(const std::vector<Input>& prefix,
                                          const std::vector<Macro>& macros) {
    std::vector<Probe> probes;
    probes.reserve(macros.size());
    for (const auto& macro : macros) {
        _sim.restart();
        for (const auto input : prefix) _sim.step(input);
        probes.push_back(playMacro(_sim, macro));
        simulated += static_cast<std::int64_t>(prefix.size()) + probes.back().steps;
    }
    return probes;
}

Result solve(Simulation& sim, Expander& expander, const std::vector<Macro>& macros,
             const SearchOptions& options) {
    Result result;
    const auto goal = sim.goal();
    const auto coin = sim.coin();
    const bool wantCoin = options.withCoin && coin.has_value();
    const auto target = [&](bool taken) { return wantCoin && !taken ? *coin : goal; };
    const auto start = expander.expand({}, {Macro{"start", {}}}).front();

    std::vector<Node> nodes{Node{-1, -1, 0, start.coin}};
    std::unordered_set<std::uint64_t> seen{situation(start)};
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::int64_t order = 0;
    open.push({distance(start.player, target(start.coin)), order++, 0});

    const auto account = [&] {
        result.simulated = expander.simulated;
        return result;
    };
    while (!open.empty()) {
        if (result.expanded >= options.maxExpanded || expander.simulated >= options.maxSimulated)
            return account();
        const auto at = open.top().node;
        open.pop();
        ++result.expanded;
        const auto prefix = route(nodes, macros, at);
        const auto probes = expander.expand(prefix, macros);
        for (std::size_t m = 0; m < macros.size(); ++m) {
            const auto& probe = probes[m];
            if (probe.status == Status::died) continue;
            if (probe.status == Status::goal) {
                if (!finished({probe.status, 0, probe.coin}, wantCoin)) continue;
                result.found = true;
                result.inputs = prefix;
                result.inputs.insert(result.inputs.end(), macros[m].steps.begin(),
                                     macros[m].steps.begin() + probe.steps);
                return account();
            }
            const auto steps = nodes[at].steps + probe.steps;
            if (steps > options.maxRoute || !seen.insert(situation(probe)).second) continue;
            nodes.push_back(Node{at, static_cast<std::int32_t>(m), steps, probe.coin});
            const double priority = distance(probe.player, target(probe.coin)) + options.stepWeight * steps;
            open.push({priority, order++, static_cast<std::int32_t>(nodes.size() - 1)});
        }
    }
    result.exhausted = true;
    return account();
}

Result solve(Simulation& sim, const std::vector<Macro>& macros, const SearchOptions& options) {
    ReplayExpander expander(sim);
    return solve(sim, expander, macros, options);
}

Outcome play(Simulation& sim, const std::vector<Input>& inputs) {
    sim.restart();
    Outcome outcome;
    for (const auto input : inputs) {
        if (sim.status() != Status::playing) break;
        sim.step(input);
        ++outcome.steps;
    }
    outcome.status = sim.status();
    outcome.coin = sim.hasCoin();
    return outcome;
}

std::vector<Input> minimise(Simulation& sim, std::vector<Input> inputs, bool withCoin) {
    auto outcome = play(sim, inputs);
    if (!finished(outcome, withCoin)) return inputs;
    inputs.resize(static_cast<std::size_t>(outcome.steps));
    for (const Input button : {WEAPON, JUMP}) {
        // From the last press back, so that the runs still to try keep their places.
        auto runs = holds(inputs, button);
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            auto trial = inputs;
            for (auto i = run->first; i < run->second && i < trial.size(); ++i)
                trial[i] = static_cast<Input>(trial[i] & ~button);
            const auto tried = play(sim, trial);
            if (!finished(tried, withCoin)) continue;
            trial.resize(static_cast<std::size_t>(tried.steps));
            inputs = std::move(trial);
        }
    }
    return inputs;
}

Difficulty measure(const std::vector<Input>& inputs) {
    Difficulty difficulty;
    difficulty.steps = static_cast<std::int32_t>(inputs.size());
    difficulty.throws = static_cast<std::int32_t>(holds(inputs, WEAPON).size());
    difficulty.jumps = static_cast<std::int32_t>(holds(inputs, JUMP).size());
    return difficulty;
}

std::vector<Macro> playerMacros() {
    std::vector<Macro> macros;
    const auto repeat = [](Input input, int count) {
        return std::vector<Input>(static_cast<std::size_t>(count), input);
    };
    macros.push_back({"wait", repeat(0, 10)});
    macros.push_back({"run-left", repeat(LEFT, 8)});
    macros.push_back({"run-right", repeat(RIGHT, 8)});
    const std::pair<const char*, Input> directions[] = {{"", 0}, {"-left", LEFT}, {"-right", RIGHT}};
    // Held 12 and 24 steps: a middle jump and a full one (the apex comes after 20).
    for (const auto& [suffix, dir] : directions) {
        for (const int hold : {12, 24}) {
            auto steps = repeat(static_cast<Input>(JUMP | dir), hold);
            steps.push_back(dir);
            macros.push_back({"jump" + std::to_string(hold) + suffix, steps});
        }
    }
    // A press held for one step only is not seen by the game: every press is held for three.
    macros.push_back({"throw", {WEAPON, WEAPON, WEAPON, 0}});
    macros.push_back({"throw-left", {WEAPON | LEFT, WEAPON | LEFT, WEAPON | LEFT, 0}});
    macros.push_back({"throw-right", {WEAPON | RIGHT, WEAPON | RIGHT, WEAPON | RIGHT, 0}});
    macros.push_back({"drop", {DOWN, DOWN, DOWN, 0}});
    // The weapon thrown 6 or 12 steps into a full jump: low and high on a wall.
    for (const auto& [suffix, dir] : directions) {
        for (const int at : {6, 12}) {
            auto steps = repeat(static_cast<Input>(JUMP | dir), 24);
            for (int i = at; i < at + 3; ++i) steps[static_cast<std::size_t>(i)] |= WEAPON;
            steps.push_back(dir);
            macros.push_back({"jumpthrow" + std::to_string(at) + suffix, steps});
        }
    }
    return macros;
}

}  // namespace levels::solver

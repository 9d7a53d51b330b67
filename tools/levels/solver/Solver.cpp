// Solver: the best-first search over macros, the replay's clean-up and its measures.
#include "tools/levels/solver/Solver.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace levels::solver {

namespace {

struct Node {
    std::int32_t parent = -1;
    std::int32_t macro = -1;  // none: the node waited `wait` steps with nothing held
    std::int32_t wait = 0;
    std::int32_t steps = 0;  // route length to here
    bool coin = false;
    std::int32_t throws = 0;       // weapon presses on the route to here
    std::int32_t coinThrows = -1;  // of those, pressed before the coin was taken; -1: not taken yet
    std::uint64_t place = 0;       // the situation's key with the coin, as the expansion cache knows it
    bool standing = true;
    // Reached by a short walk: only the macros that press jump at once go on from it.
    bool beforeJump = false;
    // The first situation, a wait from it or a short walk from one of those: kept at every phase, so that the
    // moves from it are tried at every moment of a beat.
    bool everyPhase = false;
    double priority = 0;     // without the crowding of its cell
    std::uint64_t cell = 0;  // the player's cell, standing or not, with the coin and the counted presses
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
std::uint64_t situation(const Probe& probe, std::int32_t throws = 0) {
    return (probe.key * 0x9E3779B97F4A7C15ull + (probe.coin ? 1 : 0)) * 0x100000001b3ull +
           static_cast<std::uint64_t>(throws);
}

// The player's cell (16 px), standing in it or in the air, with the coin and the presses: a floor's end is
// not crowded by the jumps that pass over it.
std::uint64_t cellOf(Point player, bool standing, bool coin, std::int32_t throws) {
    const auto cell = [](double v) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(v / WayMap::CELL)) & 0xffff);
    };
    return (((cell(player.x) << 16 | cell(player.y)) << 1 | (standing ? 1 : 0)) << 1 | (coin ? 1 : 0)) << 16 |
           static_cast<std::uint64_t>(throws & 0xffff);
}

// The same for the place alone (the key without the phase).
std::uint64_t placeOf(const Probe& probe, std::int32_t throws = 0) {
    auto place = probe;
    place.key = probe.place;
    return situation(place, throws);
}

std::vector<Input> route(const std::vector<Node>& nodes, const std::vector<Macro>& macros, std::int32_t node,
                         const std::vector<Input>& from) {
    std::vector<std::int32_t> chain;
    for (auto at = node; at > 0; at = nodes[at].parent) chain.push_back(at);
    std::vector<Input> inputs = from;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto& link = nodes[*it];
        if (link.macro < 0) {
            inputs.insert(inputs.end(), static_cast<std::size_t>(link.wait), Input{0});
            continue;
        }
        const auto& steps = macros[link.macro].steps;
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

namespace {

// Where the simulation stands after steps of a macro.
Probe probeHere(const Simulation& sim, std::int32_t steps) {
    Probe probe;
    probe.steps = steps;
    probe.status = sim.status();
    probe.coin = sim.hasCoin();
    probe.key = sim.key();
    probe.place = sim.place();
    probe.player = sim.player();
    probe.standing = sim.standing();
    probe.carrying = sim.carrying();
    return probe;
}

// Plays the macro's steps from `from` on (the ones before are played already), calling after(n) once n steps
// of it have been played.
template <class After>
Probe playMacroFrom(Simulation& sim, const Macro& macro, std::size_t from, After&& after) {
    auto steps = static_cast<std::int32_t>(from);
    for (auto i = from; i < macro.steps.size(); ++i) {
        if (sim.status() != Status::playing) break;
        sim.step(macro.steps[i]);
        ++steps;
        after(i + 1);
    }
    return probeHere(sim, steps);
}

// How many steps two macros begin with in common.
std::size_t shared(const Macro& a, const Macro& b) {
    std::size_t n = 0;
    while (n < a.steps.size() && n < b.steps.size() && a.steps[n] == b.steps[n]) ++n;
    return n;
}

// A copy of the game costs about as much as playing this many steps (a save of about 0.16 ms against a step
// of about 11 us, LevelSearchBench).
constexpr std::size_t COPY_STEPS = 15;

// For each macro, the lengths of its beginnings that later macros share where a copy is worth taking: a copy
// there lets the later ones go on from it instead of playing those steps again, and it is taken when they
// would play at least COPY_STEPS fewer steps than from the copies before it (the jump-throws of one
// direction share the jump's first 6 to 20 steps: a copy at every one of them would cost more than it
// saves).
// Macros marked read (read off along another's play) neither take nor use copies.
std::vector<std::vector<std::size_t>> sharedBeginnings(const std::vector<Macro>& macros,
                                                       const std::vector<bool>& read) {
    std::vector<std::vector<std::size_t>> lengths(macros.size());
    // The longest beginning each macro can go on from, among the copies planned so far.
    std::vector<std::size_t> start(macros.size(), 0);
    for (std::size_t m = 0; m < macros.size(); ++m) {
        if (read[m]) continue;
        std::vector<std::size_t> common(macros.size(), 0), candidates;
        for (auto k = m + 1; k < macros.size(); ++k)
            if (!read[k] && (common[k] = shared(macros[m], macros[k])) >= 2) candidates.push_back(common[k]);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const auto n : candidates) {
            std::size_t saved = 0;
            for (auto k = m + 1; k < macros.size(); ++k)
                if (common[k] >= n && n > start[k]) saved += n - start[k];
            if (saved < COPY_STEPS) continue;
            lengths[m].push_back(n);
            for (auto k = m + 1; k < macros.size(); ++k)
                if (common[k] >= n) start[k] = std::max(start[k], n);
        }
    }
    return lengths;
}

}  // namespace

Probe playMacro(Simulation& sim, const Macro& macro) {
    return playMacroFrom(sim, macro, 0, [](std::size_t) {});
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

std::vector<Probe> Expander::waits(const std::vector<Input>& prefix, std::int32_t n) {
    std::vector<Macro> each;
    for (std::int32_t w = 1; w <= n; ++w)
        each.push_back({"wait", std::vector<Input>(static_cast<std::size_t>(w), 0)});
    auto probes = expand(prefix, each);
    for (std::size_t i = 0; i < probes.size(); ++i)
        if (probes[i].status != Status::playing) {
            probes.resize(i + 1);
            break;
        }
    return probes;
}

namespace {

// The hash of every prefix of inputs: hashes[i] covers the first i.
std::vector<std::uint64_t> prefixHashes(const std::vector<Input>& inputs) {
    std::vector<std::uint64_t> hashes(inputs.size() + 1);
    std::uint64_t h = 0xcbf29ce484222325ull;
    hashes[0] = h;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        h = (h ^ inputs[i]) * 0x100000001b3ull;
        hashes[i + 1] = h ^ (static_cast<std::uint64_t>(i + 1) << 48);
    }
    return hashes;
}

}  // namespace

std::shared_ptr<const Saved> SnapshotExpander::remember(std::uint64_t key) {
    auto saved = _sim.save();
    if (!saved) return nullptr;
    _bytes += saved->bytes();
    _saved[key] = saved;
    _order.push_back(key);
    while (_bytes > _maxBytes && _order.size() > 1) {
        const auto it = _saved.find(_order.front());
        _bytes -= it->second->bytes();
        _saved.erase(it);
        _order.pop_front();
    }
    return saved;
}

void SnapshotExpander::reach(const std::vector<Input>& inputs) {
    const auto hashes = prefixHashes(inputs);
    auto from = inputs.size() + 1;
    for (auto i = inputs.size() + 1; i-- > 0;) {
        if (const auto it = _saved.find(hashes[i]); it != _saved.end()) {
            _sim.restore(*it->second);
            ++restores;
            from = i;
            break;
        }
    }
    if (from == inputs.size() + 1) {
        _sim.restart();
        from = 0;
    }
    for (auto i = from; i < inputs.size(); ++i) _sim.step(inputs[i]);
    simulated += static_cast<std::int64_t>(inputs.size() - from);
    if (!_saved.count(hashes.back())) remember(hashes.back());
}

std::vector<Probe> SnapshotExpander::expand(const std::vector<Input>& prefix,
                                            const std::vector<Macro>& macros) {
    reach(prefix);
    const auto key = prefixHashes(prefix).back();
    const auto it = _saved.find(key);
    if (it == _saved.end()) {
        // The simulation cannot save: every macro from the start.
        ReplayExpander replays(_sim);
        auto probes = replays.expand(prefix, macros);
        simulated += replays.simulated;
        return probes;
    }
    const auto saved = it->second;
    // A macro that is the whole beginning of a longer one is read off along the play of the longest such (its
    // host, itself the beginning of none).
    std::vector<std::optional<std::size_t>> hostOf(macros.size());
    for (std::size_t m = 0; m < macros.size(); ++m)
        for (std::size_t h = 0; h < macros.size(); ++h)
            if (macros[h].steps.size() > macros[m].steps.size() && !macros[m].steps.empty() &&
                shared(macros[h], macros[m]) == macros[m].steps.size() &&
                (!hostOf[m] || macros[h].steps.size() > macros[*hostOf[m]].steps.size()))
                hostOf[m] = h;
    std::vector<bool> riders(macros.size());
    for (std::size_t m = 0; m < macros.size(); ++m) riders[m] = hostOf[m].has_value();
    const auto beginnings = sharedBeginnings(macros, riders);
    std::vector<std::optional<Probe>> read(macros.size());
    // Copies taken along the macros: after how many of which macro's steps.
    std::vector<std::tuple<std::size_t, std::size_t, std::shared_ptr<const Saved>>> along;
    std::vector<Probe> probes(macros.size());
    bool fresh = true;  // the simulation stands where the prefix left it
    const auto playOne = [&](std::size_t m) {
        auto start = saved;
        std::size_t from = 0;
        for (const auto& [earlier, n, copy] : along) {
            if (n > from && shared(macros[earlier], macros[m]) >= n) {
                start = copy;
                from = n;
            }
        }
        if (!fresh) {
            _sim.restore(*start);
            ++restores;
        }
        fresh = false;
        const auto keep = [&](std::size_t n) {
            for (std::size_t r = 0; r < macros.size(); ++r)
                if (hostOf[r] == m && macros[r].steps.size() == n)
                    read[r] = probeHere(_sim, static_cast<std::int32_t>(n));
            if (n <= from || std::find(beginnings[m].begin(), beginnings[m].end(), n) == beginnings[m].end())
                return;
            if (auto copy = _sim.save()) along.emplace_back(m, n, std::move(copy));
        };
        probes[m] = playMacroFrom(_sim, macros[m], from, keep);
        simulated += probes[m].steps - static_cast<std::int32_t>(from);
        // The host ended (died, or came to the goal) before a beginning was read: so did the beginning.
        for (std::size_t r = 0; r < macros.size(); ++r)
            if (hostOf[r] == m && !read[r] && probes[m].status != Status::playing) read[r] = probes[m];
    };
    for (std::size_t m = 0; m < macros.size(); ++m)
        if (!hostOf[m]) playOne(m);
    // A beginning whose host went on from a copy taken past it is played itself.
    for (std::size_t m = 0; m < macros.size(); ++m) {
        if (!hostOf[m]) continue;
        if (read[m])
            probes[m] = *read[m];
        else
            playOne(m);
    }
    return probes;
}

std::vector<Probe> SnapshotExpander::waits(const std::vector<Input>& prefix, std::int32_t n) {
    reach(prefix);
    std::vector<Probe> probes;
    const Macro step{"wait", {0}};
    for (std::int32_t w = 1; w <= n && _sim.status() == Status::playing; ++w) {
        auto probe = playMacro(_sim, step);
        probe.steps = w;
        probes.push_back(probe);
    }
    simulated += static_cast<std::int64_t>(probes.size());
    return probes;
}

const Probe* ExpansionCache::find(std::uint64_t situation, std::size_t m) const {
    const auto it = _expanded.find(situation);
    if (it == _expanded.end() || m >= it->second.known.size() || !it->second.known[m]) return nullptr;
    return &it->second.probes[m];
}

void ExpansionCache::keep(std::uint64_t situation, std::size_t m, std::size_t macros, const Probe& probe) {
    auto [it, added] = _expanded.try_emplace(situation);
    auto& expanded = it->second;
    if (added) {
        expanded.probes.resize(macros);
        expanded.known.resize(macros);
        _bytes += macros * sizeof(Probe) + sizeof(Expanded) + 32;
        _order.push_back(situation);
    }
    if (m >= expanded.known.size()) return;
    expanded.probes[m] = probe;
    expanded.known[m] = true;
    while (_bytes > _maxBytes && _order.size() > 1) {
        const auto oldest = _expanded.find(_order.front());
        _bytes -= oldest->second.probes.size() * sizeof(Probe) + sizeof(Expanded) + 32;
        _expanded.erase(oldest);
        _order.pop_front();
    }
}

namespace {

// The probes of the played macros from a node: those the cache knows from it, the rest played (and kept).
std::vector<Probe> expandNode(Expander& expander, ExpansionCache* cache, std::uint64_t place,
                              const std::vector<Input>& prefix, const std::vector<Macro>& macros,
                              const std::vector<std::size_t>& played,
                              std::map<std::vector<std::size_t>, std::vector<Macro>>& subsets) {
    std::vector<Probe> probes(played.size());
    std::vector<std::size_t> missing, slots;
    for (std::size_t p = 0; p < played.size(); ++p) {
        if (const auto* known = cache ? cache->find(place, played[p]) : nullptr) {
            probes[p] = *known;
            ++cache->hits;
        } else {
            missing.push_back(played[p]);
            slots.push_back(p);
        }
    }
    if (missing.empty()) return probes;
    if (cache) ++cache->misses;
    auto& subset = subsets[missing];
    if (subset.empty())
        for (const auto m : missing) subset.push_back(macros[m]);
    const auto fresh =
        missing.size() == macros.size() ? expander.expand(prefix, macros) : expander.expand(prefix, subset);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        probes[slots[i]] = fresh[i];
        if (cache) cache->keep(place, missing[i], macros.size(), fresh[i]);
    }
    return probes;
}

}  // namespace

Result solve(Simulation& sim, Expander& expander, const std::vector<Macro>& macros,
             const SearchOptions& options) {
    Result result;
    // The expander may have played for earlier searches: this one counts its own steps.
    const auto spentBefore = expander.simulated;
    const auto spent = [&] { return expander.simulated - spentBefore; };
    const auto goal = sim.goal();
    const auto coin = sim.coin();
    const bool wantCoin = options.withCoin && coin.has_value();
    const auto target = [&](bool taken) { return wantCoin && !taken ? *coin : goal; };
    // How far a situation is from its aim: the target, or the nearest place the route to follow passes with
    // the coin as it stands.
    const bool countThrows = options.maxThrows >= 0;
    // The ways through the level's cells to the targets a situation is drawn to (by whether it has the coin
    // and how many presses it made): climbs on the weapon unless the search may not throw.
    const bool climbs = !countThrows || options.maxThrows > 0 || options.throwsFreeUnder > 0 ||
                        options.maxThrowsBeforeCoin > 0;
    std::map<std::tuple<bool, std::int32_t, bool>, WayMap::Field> fields;
    // A target where the route carries an object is that much further for a situation without one: the
    // route's rest goes on from it with the object.
    const bool following = !options.waypoints.empty();
    const auto unlike = [&](bool targetCarrying, bool carrying) {
        return following && targetCarrying && !carrying ? WayMap::NO_WAY : 0.0;
    };
    // Whether the route carries an object at any target: where it carries none, a situation's ways are the
    // same whether it carries one or not, and one field serves both.
    const bool routeCarries =
        following && (options.coinCarrying || options.goalCarrying ||
                      std::any_of(options.waypoints.begin(), options.waypoints.end(),
                                  [](const SearchOptions::Waypoint& w) { return w.carrying; }));
    const auto targetCarrying = [&](bool taken) {
        return wantCoin && !taken ? options.coinCarrying : options.goalCarrying;
    };
    const auto wayAway = [&](Point player, bool taken, std::int32_t throws, bool carrying) {
        const std::tuple key{taken, throws, carrying || !routeCarries};
        auto it = fields.find(key);
        if (it == fields.end()) {
            const double ahead = wantCoin && !taken && following ? options.coinAhead : 0;
            std::vector<WayTarget> targets{{target(taken), ahead + unlike(targetCarrying(taken), carrying)}};
            for (const auto& waypoint : options.waypoints)
                if (waypoint.coin == taken && throws < waypoint.throws)
                    targets.push_back({waypoint.at, waypoint.ahead + unlike(waypoint.carrying, carrying)});
            it = fields.emplace(key, options.ways->field(targets, climbs)).first;
        }
        return it->second.at(player);
    };
    const auto away = [&](Point player, bool taken, std::int32_t throws, bool carrying) {
        if (options.ways && !options.ways->empty()) return wayAway(player, taken, throws, carrying);
        auto d = distance(player, target(taken));
        if (!following) return d;
        if (wantCoin && !taken) d += options.coinAhead;
        d += unlike(targetCarrying(taken), carrying);
        for (const auto& waypoint : options.waypoints)
            if (waypoint.coin == taken && throws < waypoint.throws)
                d = std::min(
                    d, distance(player, waypoint.at) + waypoint.ahead + unlike(waypoint.carrying, carrying));
        return d;
    };
    const auto start = expander.expand(options.from, {Macro{"start", {}}}).front();

    std::vector<std::int32_t> macroThrows;
    for (const auto& macro : macros)
        macroThrows.push_back(static_cast<std::int32_t>(holds(macro.steps, WEAPON).size()));
    // Too many presses for a route this long (beforeCoin: of them, those pressed before the coin was taken,
    // all of them while it is not).
    const auto overThrown = [&](std::int32_t throws, std::int32_t steps, std::int32_t beforeCoin) {
        if (!countThrows || throws <= options.maxThrows || steps < options.throwsFreeUnder) return false;
        return beforeCoin > options.maxThrowsBeforeCoin || throws > options.maxThrows + 1;
    };
    // The macros played from a node, by the indices of those its presses still allow.
    std::map<std::vector<std::size_t>, std::vector<Macro>> subsets;
    std::vector<Node> nodes{Node{-1, -1, 0, 0, start.coin, 0, start.coin ? 0 : -1, situation(start),
                                 start.standing, false, true}};
    std::unordered_set<std::uint64_t> seen{situation(start)};
    // Situations kept of each place, by the place's key with the coin (and the presses, when counted).
    std::unordered_map<std::uint64_t, std::int32_t> phasesAt{{placeOf(start), 1}};
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::int64_t order = 0;
    // Situations expanded in each cell, and what that adds to the priority of the next one there.
    std::unordered_map<std::uint64_t, std::int32_t> crowd;
    const auto crowding = [&](std::uint64_t cell) {
        if (options.crowdPenalty <= 0) return 0.0;
        const auto it = crowd.find(cell);
        const auto over = it == crowd.end() ? 0 : it->second - options.crowdFree;
        return over > 0 ? options.crowdPenalty * over : 0.0;
    };
    nodes[0].priority = away(start.player, start.coin, 0, start.carrying);
    nodes[0].cell = cellOf(start.player, start.standing, start.coin, 0);
    open.push({nodes[0].priority, order++, 0});

    const auto account = [&] {
        result.simulated = spent();
        return result;
    };
    // The node's route followed by the first steps of a macro (or of a wait).
    const auto extended = [&](const std::vector<Input>& prefix, std::int32_t macro, std::int32_t steps) {
        auto inputs = prefix;
        if (macro < 0)
            inputs.insert(inputs.end(), static_cast<std::size_t>(steps), Input{0});
        else
            inputs.insert(inputs.end(), macros[static_cast<std::size_t>(macro)].steps.begin(),
                          macros[static_cast<std::size_t>(macro)].steps.begin() + steps);
        return inputs;
    };
    // Where a macro (or a wait of probe.steps, macro -1) led from node at: a route found, or a new situation
    // to visit. True when the search is over.
    std::optional<Result> retried;
    const auto consider = [&](std::int32_t at, const std::vector<Input>& prefix, std::int32_t macro,
                              const Probe& probe) {
        if (probe.status == Status::died) return false;
        const auto steps = nodes[at].steps + probe.steps;
        const auto throws = nodes[at].throws + (macro < 0 ? 0 : macroThrows[static_cast<std::size_t>(macro)]);
        const auto coinThrows = nodes[at].coinThrows >= 0 ? nodes[at].coinThrows : probe.coin ? throws : -1;
        const auto beforeCoin = coinThrows >= 0 ? coinThrows : throws;
        if (probe.status == Status::goal) {
            if (!finished({probe.status, 0, probe.coin}, wantCoin)) return false;
            if (steps > options.maxRoute || overThrown(throws, steps, beforeCoin)) return false;
            result.found = true;
            result.inputs = extended(prefix, macro, probe.steps);
            // A route through situations another search expanded stands on their keys alone: played
            // through, or searched again without them.
            if (options.cache && !finished(play(sim, result.inputs), wantCoin)) {
                auto alone = options;
                alone.cache = nullptr;
                ++options.cache->retries;
                retried = solve(sim, expander, macros, alone);
            }
            return true;
        }
        if (overThrown(throws, steps, beforeCoin)) return false;
        // A short walk counts where it stands the player for a jump; its situation, followed by jumps alone,
        // is not the same situation met otherwise, and it is told apart to an eighth of a pixel: walks of one
        // step more or less end 1.4 px apart, within the key's 2 px, and a creature's bare end is 2 px wide.
        const bool beforeJump = macro >= 0 && macros[static_cast<std::size_t>(macro)].beforeJump;
        if (beforeJump && !probe.standing) return false;
        const auto walked =
            beforeJump ? (static_cast<std::uint64_t>(std::llround(probe.player.x * 8)) + 1) * 0x5bd1e995ull
                       : 0;
        if (steps > options.maxRoute ||
            !seen.insert(situation(probe, countThrows ? throws : 0) ^ walked).second)
            return false;
        // A few phases of each place; the waits from the first situation, and the short walks from them, are
        // all kept.
        const bool everyPhase = macro < 0 || (beforeJump && nodes[at].everyPhase);
        auto& phases = phasesAt[placeOf(probe, countThrows ? throws : 0) ^ walked];
        if (!everyPhase && options.phasesPerPlace >= 0 && phases >= options.phasesPerPlace) return false;
        ++phases;
        if (options.rejoin) {
            const auto inputs = [&] { return extended(prefix, macro, probe.steps); };
            if (auto joined = options.rejoin(probe, throws, steps, inputs)) {
                result.found = true;
                result.inputs = std::move(*joined);
                return true;
            }
        }
        nodes.push_back(Node{at, macro, macro < 0 ? probe.steps : 0, steps, probe.coin, throws, coinThrows,
                             situation(probe) ^ walked, probe.standing, beforeJump, everyPhase});
        const double priority =
            away(probe.player, probe.coin, throws, probe.carrying) + options.stepWeight * steps;
        auto& node = nodes.back();
        node.priority = priority;
        node.cell = cellOf(probe.player, probe.standing, probe.coin, countThrows ? throws : 0);
        open.push({priority + crowding(node.cell), order++, static_cast<std::int32_t>(nodes.size() - 1)});
        return false;
    };
    while (!open.empty()) {
        if (result.expanded >= options.maxExpanded || spent() >= options.maxSimulated) return account();
        const auto top = open.top();
        const auto at = top.node;
        open.pop();
        // Its cell has grown more crowded since it was queued: it waits its turn again.
        if (const auto now = nodes[at].priority + crowding(nodes[at].cell); now > top.priority) {
            open.push({now, order++, at});
            continue;
        }
        if (options.crowdPenalty > 0) ++crowd[nodes[at].cell];
        ++result.expanded;
        const auto prefix = route(nodes, macros, at, options.from);
        // A macro whose presses are too many however short it is, is not played at all.
        std::vector<std::size_t> played;
        for (std::size_t m = 0; m < macros.size(); ++m)
            if (!overThrown(
                    nodes[at].throws + macroThrows[m], nodes[at].steps,
                    nodes[at].coinThrows >= 0 ? nodes[at].coinThrows : nodes[at].throws + macroThrows[m]) &&
                (nodes[at].standing || !macros[m].fromStanding) &&
                (!nodes[at].beforeJump ||
                 (macros[m].afterWalk && !macros[m].steps.empty() && (macros[m].steps.front() & JUMP))))
                played.push_back(m);
        const auto probes =
            expandNode(expander, options.cache, nodes[at].place, prefix, macros, played, subsets);
        for (std::size_t p = 0; p < played.size(); ++p)
            if (consider(at, prefix, static_cast<std::int32_t>(played[p]), probes[p]))
                return retried ? *retried : account();
        // From the first situation, the waits: the same moves at every phase of the level's beats.
        if (at == 0 && options.waits > 0)
            for (const auto& probe : expander.waits(prefix, options.waits))
                if (consider(at, prefix, -1, probe)) return retried ? *retried : account();
    }
    result.exhausted = true;
    return account();
}

Result solve(Simulation& sim, const std::vector<Macro>& macros, const SearchOptions& options) {
    SnapshotExpander expander(sim);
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

std::vector<Input> minimise(Simulation& sim, std::vector<Input> inputs, bool withCoin, std::size_t from) {
    auto outcome = play(sim, inputs);
    if (!finished(outcome, withCoin)) return inputs;
    inputs.resize(static_cast<std::size_t>(outcome.steps));
    for (const Input button : {WEAPON, JUMP}) {
        // From the last press back, so that the runs still to try keep their places.
        auto runs = holds(inputs, button);
        for (auto run = runs.rbegin(); run != runs.rend() && run->first >= from; ++run) {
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

namespace {

constexpr Input DIRECTIONS = LEFT | RIGHT | UP | DOWN;

// The route with one press moved by shift steps (negative: sooner); none when the move leaves the route or
// runs into a neighbour.
std::optional<std::vector<Input>> moved(const std::vector<Input>& inputs, const PressWindow& press,
                                        std::size_t end, std::int32_t shift) {
    const auto n = static_cast<std::int64_t>(inputs.size());
    auto out = inputs;
    if (press.kind == PressWindow::direction) {
        // The change at s: steps [s, next) hold the new directions, [prev, s) the old.
        const auto s = static_cast<std::int64_t>(press.step);
        const auto at = s + shift;
        const Input before = inputs[static_cast<std::size_t>(s - 1)] & DIRECTIONS;
        const Input after = inputs[static_cast<std::size_t>(s)] & DIRECTIONS;
        std::int64_t prev = s - 1, next = s + 1;
        while (prev > 0 && (inputs[static_cast<std::size_t>(prev - 1)] & DIRECTIONS) == before) --prev;
        while (next < n && (inputs[static_cast<std::size_t>(next)] & DIRECTIONS) == after) ++next;
        if (at <= prev || at >= next) return std::nullopt;
        for (auto i = std::min(s, at); i < std::max(s, at); ++i) {
            auto& step = out[static_cast<std::size_t>(i)];
            step = static_cast<Input>((step & ~DIRECTIONS) | (shift < 0 ? after : before));
        }
        return out;
    }
    const Input button = press.kind == PressWindow::jump ? JUMP : WEAPON;
    const auto first = static_cast<std::int64_t>(press.step), last = static_cast<std::int64_t>(end);
    const auto from = first + shift, to = last + shift;
    if (from < 0 || to > n) return std::nullopt;
    // A step without the button must stay on each side, or the press would join its neighbour.
    if (shift < 0 && from >= 1 && (inputs[static_cast<std::size_t>(from - 1)] & button)) return std::nullopt;
    if (shift > 0 && to < n && (inputs[static_cast<std::size_t>(to)] & button)) return std::nullopt;
    for (auto i = first; i < last; ++i) out[static_cast<std::size_t>(i)] &= static_cast<Input>(~button);
    for (auto i = from; i < to; ++i) out[static_cast<std::size_t>(i)] |= button;
    return out;
}

}  // namespace

std::vector<PressWindow> windows(Simulation& sim, const std::vector<Input>& inputs,
                                 const WindowOptions& options) {
    const bool withCoin = options.withCoin && sim.coin().has_value();
    const auto first = play(sim, inputs);
    if (!finished(first, withCoin)) return {};
    std::vector<Input> route(inputs.begin(), inputs.begin() + first.steps);
    // The presses, with the end of each jump or weapon hold.
    std::vector<std::pair<PressWindow, std::size_t>> presses;
    for (const auto& [kind, button] :
         {std::pair{PressWindow::jump, JUMP}, std::pair{PressWindow::weapon, WEAPON}})
        for (const auto& [a, b] : holds(route, button)) {
            PressWindow press;
            press.kind = kind;
            press.step = static_cast<std::int32_t>(a);
            presses.emplace_back(press, b);
        }
    for (std::size_t i = 1; i < route.size(); ++i)
        if ((route[i] & DIRECTIONS) != (route[i - 1] & DIRECTIONS)) {
            PressWindow press;
            press.kind = PressWindow::direction;
            press.step = static_cast<std::int32_t>(i);
            presses.emplace_back(press, i + 1);
        }
    std::sort(presses.begin(), presses.end(),
              [](const auto& a, const auto& b) { return a.first.step < b.first.step; });

    // Saved situations along the route, every few steps, so that a trial starts near its change.
    constexpr std::size_t EVERY = 8;
    std::vector<std::shared_ptr<const Saved>> along;
    sim.restart();
    for (std::size_t i = 0; i <= route.size(); ++i) {
        if (i % EVERY == 0) along.push_back(sim.save());
        if (i < route.size()) sim.step(route[i]);
    }
    const auto tryRoute = [&](const std::vector<Input>& trial, std::size_t changed) {
        auto longer = trial;
        longer.insert(longer.end(), static_cast<std::size_t>(options.tail), trial.back());
        const auto at = changed / EVERY;
        if (!along.empty() && along[at]) {
            sim.restore(*along[at]);
            Outcome outcome;
            outcome.steps = static_cast<std::int32_t>(at * EVERY);
            for (auto i = at * EVERY; i < longer.size() && sim.status() == Status::playing; ++i) {
                sim.step(longer[i]);
                ++outcome.steps;
            }
            outcome.status = sim.status();
            outcome.coin = sim.hasCoin();
            return finished(outcome, withCoin);
        }
        return finished(play(sim, longer), withCoin);
    };

    std::vector<PressWindow> result;
    for (auto [press, end] : presses) {
        for (const int sign : {-1, 1}) {
            std::int32_t reach = 0;
            for (std::int32_t d = 1; d <= options.limit; ++d) {
                const auto trial = moved(route, press, end, sign * d);
                if (!trial) break;
                const auto changed =
                    static_cast<std::size_t>(std::max(0, press.step + std::min(0, sign * d) - 1));
                if (!tryRoute(*trial, changed)) break;
                reach = d;
            }
            (sign < 0 ? press.earlier : press.later) = reach;
        }
        result.push_back(press);
    }
    return result;
}

std::optional<SearchOptions> shortcutSearch(const std::vector<Input>& committed, Shortcut kind, bool withCoin,
                                            std::int64_t budget, double ratio) {
    const auto d = measure(committed);
    SearchOptions options;
    options.withCoin = withCoin;
    options.maxExpanded = budget;
    options.maxSimulated = budget * 2'000;
    if (kind == Shortcut::shorter) {
        // Strictly under the ratio.
        options.maxRoute = static_cast<std::int32_t>(std::ceil(d.steps * ratio)) - 1;
        return options;
    }
    if (d.throws == 0) return std::nullopt;
    options.maxThrows = d.throws - 1;
    return options;
}

WindowSummary summarise(const std::vector<PressWindow>& presses) {
    WindowSummary summary;
    for (const auto& press : presses) {
        const auto w = press.window();
        if (summary.tightest == 0 || w < summary.tightest) summary.tightest = w;
        if (w <= 3) ++summary.tight;
    }
    return summary;
}

std::vector<Macro> playerMacros() {
    std::vector<Macro> macros;
    const auto repeat = [](Input input, int count) {
        return std::vector<Input>(static_cast<std::size_t>(count), input);
    };
    macros.push_back({"wait", repeat(0, 10)});
    macros.push_back({"run-left", repeat(LEFT, 8)});
    macros.push_back({"run-right", repeat(RIGHT, 8)});
    // Read off along the runs: they cost no steps of their own.
    for (const auto& [name, dir] : {std::pair{"walk-left", LEFT}, std::pair{"walk-right", RIGHT}})
        for (int n = 1; n <= SHORT_WALK_STEPS; ++n)
            macros.push_back({std::string(name) + std::to_string(n), repeat(dir, n), true, true});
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
    // The weapon thrown at each step of a full jump's rise that sticks it at a height of its own, from low
    // on a wall to the highest a player still lands on; then in the falls of hops and jumps.
    for (const auto& [suffix, dir] : directions) {
        for (const int at : JUMP_THROW_STEPS) {
            auto steps = repeat(static_cast<Input>(JUMP | dir), 24);
            for (int i = at; i < at + 3; ++i) steps[static_cast<std::size_t>(i)] |= WEAPON;
            steps.push_back(dir);
            const bool inAir = std::find(std::begin(AIR_THROW_STEPS), std::end(AIR_THROW_STEPS), at) !=
                               std::end(AIR_THROW_STEPS);
            macros.push_back({"jumpthrow" + std::to_string(at) + suffix, steps, !inAir});
        }
        // The hop's or jump's own steps first, so that the throws of one hold go on from a shared beginning.
        for (const auto& fall : FALL_THROWS) {
            auto steps = repeat(static_cast<Input>(JUMP | dir), fall.hold);
            steps.resize(static_cast<std::size_t>(fall.step), dir);
            for (int i = 0; i < 3; ++i) steps.push_back(static_cast<Input>(WEAPON | dir));
            steps.push_back(dir);
            macros.push_back(
                {"fallthrow" + std::to_string(fall.hold) + "-" + std::to_string(fall.step) + suffix, steps,
                 true, false, false});
        }
    }
    return macros;
}

}  // namespace levels::solver

// The reach map: a search over standing places, each move played by the headless game.
#include "tools/levels/checks/Reach.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <memory>
#include <set>
#include <utility>

#include "tools/levels/solver/PlaySimulation.hpp"
#include "tools/levels/solver/Solver.hpp"

namespace levels::checks {

using solver::Input;
using solver::JUMP;
using solver::LEFT;
using solver::PlaySimulation;
using solver::RIGHT;
using solver::Saved;
using solver::Status;
using solver::WEAPON;

namespace {

// A jump from a standing place: held for hold steps, with dir held from airFrom to airTo (steps after the
// press); then nothing until the player stands again.
struct Jump {
    int hold = 0;
    Input dir = 0;
    int airFrom = 0, airTo = 0;
};

constexpr int FOREVER = 400;  // steps; longer than any flight or walk on one screen
constexpr int FULL = 40;      // steps; a jump held past its apex
constexpr int BUCKET = 4;     // px; standing places closer than this are one
constexpr int GRACE = 5;      // steps after walking off an edge that a jump is tried at (the grace is 4.8)
constexpr int FLIGHT = 60;    // steps a thrown weapon is followed: 450 px/s crosses the screen in 56

// Full jumps straight up, carried all the way, stopped early (onto a near ledge) or steered late (up and over
// a step); half and short hops for low ceilings.
std::vector<Jump> jumps() {
    std::vector<Jump> list = {{FULL, 0, 0, 0}, {6, 0, 0, 0}};
    for (const Input dir : {LEFT, RIGHT}) {
        for (const auto& jump : std::initializer_list<Jump>{{FULL, dir, 0, FOREVER},
                                                            {FULL, dir, 0, 6},
                                                            {FULL, dir, 0, 14},
                                                            {FULL, dir, 8, FOREVER},
                                                            {FULL, dir, 18, FOREVER},
                                                            {6, dir, 0, 8}})
            list.push_back(jump);
        // Hops under low roofs: the release caps the rise, so each hold is a height of its own.
        for (const int hold : {2, 3, 4, 6, 9}) list.push_back({hold, dir, 0, FOREVER});
    }
    return list;
}

using Place = std::pair<int, int>;  // the player's centre, x in buckets and y in px

// The search's throws that do not turn the player (the weapon flies the way the player faces), each made to
// fly dir by holding dir with the weapon: from standing, in a jump's rise and in the falls of hops and jumps.
std::vector<std::vector<Input>> throwsTowards(Input dir) {
    std::vector<std::vector<Input>> throws;
    for (const auto& macro : solver::playerMacros()) {
        const auto holds = [&macro](Input input) {
            return std::any_of(macro.steps.begin(), macro.steps.end(),
                               [input](Input i) { return i & input; });
        };
        if (!holds(WEAPON) || holds(LEFT) || holds(RIGHT)) continue;
        auto steps = macro.steps;
        for (auto& input : steps)
            if (input & WEAPON) input |= dir;
        throws.push_back(std::move(steps));
    }
    return throws;
}

Place placeOf(const PlaySimulation& sim) {
    const auto p = sim.player();
    return {static_cast<int>(std::floor(p.x / BUCKET)), static_cast<int>(std::lround(p.y))};
}

// The search: standing places, each tried with walks both ways (and what walking off an edge allows) and the
// jumps.
class Explorer {
public:
    Explorer(PlaySimulation& sim, ReachMap& map) : _sim(sim), _map(map) {}

    // Every throw from every standing place kept, either way: the open cells where the weapon sits at a row's
    // exact top while the player lives on.
    void throwFromPlaces() {
        std::set<std::pair<int, int>> steps;
        for (const Input dir : {LEFT, RIGHT}) {
            for (const auto& inputs : throwsTowards(dir)) {
                for (const auto& place : _places) {
                    _sim.restore(*place);
                    const auto alive = [&] { return _sim.status() == Status::playing; };
                    for (std::size_t i = 0; i < inputs.size() && alive(); ++i) _sim.step(inputs[i]);
                    for (int step = 0; step < FLIGHT && alive() && !_sim.stuckWeapon(); ++step) _sim.step(0);
                    const auto weapon = _sim.stuckWeapon();
                    if (!alive() || !weapon || std::fmod(weapon->y, TILE) != 0) continue;
                    steps.insert({static_cast<int>(std::floor((weapon->x + TILE / 2) / TILE)),
                                  static_cast<int>(weapon->y / TILE)});
                }
            }
        }
        _map.snapStepsLooked = true;
        for (const auto& [col, row] : steps) {
            if (row < 0 || row >= static_cast<int>(_map.rows.size()) || col < 0 || col >= GRID_WIDTH)
                continue;
            ++_map.snapSteps;
            auto& cell = _map.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            if (cell == '.') cell = '=';
        }
    }

    void run(std::int64_t budget) {
        consider();
        while (!_open.empty()) {
            if (_map.situations >= budget) {
                _map.complete = false;
                return;
            }
            const auto from = _open.front();
            _open.pop_front();
            ++_map.situations;
            for (const Input dir : {LEFT, RIGHT}) walk(*from, dir);
            for (const auto& jump : _jumps) {
                _sim.restore(*from);
                for (int step = 0; step < FOREVER && playing(); ++step) {
                    Input input = step < jump.hold ? JUMP : 0;
                    if (step >= jump.airFrom && step < jump.airTo) input |= jump.dir;
                    _sim.step(input);
                    if (step > 0 && landed()) break;
                }
            }
        }
    }

private:
    bool playing() {
        _map.coin = _map.coin || _sim.hasCoin();
        if (_sim.status() == Status::goal) _map.goal = true;
        return _sim.status() == Status::playing;
    }

    // Once standing: a new place is marked and kept to be tried.
    bool landed() {
        if (!playing() || !_sim.standing()) return false;
        // A step with nothing held, so that the next jump is a fresh press.
        _sim.step(0);
        consider();
        return true;
    }

    void consider() {
        if (!playing() || !_sim.standing() || !_seen.insert(placeOf(_sim)).second) return;
        mark();
        _open.push_back(_sim.save());
        _places.push_back(_open.back());
    }

    // Walks dir along the floor, keeping each new place, until a wall, a place already kept, or an edge: off
    // an edge, the fall straight down, the fall steered on, and a jump at each step of the ledge grace.
    void walk(const Saved& from, Input dir) {
        _sim.restore(from);
        const auto start = placeOf(_sim);
        for (int step = 0; step < FOREVER; ++step) {
            const double x = _sim.player().x;
            _sim.step(dir);
            if (!playing()) return;
            if (!_sim.standing()) break;
            const auto here = placeOf(_sim);
            if (_sim.player().x == x || (here != start && _seen.count(here))) return;
            consider();
        }
        const auto off = _sim.save();
        for (int late = 0; late < GRACE; ++late) {
            _sim.restore(*off);
            for (int step = 0; step < late && playing(); ++step) _sim.step(dir);
            fly(JUMP | dir, FULL, dir);
        }
        _sim.restore(*off);
        fly(0, 0, 0);
        _sim.restore(*off);
        fly(dir, 0, dir);
    }

    // first for hold steps, then, held until landing.
    void fly(Input first, int hold, Input then) {
        for (int step = 0; step < FOREVER && playing(); ++step) {
            _sim.step(step < hold ? first : then);
            if (landed()) return;
        }
    }

    // The cell the player's feet stand in (the hitbox is 14 px tall).
    void mark() {
        const auto p = _sim.player();
        const int col = static_cast<int>(std::floor(p.x / TILE)),
                  row = static_cast<int>(std::floor((p.y + 6) / TILE));
        if (row < 0 || row >= static_cast<int>(_map.rows.size()) || col < 0 || col >= GRID_WIDTH) return;
        auto& cell = _map.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        if (cell == '.') cell = 'o';
    }

    PlaySimulation& _sim;
    ReachMap& _map;
    const std::vector<Jump> _jumps = jumps();
    std::set<Place> _seen;
    std::deque<std::shared_ptr<const Saved>> _open;
    std::vector<std::shared_ptr<const Saved>> _places;  // every standing place kept, in the order met
};

bool solidLike(const SourceObject& o) {
    if (o.type == "door" || o.type == "barrierplayer") {
        const auto open = o.properties.find("open");
        return open == o.properties.end() || open->second != "true";
    }
    return o.type == "breakwall" || o.type == "conwall" || o.type == "stickswitch" || o.type == "block";
}

}  // namespace

Level wallsOnly(const Level& level) {
    Level walls;
    walls.name = level.name;
    walls.grid = level.grid;
    for (const auto& o : level.objects) {
        if (solidLike(o)) {
            for (int r = o.row; r < o.row + o.height && r < GRID_HEIGHT; ++r)
                for (int c = o.col; c < o.col + o.width && c < GRID_WIDTH; ++c)
                    walls.grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '#';
        } else if (o.type == "player_start" || o.type == "goal" || o.type == "bigcoin" ||
                   o.type == "spikes") {
            walls.objects.push_back(o);
        }
    }
    return walls;
}

ReachMap reachMap(const Level& level, std::int64_t budget, bool snapSteps) {
    const auto walls = wallsOnly(level);
    ReachMap map;
    map.rows = walls.grid;
    for (const auto& o : walls.objects) {
        const char mark = o.type == "player_start" ? 'S'
                          : o.type == "goal"       ? 'G'
                          : o.type == "bigcoin"    ? 'C'
                                                   : '^';
        for (int r = o.row; r < o.row + o.height && r < GRID_HEIGHT; ++r)
            for (int c = o.col; c < o.col + o.width && c < GRID_WIDTH; ++c)
                map.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = mark;
        map.hasCoin = map.hasCoin || o.type == "bigcoin";
    }

    PlaySimulation sim("1-1", solver::registerMapAsset(compileLevel(walls)), true);
    sim.restart();
    for (int i = 0; i < FOREVER && !sim.standing() && sim.status() == Status::playing; ++i) sim.step(0);
    if (!sim.standing()) return map;
    map.stood = true;

    Explorer explorer(sim, map);
    explorer.run(budget);
    if (snapSteps) explorer.throwFromPlaces();
    for (const auto& o : walls.objects) {
        auto& cell = map.rows[static_cast<std::size_t>(o.row)][static_cast<std::size_t>(o.col)];
        if ((o.type == "goal" && map.goal) || (o.type == "bigcoin" && map.coin))
            cell = static_cast<char>(cell + 32);
    }
    return map;
}

std::string formatReach(const std::string& level, const ReachMap& map) {
    std::string text;
    for (const auto& row : map.rows) text += row + "\n";
    if (!map.stood)
        return text + level +
               "  ERROR: the player never stood at the entrance: nothing was explored, the map says nothing "
               "of the goal or the coin\n";
    text += level + "  " + std::to_string(map.situations) + " standing places" +
            (map.complete ? "" : " (the budget ran out: the map is incomplete)") + "\n";
    text += level + (map.goal ? "  ERROR: the goal is reached by walking and plain jumps\n"
                              : "  the goal is out of reach of walking and plain jumps\n");
    if (map.hasCoin)
        text += level + (map.coin ? "  WARNING: the big coin is reached by walking and plain jumps\n"
                                  : "  the big coin is out of reach of walking and plain jumps\n");
    if (map.snapStepsLooked)
        text += level + "  " + std::to_string(map.snapSteps) +
                " weapon steps at a row's exact top ('='): one throw from a place reached sticks within 2 px "
                "under the row's top and is set onto it\n";
    return text;
}

}  // namespace levels::checks

// Solver: a best-first search over short input macros (run, jump, jump-throw, throw, wait …) through a
// level's simulation, with each situation visited once, that finds a replay to the goal, or to the goal by
// way of the big coin, or reports that it found none within its budget; and the replay's clean-up and
// measures.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/levels/solver/Simulation.hpp"
#include "tools/levels/solver/WayMap.hpp"

namespace levels::solver {

struct Macro {
    std::string name;
    std::vector<Input> steps;
    // Played only from a situation where the player stands: a throw timed to a step of a jump's rise means
    // nothing in the air, where the jump press does not jump.
    bool fromStanding = false;
    // A short walk that places the player between the runs' stops, for the jump that follows it: the
    // situation it leads to goes on with the macros that press jump at once alone (another walk or a run
    // from there is one from where the walk started), and it counts only where the player stands.
    bool beforeJump = false;
    // Played from a short walk's situation too (where it presses jump at once): the walks stand the player
    // for a landing; a throw's height does not ask for them.
    bool afterWalk = true;
};

struct Probe;
class ExpansionCache;

struct SearchOptions {
    bool withCoin = false;
    std::int64_t maxSimulated = 200'000'000;  // steps simulated over the whole search
    std::int64_t maxExpanded = 200'000;       // situations expanded
    std::int32_t maxRoute = 60 * 90;          // steps; a longer route is not followed
    // Priority is the distance to the target plus this many of its units per step already played: 0 steers
    // by distance alone, more prefers short routes.
    double stepWeight = 0.3;
    // Weapon presses a route may use; a route with more is not followed (and the presses used so far are
    // part of the situation). Negative: no limit.
    std::int32_t maxThrows = -1;
    // A route of fewer steps than this may use more weapon presses than maxThrows: with both, a route must
    // have few enough presses or be this short. 0: maxThrows holds for every route.
    std::int32_t throwsFreeUnder = 0;
    // With maxThrows: a route that takes the coin after at most this many weapon presses may have one press
    // more than maxThrows in all (the route it is measured against presses more on the way to the coin).
    // Negative: none.
    std::int32_t maxThrowsBeforeCoin = -1;
    // The search starts from the situation these inputs lead to; its routes begin with them, and their steps
    // and presses are counted from there.
    std::vector<Input> from;
    // Places a route passes, each with whether the coin is taken there, the weapon presses the route made
    // from the search's start up to there and how far it goes on from there to its end. The searches from a
    // committed route's branch points are drawn to the places of the route's rest that they reach with fewer
    // throws, where they come back onto it, as well as to the goal: with waypoints, a situation's distance
    // is the least, over the target and the places with more presses than its own (and the coin as it
    // stands), of the way to it plus the way the route goes on from there to its end. With the way on, the
    // search is drawn on along the route, not held at its nearest place: a ride that carries the player up
    // beside the route's climb is nearer the end than the climb's foot, though further from any one place
    // of it (the throw-free branch search); with the way on 0 at every place, to the nearest place alike
    // (the branch searches with throws, which follow the route's climbs).
    struct Waypoint {
        Point at;
        bool coin = false;
        std::int32_t throws = 0;
        double ahead = 0;  // px the route goes on from here to its end
        // The route carries an object here: a situation without one (it set the object down, or never took
        // it up) is drawn to the place as from a place the cells give no way from. One that carries an object
        // the route does not is drawn as any other: setting it down is a move of its own.
        bool carrying = false;
    };
    std::vector<Waypoint> waypoints;
    // With waypoints: px the route goes on from where it takes the coin to its end (the coin as target).
    double coinAhead = 0;
    // With waypoints: whether the route carries an object where it takes the coin, and where it ends; a
    // situation without one is drawn to the coin, or the goal, as to a waypoint where the route carries one.
    bool coinCarrying = false, goalCarrying = false;
    // Waits of 1 to this many steps with nothing held, tried from the search's first situation before any
    // macro: each leaves the player where it was (or lets a jump land) with the level at another phase, a
    // situation of its own, so that a move is tried at every moment of a moving object's beat. 0: none.
    std::int32_t waits = 0;
    // Situations of one place (Simulation::place: the same place, weapon and objects to 4 px) at different
    // phases visited at most: a level with several beats of different lengths comes back to no phase within
    // a search, and every place would be visited again at every step of waiting. The waits from the first
    // situation, and the short walks from them, do not count against it. Negative: no limit.
    std::int32_t phasesPerPlace = 4;
    // px added to a situation's priority for every situation already expanded in the player's cell (16 px,
    // standing or in the air, with the coin and the presses as the situation has them) beyond the first
    // crowdFree: a search held where the target looks near but no move goes on to it (the top of a pad's
    // bounce beside a coin, every bounce another situation as the shots fly) spreads out to the places the
    // ways lead on from, which the step weight alone would never let it reach within its budget. 0: none.
    double crowdPenalty = 0;
    std::int32_t crowdFree = 16;
    // Where the macros led from situations met by earlier searches of the same level: a situation whose key
    // was expanded there is not played again. Two runs with one key are one situation to the search itself
    // too (the key holds the player's place to 2 px, the weapon, every object's place, velocity and timers,
    // and the coin), so the search finds what it finds alone wherever the key tells apart what decides a
    // macro's outcome; a route found by way of kept outcomes is played through, and the search runs again
    // alone (with its own count of steps) when it does not finish. Not owned; none: every one is played.
    ExpansionCache* cache = nullptr;
    // The level's cells: the distances are the ways through them (walking, falling, jumping and, unless the
    // search may not throw, climbing on the weapon), not straight lines through walls. Not owned; none or
    // empty: straight lines.
    const WayMap* ways = nullptr;
    // Asked at each new situation with the weapon presses and steps of the route to it and a way to get that
    // route: a whole route that finishes the search by way of this situation (the search then ends with it),
    // or nothing.
    std::function<std::optional<std::vector<Input>>(const Probe&, std::int32_t throws, std::int32_t steps,
                                                    const std::function<std::vector<Input>()>& route)>
        rejoin;
};

struct Result {
    bool found = false;
    // Every situation the macros reach was visited: nothing more is to be found with them.
    bool exhausted = false;
    // Begins with the options' from and ends with the step in which the goal is reached.
    std::vector<Input> inputs;
    std::int64_t simulated = 0;
    std::int64_t expanded = 0;
};

// Where one macro led from a situation.
struct Probe {
    Status status = Status::playing;
    std::int32_t steps = 0;  // of the macro played, up to and including the one that ended the run
    bool coin = false;
    std::uint64_t key = 0;
    std::uint64_t place = 0;  // the key without the phase
    Point player;
    bool standing = true;   // the player stands where the macro ended
    bool carrying = false;  // the player carries an object
};

// The probes of the macros from situations already expanded, by the situation's key (the player's place, the
// weapon, the objects' places, velocities and timers, and the coin), kept up to maxBytes, the oldest dropped
// first. Searches from nearby points of one route meet the same situations again; a situation's key stands
// for what follows it within one search already.
class ExpansionCache {
public:
    explicit ExpansionCache(std::size_t maxBytes = std::size_t{512} << 20) : _maxBytes(maxBytes) {}
    // The probe of macro m of macros from the situation, if one was kept.
    const Probe* find(std::uint64_t situation, std::size_t m) const;
    void keep(std::uint64_t situation, std::size_t m, std::size_t macros, const Probe& probe);
    // Macros found here, nodes that played some, found routes that did not finish when played.
    std::int64_t hits = 0, misses = 0, retries = 0;

private:
    struct Expanded {
        std::vector<Probe> probes;
        std::vector<bool> known;
    };
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::unordered_map<std::uint64_t, Expanded> _expanded;
    std::deque<std::uint64_t> _order;
};

// Plays one macro on from where sim stands, stopping at the goal or at death.
Probe playMacro(Simulation& sim, const Macro& macro);

// Plays macros from the situation a prefix of inputs leads to. The play state cannot be copied, so the plain
// form replays the prefix from the level's start before each macro.
class Expander {
public:
    virtual ~Expander() = default;
    virtual std::vector<Probe> expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) = 0;
    // Where waiting 1, 2, … up to n steps with nothing held leads from the prefix's situation: one probe a
    // step, ending early at the goal or at death.
    virtual std::vector<Probe> waits(const std::vector<Input>& prefix, std::int32_t n);
    // Steps played so far, over every search that used this expander.
    std::int64_t simulated = 0;
};

class ReplayExpander : public Expander {
public:
    explicit ReplayExpander(Simulation& simulation) : _sim(simulation) {}
    std::vector<Probe> expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) override;

private:
    Simulation& _sim;
};

// Plays each macro from a saved copy of the prefix's situation: the prefix is played once, from the nearest
// situation saved before (or the start), and saved for the macros and for the routes that go on from it. A
// macro that begins as an earlier one does (a full jump and a jump-throw) goes on from a copy taken along
// the earlier one, so shared steps are played once; a macro that is the beginning of another (a short walk,
// of a run) is read off along the longer one and not played at all.
// Saved situations are kept up to maxBytes, the oldest dropped first. Where the simulation cannot save one it
// replays from the start as ReplayExpander does.
class SnapshotExpander : public Expander {
public:
    explicit SnapshotExpander(Simulation& simulation, std::size_t maxBytes = std::size_t{1} << 30)
        : _sim(simulation), _maxBytes(maxBytes) {}
    std::vector<Probe> expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) override;
    std::vector<Probe> waits(const std::vector<Input>& prefix, std::int32_t n) override;
    // Brings the simulation to the situation after the inputs, by way of the nearest saved one; saves it.
    void reach(const std::vector<Input>& inputs);
    std::int64_t restores = 0;

private:
    std::shared_ptr<const Saved> remember(std::uint64_t key);

    Simulation& _sim;
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::unordered_map<std::uint64_t, std::shared_ptr<const Saved>> _saved;
    std::deque<std::uint64_t> _order;
};

// sim gives the target positions; expander plays the macros.
Result solve(Simulation& sim, Expander& expander, const std::vector<Macro>& macros,
             const SearchOptions& options);
// With a SnapshotExpander.
Result solve(Simulation& sim, const std::vector<Macro>& macros, const SearchOptions& options);

struct Outcome {
    Status status = Status::playing;  // playing: the inputs ran out first
    std::int32_t steps = 0;           // played until the goal, death or the end of the inputs
    bool coin = false;
};

// Plays inputs from the level's start, stopping at the goal or at death.
Outcome play(Simulation& sim, const std::vector<Input>& inputs);

// Drops every jump or weapon press the route does not need, keeping the goal (and the coin when withCoin),
// and cuts the inputs at the goal's step; presses that start before step from are kept. Inputs that do not
// finish the level come back as they are.
std::vector<Input> minimise(Simulation& sim, std::vector<Input> inputs, bool withCoin, std::size_t from = 0);

struct Difficulty {
    std::int32_t steps = 0;
    std::int32_t throws = 0;  // weapon presses
    std::int32_t jumps = 0;   // jump presses
};

Difficulty measure(const std::vector<Input>& inputs);

// What a shortcut must beat: a route under ratio of the committed route's steps, or one with fewer weapon
// presses than it has (at any length up to the search's longest route).
enum class Shortcut { shorter, fewerThrows };

// The search options for a shortcut of the committed route (to the goal, or by way of the coin), within
// budget situations; none for fewerThrows when the committed route throws nothing.
std::optional<SearchOptions> shortcutSearch(const std::vector<Input>& committed, Shortcut kind, bool withCoin,
                                            std::int64_t budget, double ratio = 0.7);

// One press of a route and how far its start may move with the route still finishing.
struct PressWindow {
    enum Kind { jump, weapon, direction } kind = jump;
    std::int32_t step = 0;     // where it starts (0-based)
    std::int32_t earlier = 0;  // steps it may start sooner
    std::int32_t later = 0;    // steps it may start later
    // The steps its start may take, this one included.
    std::int32_t window() const { return earlier + 1 + later; }
};

struct WindowOptions {
    bool withCoin = true;
    // Moves tried each way: a window is reported up to limit steps each side.
    std::int32_t limit = 20;
    // Steps of the route's last input held on after its end, so that a press that makes the route a little
    // longer still counts as finishing it.
    std::int32_t tail = 60;
};

// For every press of a route that finishes (jump and weapon presses, and every change of the held
// directions), moved alone, as a whole, step by step earlier and then later, the farthest move with which
// the route still finishes (with the coin when withCoin and the level has one). A press is not moved across
// its neighbours: a jump or weapon press stays a press of its own, a direction change stays between the
// changes around it. Uses the simulation's saved situations when it has them. Empty when the route does not
// finish.
std::vector<PressWindow> windows(Simulation& sim, const std::vector<Input>& inputs,
                                 const WindowOptions& options);

struct WindowSummary {
    std::int32_t tightest = 0;  // the smallest window; 0 when the route has no press
    std::int32_t tight = 0;     // presses with a window of 3 steps or less
};
WindowSummary summarise(const std::vector<PressWindow>& presses);

// The steps of a full jump (counted from 0, the jump's press) at which the macros' jump-throws press the
// weapon, thrown at a wall beside the player: the player lands on it at the top of the same jump, standing
// 25 px up from the 6th, 32 px from the 9th (2 px short of a row's top, the weapon moves up onto it: the
// lowest stand from which a jump clears a wall four cells high), 34.6 px from the 11th and 37.2 px from the
// 13th, the highest it still lands on (from the 14th on the weapon sticks above the jump's reach). The
// steps between give stands within 1.5 px of these.
inline constexpr std::int32_t JUMP_THROW_STEPS[] = {6, 9, 11, 13};
// Of those, the ones also played from the air (a throw at that step of a fall), as the first and the
// last of the rise.
inline constexpr std::int32_t AIR_THROW_STEPS[] = {6, 13};
// The throws pressed in the fall of a hop or a jump: jump held `hold` steps (a full jump, 24, is held until
// the throw where that comes sooner: a release from the 10th step on no longer caps the rise), the weapon
// pressed at `step`, both counted from the jump's press. The weapon leaves 8 px under the feet and drops a
// little on its way, and one that sticks within 2 px under a row's top moves up onto it. The rise of a jump
// alone throws from heights 2 to 3 px apart up to 21 px over the floor (a hop's rise from the full jump's
// first steps), so its throws meet some row tops within that margin at no distance of the wall; with the
// standing throw and the rise's jump-throws these throw from every height between the floor and the full
// jump's apex (33.3 px) at most 2 px apart, so that whatever the wall's distance some throw sticks within the
// margin of every row top in reach. Each height (px over the floor the jump left) is beside its throw.
struct FallThrow {
    std::int32_t hold = 0;
    std::int32_t step = 0;
};
inline constexpr FallThrow FALL_THROWS[] = {
    {4, 29},   // 1.6
    {24, 39},  // 3.3
    {2, 23},   // 4.6
    {6, 31},   // 6.6
    {4, 26},   // 8.3
    {4, 25},   // 10.3
    {4, 24},   // 12.0
    {2, 15},   // 13.9
    {6, 27},   // 15.3
    {4, 18},   // 19.0
    {4, 15},   // 20.3
    {24, 32},  // 21.3
    {6, 17},   // 25.3
    {24, 28},  // 28.0: as high as the 12th step of the rise, some 25 px further along a jump across
    {24, 25},  // 31.3
    {24, 21},  // 33.3
};

// The longest short walk: one step short of a run, whose stops are 11.5 px apart; a walk of 1 to this many
// steps (1.4 px a step) stands the player anywhere between them, as boarding a live platform creature's
// bare 2 px end needs.
inline constexpr std::int32_t SHORT_WALK_STEPS = 7;

// The macros for the game's player: waits, runs, short walks before a jump, jumps of two heights in three
// directions, throws (turning first or not), a drop, jump-throws at the steps of the rise above and the
// throws in the falls of FALL_THROWS, in three directions (from where the player stands; in the air, the
// jump-throws of AIR_THROW_STEPS alone). Each ends with jump and weapon released.
std::vector<Macro> playerMacros();

}  // namespace levels::solver

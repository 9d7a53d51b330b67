// Solver: a best-first search over short input macros (run, jump, jump-throw, throw, wait …) through a
// level's simulation, with each situation visited once, that finds a replay to the goal, or to the goal by
// way of the big coin, or reports that it found none within its budget; and the replay's clean-up and
// measures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/solver/Simulation.hpp"

namespace levels::solver {

struct Macro {
    std::string name;
    std::vector<Input> steps;
};

struct SearchOptions {
    bool withCoin = false;
    std::int64_t maxSimulated = 200'000'000;  // steps simulated over the whole search
    std::int64_t maxExpanded = 200'000;       // situations expanded
    std::int32_t maxRoute = 60 * 90;          // steps; a longer route is not followed
    // Priority is the distance to the target plus this many of its units per step already played: 0 steers
    // by distance alone, more prefers short routes.
    double stepWeight = 0.3;
};

struct Result {
    bool found = false;
    // Every situation the macros reach was visited: nothing more is to be found with them.
    bool exhausted = false;
    // Ends with the step in which the goal is reached.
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
    Point player;
};

// Plays one macro on from where sim stands, stopping at the goal or at death.
Probe playMacro(Simulation& sim, const Macro& macro);

// Plays macros from the situation a prefix of inputs leads to. The play state cannot be copied, so the plain
// form replays the prefix from the level's start before each macro.
class Expander {
public:
    virtual ~Expander() = default;
    virtual std::vector<Probe> expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) = 0;
    std::int64_t simulated = 0;
};

class ReplayExpander : public Expander {
public:
    explicit ReplayExpander(Simulation& simulation) : _sim(simulation) {}
    std::vector<Probe> expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) override;

private:
    Simulation& _sim;
};

// sim gives the target positions; expander plays the macros.
Result solve(Simulation& sim, Expander& expander, const std::vector<Macro>& macros,
             const SearchOptions& options);
Result solve(Simulation& sim, const std::vector<Macro>& macros, const SearchOptions& options);

struct Outcome {
    Status status = Status::playing;  // playing: the inputs ran out first
    std::int32_t steps = 0;           // played until the goal, death or the end of the inputs
    bool coin = false;
};

// Plays inputs from the level's start, stopping at the goal or at death.
Outcome play(Simulation& sim, const std::vector<Input>& inputs);

// Drops every jump or weapon press the route does not need, keeping the goal (and the coin when withCoin),
// and cuts the inputs at the goal's step. Inputs that do not finish the level come back as they are.
std::vector<Input> minimise(Simulation& sim, std::vector<Input> inputs, bool withCoin);

struct Difficulty {
    std::int32_t steps = 0;
    std::int32_t throws = 0;  // weapon presses
    std::int32_t jumps = 0;   // jump presses
};

Difficulty measure(const std::vector<Input>& inputs);

// The macros for the game's player: waits, runs, jumps of two heights in three directions, throws (turning
// first or not), a drop, and jump-throws at two points of the rise. Each ends with jump and weapon released.
std::vector<Macro> playerMacros();

}  // namespace levels::solver

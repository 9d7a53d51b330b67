// Simulation: what the solver needs of a level being played: a start, one step of held buttons, the outcome,
// the big coin, a coarse key of the situation and the positions its search steers by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace levels::solver {

// The buttons held in one step of 1/60 s, as bits; jump and weapon act when they go down, so a press needs a
// step without them before it.
using Input = std::uint8_t;
inline constexpr Input JUMP = 1;
inline constexpr Input WEAPON = 2;
inline constexpr Input RESET = 4;
inline constexpr Input LEFT = 8;
inline constexpr Input RIGHT = 16;
inline constexpr Input UP = 32;
inline constexpr Input DOWN = 64;

enum class Status { playing, goal, died };

struct Point {
    double x = 0;
    double y = 0;
};

// A simulation's situation, saved to be restored.
class Saved {
public:
    virtual ~Saved() = default;
    // Memory it holds.
    virtual std::size_t bytes() const = 0;
};

class Simulation {
public:
    virtual ~Simulation() = default;

    // Back to the level's start, as a fresh play of it.
    virtual void restart() = 0;
    virtual void step(Input input) = 0;
    virtual Status status() const = 0;
    // The big coin was taken in this run.
    virtual bool hasCoin() const = 0;
    // Two runs with the same key are taken to be in the same situation (positions rounded, the weapon's
    // place, what is carried); the search visits one situation once.
    // The key holds the place and the phase below: the same place at another phase of the level's beats is
    // another situation.
    virtual std::uint64_t key() const = 0;
    // The situation without the phase: the player's place and motion, the weapon, what is carried, the
    // places of the objects the weapon and the world collide with (to 4 px), the coin. A search visits a
    // few phases of one place at most (see SearchOptions::phasesPerPlace).
    virtual std::uint64_t place() const { return key(); }
    // Everything that moves or counts of its own accord, without the player and the weapon: the objects'
    // places and velocities and the timers of those that act on a beat. It comes back to a value after one
    // beat of the level's moving objects; a level where nothing moves has one phase.
    virtual std::uint64_t phase() const { return 0; }
    virtual Point player() const = 0;
    // The player stands on a floor, alive and free to move: a jump pressed now rises from here.
    virtual bool standing() const { return true; }
    // The player carries an object (a barrel, a gem, a sponge, a carry teleporter) over its head.
    virtual bool carrying() const { return false; }
    virtual Point goal() const = 0;
    // Where the level's big coin lies; none when the level has none.
    virtual std::optional<Point> coin() const = 0;
    // The level's cells of 16 px as they stand at its start, one string a row from the top: '.' open, '#'
    // solid. None: the search steers by straight lines.
    virtual std::vector<std::string> cells() const { return {}; }
    // The situation as it stands, to come back to with restore; none when this simulation cannot save one
    // (the search then replays routes from the start). Playing on from a restored situation runs exactly as
    // playing on from where it was saved.
    virtual std::shared_ptr<const Saved> save() const { return nullptr; }
    virtual void restore(const Saved&) {}
};

}  // namespace levels::solver

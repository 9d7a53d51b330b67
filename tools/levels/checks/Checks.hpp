// Cheap checks of the levels that CI runs on every push: a player standing still at the entrance survives,
// and so does one who jumps in place there at any moment of the first 10 s; no level's walls copy another's,
// the inner screen is not mostly rock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/levels/solver/Simulation.hpp"

namespace levels::checks {

// A spawn kill (standing still or jumping in place), a level sharing more than MAX_SHARED_WALLS of its walls
// or leaving less than MIN_OPEN_SHARE open fails `pikon_solve --idle`, `pikon_solve --entrance` and
// `pikon_solve --table --check`; cleared, the checks only report (for a time when many levels are being
// rebuilt at once).
inline constexpr bool LEVEL_CHECKS_FAIL = true;
inline constexpr double MAX_SHARED_WALLS = 0.75;
inline constexpr double MIN_OPEN_SHARE = 0.45;
// Steps of 1/60 s the player stands still at the entrance: 20 s.
inline constexpr std::int32_t IDLE_STEPS = 1200;

// The inner screen is the grid without its outer ring of cells (24 x 13); a wall cell is any grid cell that
// is not '.' (plain, rebounding and ice walls alike). Inner wall cells of both grids over inner wall cells of
// either (1.0: the same walls), b mirrored left to right when asked.
double sharedWalls(const std::vector<std::string>& a, const std::vector<std::string>& b, bool mirrored);
// Empty cells of the inner screen over all of its cells.
double openShare(const std::vector<std::string>& grid);

struct Likeness {
    std::string other;  // "2-23"; empty when there is no other level
    double shared = 0;
    bool mirrored = false;
};
struct NamedGrid {
    std::string level;  // "2-21"
    std::vector<std::string> grid;
};
// For each level (in the order given), the other level whose walls it shares most, as is or mirrored; the
// first in order wins a tie.
std::vector<Likeness> mostSimilar(const std::vector<NamedGrid>& levels);

// The levels sharing more than MAX_SHARED_WALLS or open under MIN_OPEN_SHARE, one line each.
std::vector<std::string> wallFindings(const std::vector<NamedGrid>& levels);

// What standing still at the entrance does: the step the player died at, or none.
struct IdleOutcome {
    std::optional<std::int32_t> diedAt;
    double x = 0, y = 0;  // the player's centre at the end, px
};
// Plays the level from its start with no button held for steps.
IdleOutcome standStill(solver::Simulation& sim, std::int32_t steps = IDLE_STEPS);

// The entrance jump check: a player's first act is often a jump. One full jump in place (jump held 24
// steps, then nothing until the player stands again, at most 60 steps after the press: a full jump is about
// 40 steps in the air) pressed at step 1, 11, 21, … 601 of a level played from its start with nothing held
// before it: 61 moments of the first 10 s.
inline constexpr std::int32_t ENTRANCE_JUMP_FIRST = 1;
inline constexpr std::int32_t ENTRANCE_JUMP_EVERY = 10;
inline constexpr std::int32_t ENTRANCE_JUMP_LAST = 601;
inline constexpr std::int32_t ENTRANCE_JUMP_HOLD = 24;
inline constexpr std::int32_t ENTRANCE_JUMP_STEPS = 60;

// The first of those jumps that kills: the step it was pressed at and the step the player died at (both
// counted from the level's start, 1 the first), or none. The jumps stop where standing still has killed
// first (the idle check's finding). The level is played standing still once; each jump branches from it,
// saved at its press and restored after it, so sim must save (std::invalid_argument otherwise), and ends
// where the player died when a jump kills.
struct JumpOutcome {
    std::optional<std::int32_t> pressedAt, diedAt;
    double x = 0, y = 0;  // the player's centre where it died, px
};
JumpOutcome jumpInPlace(solver::Simulation& sim);

}  // namespace levels::checks

// The level checks: the wall figures, standing still and jumping in place at the entrance.
#include "tools/levels/checks/Checks.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace levels::checks {

using solver::JUMP;
using solver::Simulation;
using solver::Status;

namespace {

// Compares wall grids cell by cell and plays short input scripts on a simulation. On the wall
// side, mostSimilar puts pairs of levels through sharedWalls, as drawn and mirrored, and
// wallFindings joins its answer with openShare and words whatever breaks a limit. On the play
// side, standStill and jumpInPlace restart the simulation and step it while its status is playing.
// jumpInPlace lets playJump run on from a saved state and then restores it, so that each jump
// starts from the same undisturbed idle run.
bool innerWall(const std::vector<std::string>& grid, std::size_t row, std::size_t col) {
    return row < grid.size() && col < grid[row].size() && grid[row][col] != '.';
}

// One jump in place pressed now, followed until the player stands again after leaving the ground, or for
// ENTRANCE_JUMP_STEPS: the step of the jump the player died at (0 its first), or none.
std::optional<std::int32_t> playJump(Simulation& sim) {
    // The player may still be standing just after the press, so standing counts as a landing only
    // once the ground has been left.
    bool left = false;
    for (std::int32_t i = 0; i < ENTRANCE_JUMP_STEPS && sim.status() == Status::playing; ++i) {
        sim.step(i < ENTRANCE_JUMP_HOLD ? JUMP : 0);
        if (sim.status() == Status::died) return i;
        left = left || !sim.standing();
        if (left && sim.standing()) break;
    }
    return std::nullopt;
}

}  // namespace

double sharedWalls(const std::vector<std::string>& a, const std::vector<std::string>& b, bool mirrored) {
    // The larger of the two sizes is used; cells that one grid lacks count as open there.
    const std::size_t rows = std::max(a.size(), b.size());
    std::size_t width = 0;
    for (const auto* grid : {&a, &b})
        for (const auto& row : *grid) width = std::max(width, row.size());
    // Under three rows or columns there is no inner cell to compare.
    if (rows < 3 || width < 3) return 0;
    int both = 0, either = 0;
    for (std::size_t row = 1; row + 1 < rows; ++row)
        for (std::size_t col = 1; col + 1 < width; ++col) {
            // With a width of 26, column 1 of a is compared with column 24 of a mirrored b.
            const bool inA = innerWall(a, row, col),
                       inB = innerWall(b, row, mirrored ? width - 1 - col : col);
            both += inA && inB;
            either += inA || inB;
        }
    // Two grids without inner walls count as the same. Otherwise 120 cells walled in both out of
    // 160 walled in either give 0.75, which is at the limit and not yet over it.
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

double openShare(const std::vector<std::string>& grid) {
    int open = 0, cells = 0;
    for (std::size_t row = 1; row + 1 < grid.size(); ++row)
        for (std::size_t col = 1; col + 1 < grid[row].size(); ++col) {
            ++cells;
            open += grid[row][col] == '.';
        }
    // A grid without inner cells gives 0, which wallFindings reports as too little open space.
    return cells == 0 ? 0 : static_cast<double>(open) / cells;
}

std::vector<Likeness> mostSimilar(const std::vector<NamedGrid>& levels) {
    std::vector<Likeness> best(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t j = 0; j < levels.size(); ++j) {
            if (i == j) continue;
            for (const bool mirrored : {false, true}) {
                const double shared = sharedWalls(levels[i].grid, levels[j].grid, mirrored);
                // An empty name means that nothing is stored yet, so the first comparison is taken
                // even at a share of 0. After that only a strictly larger share replaces it: on a
                // tie the earlier level stays, and the unmirrored form before the mirrored one.
                if (best[i].other.empty() || shared > best[i].shared)
                    best[i] = {levels[j].level, shared, mirrored};
            }
        }
    return best;
}

std::vector<std::string> wallFindings(const std::vector<NamedGrid>& levels) {
    std::vector<std::string> lines;
    const auto likeness = mostSimilar(levels);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // snprintf cuts a longer line to fit and still ends it with a null.
        char line[160];
        const auto& like = likeness[i];
        const double open = openShare(levels[i].grid);
        if (!like.other.empty() && like.shared > MAX_SHARED_WALLS) {
            std::snprintf(line, sizeof line, "%s  shares %.3f of its inner walls with %s%s (limit %.2f)",
                          levels[i].level.c_str(), like.shared, like.other.c_str(),
                          like.mirrored ? " mirrored" : "", MAX_SHARED_WALLS);
            lines.push_back(line);
        }
        if (open < MIN_OPEN_SHARE) {
            std::snprintf(line, sizeof line, "%s  leaves %.0f %% of its inner screen open (limit %.0f %%)",
                          levels[i].level.c_str(), open * 100, MIN_OPEN_SHARE * 100);
            lines.push_back(line);
        }
    }
    return lines;
}

IdleOutcome standStill(Simulation& sim, std::int32_t steps) {
    IdleOutcome outcome;
    sim.restart();
    // Counts from 1, so that diedAt is the number of steps played, the fatal one included.
    for (std::int32_t i = 1; i <= steps && sim.status() == Status::playing; ++i) {
        sim.step(0);
        if (sim.status() == Status::died) outcome.diedAt = i;
    }
    const auto p = sim.player();
    outcome.x = p.x;
    outcome.y = p.y;
    return outcome;
}

JumpOutcome jumpInPlace(Simulation& sim) {
    JumpOutcome outcome;
    sim.restart();
    // Before step `press`: the level played from its start with nothing held.
    std::int32_t played = 0;
    for (auto press = ENTRANCE_JUMP_FIRST; press <= ENTRANCE_JUMP_LAST; press += ENTRANCE_JUMP_EVERY) {
        // played carries over from one press to the next: none before step 1, ten before step 11,
        // and then ten more for each later press.
        for (; played < press - 1 && sim.status() == Status::playing; ++played) sim.step(0);
        if (sim.status() != Status::playing) break;
        const auto standing = sim.save();
        if (!standing) throw std::invalid_argument("the entrance check needs a simulation that saves");
        if (const auto died = playJump(sim)) {
            const auto p = sim.player();
            outcome.pressedAt = press;
            // playJump counts from 0, so a jump pressed at step 11 that kills in its step 19 gives
            // step 30.
            outcome.diedAt = press + *died;
            outcome.x = p.x;
            outcome.y = p.y;
            return outcome;
        }
        // Puts sim back to the idle run just before the press. Without this the next jump would
        // start from where the last one ended, and played would no longer match the steps behind
        // sim.
        sim.restore(*standing);
    }
    return outcome;
}

}  // namespace levels::checks

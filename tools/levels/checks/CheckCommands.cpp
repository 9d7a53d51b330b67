// The level checks over the level sources, as pikon_solve runs them.
#include "tools/levels/checks/CheckCommands.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "tools/levels/LevelSources.hpp"
#include "tools/levels/checks/Reach.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"

namespace levels::checks {

using solver::PlaySimulation;

namespace {

namespace fs = std::filesystem;

// Runs the checks over a folder's level sources, prints what they find and turns it into a result
// for the caller. The idle and entrance commands play each level by its "W-L" name in a simulation
// of its own, while the wall figures and the reach map work from the parsed source.
// LEVEL_CHECKS_FAIL decides whether kills and wall findings fail the run; they are printed either
// way. The reach command fails only on a level where the player never stood.
bool inWorld(const std::string& level, int world) {
    return world == 0 || level.rfind(std::to_string(world) + "-", 0) == 0;
}

}  // namespace

std::vector<NamedGrid> levelGrids(const fs::path& sources) {
    std::vector<NamedGrid> grids;
    for (const auto& source : levelSources(sources))
        grids.push_back({source.level(), readLevelSource(source.path).grid});
    return grids;
}

void addWallFigures(std::vector<TableRow>& rows, const std::vector<NamedGrid>& grids) {
    // mostSimilar answers in the order of grids, so one index serves both lists. A row whose level
    // has no grid keeps the figures it came with.
    const auto likeness = mostSimilar(grids);
    for (auto& row : rows)
        for (std::size_t i = 0; i < grids.size(); ++i)
            if (grids[i].level == row.level) {
                row.likeness = likeness[i];
                row.open = openShare(grids[i].grid);
            }
}

bool reportWallFindings(const std::vector<NamedGrid>& grids, int world) {
    bool any = false;
    // The findings are made over all the grids given and only then narrowed to the world, so a
    // level that copies one of another world is still found.
    for (const auto& line : wallFindings(grids)) {
        // A finding starts with its level's name. The prefix compared includes the dash, so world
        // 1 takes "1-12" but not "12-1".
        if (!inWorld(line, world)) continue;
        std::cout << line << '\n';
        any = true;
    }
    return !(any && LEVEL_CHECKS_FAIL);
}

int idleCommand(const fs::path& sources, int world) {
    int kills = 0, levels = 0;
    for (const auto& source : levelSources(sources)) {
        if (world != 0 && source.world != world) continue;
        ++levels;
        PlaySimulation sim(source.level());
        const auto outcome = standStill(sim);
        if (!outcome.diedAt) continue;
        ++kills;
        // Steps are 1/60 s long and diedAt counts from 1: a death in step 90 prints as 1.50 s.
        std::printf("%s  kills a player standing still at the entrance after %.2f s (at %.0f, %.0f px)\n",
                    source.level().c_str(), *outcome.diedAt / 60.0, outcome.x, outcome.y);
    }
    std::printf("%d of %d levels kill a player standing still at the entrance for %d s\n", kills, levels,
                IDLE_STEPS / 60);
    return kills > 0 && LEVEL_CHECKS_FAIL ? 1 : 0;
}

int entranceCommand(const fs::path& sources, int world) {
    int kills = 0, levels = 0;
    for (const auto& source : levelSources(sources)) {
        if (world != 0 && source.world != world) continue;
        ++levels;
        PlaySimulation sim(source.level(), "", true);
        // Throws std::invalid_argument when sim cannot save its state, which ends the whole
        // command.
        const auto outcome = jumpInPlace(sim);
        if (!outcome.diedAt) continue;
        ++kills;
        // The press is given by the start of its step and the death by the end of its own: a press
        // at step 1 prints as 0.00 s, a death in step 30 as 0.50 s.
        std::printf(
            "%s  kills a player jumping in place at the entrance: the jump pressed at %.2f s dies at %.2f s "
            "(at %.0f, %.0f px)\n",
            source.level().c_str(), (*outcome.pressedAt - 1) / 60.0, *outcome.diedAt / 60.0, outcome.x,
            outcome.y);
    }
    std::printf("%d of %d levels kill a player jumping in place at the entrance in the first %d s\n", kills,
                levels, (ENTRANCE_JUMP_LAST - 1) / 60);
    return kills > 0 && LEVEL_CHECKS_FAIL ? 1 : 0;
}

int reachCommand(const fs::path& sources, const std::vector<std::string>& levels, std::int64_t budget) {
    // "all" has this meaning only when it stands alone; beside other names it is compared like a
    // level's name.
    const bool all = levels.size() == 1 && levels.front() == "all";
    bool stood = true;
    for (const auto& source : levelSources(sources)) {
        const auto level = source.level();
        if (!all && std::find(levels.begin(), levels.end(), level) == levels.end()) continue;
        const auto map = reachMap(readLevelSource(source.path), budget, true);
        // One level that never stood keeps this false for the rest of the run, yet the later
        // levels are still explored and printed.
        stood = stood && map.stood;
        std::cout << formatReach(level, map) << std::flush;
    }
    return stood ? 0 : 1;
}

}  // namespace levels::checks

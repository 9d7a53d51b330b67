// pikon_solve's level checks as commands: the reach map, the idle check, and the wall figures of the
// difficulty tables, over the level sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levels/checks/Checks.hpp"
#include "tools/levels/checks/Table.hpp"

namespace levels::checks {

// The grid of every level source in sources ("s2-21.lvl" as "2-21"), world by world, level by level.
std::vector<NamedGrid> levelGrids(const std::filesystem::path& sources);

// Fills each row's likeness and open share from grids.
void addWallFigures(std::vector<TableRow>& rows, const std::vector<NamedGrid>& grids);

// Prints every level of world (0: all) over a wall limit; false when one is and LEVEL_CHECKS_FAIL is set.
bool reportWallFindings(const std::vector<NamedGrid>& grids, int world);

// pikon_solve --idle [--world W]: every level of world (0: all) played from its start with nothing held for
// 20 s; prints each level that kills the player. Exit status 1 on a kill only when LEVEL_CHECKS_FAIL is set.
int idleCommand(const std::filesystem::path& sources, int world);

// pikon_solve --entrance [--world W]: every level of world (0: all) with one full jump in place at each of
// 61 moments of its first 10 s; prints each level where one kills. Exit status 1 on a kill only when
// LEVEL_CHECKS_FAIL is set.
int entranceCommand(const std::filesystem::path& sources, int world);

// pikon_solve --reach LEVEL... ("2-21", or "all"): each level's reach map. Exit status 0 (the findings are
// for the designers, not yet failures), 1 when an exploration never stood.
int reachCommand(const std::filesystem::path& sources, const std::vector<std::string>& levels,
                 std::int64_t budget);

}  // namespace levels::checks

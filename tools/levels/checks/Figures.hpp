// The whole-game figures that docs/levels.md quotes, made from the worlds' difficulty table rows: per world
// the median throws, jumps and seconds and the levels with a window of 3 steps or less, and each world's last
// level against the rest.
#pragma once

#include <string>
#include <vector>

#include "tools/levels/checks/Table.hpp"

namespace levels::checks {

// The figures of the worlds' rows (tables[0] world 1's), as the text that stands between the figures' marker
// lines. A level with no replay yet is left out; a level's seconds are its table's, to a tenth.
std::string gameFigures(const std::vector<std::vector<TableRow>>& tables);
// doc with the text between the figures' marker lines replaced by figures (see replaceBetween).
std::string replaceFigures(const std::string& doc, const std::string& figures);
std::string figuresBegin();
std::string figuresEnd();

}  // namespace levels::checks

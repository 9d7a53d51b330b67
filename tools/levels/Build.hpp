// Building every level source of a folder into the maps folder, or checking the committed maps.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace levels {

// Compiles every "*.lvl" of sources into maps as "<stem>.tmx". A faulty source stops the run before any map
// is written, so a bad edit loses nothing; with check set nothing is written and every map that differs from
// its fresh compile, is missing, or has no source is a fault. A map's name held by anything that does not
// lead to a regular file (a pipe, a device) is a fault and left as it is. Returns the faults; log gets one
// line per map.
std::vector<std::string> buildLevels(const std::filesystem::path& sources, const std::filesystem::path& maps,
                                     bool check, std::vector<std::string>& log);

}  // namespace levels

// The level sources of a folder: the one listing by which the level compiler, the solver and the checks find
// them, through the kit's file functions.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levels/LevelSource.hpp"

namespace levels {

// A level source is a few kilobytes; anything near this is no level.
constexpr std::size_t MAX_SOURCE_BYTES = 1 << 20;

// A level source "sW-L.lvl": level L of world W.
struct LevelSourceFile {
    int world = 0, number = 0;
    std::filesystem::path path;
    // "W-L".
    std::string level() const { return std::to_string(world) + "-" + std::to_string(number); }
};

// The entries of folder whose names end in extension (".lvl"), sorted by name. One that does not lead to a
// regular file (a pipe, a link in a loop) is left out with a fault "PATH: why", and a folder that cannot be
// listed gives the fault "FOLDER: cannot be listed: why".
std::vector<std::filesystem::path> filesWithExtension(const std::filesystem::path& folder,
                                                      const std::string& extension,
                                                      std::vector<std::string>& faults);

// The level sources of folder, world by world and level by level; other ".lvl" files (the sampler) are no
// level of a world. Throws std::runtime_error with the first fault of filesWithExtension.
std::vector<LevelSourceFile> levelSources(const std::filesystem::path& folder);

// The level a source holds. Throws std::runtime_error "PATH: cannot be read: why" for a source that cannot be
// read (not a regular file, larger than MAX_SOURCE_BYTES) and SourceError for one that breaks the format or
// the authoring rules.
Level readLevelSource(const std::filesystem::path& path);

}  // namespace levels

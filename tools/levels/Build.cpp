// Building and checking the maps of a folder of level sources.
#include "tools/levels/Build.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "kit/Files.hpp"
#include "tools/levels/LevelSource.hpp"
#include "tools/levels/LevelSources.hpp"

namespace levels {
namespace {

namespace fs = std::filesystem;

// A map is about 8 kilobytes; anything near this limit is no map.
constexpr std::size_t MAX_MAP_BYTES = 16 << 20;

}  // namespace

std::vector<std::string> buildLevels(const fs::path& sources, const fs::path& maps, bool check,
                                     std::vector<std::string>& log) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> compiled;  // map file name → bytes
    const std::vector<fs::path> files = filesWithExtension(sources, ".lvl", faults);
    if (files.empty() && faults.empty()) faults.push_back(sources.string() + ": no level sources");
    for (const fs::path& file : files) {
        try {
            compiled[file.stem().string() + ".tmx"] = compileLevel(readLevelSource(file));
        } catch (const std::runtime_error& error) {
            // Unreadable, or a SourceError naming the line.
            faults.push_back(error.what());
        }
    }
    if (!faults.empty()) return faults;
    for (const auto& [name, bytes] : compiled) {
        const fs::path target = maps / name;
        // What holds the map's name is read only when it leads to a regular file, and only then replaced (a
        // link by the map itself, the file it leads to untouched); a pipe, a device or a dangling link stays.
        const bool present = kit::entryExists(target);
        std::string why, error;
        const std::optional<std::string> current =
            present ? kit::readRegularFile(target, MAX_MAP_BYTES, why) : std::nullopt;
        if (current == bytes) {
            log.push_back("same     " + target.string());
        } else if (present && !current) {
            faults.push_back(target.string() + ": cannot be read: " + why + (check ? "" : "; not replaced"));
        } else if (check) {
            faults.push_back(target.string() + (current ? ": differs from its source" : ": missing"));
        } else if (!kit::writeFileAtomically(target, bytes, error)) {
            faults.push_back(target.string() + ": cannot be written: " + error);
        } else {
            log.push_back("written  " + target.string());
        }
    }
    if (check) {
        std::vector<std::string> listed;
        for (const fs::path& map : filesWithExtension(maps, ".tmx", listed))
            if (!compiled.count(map.filename().string()))
                faults.push_back(map.string() + ": has no level source");
        // A map's name held by something else is reported above already.
        for (const auto& fault : listed)
            if (std::none_of(compiled.begin(), compiled.end(), [&](const auto& entry) {
                    return fault.starts_with((maps / entry.first).string() + ": ");
                }))
                faults.push_back(fault);
    }
    return faults;
}

}  // namespace levels

// Listing a folder's level sources and other files of one kind, and reading a source, through the kit.
#include "tools/levels/LevelSources.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "kit/Files.hpp"

namespace levels {

// Narrows a folder listing to regular files, then to numbered levels, each read on demand.
// filesWithExtension adds its faults to the caller's list and goes on with the next entry;
// levelSources turns the first of them into an exception, so its callers get the full list or
// none. readLevelSource hands parseLevel the path along with the text, for its error messages.
std::vector<std::filesystem::path> filesWithExtension(const std::filesystem::path& folder,
                                                      const std::string& extension,
                                                      std::vector<std::string>& faults) {
    std::vector<std::filesystem::path> files;
    std::string error;
    const auto names = kit::listFolder(folder, error);
    if (!names) {
        faults.push_back(folder.string() + ": cannot be listed: " + error);
        return files;
    }
    for (const auto& name : *names) {
        const auto path = folder / name;
        if (path.extension() != extension) continue;
        std::string why;
        if (kit::isRegularFile(path, why))
            files.push_back(path);
        else
            faults.push_back(path.string() + ": " + why);
    }
    return files;
}

std::vector<LevelSourceFile> levelSources(const std::filesystem::path& folder) {
    std::vector<std::string> faults;
    std::vector<LevelSourceFile> sources;
    for (const auto& path : filesWithExtension(folder, ".lvl", faults)) {
        int world = 0, number = 0;
        char rest = 0;
        // The %c catches anything after the second number: "s2-21" converts two values and passes,
        // "s2-21b" converts three and "sampler" none, so both are dropped.
        if (std::sscanf(path.stem().c_str(), "s%d-%d%c", &world, &number, &rest) == 2)
            sources.push_back({world, number, path});
    }
    if (!faults.empty()) throw std::runtime_error(faults.front());
    // Sorted by the numbers, since the order of names puts "s2-10" before "s2-9".
    std::sort(sources.begin(), sources.end(), [](const LevelSourceFile& a, const LevelSourceFile& b) {
        return std::tie(a.world, a.number) < std::tie(b.world, b.number);
    });
    return sources;
}

Level readLevelSource(const std::filesystem::path& path) {
    std::string why;
    const auto text = kit::readRegularFile(path, MAX_SOURCE_BYTES, why);
    if (!text) throw std::runtime_error(path.string() + ": cannot be read: " + why);
    return parseLevel(*text, path.string());
}

}  // namespace levels

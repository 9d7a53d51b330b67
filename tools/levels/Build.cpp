// Building and checking the maps of a folder of level sources.
#include "tools/levels/Build.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <system_error>

#include "tools/levels/LevelSource.hpp"

namespace levels {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Written beside the target and renamed over it, so a failed write leaves the old map whole.
bool writeFile(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

// The regular files of the folder with that extension, sorted. A folder that cannot be listed, or an entry of
// that extension whose kind cannot be told (a link in a loop), is a fault naming it.
std::vector<fs::path> filesWithExtension(const fs::path& folder, const std::string& extension,
                                         std::vector<std::string>& faults) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != extension) continue;
        std::error_code kind;
        if (it->is_regular_file(kind))
            files.push_back(it->path());
        else if (kind)
            faults.push_back(it->path().string() + ": " + kind.message());
    }
    if (error) faults.push_back(folder.string() + ": cannot be listed: " + error.message());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::string> buildLevels(const fs::path& sources, const fs::path& maps, bool check,
                                     std::vector<std::string>& log) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> compiled;  // map file name → bytes
    const std::vector<fs::path> files = filesWithExtension(sources, ".lvl", faults);
    if (files.empty() && faults.empty()) faults.push_back(sources.string() + ": no level sources");
    for (const fs::path& file : files) {
        const std::optional<std::string> text = readFile(file);
        if (!text) {
            faults.push_back(file.string() + ": cannot be read");
            continue;
        }
        try {
            compiled[file.stem().string() + ".tmx"] = compileLevel(parseLevel(*text, file.string()));
        } catch (const SourceError& error) {
            faults.push_back(error.what());
        }
    }
    if (!faults.empty()) return faults;
    for (const auto& [name, bytes] : compiled) {
        const fs::path target = maps / name;
        const std::optional<std::string> current = readFile(target);
        if (current == bytes) {
            log.push_back("same     " + target.string());
        } else if (check) {
            faults.push_back(target.string() + (current ? ": differs from its source" : ": missing"));
        } else if (!writeFile(target, bytes)) {
            faults.push_back(target.string() + ": cannot be written");
        } else {
            log.push_back("written  " + target.string());
        }
    }
    if (check)
        for (const fs::path& map : filesWithExtension(maps, ".tmx", faults))
            if (!compiled.count(map.filename().string()))
                faults.push_back(map.string() + ": has no level source");
    return faults;
}

}  // namespace levels

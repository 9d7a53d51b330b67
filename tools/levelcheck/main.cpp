// levelcheck [--assets DIR] [ASSET_ID...]: checks TMX maps against what the level builder needs. Without
// --assets it reads the game's embedded assets; with it, each map asked for and the tileset files that map
// names, read from DIR under their relative path, and nothing else; without ids it checks every map under
// "assets/data/". Exit status 1 when a map fails, 2 on bad usage or a DIR that is no folder.
#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "kit/Files.hpp"
#include "pikon_assets.hpp"
#include "tools/levelcheck/LevelCheck.hpp"

namespace {

namespace fs = std::filesystem;

// Far above any map or tileset file (a 26 x 15 level is about 20 KB).
constexpr std::size_t MAX_FILE_BYTES = 16 << 20;

// Files of a folder registered as assets one by one, when a map needs them; the strings and tables stay
// put while they are registered.
class FolderAssets {
public:
    explicit FolderAssets(fs::path root) : _root(std::move(root)) {}

    // Registers the file of that id and, for a map, the tileset files it names. An id that leaves the
    // folder, names a hidden file or is missing is left to the map's reader to report; one that is there but
    // cannot be read gets a line on stderr naming its path.
    void addMap(const std::string& id) {
        if (!add(id)) return;
        for (const std::string& tileset :
             pxe::addons::editors::tiled::TiledMap::tilesetFiles(_contents.back()))
            add(tileset);
    }

private:
    bool add(const std::string& id) {
        const fs::path relative = fs::path(id).lexically_normal();
        const bool inside =
            !relative.empty() && relative.is_relative() &&
            std::none_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; });
        if (!inside || relative.filename().string().starts_with(".")) return false;
        const fs::path file = _root / relative;
        if (!kit::entryExists(file)) return false;
        auto text = kit::readRegularFile(file, MAX_FILE_BYTES);
        if (!text) {
            std::cerr << "levelcheck: cannot read " << file.string() << ": not a regular file of at most "
                      << (MAX_FILE_BYTES >> 20) << " MiB\n";
            return false;
        }
        _ids.push_back(id);
        _contents.push_back(std::move(*text));
        const std::string& bytes = _contents.back();
        _tables.push_back(
            {{_ids.back().c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}});
        kit::Assets::registerLibrary(_tables.back());
        return true;
    }

    fs::path _root;
    std::deque<std::string> _ids, _contents;
    std::deque<std::vector<kit::EmbeddedFile>> _tables;
};

std::vector<std::string> embeddedMaps() {
    std::vector<std::string> maps;
    for (const std::string& id : kit::Assets::list(kit::AssetType::Text))
        if (id.starts_with("assets/data/") && id.ends_with(".tmx")) maps.push_back(id);
    return maps;
}

// The ids of the maps under DIR/assets/data/, sorted: every entry of a ".tmx" name but a folder, so that one
// that is no regular file (a pipe, a link to a device) fails to read and is named, as a file too big does;
// an entry whose kind cannot be told (a link in a loop) is passed over with a line on stderr.
std::vector<std::string> folderMaps(const fs::path& root) {
    std::vector<std::string> maps;
    const fs::path data = root / "assets" / "data";
    std::error_code error;
    for (fs::recursive_directory_iterator it(data, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".tmx") continue;
        std::error_code kind;
        const bool folder = it->is_directory(kind);
        if (kind)
            std::cerr << "levelcheck: skipped " << it->path().string() << ": " << kind.message() << "\n";
        else if (!folder)
            maps.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (error) std::cerr << "levelcheck: cannot list " << data.string() << ": " << error.message() << "\n";
    std::sort(maps.begin(), maps.end());
    return maps;
}

int run(int argc, char** argv) {
    std::vector<std::string> ids;
    std::string directory;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            directory = argv[++i];
        } else if (arg.starts_with("-")) {
            std::cerr << "usage: levelcheck [--assets DIR] [ASSET_ID...]\n";
            return 2;
        } else {
            ids.push_back(arg);
        }
    }
    FolderAssets files(directory);
    if (directory.empty()) {
        kit::Assets::registerLibrary(pikon_assets_files());
        if (ids.empty()) ids = embeddedMaps();
    } else {
        if (!kit::listFolder(directory)) {
            std::cerr << "levelcheck: cannot read " << directory << ": not a folder that can be listed\n";
            return 2;
        }
        if (ids.empty()) ids = folderMaps(directory);
        for (const std::string& id : ids) files.addMap(id);
    }
    if (ids.empty()) std::cout << "levelcheck: no maps under assets/data/\n";
    int failed = 0;
    for (const std::string& id : ids) {
        const std::vector<std::string> problems = levelcheck::checkLevel(id);
        if (problems.empty()) std::cout << "ok   " << id << "\n";
        for (const std::string& problem : problems) std::cout << "FAIL " << id << ": " << problem << "\n";
        failed += problems.empty() ? 0 : 1;
    }
    if (failed) std::cout << failed << " of " << ids.size() << " maps failed\n";
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "levelcheck: " << error.what() << "\n";
        return 1;
    }
}

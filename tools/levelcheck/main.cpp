// levelcheck [--assets DIR] [ASSET_ID...]: checks TMX maps against what the level builder needs. Without
// --assets it reads the game's embedded assets, with it every file below DIR under its relative path;
// without ids it checks every map under "assets/data/". Exit status 1 when a map fails, 2 on bad usage.
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "pikon_assets.hpp"
#include "tools/levelcheck/LevelCheck.hpp"

namespace {

// The files of a directory as an asset table; the strings stay put while the table is registered.
struct DirectoryAssets {
    std::deque<std::string> ids, contents;
    std::vector<kit::EmbeddedFile> files;
};

bool loadDirectory(const std::filesystem::path& root, DirectoryAssets& assets) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file() || it->path().filename().string().starts_with(".")) continue;
        std::ifstream in(it->path(), std::ios::binary);
        assets.ids.push_back(it->path().lexically_relative(root).generic_string());
        assets.contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::string& bytes = assets.contents.back();
        assets.files.push_back(
            {assets.ids.back().c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    }
    if (error) std::cerr << "levelcheck: cannot read " << root << ": " << error.message() << "\n";
    return !error;
}

std::vector<std::string> embeddedMaps() {
    std::vector<std::string> maps;
    for (const std::string& id : kit::Assets::list(kit::AssetType::Text))
        if (id.starts_with("assets/data/") && id.ends_with(".tmx")) maps.push_back(id);
    return maps;
}

}  // namespace

int main(int argc, char** argv) {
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
    DirectoryAssets files;
    if (directory.empty()) {
        kit::Assets::registerLibrary(pikon_assets_files());
    } else {
        if (!loadDirectory(directory, files)) return 2;
        kit::Assets::registerLibrary(files.files);
    }
    if (ids.empty()) ids = embeddedMaps();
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

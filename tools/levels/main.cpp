// pikon_levels: compiles the level sources to the game's TMX maps, or checks the committed maps.
#include <cstring>
#include <exception>
#include <iostream>

#include "tools/levels/Build.hpp"

namespace {

int run(int argc, char** argv) {
    bool check = false;
    std::filesystem::path sources = LEVEL_SOURCES_DIR, maps = LEVEL_MAPS_DIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--sources") == 0 && i + 1 < argc) {
            sources = argv[++i];
        } else if (std::strcmp(argv[i], "--maps") == 0 && i + 1 < argc) {
            maps = argv[++i];
        } else {
            std::cerr << "usage: pikon_levels [--check] [--sources DIR] [--maps DIR]\n";
            return 2;
        }
    }
    std::vector<std::string> log;
    const auto faults = levels::buildLevels(sources, maps, check, log);
    for (const auto& line : log) std::cout << line << '\n';
    for (const auto& line : faults) std::cerr << line << '\n';
    if (faults.empty() && check) std::cout << "every map matches its level source\n";
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "pikon_levels: " << error.what() << '\n';
        return 1;
    }
}

// pikon_music: renders the music scores to the game's Ogg Vorbis tracks, or checks the committed ones.
#include <cstring>
#include <iostream>

#include "tools/music/Make.hpp"

// Parses the options, hands both folders and the check flag to makeTracks, then prints its log to
// standard output and its errors to standard error. The exit status is 0 without errors, 1 with
// any, and 2 for a bad command line, which ends the run before makeTracks is called.
int main(int argc, char** argv) {
    bool check = false;
    std::filesystem::path scores = MUSIC_SCORES_DIR, music = MUSIC_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--scores") == 0 && i + 1 < argc) {
            scores = argv[++i];
        } else if (std::strcmp(argv[i], "--music") == 0 && i + 1 < argc) {
            music = argv[++i];
        } else {
            // A folder option given as the last argument, with no value after it, also ends up
            // here.
            std::cerr << "usage: pikon_music [--check] [--scores DIR] [--music DIR]\n";
            return 2;
        }
    }
    std::vector<std::string> log;
    const auto errors = music::makeTracks(scores, music, check, log);
    for (const auto& line : log) std::cout << line << '\n';
    for (const auto& line : errors) std::cerr << line << '\n';
    if (errors.empty() && check) std::cout << "every track matches its score\n";
    return errors.empty() ? 0 : 1;
}

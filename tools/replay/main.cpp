// replay: plays level replays, or every replay of a folder, headless and prints one line per level.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

#include "kit/Assets.hpp"
#include "kit/Files.hpp"
#include "pikon_assets.hpp"
#include "tools/replay/Chain.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace {

namespace fs = std::filesystem;

// Status 2 tells a wrong command line from status 1, which a failed replay or check gives; callers
// return it as it is.
int usage() {
    std::cerr
        << "usage: replay [--frames N DIR] FILE.replay...\n"
           "       replay --all [DIR]     every *.replay of DIR (default: the replays folder)\n"
           "       replay --chain STORES [DIR]\n"
           "           every level's replay of DIR in catalogue order in one game (the bonus world after\n"
           "           the regular game's ending), its stores\n"
           "           and stats.log kept in STORES (a new or empty folder, or one an earlier chain left,\n"
           "           whose files are replaced); writes STORES/chain.txt\n"
           "       replay --reload STORES  the progress of STORES/chain.txt, loaded in this process\n"
           "Prints one line per replay; exits 1 when a replay does not reach its goal or a check fails.\n";
    return 2;
}

// "1-1  goal at step 312  hash 5f1c…"; true when the goal was reached.
bool playOne(const fs::path& file, const replay::RunOptions& options) {
    // Declared outside both try blocks so that the second handler can still name its levelLine. A
    // file that fails to load has no such line yet, hence the separate handler for load.
    replay::Replay replay;
    try {
        replay = replay::load(file);
    } catch (const std::exception& error) {
        std::cout << file.string() << "  error: " << error.what() << '\n';
        return false;
    }
    try {
        const auto result = replay::run(replay, options);
        // Sixteen hex digits, zero-padded, and the terminating null take 17 of the 24 bytes.
        char hash[24];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(result.hash));
        std::cout << replay.level << "  " << replay::outcomeName(result.outcome)
                  << (result.outcome == replay::Outcome::OUT_OF_INPUT ? " after " : " at step ")
                  << result.step << "  hash " << hash << "  (" << file.filename().string() << ")\n";
        // An outcome other than GOAL still gets its line with step and hash, but counts as a
        // failure for the exit status.
        return result.outcome == replay::Outcome::GOAL;
    } catch (const std::exception& error) {
        // Playing failed at the level the replay names: its line.
        std::cout << file.string() << "  error: " << file.string() << ":" << replay.levelLine << ": "
                  << error.what() << '\n';
        return false;
    }
}

// Faults one per line; true when there is none.
bool report(const std::vector<std::string>& faults) {
    for (const auto& fault : faults) std::cout << "FAULT " << fault << '\n';
    return faults.empty();
}

// chain.txt: the played levels on the first line, then the progress text.
int chain(const fs::path& stores, const fs::path& folder) {
    // A returned value is the reason for refusal. Leave before run and the writing of chain.txt,
    // so that neither touches a refused folder.
    if (const auto refused = replay::Chain::prepareFolder(stores)) {
        std::cerr << "replay: " << *refused << '\n';
        return 1;
    }
    // Collects what committedLevels, the run and the writing of chain.txt report. None of these
    // faults stops the function: the summary is still printed, and report turns them into the exit
    // status at the end.
    std::vector<std::string> faults;
    kit::Assets::registerLibrary(pikon_assets_files());
    const auto levels = replay::Chain::committedLevels(folder, faults);
    const auto result = replay::Chain(fs::absolute(stores)).run(levels);
    faults.insert(faults.end(), result.faults.begin(), result.faults.end());
    std::string played;
    // Labels are joined by single spaces with none in front: "1-1" and "1-2" give "1-1 1-2".
    // reload splits at each space, so a label must not contain one.
    for (const auto& label : result.played) played += (played.empty() ? "" : " ") + label;
    std::string error;
    // The first newline ends the list of levels, and the progress after it may hold more of them.
    // With nothing played the first line is empty, which reload reads back as no levels.
    if (!kit::writeFileAtomically(stores / replay::Chain::CHAIN_FILE, played + '\n' + result.progress, error))
        faults.push_back(error);
    std::cout
        << result.played.size() << " levels played in one game: " << played << '\n'
        << (result.bonusWorld ? "the whole game: the credits, the unlocks and their announcements, then "
                                "the bonus world from the stage select back to the title screen; every "
                                "level beaten and every coin taken\n"
            : result.wholeGame
                ? "the whole regular game: credits, unlocks and their announcements checked; not yet the "
                  "bonus world\n"
                : "not yet the whole regular game: the end-state checks wait for it\n");
    return report(faults) ? 0 : 1;
}

// Checks that the progress loaded from the stores equals, byte for byte, the text that chain wrote
// after its first line.
int reload(const fs::path& stores) {
    const fs::path file = stores / replay::Chain::CHAIN_FILE;
    const auto text = kit::readRegularFile(file, replay::MAX_FILE_BYTES);
    // npos stands both for a file that could not be read and for one without a newline, so the one
    // test below covers both and text is dereferenced only after it.
    const std::size_t newline = text ? text->find('\n') : std::string::npos;
    if (newline == std::string::npos) {
        std::cerr << file.string() << " cannot be read: run --chain first\n";
        return 1;
    }
    const std::string line = text->substr(0, newline);
    std::vector<std::string> played;
    for (std::size_t start = 0; start < line.size();) {
        // At the last label find returns npos, and min turns it into the line's length. For "1-1
        // 1-2" start goes 0, 4, 8 and the loop ends, as 8 is past the size of 7. Without min, npos
        // + 1 would wrap to 0 and the loop would start over for ever.
        const std::size_t space = std::min(line.find(' ', start), line.size());
        played.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    const std::string expected = text->substr(newline + 1);
    auto result = replay::Chain(fs::absolute(stores)).reload(played);
    if (result.progress != expected)
        result.faults.push_back("the progress loaded differs from the progress the chain ended with");
    std::cout << "progress of " << played.size() << " levels loaded back from " << stores.string() << '\n';
    return report(result.faults) ? 0 : 1;
}

// Reads the arguments and does what they ask; the exit status.
int run(int argc, char** argv) {
    // No window and no sound device: the game runs on the headless stage.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The last argument 0 keeps a value already in the environment, for both variables, so that a
    // caller can still choose another driver.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    replay::RunOptions options;
    bool all = false;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        // Taken only when one or two arguments follow and end the command line; with any other
        // number the option falls through to the '-' test and gets the usage text.
        if (std::strcmp(argv[i], "--chain") == 0 && (argc == i + 2 || argc == i + 3)) {
            return chain(argv[i + 1], argc == i + 3 ? fs::path(argv[i + 2]) : fs::path(REPLAYS_DIR));
        } else if (std::strcmp(argv[i], "--reload") == 0 && argc == i + 2) {
            return reload(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--all") == 0) {
            all = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 2 < argc) {
            // The condition ensures that both values exist. atoi gives 0 for text that is no
            // number, so the test below refuses that as well as zero and negative counts.
            options.frameEvery = std::atoi(argv[++i]);
            options.frameDir = argv[++i];
            if (options.frameEvery <= 0) return usage();
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (all) {
        // With --all the plain arguments name the folder, before or after the option. The path is
        // copied here because files is cleared and refilled with the replays found.
        const fs::path folder = files.empty() ? fs::path(REPLAYS_DIR) : files.front();
        if (files.size() > 1) return usage();
        files.clear();
        const auto names = kit::listFolder(folder);
        if (!names) {
            std::cerr << "replay: " << folder.string() << ": not a folder that can be read\n";
            return 1;
        }
        for (const auto& name : *names) {
            const fs::path file = folder / name;
            if (file.extension() != ".replay") continue;
            // A skipped entry is only reported on stderr and does not change the exit status.
            if (kit::isRegularFile(file))
                files.push_back(file);
            else
                std::cerr << "replay: skipped " << file.string() << ": not a regular file\n";
        }
        if (files.empty()) std::cout << "no replays in " << folder.string() << '\n';
    } else if (files.empty()) {
        return usage();
    }
    bool allReached = true;
    // playOne stands left of && so that every file is played even after a failure; the other way
    // round, the first failure would skip the rest.
    for (const auto& file : files) allReached = playOne(file, options) && allReached;
    return allReached ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        // What the checks above did not foresee still ends in one line and a failure, not an abort.
        std::cerr << "replay: " << error.what() << '\n';
        return 1;
    }
}

// A game's end on a disk that never answers, in a real window: the probe takes the data folder FOLDER as a
// game does, opens its window titled "Pikon", hands two store writes of that folder to the store writer at
// the first frame (the first one's sync never returns) and says "ready"; the window's close request or a
// signal then ends it, with the quit's bound shortened to 2 s. "claim FOLDER" only says whether the folder's
// lock can be had now ("held", "in use" or "unavailable") and ends. Usage: kit_quit_probe run FOLDER |
// kit_quit_probe claim FOLDER
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "kit/DataFolderLock.hpp"
#include "kit/Event.hpp"
#include "kit/Files.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/WindowStage.hpp"

namespace {

const char* claimed(const std::filesystem::path& folder) {
    std::string why;
    switch (kit::DataFolderLock::claim(folder, why)) {
        case kit::StorageLock::HELD:
            return "held";
        case kit::StorageLock::IN_USE:
            return "in use";
        default:
            return "unavailable";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::filesystem::path folder = argv[2];
    const char* lock = claimed(folder);
    if (std::strcmp(argv[1], "claim") == 0) {
        std::printf("%s\n", lock);
        return 0;
    }
    if (std::strcmp(lock, "held") != 0) return 3;
    kit::testing::setQuitWaitLimit(std::chrono::seconds(2));
    kit::testing::setStoreSyncHook([](const std::filesystem::path&) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    });
    auto stage = kit::WindowStage::open(kit::WindowOptions{});
    if (!stage) return 4;
    int frames = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        if (++frames != 1) return;
        kit::writeFileInBackground(folder / "pikonstats.sol", "stats");
        kit::writeFileInBackground(folder / "pikon.sol", "progress");
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return stage->run();
}

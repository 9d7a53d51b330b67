// A save in the background on a disk that stops answering: a frame never waits for it, not even a second save
// of a store whose write is still under way, and every way the game can end (the window's close, SIGTERM,
// SIGHUP, an uncaught exception) ends within the quit's bound, naming the store that was not saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/util/PxFileStore.hpp"
#include "engine/util/PxSave.hpp"
#include "kit/Event.hpp"
#include "kit/Files.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/WindowStage.hpp"
#include "kit/detail/SdlTestEvents.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The quit's bound in these tests, and how much later than it the process may end.
constexpr auto QUIT_BOUND = 1000ms;
constexpr auto MARGIN = 500ms;

enum class Ending { CLOSE, TERMINATE, HANG_UP, EXCEPTION };

// Set once the process has let its writes go (the kit's exit drain has run): what follows (static objects,
// the leak check) is no part of the quit.
std::atomic<bool> quitDone{false};

// Ends the process with status 99 when it is still running at the deadline.
void failUnlessEndedBy(Clock::time_point deadline) {
    std::thread([deadline] {
        std::this_thread::sleep_until(deadline);
        if (quitDone) return;
        std::fputs("The quit did not end within its bound.\n", stderr);
        std::_Exit(99);
    }).detach();
}

// A game's store on a disk whose every sync takes 20 s: a save at the first frame; at the second, when
// second, another save of the same store (its first write still under way), then the ending. Exits with the
// run's status (an uncaught exception ends the process itself).
[[noreturn]] void playAndEnd(const fs::path& dir, Ending ending, bool second) {
    // Registered before the store writer's own exit drain, so it runs after it.
    std::atexit([] { quitDone = true; });
    kit::testing::setQuitWaitLimit(std::chrono::duration_cast<std::chrono::milliseconds>(QUIT_BOUND));
    kit::testing::setStoreSyncHook([](const fs::path&) { std::this_thread::sleep_for(20s); });
    const auto play = [&] {
        kit::testing::useSoftwareRendering();
        pxe::util::PxSave save(std::make_shared<pxe::util::PxFileStore>(dir));
        save.inBackground = true;
        if (!save.bind("pikon")) return 8;
        auto stage = kit::WindowStage::open(kit::WindowOptions{});
        int frames = 0;
        stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
            if (++frames > 600) stage->close(7);
            if (frames == 1) {
                save.data->set("try", 1);
                save.flush();
            }
            if (frames != 2) return;
            failUnlessEndedBy(Clock::now() + QUIT_BOUND + MARGIN);
            if (second) {
                save.data->set("try", 2);
                save.flush();
            }
            switch (ending) {
                case Ending::CLOSE:
                    kit::testing::pushQuit();
                    break;
                case Ending::TERMINATE:
                    ::kill(::getpid(), SIGTERM);
                    break;
                case Ending::HANG_UP:
                    ::kill(::getpid(), SIGHUP);
                    break;
                case Ending::EXCEPTION:
                    throw std::runtime_error("the level map is gone");
            }
        });
        return stage->run();
    };
    // The exception on a thread of its own, since the test framework catches whatever escapes here.
    if (ending == Ending::EXCEPTION) std::thread(play).join();
    std::exit(play());
}

TEST(PxSaveHungDiskTest, EveryEndingOnAHungDiskEndsWithinTheBoundNamingTheStoreNotSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        Ending ending;
        int status;
    };
    const Case cases[] = {{"close", Ending::CLOSE, 0},
                          {"sigterm", Ending::TERMINATE, 0},
                          {"sighup", Ending::HANG_UP, 0},
                          {"exception", Ending::EXCEPTION, 1}};
    for (const auto& c : cases) {
        for (const bool second : {false, true}) {
            const std::string name = std::string(c.name) + (second ? "-second-save" : "-idle");
            SCOPED_TRACE(name);
            // A fixed path: the death test's child runs this test again, as a process of its own.
            const fs::path dir = fs::path(PIKON_BINARY_DIR) / "test-data" / ("hung-disk-" + name);
            fs::remove_all(dir);
            fs::create_directories(dir);
            EXPECT_EXIT(playAndEnd(dir, c.ending, second), ::testing::ExitedWithCode(c.status),
                        "Not saved, the disk did not finish writing within 1 s: [^\n]*hung-disk-" + name +
                            "/pikon\\.sol \\(it keeps its previous content\\)\\.\n");
            EXPECT_FALSE(fs::exists(dir / "pikon.sol"));
            fs::remove_all(dir);
        }
    }
}

}  // namespace

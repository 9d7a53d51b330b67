// The SDL window stage, run with the offscreen video driver: real SDL key, window and controller events
// through its loop, in the kit's numbering, and the close request ending the run with status 0.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/KeyboardEvent.hpp"
#include "kit/Shape.hpp"
#include "kit/SharedObject.hpp"
#include "kit/Sprite.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/WindowStage.hpp"
#include "kit/detail/InputTranslation.hpp"
#include "kit/detail/MessageAfterExit.hpp"
#include "kit/detail/SdlTestEvents.hpp"
#include "tests/support/FileText.hpp"

namespace {

class WindowStageTest : public ::testing::Test {
protected:
    void SetUp() override { kit::testing::useSoftwareRendering(); }
};

// The picture the enlarging tests draw on: 16 x 12 game pixels at zoom 2, 10 px in, on a blue ground; the
// caller adds its shapes and ends the fill.
std::shared_ptr<kit::Sprite> groundScene() {
    auto root = std::make_shared<kit::Sprite>();
    root->setX(10);
    root->setScaleX(5);
    root->setScaleY(5);
    auto& g = root->graphics();
    g.beginFill(0x3366AA);
    g.drawRect(0, 0, 16, 12);
    return root;
}

TEST_F(WindowStageTest, TranslatesSdlEventsAndClosesOnQuit) {
    kit::WindowOptions options;
    options.width = 64;
    options.height = 48;
    auto stage = kit::WindowStage::open(options);
    ASSERT_NE(stage, nullptr);
    std::vector<std::string> seen;
    auto key = [&](kit::Event& e) {
        auto& k = static_cast<kit::KeyboardEvent&>(e);
        seen.push_back(e.type() + " " + std::to_string(k.keyCode) + "/" + std::to_string(k.charCode) +
                       (k.ctrlKey ? " ctrl" : ""));
    };
    stage->addEventListener(kit::KeyboardEvent::KEY_DOWN, key);
    stage->addEventListener(kit::KeyboardEvent::KEY_UP, key);
    stage->addEventListener(kit::Event::RESIZE, [&](kit::Event& e) {
        seen.push_back(e.type() + " " + std::to_string(stage->stageWidth()) + "x" +
                       std::to_string(stage->stageHeight()));
    });
    for (const char* t : {kit::Event::FOCUS_IN, kit::Event::FOCUS_OUT})
        stage->addEventListener(t, [&](kit::Event& e) { seen.push_back(e.type()); });
    int frames = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        if (++frames == 1) {
            // Queued after the start's focusIn, read before the next frame.
            kit::testing::pushKey("C", kit::detail::ModCtrl, true);
            kit::testing::pushKey("C", kit::detail::ModCtrl, false);
            kit::testing::pushKey("Up", 0, true);
            kit::testing::pushWindowSize(0, 0);
            kit::testing::pushWindowSize(100, 80);
            kit::testing::pushFocus(false);
            kit::testing::pushFocus(true);
            kit::testing::pushQuit();
        }
        if (frames > 120) stage->close(7);  // a loop that ignores the quit must not hang the suite
    });
    EXPECT_EQ(stage->run(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"focusIn", "keyDown 67/99 ctrl", "keyUp 67/99 ctrl",
                                              "keyDown 38/0", "resize 100x80", "focusOut", "focusIn"}));
    EXPECT_EQ(stage->framebuffer().width(), 64) << "the last frame was composited before the resize";
}

// An exception that escapes a listener is written with the stack it was thrown from, and the process
// exits with status 1.
TEST_F(WindowStageTest, AnUncaughtExceptionIsWrittenWithItsCallStack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // On a thread of its own, since the test framework catches whatever escapes this block.
            std::thread([] {
                kit::testing::useSoftwareRendering();
                auto stage = kit::WindowStage::open(kit::WindowOptions{});
                stage->addEventListener(kit::Event::ENTER_FRAME, [](kit::Event&) {
                    throw std::runtime_error("the level map is gone");
                });
                stage->run();
            }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Uncaught exception: the level map is gone\nCall stack:\n.*\\[0x[0-9a-f]+\\]");
}

// A file written in the background whose rename waits 100 ms, as a busy disk makes it: a run that ends right
// after handing it over keeps it only by waiting for it. The path is the build's own, since a death test's
// child runs the test again as a process of its own.
std::filesystem::path slowWrite(const char* name) {
    kit::testing::setStoreRenameHook([](const std::filesystem::path&, const std::filesystem::path&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    });
    return std::filesystem::path(PIKON_BINARY_DIR) / "test-data" / name;
}

// A closed terminal sends SIGHUP, which used to end the game at once (status 129), losing the write it had
// just handed over; it now ends the run as SIGTERM does: status 0, the write landed.
TEST_F(WindowStageTest, AHangUpEndsTheRunAsSigtermDoesKeepingAHandedWrite) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The end waits for the write as long as a busy machine's disk takes: its bound is not what is checked.
    kit::testing::setQuitWaitLimit(std::chrono::seconds(60));
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto file = slowWrite(signal == SIGHUP ? "hangup-write" : "terminate-write");
        std::filesystem::remove(file);
        EXPECT_EXIT(
            {
                kit::testing::useSoftwareRendering();
                auto stage = kit::WindowStage::open(kit::WindowOptions{});
                int frames = 0;
                stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
                    if (++frames == 1) {
                        kit::writeFileInBackground(file, "saved");
                        ::kill(::getpid(), signal);
                    }
                    if (frames > 120) stage->close(7);
                });
                const int status = stage->run();
                std::exit(status == 0 && testsupport::fileText(file) == "saved" ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
        kit::testing::setStoreRenameHook(nullptr);
    }
    kit::testing::setQuitWaitLimit(std::chrono::seconds(30));
}

// The child of waitInVforkThenTerminate, on this process's memory: it sends this process SIGTERM while this
// process waits for it, then stays until this process is gone (a minute at most, so that a process the bound
// misses ends the test late). Raw system calls only, no sanitizer's bookkeeping.
__attribute__((no_sanitize_address, no_sanitize_thread, no_sanitize_undefined)) int terminateParentThenWait(
    void* parent) {
    const pid_t waiting = *static_cast<const pid_t*>(parent);
    ::syscall(SYS_close_range, 3U, ~0U, 0U);  // the test framework's pipe, which would wait for the child
    ::syscall(SYS_kill, waiting, SIGTERM);
    static const timespec tenth{0, 100000000};
    for (int tenths = 0; tenths < 600 && ::syscall(SYS_getppid) == waiting; ++tenths)
        ::syscall(SYS_nanosleep, &tenth, nullptr);
    return 0;
}

// Stuck in vfork's wait, which only a fatal signal ends (as a stat on a network folder whose server has gone
// waits), until the child ends: a clone that shares the memory, as vfork's child does, with a stack of its
// own (sanitizers make vfork itself a fork).
void waitInVforkThenTerminate() {
    alignas(16) static char stack[256 * 1024];
    static pid_t parent = 0;
    parent = ::getpid();
    ::clone(terminateParentThenWait, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &parent);
}

// A signal's end keeps its bound whatever the main thread is stuck in: a file call on a disk whose sync does
// not answer for a minute (where the game's starter ignores SIGALRM too), or a wait in the kernel that no
// signal handler interrupts. The process dies of that signal a second past the bound, saying so, where it
// used to end only once the call came back; a store being written keeps its previous content.
TEST_F(WindowStageTest, ASignalEndsTheProcessPastTheBoundWhateverTheMainThreadIsStuckIn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* stuck;
        bool alarmIgnored;
        bool inVfork;
    } rows[] = {
        {"a file call", false, false},
        {"a file call, SIGALRM ignored by the starter", true, false},
        {"vfork's wait", false, true},
    };
    const auto dir = std::filesystem::path(PIKON_BINARY_DIR) / "test-data" / "stuck-quit";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stuck);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "pikon.sol") << "previous";
        EXPECT_EXIT(
            {
                if (row.alarmIgnored) std::signal(SIGALRM, SIG_IGN);
                kit::testing::setQuitWaitLimit(std::chrono::seconds(1));
                // The file's sync alone, in short sleeps: a process the bound misses still ends within a
                // minute.
                kit::testing::setStoreSyncHook([](const std::filesystem::path& synced) {
                    if (std::filesystem::is_directory(synced)) return;
                    for (int tenths = 0; tenths < 600; ++tenths)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                });
                kit::testing::useSoftwareRendering();
                auto stage = kit::WindowStage::open(kit::WindowOptions{});
                stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
                    if (row.inVfork) {
                        waitInVforkThenTerminate();
                        return;
                    }
                    ::kill(::getpid(), SIGTERM);
                    std::string error;
                    kit::writeFileAtomically(dir / "pikon.sol", "new", error);
                });
                std::exit(stage->run());
            },
            ::testing::KilledBySignal(SIGTERM),
            "(^|\n)Pikon: ended 2 s after SIGTERM with its quit unfinished; each store keeps its previous "
            "content or its new one, whole\\.\n");
        EXPECT_EQ(testsupport::fileText(dir / "pikon.sol"), "previous");
    }
    std::filesystem::remove_all(dir);
}

// Which of SIGTERM, SIGINT and SIGHUP the process pid holds back in its main thread, as its status in /proc
// shows it: their names, or nothing.
std::string endSignalsHeldBack(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line) && !line.starts_with("SigBlk:")) {
    }
    const unsigned long long mask = line.empty() ? 0 : std::stoull(line.substr(7), nullptr, 16);
    std::string held;
    for (const auto& [signal, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}})
        if (mask >> (signal - 1) & 1) held += std::string(held.empty() ? "" : " ") + name;
    return held;
}

// The game's threads hold the end signals back for the kit's own; a process the game starts holds none back:
// a fork's child, and the message box's process, which is to end on them while it waits for the game's end.
TEST_F(WindowStageTest, AProcessTheGameStartsHoldsNoEndSignalBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // As the game starts from a terminal: a script's background job would ignore SIGINT.
            for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
            kit::testing::useSoftwareRendering();
            auto stage = kit::WindowStage::open(kit::WindowOptions{});
            std::string said = "the game's thread: " + endSignalsHeldBack(::getpid());
            const pid_t child = ::fork();
            if (child == 0) {
                sigset_t held;
                ::pthread_sigmask(SIG_BLOCK, nullptr, &held);
                ::_exit(sigismember(&held, SIGTERM) || sigismember(&held, SIGINT) ||
                        sigismember(&held, SIGHUP));
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            said += "; a fork's child: " + std::string(status == 0 ? "" : "some");
            kit::detail::MessageAfterExit::show("Pikon", "a box");
            std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
            pid_t box = 0;
            children >> box;
            said += "; the box's process: " + (box > 0 ? endSignalsHeldBack(box) : "none started");
            kit::detail::MessageAfterExit::dropForSignal();
            std::fprintf(stderr, "%s.\n", said.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^the game's thread: SIGTERM SIGINT SIGHUP; a fork's child: ; the box's process: \\.\n$");
}

// An exception that escapes ends the process at once, but not before a write handed over just before it has
// landed (the end used to skip it: the file stayed as it was).
TEST_F(WindowStageTest, AnUncaughtExceptionLetsAHandedWriteLandFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto file = slowWrite("uncaught-write");
    std::filesystem::remove(file);
    EXPECT_EXIT(
        {
            std::thread([&file] {
                kit::testing::useSoftwareRendering();
                auto stage = kit::WindowStage::open(kit::WindowOptions{});
                stage->addEventListener(kit::Event::ENTER_FRAME, [&file](kit::Event&) {
                    kit::writeFileInBackground(file, "saved");
                    throw std::runtime_error("the level map is gone");
                });
                stage->run();
            }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "Uncaught exception: the level map is gone");
    kit::testing::setStoreRenameHook(nullptr);
    EXPECT_EQ(testsupport::fileText(file), "saved");
}

// A disk whose every sync takes a while, seen from the writer's thread: whether the window was still shown a
// second into a sync, when the run that handed the write over and closed at once is long into its end.
struct SlowSyncs {
    static inline std::atomic<int> milliseconds{0};
    static inline std::atomic<bool> shownDuringSync{false};
    static void sync(const std::filesystem::path&) {
        const int first = std::min(milliseconds.load(), 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(first));
        if (kit::testing::windowShown()) shownDuringSync = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds.load() - first));
    }
};

// A write that takes 7 s (two syncs of 3.5 s, a slow USB stick) used to be dropped after 3 s, the window left
// up meanwhile. The window is hidden first, the write lands, and when the disk does not finish within the
// bound what was not saved is left in a message box, a file a line, as well as said on the console.
TEST_F(WindowStageTest, AQuitHidesTheWindowWaitsForASlowDiskAndShowsWhatItCouldNotSave) {
    std::vector<std::string> messages;
    kit::testing::captureMessages(&messages);
    kit::testing::setStoreSyncHook(SlowSyncs::sync);
    const auto file = std::filesystem::path(PIKON_BINARY_DIR) / "test-data" / "slow-quit";
    struct Case {
        int syncMilliseconds;
        std::chrono::milliseconds bound;  // 0: the game's own
        bool saved;
    };
    for (const Case c : {Case{3500, {}, true}, Case{1500, std::chrono::milliseconds(300), false}}) {
        SCOPED_TRACE(c.syncMilliseconds);
        std::filesystem::remove(file);
        messages.clear();
        SlowSyncs::milliseconds = c.syncMilliseconds;
        SlowSyncs::shownDuringSync = false;
        if (c.bound.count()) kit::testing::setQuitWaitLimit(c.bound);
        ::testing::internal::CaptureStderr();
        {
            auto stage = kit::WindowStage::open(kit::WindowOptions{});
            stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
                kit::writeFileInBackground(file, "saved");
                stage->close(0);
            });
            EXPECT_EQ(stage->run(), 0);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(SlowSyncs::shownDuringSync) << "the window was up while the quit waited";
        EXPECT_EQ(std::filesystem::exists(file), c.saved);
        if (c.saved) {
            EXPECT_EQ(said, "");
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages,
                      (std::vector<std::string>{
                          "Pikon: Pikon has ended: the disk did not finish writing within 0.3 s.\n\n"
                          "Not saved (it keeps its previous content):\n" +
                          file.string()}));
            EXPECT_EQ(said, "Not saved, the disk did not finish writing within 0.3 s: " + file.string() +
                                " (it keeps its previous content).\n");
        }
        kit::waitForWrites();
        kit::testing::setQuitWaitLimit(std::chrono::seconds(30));
    }
    kit::testing::setStoreSyncHook(nullptr);
    kit::testing::captureMessages(nullptr);
}

// A quit while the disk has yet to confirm a write that already bears its name (the folder's sync hangs):
// that store is said to be saved, not lost, and no temporary file is left, the backup's included.
TEST_F(WindowStageTest, AQuitDuringTheFoldersSyncSaysTheStoreIsSavedAndLeavesNoTemporary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static std::atomic<bool> folderSync{false};
    for (const bool uncaught : {false, true}) {
        SCOPED_TRACE(uncaught ? "uncaught exception" : "close");
        const auto dir = std::filesystem::path(PIKON_BINARY_DIR) / "test-data" /
                         (uncaught ? "unconfirmed-uncaught" : "unconfirmed-close");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "pikon.sol") << "previous";
        EXPECT_EXIT(
            {
                kit::testing::setQuitWaitLimit(std::chrono::milliseconds(500));
                kit::testing::setStoreSyncHook([](const std::filesystem::path& synced) {
                    if (!std::filesystem::is_directory(synced)) return;
                    folderSync = true;
                    std::this_thread::sleep_for(std::chrono::seconds(20));
                });
                const auto play = [&] {
                    kit::testing::useSoftwareRendering();
                    auto stage = kit::WindowStage::open(kit::WindowOptions{});
                    int frames = 0;
                    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
                        if (++frames == 1)
                            kit::writeFileInBackground(dir / "pikon.sol", "new", nullptr,
                                                       dir / "pikon.bak.sol");
                        if (!folderSync) return;
                        if (uncaught) throw std::runtime_error("the level map is gone");
                        stage->close(0);
                    });
                    return stage->run();
                };
                // The exception on a thread of its own, since the test framework catches what escapes here.
                if (uncaught) std::thread(play).join();
                std::exit(play());
            },
            ::testing::ExitedWithCode(uncaught ? 1 : 0),
            "(^|\n)The disk did not finish writing within 0\\.5 s\\. Saved, though the disk has not "
            "confirmed it "
            "yet: [^\n]*/pikon\\.sol\\.\n");
        EXPECT_EQ(testsupport::fileText(dir / "pikon.sol"), "new");
        EXPECT_EQ(testsupport::fileText(dir / "pikon.bak.sol"), "previous");
        EXPECT_EQ(kit::listFolder(dir), (std::vector<std::string>{"pikon.bak.sol", "pikon.sol"}));
    }
}

// Each frame reaches the window, at the window's size after a resize; where the display list does not
// reach, the background shows.
TEST_F(WindowStageTest, ShowsEachFrameAtTheWindowsSize) {
    kit::WindowOptions options;
    options.width = 64;
    options.height = 48;
    options.background = 0x102030;
    auto stage = kit::WindowStage::open(options);
    ASSERT_NE(stage, nullptr);
    auto box = std::make_shared<kit::Shape>();
    box->graphics().beginFill(0xFF0000);
    box->graphics().drawRect(0, 0, 16, 8);
    box->graphics().endFill();
    stage->addChild(box);
    std::vector<kit::testing::WindowShot> shots;
    int frames = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        ++frames;
        if (frames == 2 || frames == 4) shots.push_back(kit::testing::shootWindow());  // frames 1 and 3 shown
        if (frames == 2) {
            box->setX(40);
            stage->resize(100, 80);
        }
        if (frames == 4) stage->close(0);
    });
    EXPECT_EQ(stage->run(), 0);
    ASSERT_EQ(shots.size(), 2u);
    struct Case {
        int shot, width, height;
        int x, y;
        std::uint32_t rgb;
    };
    const Case cases[] = {{0, 64, 48, 0, 0, 0xFF0000},   {0, 64, 48, 15, 7, 0xFF0000},
                          {0, 64, 48, 16, 7, 0x102030},  {0, 64, 48, 63, 47, 0x102030},
                          {1, 100, 80, 0, 0, 0x102030},  {1, 100, 80, 40, 0, 0xFF0000},
                          {1, 100, 80, 99, 79, 0x102030}};
    for (const auto& c : cases) {
        const auto& shot = shots[static_cast<std::size_t>(c.shot)];
        ASSERT_EQ(shot.width, c.width);
        ASSERT_EQ(shot.height, c.height);
        EXPECT_EQ(shot.at(c.x, c.y), c.rgb) << "shot " << c.shot << " at " << c.x << ", " << c.y;
    }
}

// The window writes an enlarged picture straight to its surface: what it shows (and its framebuffer) is what
// the headless stage's framebuffer holds for the same display list and picture.
TEST_F(WindowStageTest, ShowsAnEnlargedPictureAsTheHeadlessStageComposesIt) {
    const kit::StagePicture view{10, 0, 80, 60, 32, 24};  // 16 x 12 game pixels at zoom 2, enlarged 2.5 times
    const auto scene = [] {
        auto root = groundScene();
        auto& g = root->graphics();
        g.beginFill(0xFF0000);
        g.drawRect(1, 1, 3, 2);
        g.beginFill(0x00FF00);
        g.drawRect(9.5, 5, 2, 3.5);
        g.endFill();
        return root;
    };
    std::vector<std::uint32_t> expected;
    {
        auto headless = kit::HeadlessStage::create(100, 60);
        headless->setColor(0x102030);
        headless->addChild(scene());
        headless->setPicture(view);
        const kit::BitmapData& fb = headless->framebuffer();
        for (int i = 0; i < 100 * 60; ++i) expected.push_back(fb.data()[i] & 0xFFFFFF);
    }
    kit::WindowOptions options;
    options.width = 100;
    options.height = 60;
    options.background = 0x102030;
    auto stage = kit::WindowStage::open(options);
    ASSERT_NE(stage, nullptr);
    stage->addChild(scene());
    stage->setPicture(view);
    kit::testing::WindowShot shot;
    int frames = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        if (++frames < 2) return;
        shot = kit::testing::shootWindow();  // frame 1 as shown
        stage->close(0);
    });
    EXPECT_EQ(stage->run(), 0);
    ASSERT_EQ(shot.width, 100);
    ASSERT_EQ(shot.height, 60);
    EXPECT_EQ(shot.rgb, expected);
    const kit::BitmapData& fb = stage->framebuffer();
    ASSERT_EQ(fb.width(), 100);
    for (int i = 0; i < 100 * 60; ++i) ASSERT_EQ(fb.data()[i] & 0xFFFFFF, expected[std::size_t(i)]) << i;
    EXPECT_EQ(shot.at(5, 30), 0x102030u) << "the bar left of the game";
    EXPECT_EQ(shot.at(10, 0), 0x3366AAu);
    EXPECT_EQ(shot.at(15, 5), 0xFF0000u) << "game pixel (1, 1)";
}

// From one frame to the next the window writes only what changed in the picture: frame after frame (a box
// that moves, stays, changes colour, the window resized and back, a new picture placement) it shows what the
// headless stage composes for the same display list, picture and window size.
TEST_F(WindowStageTest, ShowsEachChangeOfAnEnlargedPicture) {
    struct Frame {
        double boxX;
        std::uint32_t boxColor;
        int resizeTo;  // a window width asked for in this frame (the height keeps the same ratio), or 0
        kit::StagePicture view;
    };
    const kit::StagePicture wide{10, 0, 80, 60, 32, 24}, other{0, 0, 100, 60, 50, 30};
    const Frame frames[] = {{1, 0xFF0000, 0, wide},   {2, 0xFF0000, 0, wide},   {2, 0xFF0000, 0, wide},
                            {2, 0x00FF00, 120, wide}, {3, 0x00FF00, 0, wide},   {3, 0x00FF00, 0, wide},
                            {4, 0x00FF00, 100, wide}, {4, 0x00FF00, 0, wide},   {5, 0x00FF00, 0, wide},
                            {5, 0x00FF00, 0, other},  {7.5, 0x00FF00, 0, other}};
    const auto scene = [](const Frame& f) {
        auto root = groundScene();
        auto& g = root->graphics();
        g.beginFill(f.boxColor);
        g.drawRect(f.boxX, 1, 3, 2);
        g.endFill();
        return root;
    };
    kit::WindowOptions options;
    options.width = 100;
    options.height = 60;
    options.background = 0x102030;
    auto stage = kit::WindowStage::open(options);
    ASSERT_NE(stage, nullptr);
    std::vector<kit::testing::WindowShot> shots;
    std::size_t next = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        if (next > 0) shots.push_back(kit::testing::shootWindow());  // the frame before, as shown
        if (next == std::size(frames)) {
            stage->close(0);
            return;
        }
        const Frame& f = frames[next++];
        stage->removeChildren();
        stage->addChild(scene(f));
        stage->setPicture(f.view);
        if (f.resizeTo) stage->resize(f.resizeTo, f.resizeTo * 3 / 5);
    });
    EXPECT_EQ(stage->run(), 0);
    ASSERT_EQ(shots.size(), std::size(frames));
    bool resized = false;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const auto& shot = shots[i];
        resized |= shot.width == 120;
        auto headless = kit::HeadlessStage::create(shot.width, shot.height);
        headless->setColor(0x102030);
        headless->addChild(scene(frames[i]));
        headless->setPicture(frames[i].view);
        const kit::BitmapData& fb = headless->framebuffer();
        ASSERT_EQ(shot.rgb.size(), std::size_t(fb.width()) * std::size_t(fb.height())) << "frame " << i;
        int wrong = 0, first = -1;
        for (std::size_t p = 0; p < shot.rgb.size(); ++p)
            if (shot.rgb[p] != (fb.data()[p] & 0xFFFFFF) && wrong++ == 0) first = int(p);
        EXPECT_EQ(wrong, 0) << "frame " << i << " at " << shot.width << " x " << shot.height << ", first at "
                            << first % shot.width << ", " << first / shot.width;
    }
    EXPECT_TRUE(resized) << "the window never took the bigger size";
    EXPECT_EQ(shots.back().width, 100);
}

TEST_F(WindowStageTest, ReportsControllersInTheirModelsNumbering) {
    struct Case {
        int vendor, product;
        int model;
        int rawA;
        int rawDpadUp;
        int triggerAxis;
    };
    const Case cases[] = {{0x054c, 0x05c4, kit::JoystickEvent::MODEL_PS4, 1, 18, 3},
                          {0x045e, 0x028e, kit::JoystickEvent::MODEL_XINPUT, 0, 11, 2}};
    for (const auto& c : cases) {
        auto stage = kit::WindowStage::open(kit::WindowOptions{});
        ASSERT_NE(stage, nullptr);
        std::vector<std::string> seen;
        int handle = -1;
        int device = -1;
        const std::vector<std::string> wanted = {"button " + std::to_string(c.rawA),
                                                 "button " + std::to_string(c.rawDpadUp),
                                                 "axis " + std::to_string(c.triggerAxis) + " = 1 of 6"};
        // Unplugs the pad once every expected input has arrived.
        auto detachWhenDone = [&] {
            for (const auto& w : wanted)
                if (std::find(seen.begin(), seen.end(), w) == seen.end()) return;
            kit::testing::detachVirtualController(handle);
        };
        stage->addEventListener(kit::JoystickEvent::DEVICE_ADDED, [&](kit::Event& e) {
            auto& j = static_cast<kit::JoystickEvent&>(e);
            device = j.device;
            seen.push_back("added model " + std::to_string(int(j.x)));
            kit::testing::setVirtualButton(handle, "a", true);
            kit::testing::setVirtualButton(handle, "dpup", true);
            kit::testing::setVirtualAxis(handle, "lefttrigger", 32767);
        });
        stage->addEventListener(kit::JoystickEvent::BUTTON_DOWN, [&](kit::Event& e) {
            seen.push_back("button " + std::to_string(static_cast<kit::JoystickEvent&>(e).id));
            detachWhenDone();
        });
        stage->addEventListener(kit::JoystickEvent::AXIS_MOVE, [&](kit::Event& e) {
            auto& j = static_cast<kit::JoystickEvent&>(e);
            seen.push_back("axis " + std::to_string(j.id) + " = " +
                           std::to_string(int(j.axis.at(static_cast<std::size_t>(j.id)))) + " of " +
                           std::to_string(j.axis.size()));
            detachWhenDone();
        });
        stage->addEventListener(kit::JoystickEvent::DEVICE_REMOVED, [&](kit::Event& e) {
            seen.push_back("removed " + std::to_string(static_cast<kit::JoystickEvent&>(e).device));
            stage->close(0);
        });
        int frames = 0;
        stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
            if (++frames > 120) stage->close(7);
        });
        handle = kit::testing::attachVirtualController(c.vendor, c.product);
        ASSERT_GE(handle, 0);
        stage->run();
        ASSERT_GE(seen.size(), 5u) << "vendor " << c.vendor;
        EXPECT_EQ(seen.front(), "added model " + std::to_string(c.model));
        EXPECT_EQ(seen.back(), "removed 0");
        for (const std::string& want : wanted)
            EXPECT_NE(std::find(seen.begin(), seen.end(), want), seen.end())
                << want << ", vendor " << c.vendor;
        EXPECT_EQ(device, 0) << "the first pad is device 0, and 0 again after a removal";
    }
}

}  // namespace

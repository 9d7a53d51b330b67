// The snapshot heap under the kit's drawing: the raster keeps scratch tables per thread, which no image
// carries, so a restore must never give their memory back to the game; its fault handler while it tracks
// written pages, which must let every fault that is not its own end the process as it would, and must let
// every first write run, two threads' on one page too; the statics, tracked page by page as the region
// is; and, under the address sanitizer, the marks that make a read past a block or of a freed one a report,
// which a restore puts back as its image had them.
#include <gtest/gtest.h>
#include <poll.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/geom/Matrix.hpp"
#include "tools/replay/SnapshotHeap.hpp"

namespace {

namespace heap = replay::heap;

TEST(SnapshotHeapScratch, ARestoreLeavesTheRastersScratchOutOfTheGamesBlocks) {
    // Wider than anything the game or an earlier case draws, so that the raster's column table grows here,
    // inside a scope, to a size the region serves (8000 entries, 32000 bytes).
    constexpr int WIDE = 8000;
    const kit::BitmapData source(2, 1, false, 0xFF102030);
    kit::BitmapData target(WIDE, 1, false, 0xFF000000);
    const kit::Matrix stretch(WIDE / 2.0, 0, 0, 1, 0, 0);
    {
        heap::Scope scope;
        (void)std::make_unique<int>(0);  // the region exists before the image
    }
    const heap::Image before = heap::save();
    {
        heap::Scope scope;
        target.draw(source, &stretch);
    }
    // Every block made since the image is free again. Blocks of the table's size take the free ones, and
    // then one from the region's unused end, where the table's would lie were it in the region.
    heap::restore(before);
    std::vector<std::vector<std::int32_t>> blocks;
    blocks.reserve(4096);
    {
        heap::Scope scope;
        const auto used = heap::used();
        while (heap::used() == used && blocks.size() < blocks.capacity()) blocks.emplace_back(WIDE, 7);
    }
    ASSERT_GT(heap::used(), before.region.size()) << "no block came from the region's end";

    target.draw(source, &stretch);
    EXPECT_EQ(target.getPixel32(WIDE - 1, 0), 0xFF102030u);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(std::count(blocks[i].begin(), blocks[i].end(), 7), WIDE) << "block " << i << " drawn over";
}

// How a child process ended: its wait status and what it wrote on stderr; timedOut when it was still
// running at the limit (and was then killed).
struct Ended {
    int status = 0;
    std::string errors;
    bool timedOut = false;
};

Ended inChild(void (*body)(), std::chrono::seconds limit) {
    int errors[2];
    if (::pipe(errors) != 0) return {0, "no pipe", true};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        body();
        ::_exit(0);
    }
    ::close(errors[1]);
    Ended ended;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{errors[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            ended.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
        if (n <= 0) break;
        ended.errors.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(errors[0]);
    ::waitpid(child, &ended.status, 0);
    return ended;
}

// A block of the region made before the image, so that the tracking has not marked its page.
int* trackedBlock() {
    int* block;
    {
        heap::Scope scope;
        block = new int[1024]();
    }
    heap::track(std::make_shared<const heap::Image>(heap::save()));
    return block;
}

void jumpIntoTheRegion() {
    // No page of the region may run: the jump faults, and goes on faulting once the page is open for writes.
    reinterpret_cast<void (*)()>(trackedBlock())();
}

// Far deeper than any stack; volatile, so that the compiler cannot see the recursion end nowhere.
volatile long g_depthLimit = LONG_MAX;

int deeper(long n) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(n);
    if (n == g_depthLimit) return frame[0];
    return deeper(n + 1) + frame[0];
}

void overflowTheStack() {
    trackedBlock()[0] = 1;  // a write the tracking takes, and then a fault it must not
    deeper(0);
}

// A fault the tracking does not own ends the process with SIGSEGV, or under the address sanitizer with its
// report: a jump into the region (which looped for ever on its protected page) and a stack overflow (which,
// the handler not running on an alternate stack, died without a report).
TEST(SnapshotHeapFaults, AFaultThatIsNotAFirstWriteEndsTheProcess) {
    const struct {
        const char* what;
        void (*body)();
        const char* report;
    } rows[] = {
        {"a jump into the region", jumpIntoTheRegion, "AddressSanitizer: SEGV"},
        {"a stack overflow", overflowTheStack, "AddressSanitizer: stack-overflow"},
    };
    for (const auto& row : rows) {
        const Ended ended = inChild(row.body, std::chrono::seconds(30));
        ASSERT_FALSE(ended.timedOut) << row.what << " hangs";
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_NE(ended.errors.find(row.report), std::string::npos) << row.what << ": " << ended.errors;
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) != 0) << row.what;
#else
        (void)row.report;
        EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGSEGV) << row.what;
#endif
    }
}

// A SIGSEGV handler of the program's own, there before the tracking's: it notes that it ran.
volatile sig_atomic_t g_caught = 0;
void catchSentFaults() {
    struct sigaction before {};
    before.sa_handler = [](int) { g_caught = 1; };
    sigemptyset(&before.sa_mask);
    ::sigaction(SIGSEGV, &before, nullptr);
}

// Faults the tracking owns leave errno as the interrupted code had it, and a signal sent by a process goes to
// the handler that was there before.
TEST(SnapshotHeapFaults, AFirstWriteKeepsErrnoAndASentSignalReachesTheHandlerBefore) {
    const Ended ended = inChild(
        [] {
            catchSentFaults();
            int* block = trackedBlock();
            errno = 1234;
            block[0] = 7;  // faults once, and is marked
            if (errno != 1234 || block[0] != 7) ::_exit(3);
            ::kill(::getpid(), SIGSEGV);
            ::_exit(g_caught ? 0 : 4);
        },
        std::chrono::seconds(30));
    ASSERT_FALSE(ended.timedOut);
    ASSERT_TRUE(WIFEXITED(ended.status)) << ended.errors;
    EXPECT_EQ(WEXITSTATUS(ended.status), 0) << "3: errno or the write lost, 4: the signal not passed on";
}

// Statics the game writes, on pages of their own (the statics are tracked page by page).
alignas(4096) volatile int g_written[2048];
alignas(4096) volatile int g_untouched[1024] = {5};

// While the tracking runs, a static written since track is put back by a restore of the base and by one of
// an image saved after the write, and one never written stays as it was; also once a fault passed on to
// another handler has left the statics untracked (that handler may write them unmarked).
TEST(SnapshotHeapStatics, ARestoreBringsBackTheStaticsWrittenSinceTrack) {
    const Ended ended = inChild(
        [] {
            catchSentFaults();
            for (const bool loosened : {false, true}) {
                g_written[0] = 1;
                g_written[1024] = 1;
                {
                    heap::Scope scope;
                    (void)std::make_unique<int>(0);
                }
                const auto base = std::make_shared<const heap::Image>(heap::save());
                heap::track(base);
                g_written[0] = 2;  // a first write: faults once, and is marked
                if (loosened) ::kill(::getpid(), SIGSEGV);
                const heap::Image two = heap::save(base);
                g_written[0] = 3;
                g_written[1024] = 3;
                heap::restore(*base);
                if (g_written[0] != 1 || g_written[1024] != 1 || g_untouched[0] != 5) ::_exit(3);
                heap::restore(two);
                if (g_written[0] != 2 || g_written[1024] != 1) ::_exit(4);
                heap::track(nullptr);
            }
            ::_exit(g_caught ? 0 : 5);
        },
        std::chrono::seconds(30));
    ASSERT_FALSE(ended.timedOut);
    ASSERT_TRUE(WIFEXITED(ended.status)) << ended.errors;
    EXPECT_EQ(WEXITSTATUS(ended.status), 0)
        << "3: a restore of the base, 4: of the later image; 5: the signal not passed on";
}

// Two threads write to each page of the region at once, round after round (the tracking begun anew before
// each round): where one thread's write faults before the other's handler opens the page, and its own
// handler runs only after that handler marked it, the write must run again, not end the process. The second
// thread's write lags the first's by a spin that grows page by page, so that some lags fall in that window
// whatever the machine's speed.
void writeFromTwoThreads() {
    constexpr std::size_t PAGES = 512;
    constexpr int ROUNDS = 16;
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::byte* block;
    {
        heap::Scope scope;
        block = new std::byte[PAGES * pageSize]();
    }
    const auto base = std::make_shared<const heap::Image>(heap::save());
    // Both threads spin there a while, so that they leave it within a fraction of a microsecond, and then
    // sleep, so that a busy machine does not spend its time slices on the spin. Not on the atomic's own wait:
    // the library waits on a futex in a table among the statics, shared between processes, which the kernel
    // refuses (EFAULT) while the tracking has that page read-only.
    std::atomic<std::uint64_t> arrived{0};
    const auto together = [&](std::uint64_t& phase) {
        const auto all = 2 * ++phase;
        if (arrived.fetch_add(1) + 1 == all) return;
        for (int spin = 0; spin < 4096 && arrived.load() < all; ++spin) {
        }
        while (arrived.load() < all) std::this_thread::sleep_for(std::chrono::microseconds(20));
    };
    // Each thread writes its own byte of every page: thread 0 the first, thread 1 the second.
    const auto writer = [&](std::size_t which) {
        std::uint64_t phase = 0;
        for (int round = 1; round <= ROUNDS; ++round) {
            together(phase);
            if (which == 0) heap::track(base);
            together(phase);
            for (std::size_t page = 0; page < PAGES; ++page) {
                together(phase);
                volatile std::size_t spin = 0;
                while (spin < which * (page % 64) * 64) spin = spin + 1;
                *reinterpret_cast<volatile std::byte*>(block + page * pageSize + which) = std::byte(round);
            }
        }
    };
    std::thread second(writer, 1);
    writer(0);
    second.join();
    for (std::size_t page = 0; page < PAGES; ++page)
        for (std::size_t which = 0; which < 2; ++which)
            if (block[page * pageSize + which] != std::byte(ROUNDS)) ::_exit(3);
    // Every page both wrote is marked: putting the base back clears them all.
    heap::restore(*base);
    for (std::size_t page = 0; page < PAGES; ++page)
        if (block[page * pageSize] != std::byte{0} || block[page * pageSize + 1] != std::byte{0}) ::_exit(4);
}

TEST(SnapshotHeapFaults, AFirstWriteFromTwoThreadsAtOnceRuns) {
    const Ended ended = inChild(writeFromTwoThreads, std::chrono::seconds(30));
    ASSERT_FALSE(ended.timedOut);
    ASSERT_TRUE(WIFEXITED(ended.status))
        << "ended by signal " << WTERMSIG(ended.status) << ": " << ended.errors;
    EXPECT_EQ(WEXITSTATUS(ended.status), 0)
        << "3: a write lost, 4: a written page not marked; " << ended.errors;
}

#if defined(__SANITIZE_ADDRESS__)
volatile char g_read;

// A block of n bytes made inside a Scope, and its byte `at` read there (n and beyond: past the block).
void readAt(std::size_t n, std::size_t at) {
    heap::Scope scope;
    const auto* block = new char[n]();
    g_read = static_cast<const volatile char*>(block)[at];
    delete[] block;
}

void readFreed() {
    heap::Scope scope;
    auto* block = new char[64]();
    delete[] block;
    g_read = *static_cast<volatile char*>(block);
}

// A size the compiler cannot see, so that the undefined behaviour sanitizer's check of an object's size
// does not stop a write past it before the address sanitizer sees it.
volatile std::size_t g_hundred = 100;

void writePast() {
    heap::Scope scope;
    const std::size_t n = g_hundred;
    auto* block = new char[n]();
    static_cast<volatile char*>(block)[n] = 1;
    delete[] block;
}

// Inside a Scope the address sanitizer reports what it reports in the system heap: a read one past a block
// (into the rest of its size class, or into the next block's header when the size fills its class) or a
// write there, and a read of a block freed and not given out again. A read inside the block is no report.
TEST(SnapshotHeapMarks, AReadPastABlockOrOfAFreedOneIsReported) {
    const struct {
        const char* what;
        void (*body)();
        bool reported;
    } rows[] = {
        {"a read of the last byte of a 20-byte block", [] { readAt(20, 19); }, false},
        {"a read one past a 20-byte block", [] { readAt(20, 20); }, true},
        {"a read one past a 32-byte block", [] { readAt(32, 32); }, true},
        {"a read one past a 4096-byte block", [] { readAt(4096, 4096); }, true},
        {"a write one past a 100-byte block", writePast, true},
        {"a read of a freed block", readFreed, true},
    };
    for (const auto& row : rows) {
        const Ended ended = inChild(row.body, std::chrono::seconds(30));
        ASSERT_FALSE(ended.timedOut) << row.what << " hangs";
        EXPECT_EQ(ended.errors.find("AddressSanitizer: use-after-poison") != std::string::npos, row.reported)
            << row.what << ": " << ended.errors;
        EXPECT_EQ(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0, !row.reported) << row.what;
    }
}

// How the image to restore is taken: whole, or against a base that is tracked or not.
struct MarksCase {
    const char* what;
    bool whole;
    bool tracked;
};
MarksCase g_marksCase;

bool addressable(char* block, std::size_t n) {
    return __asan_region_is_poisoned(block, n) == nullptr;
}

bool unaddressable(const char* at) {
    return __asan_address_is_poisoned(at) != 0;
}

// An image holds a 40-byte block `kept`, a block of four pages `big`, a freed block and a 24-byte block
// `fresh` made after the base; after it `kept`, `big` and `fresh` are freed (the pages past big's first
// marked but never written), the freed one is given out again and a new block made at the region's top. The
// restore brings the image's marks back with its bytes: `kept`, `big` and `fresh` whole, not a byte past
// them, nor the freed block nor the new one; and the freed block is given out again from there.
void restoreMarks() {
    constexpr std::size_t BIG = 16384;
    char *kept, *big, *freed;
    {
        heap::Scope scope;
        kept = new char[40]();
        big = new char[BIG];
        freed = new char[40]();
        delete[] freed;
    }
    const auto base = std::make_shared<const heap::Image>(heap::save());
    if (g_marksCase.tracked) heap::track(base);
    char* fresh;
    {
        heap::Scope scope;
        fresh = new char[24]();
    }
    const heap::Image image = g_marksCase.whole ? heap::save() : heap::save(base);
    char *again, *top;
    {
        heap::Scope scope;
        again = new char[40];
        delete[] kept;
        top = new char[5000];
        delete[] fresh;
        delete[] big;
    }
    if (again != freed || !addressable(again, 40) || !unaddressable(kept) || !unaddressable(big + BIG - 1) ||
        !addressable(top, 5000))
        ::_exit(4);
    heap::restore(image);
    if (!addressable(kept, 40) || !unaddressable(kept + 40) || !unaddressable(kept - 1) ||
        !addressable(big, BIG) || !addressable(fresh, 24) || !unaddressable(fresh + 24) ||
        !unaddressable(freed) || !unaddressable(freed + 39) || !unaddressable(top))
        ::_exit(3);
    {
        heap::Scope scope;
        auto* next = new char[40]();
        if (next != freed || !addressable(next, 40) || !unaddressable(next + 40)) ::_exit(5);
    }
    ::_exit(0);
}

TEST(SnapshotHeapMarks, ARestoreBringsBackTheMarksOfItsImage) {
    const MarksCase rows[] = {
        {"a whole image", true, false},
        {"an image against the tracked base", false, true},
        {"an image against a base not tracked", false, false},
    };
    for (const auto& row : rows) {
        g_marksCase = row;
        const Ended ended = inChild(restoreMarks, std::chrono::seconds(30));
        ASSERT_FALSE(ended.timedOut) << row.what;
        ASSERT_TRUE(WIFEXITED(ended.status)) << row.what << ": " << ended.errors;
        EXPECT_EQ(WEXITSTATUS(ended.status), 0)
            << row.what
            << " (3: a mark not restored, 4: not set, 5: wrong after the restore): " << ended.errors;
    }
}
#endif

}  // namespace

// SnapshotHeap: the region, its size-class allocator, and the program's allocation functions that use it.
#include "tools/replay/SnapshotHeap.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

// The address sanitizer, as GCC and clang announce it.
#if defined(__SANITIZE_ADDRESS__)
#define SNAPSHOT_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNAPSHOT_HEAP_ASAN 1
#endif
#endif

#if defined(SNAPSHOT_HEAP_ASAN)
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#define NOT_CHECKED __attribute__((no_sanitize("address")))
#else
#define NOT_CHECKED
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

// The program's initialised and zeroed static data, from the linker.
extern "C" char __data_start[];
extern "C" char _end[];

namespace replay::heap {

namespace {

constexpr std::size_t RESERVED = std::size_t{4} << 30;
// A game's big vectors (an engine pool that grew over a long level) live in the region too: a block the
// region did not hold would keep its later contents through a restore.
constexpr std::size_t LARGEST = std::size_t{64} << 20;
constexpr std::size_t HEADER = 16;  // keeps the payload 16-byte aligned, as operator new must
constexpr std::uint32_t MAGIC = 0x5AFEB10C;
// 16-byte steps up to 1 KiB, then powers of two up to LARGEST.
constexpr int SMALL_CLASSES = 64;
constexpr int largeClasses() {
    int count = 0;
    for (std::size_t size = 2048; size <= LARGEST; size *= 2) ++count;
    return count;
}
constexpr int CLASSES = SMALL_CLASSES + largeClasses() + 1;

struct FreeBlock {
    FreeBlock* next;
};

// Lives at the region's start, so that an image carries the allocator's state with the blocks.
struct Control {
    std::size_t top = 0;  // bytes of the region handed out so far, this header included
    FreeBlock* free[CLASSES] = {};
};

struct BlockHeader {
    std::uint32_t magic;
    std::uint32_t sizeClass;
    std::uint64_t unused;
};
static_assert(sizeof(BlockHeader) == HEADER);

std::byte* g_region = nullptr;

// The system blocks freed inside a Scope, kept for the images that may name them and freed at exit. The list
// lives in the system heap, made before any image, so that no restore takes an entry back.
struct Kept {
    void** items = nullptr;
    std::size_t count = 0, capacity = 0;
};
Kept* g_kept = nullptr;

// The pages of the region written since track: in the system heap, made with the region (before any image),
// so that a restore leaves it as it is.
struct Tracking {
    const Image* base = nullptr;
    std::shared_ptr<const Image> keep;
    std::size_t page = 4096;
    std::uint8_t* written = nullptr;  // one byte per page of the region
    std::uint32_t* pages = nullptr;   // the written pages, in the order of their first writes
    std::size_t count = 0;
    // The statics' whole pages, tracked as the region's are: an image of the statics then compares and copies
    // the pages written since track alone (and the partial pages at either end, which share their page with
    // the sections around them, every time). Under the sanitizers the statics are tens of megabytes that the
    // game never writes. Loose once a fault was passed on to a handler that may write them unmarked: saves
    // and restores cover all the statics again until the next track.
    std::byte* staticsBegin = nullptr;  // the first whole page
    std::size_t staticsPageCount = 0;
    std::uint8_t* staticsWritten = nullptr;  // one byte per whole page
    std::uint32_t* staticsPages = nullptr;   // the written ones, in the order of their first writes
    std::size_t staticsCount = 0;
    bool staticsLoose = false;
    // The pages of the region whose address sanitizer marks were set since track, as the written pages are
    // for its bytes: saves and restores compare and copy the marks of these pages alone.
    std::uint8_t* marked = nullptr;  // one byte per page of the region
    std::uint32_t* markedPages = nullptr;
    std::size_t markedCount = 0;
    struct sigaction previous {};
    // The alternate signal stack made for a thread that had none (the address sanitizer gives each thread
    // one of its own), kept here so that it is never taken for a leak.
    void* signalStack = nullptr;
    // One more at each track, so that a thread's retry noted under an earlier tracking is not this one's.
    std::uint64_t round = 0;
};
Tracking* g_tracking = nullptr;

// Where this thread last let a write run again on a page another thread had marked, and in which round.
struct Retry {
    const std::byte* at = nullptr;
    std::uint64_t round = 0;
};
constinit thread_local Retry t_retry;

void keep(void* p) {
    if (g_kept->count == g_kept->capacity) {
        const auto capacity = g_kept->capacity ? 2 * g_kept->capacity : 64;
        auto* items = static_cast<void**>(std::realloc(g_kept->items, capacity * sizeof(void*)));
        if (!items) return;  // no room to note it: it stays, unnoted
        g_kept->items = items;
        g_kept->capacity = capacity;
    }
    g_kept->items[g_kept->count++] = p;
}

void atExit() {
#if defined(SNAPSHOT_HEAP_ASAN)
    // The leak checker does not look into the region: the system blocks its objects hold are not leaks.
    __lsan_register_root_region(g_region, used());
#endif
    for (std::size_t i = 0; i < g_kept->count; ++i) std::free(g_kept->items[i]);
    g_kept->count = 0;
}

int classOf(std::size_t n) {
    if (n <= 1024) return static_cast<int>((n + 15) / 16);
    int c = SMALL_CLASSES + 1;
    for (std::size_t size = 2048; size < n; size *= 2) ++c;
    return c;
}

std::size_t classSize(int c) {
    if (c <= SMALL_CLASSES) return static_cast<std::size_t>(c) * 16;
    return std::size_t{2048} << (c - SMALL_CLASSES - 1);
}

Control& control() {
    return *reinterpret_cast<Control*>(g_region);
}

void reserve() {
    if (g_region) return;
    void* p =
        ::mmap(nullptr, RESERVED, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    g_region = static_cast<std::byte*>(p);
    g_kept = static_cast<Kept*>(std::calloc(1, sizeof(Kept)));
    if (!g_kept) throw std::bad_alloc();
    void* t = std::malloc(sizeof(Tracking));
    if (!t) throw std::bad_alloc();
    g_tracking = new (t) Tracking();
    g_tracking->page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::atexit(atExit);
    new (g_region) Control();
    control().top = (sizeof(Control) + HEADER - 1) / HEADER * HEADER;
}

bool inRegion(const void* p) {
    return g_region && p >= g_region && p < g_region + RESERVED;
}

// The address sanitizer's marks of the region (its shadow memory, a byte for each granule of 8 bytes): every
// block's header, the bytes past a block's size up to its class's, a free block and the header that follows
// the region's top are unaddressable, so that the game's reads and writes there are reported inside a Scope
// as outside. An image carries the marks of the region's used part and a restore puts them back with the
// bytes. Nothing else marks the region: the standard library annotates no containers in this build.
#if defined(SNAPSHOT_HEAP_ASAN)
std::size_t granuleShift() {
    std::size_t shift = 0, offset = 0;
    __asan_get_shadow_mapping(&shift, &offset);
    return shift;
}

// The marks of the region's bytes from `offset` on (a multiple of the granule).
std::byte* marksAt(std::size_t offset) {
    std::size_t shift = 0, shadow = 0;
    __asan_get_shadow_mapping(&shift, &shadow);
    return reinterpret_cast<std::byte*>(((reinterpret_cast<std::uintptr_t>(g_region) + offset) >> shift) +
                                        shadow);
}

// Notes the pages of the region from..to whose marks change while a base is tracked.
void noteMarked(std::size_t from, std::size_t to) {
    auto* t = g_tracking;
    if (!t || !t->base || !t->marked) return;
    for (auto page = from / t->page; page <= (to - 1) / t->page; ++page)
        if (!t->marked[page]) {
            t->marked[page] = 1;
            t->markedPages[t->markedCount++] = static_cast<std::uint32_t>(page);
        }
}

// Makes the region's bytes from..to addressable or not.
void setMarks(std::size_t from, std::size_t to, bool addressable) {
    if (to <= from) return;
    if (addressable)
        ASAN_UNPOISON_MEMORY_REGION(g_region + from, to - from);
    else
        ASAN_POISON_MEMORY_REGION(g_region + from, to - from);
    noteMarked(from, to);
}
#else
void setMarks(std::size_t, std::size_t, bool) {}
#endif

// Unchecked: the headers and the free blocks' links lie in bytes the sanitizer marks unaddressable.
NOT_CHECKED void* regionAllocate(std::size_t n) {
    const int c = classOf(n == 0 ? 1 : n);
    auto& ctl = control();
    std::byte* block;
    if (ctl.free[c]) {
        block = reinterpret_cast<std::byte*>(ctl.free[c]) - HEADER;
        ctl.free[c] = ctl.free[c]->next;
    } else {
        const auto size = HEADER + classSize(c);
        if (ctl.top + size > RESERVED) throw std::bad_alloc();
        block = g_region + ctl.top;
        ctl.top += size;
        // The block whole and the next one's header, which lies past the top until it is handed out.
        setMarks(static_cast<std::size_t>(block - g_region), std::min(ctl.top + HEADER, RESERVED), false);
    }
    auto* header = reinterpret_cast<BlockHeader*>(block);
    header->magic = MAGIC;
    header->sizeClass = static_cast<std::uint32_t>(c);
    const auto payload = static_cast<std::size_t>(block - g_region) + HEADER;
    setMarks(payload, payload + n, true);
    return block + HEADER;
}

NOT_CHECKED void regionFree(void* p) {
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<std::byte*>(p) - HEADER);
    // A block a restore took back (its owner outlived the image, as a per-thread object freed at exit does)
    // is no block any more: there is nothing to free.
    if (header->magic != MAGIC || header->sizeClass == 0 || header->sizeClass >= CLASSES) return;
    auto* block = static_cast<FreeBlock*>(p);
    block->next = control().free[header->sizeClass];
    control().free[header->sizeClass] = block;
    const auto payload = static_cast<std::size_t>(static_cast<std::byte*>(p) - g_region);
    setMarks(payload, payload + classSize(static_cast<int>(header->sizeClass)), false);
}

void* allocate(std::size_t n) {
    if (detail::depth > 0 && n <= LARGEST) {
        reserve();
        return regionAllocate(n);
    }
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    if (!p) return;
    if (inRegion(p)) {
        regionFree(p);
        return;
    }
    // A system block freed inside a Scope may still be named by an image: it stays until the exit.
    // (Before the region exists there is no image.)
    if (detail::depth > 0 && g_kept) {
        keep(p);
        return;
    }
    std::free(p);
}

std::size_t staticsSize() {
    return static_cast<std::size_t>(_end - __data_start);
}

// Copies and comparisons the address sanitizer does not check: the region holds bytes it marks unaddressable
// (block headers, free blocks) and the statics the gaps between globals. Under it, the C library's memcpy and
// memcmp found in the library itself, past the sanitizer's interceptors (which check every byte they touch),
// once at the program's start, before any image; elsewhere the plain functions.
#if defined(SNAPSHOT_HEAP_ASAN)
struct LibC {
    void* (*copy)(void*, const void*, std::size_t) = nullptr;
    int (*compare)(const void*, const void*, std::size_t) = nullptr;
};

LibC findLibC() {
    LibC found;
    if (void* libc = ::dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD)) {
        found.copy = reinterpret_cast<decltype(found.copy)>(::dlsym(libc, "memcpy"));
        found.compare = reinterpret_cast<decltype(found.compare)>(::dlsym(libc, "memcmp"));
    }
    if (!found.copy || !found.compare) {
        std::fputs("snapshot heap: no memcpy and memcmp found in libc.so.6\n", stderr);
        std::abort();
    }
    return found;
}

const LibC g_libc = findLibC();

void copyRaw(void* to, const void* from, std::size_t n) {
    g_libc.copy(to, from, n);
}

bool sameRaw(const void* a, const void* b, std::size_t n) {
    return g_libc.compare(a, b, n) == 0;
}

void appendRaw(std::vector<std::byte>& bytes, const std::byte* from, std::size_t n) {
    const auto at = bytes.size();
    bytes.resize(at + n);
    copyRaw(bytes.data() + at, from, n);
}
#else
void copyRaw(void* to, const void* from, std::size_t n) {
    std::memcpy(to, from, n);
}

bool sameRaw(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

void appendRaw(std::vector<std::byte>& bytes, const std::byte* from, std::size_t n) {
    bytes.insert(bytes.end(), from, from + n);
}
#endif

// Room for n bytes in a vector still empty, asked to sit in huge pages where the system gives them on
// request: a whole image is tens of megabytes of fresh memory, whose first touch page by page costs more
// than the copy.
void reserveLarge(std::vector<std::byte>& bytes, std::size_t n) {
    bytes.reserve(n);
    const auto page = std::size_t{2} << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
    const auto to = (reinterpret_cast<std::uintptr_t>(bytes.data()) + n) / page * page;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

std::vector<std::byte> staticsNow() {
    std::vector<std::byte> bytes;
    reserveLarge(bytes, staticsSize());
    bytes.resize(staticsSize());
    copyRaw(bytes.data(), __data_start, bytes.size());
    return bytes;
}

// Appends the runs where now differs from was (n bytes each), at offset on; equal stretches shorter than
// a few words do not split a run.
NOT_CHECKED void diff(const std::byte* now, const std::byte* was, std::size_t n, std::size_t offset,
                      Image& image) {
    constexpr std::size_t PAGE = 4096, GAP = 32;
    std::size_t runStart = 0, runEnd = 0;
    bool open = false;
    const auto close = [&] {
        image.runs.emplace_back(static_cast<std::uint32_t>(offset + runStart),
                                static_cast<std::uint32_t>(runEnd - runStart));
        appendRaw(image.region, now + runStart, runEnd - runStart);
        open = false;
    };
    for (std::size_t page = 0; page < n; page += PAGE) {
        const auto size = std::min(PAGE, n - page);
        if (sameRaw(now + page, was + page, size)) continue;
        for (std::size_t i = page; i < page + size; ++i) {
            // Equal stretches a chunk at a time.
            constexpr std::size_t CHUNK = 64;
            if (i % CHUNK == 0 && i + CHUNK <= page + size && sameRaw(now + i, was + i, CHUNK)) {
                i += CHUNK - 1;
                continue;
            }
            if (now[i] == was[i]) continue;
            if (open && i - runEnd > GAP) close();
            if (!open) runStart = i, open = true;
            runEnd = i + 1;
        }
    }
    if (open) close();
}

bool inStaticPages(const Tracking& t, const void* p) {
    return p >= t.staticsBegin && p < t.staticsBegin + t.staticsPageCount * t.page;
}

// A first write to page `page` of an area (begin, the marks, the list and its count): the page is opened and
// then marked, so that a thread faulting on it meanwhile still finds it unmarked. False when it was marked
// already or cannot be opened.
bool markFirstWrite(std::byte* begin, std::size_t pageSize, std::size_t page, std::uint8_t* written,
                    std::uint32_t* pages, std::size_t& count) {
    if (__atomic_load_n(&written[page], __ATOMIC_ACQUIRE) ||
        ::mprotect(begin + page * pageSize, pageSize, PROT_READ | PROT_WRITE) != 0)
        return false;
    if (__atomic_exchange_n(&written[page], std::uint8_t{1}, __ATOMIC_ACQ_REL) == 0)
        pages[__atomic_fetch_add(&count, 1, __ATOMIC_ACQ_REL)] = static_cast<std::uint32_t>(page);
    return true;
}

// A fault on page `page` of an area that another thread's handler marked after this thread's write faulted:
// the write runs again, once for each place and tracking (a second fault there is no write).
bool againOnce(const Tracking& t, const std::uint8_t* written, std::size_t page, const std::byte* at) {
    if (!__atomic_load_n(&written[page], __ATOMIC_ACQUIRE) || (t_retry.at == at && t_retry.round == t.round))
        return false;
    t_retry = {at, t.round};
    return true;
}

// The statics writable again and no longer tracked (see Tracking::staticsLoose).
void loosenStatics(Tracking& t) {
    if (t.staticsLoose || t.staticsPageCount == 0) return;
    ::mprotect(t.staticsBegin, t.staticsPageCount * t.page, PROT_READ | PROT_WRITE);
    t.staticsLoose = true;
}

// A fault that is not a first write to the region: to the handler that was there before, or to the default
// action, under which the process ends with the signal as it would have without the tracking.
void passOn(int signal, siginfo_t* info, void* context) {
    const struct sigaction& previous = g_tracking->previous;
    // Sent by a process (kill, raise) rather than raised by an access.
    const bool sent = info->si_code <= 0;
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_IGN && sent) return;
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // An access fault cannot be ignored: like a sent signal, it comes again under the default action once
    // this handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

// A write to a protected page of the region or the statics that is not marked yet: the page is opened and
// then marked, and the write runs again. A thread whose write faulted before another thread's handler opened
// the page finds it marked: its write runs again too, once; a second fault at the same place under the same
// tracking is no write (the page is open by then; a jump into the region faults so) and is passed on, like
// anything else (a fault elsewhere, a signal sent by a process).
void onFault(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    auto* t = g_tracking;
    auto* at = static_cast<std::byte*>(info->si_addr);
    if (t && t->base && info->si_code == SEGV_ACCERR && inRegion(at)) {
        const auto page = static_cast<std::size_t>(at - g_region) / t->page;
        if (markFirstWrite(g_region, t->page, page, t->written, t->pages, t->count) ||
            againOnce(*t, t->written, page, at)) {
            errno = savedErrno;
            return;
        }
    }
    if (t && t->base && !t->staticsLoose && info->si_code == SEGV_ACCERR && inStaticPages(*t, at)) {
        const auto page = static_cast<std::size_t>(at - t->staticsBegin) / t->page;
        if (markFirstWrite(t->staticsBegin, t->page, page, t->staticsWritten, t->staticsPages,
                           t->staticsCount) ||
            againOnce(*t, t->staticsWritten, page, at)) {
            errno = savedErrno;
            return;
        }
    }
    // The handler it goes to may write statics (a flag it sets): they must not fault in here.
    if (t && t->base) loosenStatics(*t);
    if (t) passOn(signal, info, context);
    errno = savedErrno;
}

// The handlers of this thread run on an alternate stack, so that a fault that is the stack's own overflow
// still reaches a handler (the address sanitizer's report of it among them). A thread that has none gets one
// that lives as long as the program.
void ensureSignalStack(Tracking& t) {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    const std::size_t size = std::max<std::size_t>(std::size_t{64} << 10, SIGSTKSZ);
    void* memory = std::malloc(size);
    if (!memory) throw std::bad_alloc();
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (::sigaltstack(&stack, nullptr) != 0) {
        std::free(memory);
        throw std::runtime_error("heap::track: no alternate signal stack");
    }
    t.signalStack = memory;
}

bool tracked(const Image& image) {
    return g_tracking && g_tracking->base &&
           (&image == g_tracking->base || image.base.get() == g_tracking->base);
}

// The written pages in address order.
std::vector<std::uint32_t> writtenPages() {
    std::vector<std::uint32_t> pages(g_tracking->pages, g_tracking->pages + g_tracking->count);
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The stretches of the statics (offset, length) that may differ from the tracked base's, in address order:
// the partial pages at either end and every whole page written since track.
std::vector<std::pair<std::size_t, std::size_t>> writtenStatics() {
    const auto& t = *g_tracking;
    const auto size = staticsSize();
    const auto first = static_cast<std::size_t>(reinterpret_cast<const char*>(t.staticsBegin) - __data_start);
    const auto last = first + t.staticsPageCount * t.page;
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    if (t.staticsPageCount == 0) {
        stretches.emplace_back(0, size);
        return stretches;
    }
    if (first > 0) stretches.emplace_back(0, first);
    std::vector<std::uint32_t> pages(t.staticsPages, t.staticsPages + t.staticsCount);
    std::sort(pages.begin(), pages.end());
    for (const auto p : pages) stretches.emplace_back(first + std::size_t{p} * t.page, t.page);
    if (last < size) stretches.emplace_back(last, size - last);
    return stretches;
}

bool staticsTracked(const Image& image) {
    return tracked(image) && !g_tracking->staticsLoose;
}

// Ends the tracking: the region and the statics writable again, every save and restore whole.
void untrack() {
    if (!g_tracking || !g_tracking->base) return;
    ::mprotect(g_region, RESERVED, PROT_READ | PROT_WRITE);
    loosenStatics(*g_tracking);
    g_tracking->base = nullptr;
}

#if defined(SNAPSHOT_HEAP_ASAN)
// The marks of the region's used part (up to top).
std::vector<std::byte> marksNow(std::size_t top) {
    std::vector<std::byte> marks;
    appendRaw(marks, marksAt(0), top >> granuleShift());
    return marks;
}

// The pages whose marks were set since track, in address order.
std::vector<std::uint32_t> markedPages() {
    std::vector<std::uint32_t> pages(g_tracking->markedPages,
                                     g_tracking->markedPages + g_tracking->markedCount);
    std::sort(pages.begin(), pages.end());
    return pages;
}

// Appends the runs where the marks of the region up to top differ from base's, counted after the region
// and the statics.
void diffMarks(const Image& base, std::size_t top, Image& image) {
    const auto shift = granuleShift();
    const auto size = top >> shift, shared = std::min(size, base.marks.size());
    const auto offset = top + staticsSize();
    const auto* now = marksAt(0);
    if (tracked(image)) {
        const auto perPage = g_tracking->page >> shift;
        for (const auto p : markedPages()) {
            const auto from = std::size_t{p} * perPage;
            if (from >= shared) break;
            diff(now + from, base.marks.data() + from, std::min(perPage, shared - from), offset + from,
                 image);
        }
    } else {
        diff(now, base.marks.data(), shared, offset, image);
    }
    if (size > shared) {
        image.runs.emplace_back(static_cast<std::uint32_t>(offset + shared),
                                static_cast<std::uint32_t>(size - shared));
        appendRaw(image.region, now + shared, size - shared);
    }
}

// Puts whole's marks back (an image's runs then bring back its own); past whole's top the region is
// unaddressable, as it was when whole was saved. Tracked, only the pages marked since track; otherwise every
// page up to the top the region had before the restore.
void restoreMarks(const Image& whole, bool ofBase, std::size_t topBefore) {
    const auto shift = granuleShift();
    const auto wholeTop = whole.marks.size() << shift;
    auto* marks = marksAt(0);
    const auto put = [&](std::size_t from, std::size_t to) {
        const auto saved = std::min(to, wholeTop);
        if (saved > from)
            copyRaw(marks + (from >> shift), whole.marks.data() + (from >> shift), (saved - from) >> shift);
        const auto past = std::max(from, wholeTop);
        if (to > past) ASAN_POISON_MEMORY_REGION(g_region + past, to - past);
    };
    if (ofBase) {
        const auto page = g_tracking->page;
        for (std::size_t i = 0; i < g_tracking->markedCount; ++i) {
            const auto from = std::size_t{g_tracking->markedPages[i]} * page;
            put(from, from + page);
        }
    } else {
        put(0, std::max(topBefore, wholeTop) + HEADER);
    }
}
#endif

}  // namespace

void track(const std::shared_ptr<const Image>& base) {
    if (detail::depth != 0) throw std::logic_error("heap::track inside a Scope");
    if (!base) {
        untrack();
        if (g_tracking) g_tracking->keep.reset();
        return;
    }
    if (base->base) throw std::logic_error("heap::track of an image that is not whole");
    reserve();
    auto& t = *g_tracking;
    if (!t.written) {
        const auto pages = RESERVED / t.page;
        t.written = static_cast<std::uint8_t*>(std::calloc(pages, 1));
        t.pages = static_cast<std::uint32_t*>(std::malloc(pages * sizeof(std::uint32_t)));
        const auto page = reinterpret_cast<std::uintptr_t>(__data_start + t.page - 1) / t.page;
        const auto end = reinterpret_cast<std::uintptr_t>(_end) / t.page;
        t.staticsBegin = reinterpret_cast<std::byte*>(page * t.page);
        t.staticsPageCount = end > page ? end - page : 0;
        t.staticsWritten = static_cast<std::uint8_t*>(std::calloc(t.staticsPageCount + 1, 1));
        t.staticsPages =
            static_cast<std::uint32_t*>(std::malloc((t.staticsPageCount + 1) * sizeof(std::uint32_t)));
        if (!t.written || !t.pages || !t.staticsWritten || !t.staticsPages) throw std::bad_alloc();
#if defined(SNAPSHOT_HEAP_ASAN)
        t.marked = static_cast<std::uint8_t*>(std::calloc(pages, 1));
        t.markedPages = static_cast<std::uint32_t*>(std::malloc(pages * sizeof(std::uint32_t)));
        if (!t.marked || !t.markedPages) throw std::bad_alloc();
#endif
        ensureSignalStack(t);
        struct sigaction action {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (::sigaction(SIGSEGV, &action, &t.previous) != 0)
            throw std::runtime_error("heap::track: no handler");
    }
    if (base->statics.size() != staticsSize()) throw std::logic_error("heap::track of another program");
    for (std::size_t i = 0; i < t.count; ++i) t.written[t.pages[i]] = 0;
    t.count = 0;
    for (std::size_t i = 0; i < t.staticsCount; ++i) t.staticsWritten[t.staticsPages[i]] = 0;
    t.staticsCount = 0;
    for (std::size_t i = 0; i < t.markedCount; ++i) t.marked[t.markedPages[i]] = 0;
    t.markedCount = 0;
    ++t.round;
    t.base = base.get();
    t.keep = base;
    if (::mprotect(g_region, RESERVED, PROT_READ) != 0)
        throw std::runtime_error("heap::track: no protection");
    // The statics as they stand are the base's (it is an image of the game as it stands).
    if (t.staticsPageCount > 0 && ::mprotect(t.staticsBegin, t.staticsPageCount * t.page, PROT_READ) != 0)
        throw std::runtime_error("heap::track: no protection of the statics");
    t.staticsLoose = false;
}

Image save(const std::shared_ptr<const Image>& base) {
    if (detail::depth != 0) throw std::logic_error("heap::save inside a Scope");
    if (base && base->base) throw std::logic_error("heap::save against an image that is not whole");
    Image image;
    const std::size_t top = g_region ? control().top : 0;
    if (!base) {
        if (g_region) {
            reserveLarge(image.region, top);
            appendRaw(image.region, g_region, top);
#if defined(SNAPSHOT_HEAP_ASAN)
            image.marks = marksNow(top);
#endif
        }
        image.statics = staticsNow();
        return image;
    }
    if (base->statics.size() != staticsSize()) throw std::logic_error("heap::save against another program");
    image.base = base;
    image.regionSize = top;
    const auto shared = std::min(top, base->region.size());
    if (tracked(image)) {
        // A page never written since the tracking began still holds the base's bytes.
        const auto page = g_tracking->page;
        for (const auto p : writtenPages()) {
            const auto from = std::size_t{p} * page;
            if (from >= shared) break;
            const auto n = std::min(page, shared - from);
            diff(g_region + from, base->region.data() + from, n, from, image);
        }
    } else {
        diff(g_region, base->region.data(), shared, 0, image);
    }
    if (top > shared) {
        image.runs.emplace_back(static_cast<std::uint32_t>(shared), static_cast<std::uint32_t>(top - shared));
        appendRaw(image.region, g_region + shared, top - shared);
    }
    if (staticsTracked(image)) {
        std::vector<std::byte> now;
        for (const auto& [from, n] : writtenStatics()) {
            now.resize(n);
            copyRaw(now.data(), __data_start + from, n);
            diff(now.data(), base->statics.data() + from, n, top + from, image);
        }
    } else {
        const auto statics = staticsNow();
        diff(statics.data(), base->statics.data(), staticsSize(), top, image);
    }
#if defined(SNAPSHOT_HEAP_ASAN)
    diffMarks(*base, top, image);
#endif
    return image;
}

void restore(const Image& image) {
    if (detail::depth != 0) throw std::logic_error("heap::restore inside a Scope");
    const auto& whole = image.base ? *image.base : image;
    if (whole.statics.size() != staticsSize())
        throw std::logic_error("heap::restore of an image of another program");
    const auto regionSize = image.base ? image.regionSize : image.region.size();
    const bool staticsOfBase = staticsTracked(image), pagesOfBase = tracked(image);
    [[maybe_unused]] const auto topBefore = used();  // for the marks past the image's top
    if (regionSize > 0 && pagesOfBase) {
        // The pages written since the tracking began back to the base; the others still hold its bytes.
        const auto page = g_tracking->page, shared = std::min(regionSize, whole.region.size());
        for (std::size_t i = 0; i < g_tracking->count; ++i) {
            const auto from = std::size_t{g_tracking->pages[i]} * page;
            if (from < shared)
                copyRaw(g_region + from, whole.region.data() + from, std::min(page, shared - from));
        }
    } else if (regionSize > 0) {
        reserve();
        // Another game's image: its bytes are no longer the tracked base's.
        untrack();
        copyRaw(g_region, whole.region.data(), std::min(regionSize, whole.region.size()));
    }
    // g_region and detail::depth are statics too: the image holds the same values (the region never moves,
    // and no Scope is open at a save).
    if (staticsOfBase) {
        for (const auto& [from, n] : writtenStatics())
            copyRaw(__data_start + from, whole.statics.data() + from, n);
    } else {
        copyRaw(__data_start, whole.statics.data(), whole.statics.size());
    }
#if defined(SNAPSHOT_HEAP_ASAN)
    if (regionSize > 0) restoreMarks(whole, pagesOfBase, topBefore);
#endif
    std::size_t at = 0;
    for (const auto& [offset, length] : image.runs) {
        const auto* from = image.region.data() + at;
        at += length;
        // A run lies in the region, in the statics or in the region's marks (save never joins two).
        if (offset < regionSize)
            copyRaw(g_region + offset, from, length);
        else if (offset - regionSize < staticsSize())
            copyRaw(__data_start + (offset - regionSize), from, length);
#if defined(SNAPSHOT_HEAP_ASAN)
        else
            copyRaw(marksAt(0) + (offset - regionSize - staticsSize()), from, length);
#endif
    }
}

std::size_t used() {
    return g_region ? control().top : 0;
}

}  // namespace replay::heap

void* operator new(std::size_t n) {
    return replay::heap::allocate(n);
}
void* operator new[](std::size_t n) {
    return replay::heap::allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return replay::heap::allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return replay::heap::allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    replay::heap::release(p);
}
void operator delete[](void* p) noexcept {
    replay::heap::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    replay::heap::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    replay::heap::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    replay::heap::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    replay::heap::release(p);
}

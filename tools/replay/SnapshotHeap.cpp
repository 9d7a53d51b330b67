// SnapshotHeap: the region, its size-class allocator, and the program's allocation functions that use it.
#include "tools/replay/SnapshotHeap.hpp"

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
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
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker does not look into the region: the system blocks its objects hold are not leaks.
    __lsan_register_root_region(g_region, used());
#endif
    for (std::size_t i = 0; i < g_kept->count; ++i) std::free(g_kept->items[i]);
    g_kept->count = 0;
}
thread_local int g_depth = 0;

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
    std::atexit(atExit);
    new (g_region) Control();
    control().top = (sizeof(Control) + HEADER - 1) / HEADER * HEADER;
}

bool inRegion(const void* p) {
    return g_region && p >= g_region && p < g_region + RESERVED;
}

void* regionAllocate(std::size_t n) {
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
    }
    auto* header = reinterpret_cast<BlockHeader*>(block);
    header->magic = MAGIC;
    header->sizeClass = static_cast<std::uint32_t>(c);
    return block + HEADER;
}

void regionFree(void* p) {
    auto* header = reinterpret_cast<BlockHeader*>(static_cast<std::byte*>(p) - HEADER);
    // A block a restore took back (its owner outlived the image, as a per-thread object freed at exit does)
    // is no block any more: there is nothing to free.
    if (header->magic != MAGIC || header->sizeClass == 0 || header->sizeClass >= CLASSES) return;
    auto* block = static_cast<FreeBlock*>(p);
    block->next = control().free[header->sizeClass];
    control().free[header->sizeClass] = block;
}

void* allocate(std::size_t n) {
    if (g_depth > 0 && n <= LARGEST) {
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
    if (g_depth > 0 && g_kept) {
        keep(p);
        return;
    }
    std::free(p);
}

}  // namespace

Scope::Scope(bool open) : _open(open) {
    if (_open) ++g_depth;
}

Scope::~Scope() {
    if (_open) --g_depth;
}

namespace {

std::size_t staticsSize() {
    return static_cast<std::size_t>(_end - __data_start);
}

// The statics are copied byte by byte past the address sanitizer, which guards the gaps between globals; the
// volatile keeps the loop from becoming a (checked) memcpy. Elsewhere a plain memcpy.
#if defined(__SANITIZE_ADDRESS__)
__attribute__((no_sanitize("address"))) void copyStatics(void* to, const void* from, std::size_t n) {
    auto* t = static_cast<volatile unsigned char*>(to);
    const auto* f = static_cast<const volatile unsigned char*>(from);
    for (std::size_t i = 0; i < n; ++i) t[i] = f[i];
}
#else
void copyStatics(void* to, const void* from, std::size_t n) {
    std::memcpy(to, from, n);
}
#endif

std::vector<std::byte> staticsNow() {
    std::vector<std::byte> bytes(staticsSize());
    copyStatics(bytes.data(), __data_start, bytes.size());
    return bytes;
}

// Appends the runs where now differs from was (n bytes each), at offset on; equal stretches shorter than
// a few words do not split a run.
void diff(const std::byte* now, const std::byte* was, std::size_t n, std::size_t offset, Image& image) {
    constexpr std::size_t PAGE = 4096, GAP = 32;
    std::size_t runStart = 0, runEnd = 0;
    bool open = false;
    const auto close = [&] {
        image.runs.emplace_back(static_cast<std::uint32_t>(offset + runStart),
                                static_cast<std::uint32_t>(runEnd - runStart));
        image.region.insert(image.region.end(), now + runStart, now + runEnd);
        open = false;
    };
    for (std::size_t page = 0; page < n; page += PAGE) {
        const auto size = std::min(PAGE, n - page);
        if (std::memcmp(now + page, was + page, size) == 0) continue;
        for (std::size_t i = page; i < page + size; ++i) {
            if (now[i] == was[i]) continue;
            if (open && i - runEnd > GAP) close();
            if (!open) runStart = i, open = true;
            runEnd = i + 1;
        }
    }
    if (open) close();
}

}  // namespace

Image save(const std::shared_ptr<const Image>& base) {
    if (g_depth != 0) throw std::logic_error("heap::save inside a Scope");
    if (base && base->base) throw std::logic_error("heap::save against an image that is not whole");
    Image image;
    const auto statics = staticsNow();
    const std::size_t top = g_region ? control().top : 0;
    if (!base) {
        if (g_region) image.region.assign(g_region, g_region + top);
        image.statics = statics;
        return image;
    }
    if (base->statics.size() != staticsSize()) throw std::logic_error("heap::save against another program");
    image.base = base;
    image.regionSize = top;
    const auto shared = std::min(top, base->region.size());
    diff(g_region, base->region.data(), shared, 0, image);
    if (top > shared) {
        image.runs.emplace_back(static_cast<std::uint32_t>(shared), static_cast<std::uint32_t>(top - shared));
        image.region.insert(image.region.end(), g_region + shared, g_region + top);
    }
    diff(statics.data(), base->statics.data(), staticsSize(), top, image);
    return image;
}

void restore(const Image& image) {
    if (g_depth != 0) throw std::logic_error("heap::restore inside a Scope");
    const auto& whole = image.base ? *image.base : image;
    if (whole.statics.size() != staticsSize())
        throw std::logic_error("heap::restore of an image of another program");
    const auto regionSize = image.base ? image.regionSize : image.region.size();
    if (regionSize > 0) {
        reserve();
        std::memcpy(g_region, whole.region.data(), std::min(regionSize, whole.region.size()));
    }
    // g_region and g_depth are statics too: the image holds the same values (the region never moves, and
    // no Scope is open at a save).
    copyStatics(__data_start, whole.statics.data(), whole.statics.size());
    std::size_t at = 0;
    for (const auto& [offset, length] : image.runs) {
        const auto* from = image.region.data() + at;
        at += length;
        // A run lies in the region or in the statics (save never joins the two).
        if (offset < regionSize)
            std::memcpy(g_region + offset, from, length);
        else
            copyStatics(__data_start + (offset - regionSize), from, length);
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

// SnapshotHeap: a heap of its own for the game, so that a running game can be copied and put back in
// well under a millisecond. While a Scope is open, every allocation of up to 64 MiB lands in one reserved
// region whose allocator keeps its lists inside the region; an image of the game is then the used part of
// the region plus the program's own static data (the engine's and the game's statics), and restoring it
// copies both back in place. Bigger blocks are left to the system heap and never freed while a Scope is
// open, so that an image that still points to one finds it (but not its contents as they were).
//
// Only what the game holds in this heap or in the program's statics is copied: a caller keeps nothing of the
// game across a restore but plain values, and never holds the heap's blocks in memory of its own.
//
// Under the address sanitizer the region's free blocks and a redzone after each block are marked
// unaddressable, so that a read past a block or of a freed one is reported as in the system heap; an image
// carries the marks and a restore puts them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace replay::heap {

// The game's memory at one moment: whole, or as the bytes that differ from a whole image (two moments of
// one game differ in a few hundred bytes).
struct Image {
    std::shared_ptr<const Image> base;
    // Without a base: the region's used part and the statics. With one: the bytes of the runs, in order.
    std::vector<std::byte> region;
    std::vector<std::byte> statics;
    // Under the address sanitizer, without a base: its marks of the region's used part (its shadow memory,
    // a byte for each 8 bytes saying which of them may be read and written).
    std::vector<std::byte> marks;
    // With a base: the region's used size, and the runs (offset, length) that differ from the base, offsets
    // counted over the region followed by the statics and the region's marks.
    std::size_t regionSize = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    std::size_t bytes() const {
        return sizeof *this + region.size() + statics.size() + marks.size() + runs.size() * sizeof runs[0];
    }
};

namespace detail {
// Scopes open on this thread, read by the snapshot heap's allocation functions. Defined in this header, with
// Scope, so that a program that plays the game without snapshots (the replay tool: its sessions' Scopes are
// all closed ones) needs nothing of the snapshot_heap library and keeps the system's allocator.
inline constinit thread_local int depth = 0;
}  // namespace detail

// Allocations made while an open Scope lives (nested or not) go to the region; a Scope made with open false
// does nothing. The region is used only by a program linked with the snapshot_heap library, whose allocation
// functions replace the system's.
class Scope {
public:
    explicit Scope(bool open = true) : _open(open) {
        if (_open) ++detail::depth;
    }
    ~Scope() {
        if (_open) --detail::depth;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool _open;
};

// Copies the region's used part and the statics; with a base (a whole image), only what differs from it.
// Call it with no Scope open.
Image save(const std::shared_ptr<const Image>& base = nullptr);
// Puts an image back: every block allocated since is gone, every block freed since is back with its
// contents. Call it with no Scope open.
void restore(const Image& image);
// From now on the region and the statics' whole pages are write-protected page by page and a page's first
// write marks it; saves against base, and restores of it or of images against it, then compare and copy the
// marked pages alone (the others still hold base's bytes) instead of the whole region and statics. base must
// be a whole image of the game as it stands, kept alive by the caller; tracking another base ends the first
// one's, and none ends the tracking (every save and restore then covers the whole region and statics again).
// Call it with no Scope open. The marking is done by a SIGSEGV handler that takes only an access fault on an
// unmarked page of the region or the statics (and a thread's first fault on a page that another thread's
// handler marked meanwhile, whose write then runs again) and passes every other fault on to the handler
// installed before it (or to the default action), after it has made the statics writable again and untracked
// (that handler may write them; saves and restores then cover the whole statics until the next track); it
// runs on the thread's alternate signal stack, made for the thread of the first call when it has none, so
// that a stack overflow is still reported.
void track(const std::shared_ptr<const Image>& base);
// Bytes of the region in use or on its free lists.
std::size_t used();

}  // namespace replay::heap

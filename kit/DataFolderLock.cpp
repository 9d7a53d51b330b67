// The data folder's lock: taking it on a regular lock file whatever stands at its name, watching from a
// thread of its own that the file locked still bears the name, and the guard before each store write's
// rename; the table of what this process holds and saw is locked for memory only, never across a file call.
#include "kit/DataFolderLock.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/detail/AtomicWrite.hpp"
#include "kit/detail/EndSignals.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;
using detail::errnoText;

using FileState = DataFolderLock::FileState;

// A lock file this process holds (fd -1: none): the descriptor, never closed while it holds, and which file.
struct HeldLock {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

// A digest of a file's bytes: enough to tell this process's own bytes from another game's.
using Digest = std::size_t;

Digest digestOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// The digest of the regular file's bytes now; none when it cannot be read whole.
std::optional<Digest> digestOfFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string bytes;
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                 static_cast<std::uint64_t>(st.st_size) <= SharedObject::MAX_FILE_BYTES;
    char buffer[65536];
    while (whole) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        whole = bytes.size() <= SharedObject::MAX_FILE_BYTES;
    }
    ::close(fd);
    return whole ? std::optional<Digest>(digestOf(bytes)) : std::nullopt;
}

// The folder's count of lost locks in a Known seen while the lock was not held.
constexpr std::uint64_t NOT_HELD = UINT64_MAX;

// What this process knows of a file in a claimed folder.
struct Known {
    FileState state;
    // Of the bytes this process last read or wrote there; none when it never had them.
    std::optional<Digest> digest;
    // The folder's count of lost locks when state was seen with the lock held (NOT_HELD: it was not).
    std::uint64_t losses = NOT_HELD;

    bool operator==(const Known&) const = default;
};

// A folder this process claimed.
struct ClaimedFolder {
    HeldLock lock;
    // The lock was had at the last look: a loss is said once, and so is a lock taken again.
    bool held = false;
    // The lock was held once: the watch takes it again when it is lost.
    bool watched = false;
    // How often the lock was found lost since it was first held: another game may have saved here then.
    std::uint64_t losses = 0;
    // The files this process read, looked at or wrote here, by absolute normal path.
    std::map<fs::path, Known> seen;
    // Those this process is renaming a file of its own to now, with what that file is.
    std::map<fs::path, Known> renaming;
    // Those refused for good, with the cause: never written by this process again.
    std::map<fs::path, WriteCause> refused;
};

struct LockTable {
    // Guards the memory below; never held across a file call.
    std::mutex mutex;
    // One re-lock at a time, held across its file calls: two at once would each lock a lock file of their own
    // and take the other's for another game's. Never taken by a look.
    std::mutex relocking;
    // By absolute, normal folder path. The descriptors are never closed while they hold: the locks last as
    // long as the process.
    std::map<fs::path, ClaimedFolder> folders;
    // Whether any folder was claimed: a write or a look elsewhere (tools) does no path work.
    std::atomic<bool> anyClaimed{false};
    int failure = 0;
    // This process's watch thread runs (a forked child has none until it claims a folder).
    bool watching = false;
};

// Never destroyed: the watch thread still looks at the folders while the process exits.
LockTable& lockTable() {
    static LockTable* table = new LockTable;
    return *table;
}

fs::path folderKey(const fs::path& p) {
    std::error_code ec;
    fs::path key = (fs::absolute(p, ec)).lexically_normal();
    if (ec) key = p.lexically_normal();
    // "/data/Pikon/" and "/data/Pikon" are one folder.
    return key.has_filename() || !key.has_parent_path() ? key : key.parent_path();
}

bool inside(const fs::path& file, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// rename(2) that never replaces what bears the name to (EEXIST then). Where the file system has no
// RENAME_NOREPLACE, to is a name that was free a moment ago.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    const int moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (moved == 0 || errno != EINVAL) return moved;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

enum class Aside { MOVED, GONE, FAILED };

// Renames seen, what stood at the lock file's name when looked at (no regular file), to a free
// LOCK_FILE.aside-N beside it. A rename moves whatever bears the name by then: another game may have moved
// seen aside and locked a new lock file there meanwhile. What is not seen goes back at once (GONE: the
// caller looks again), so only seen stays aside, and only seen is said.
Aside moveAside(const fs::path& file, const struct stat& seen, std::string& reason) {
    for (int n = 1; n <= 1000; ++n) {
        const fs::path aside = file.string() + ".aside-" + std::to_string(n);
        if (renameNoReplace(file, aside) != 0) {
            if (errno == EEXIST) continue;
            // Another game moved it first.
            if (errno == ENOENT) return Aside::GONE;
            // A folder with the sticky bit lets only the owner move it: another user's.
            reason = errnoText("cannot move aside", file) + " (it is " + kindOf(seen.st_mode) +
                     "). Remove it by hand (it may belong to another user) to play";
            return Aside::FAILED;
        }
        struct stat moved {};
        if (::lstat(aside.c_str(), &moved) == 0 && sameEntry(moved, seen)) {
            std::fprintf(stderr, "The data folder's lock file %s was %s; moved it aside as %s.\n",
                         file.c_str(), kindOf(seen.st_mode), aside.c_str());
            return Aside::MOVED;
        }
        // Put back where its game looks for it; when a new lock file took the name meanwhile, its game
        // locked that one and this one is an unused lock file.
        if (renameNoReplace(aside, file) != 0)
            std::fprintf(stderr,
                         "The data folder's lock file %s was replaced while being moved aside; what "
                         "replaced it was moved by mistake and is kept as %s.\n",
                         file.c_str(), aside.c_str());
        return Aside::GONE;
    }
    reason = file.string() + " is " + kindOf(seen.st_mode) +
             " and cannot be moved aside: " + file.filename().string() +
             ".aside-1 to -1000 are all taken. Remove them from " + file.parent_path().string() + " to play";
    return Aside::FAILED;
}

// The test hooks are set while the watch's thread runs.
std::atomic<testing::LockAsideHook>& lockAsideHook() {
    static std::atomic<testing::LockAsideHook> hook{nullptr};
    return hook;
}

bool lockExclusive(int fd, int failure) {
    if (failure != 0) {
        errno = failure;
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return false;
    return true;
}

std::atomic<testing::LockOpenHook>& lockOpenHook() {
    static std::atomic<testing::LockOpenHook> hook{nullptr};
    return hook;
}

std::atomic<testing::LockCloseHook>& lockCloseHook() {
    static std::atomic<testing::LockCloseHook> hook{nullptr};
    return hook;
}

// Locks the regular file at folder/LOCK_FILE into got.
StorageLock take(const fs::path& folder, int failure, HeldLock& got, std::string& reason) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        reason = "cannot create " + folder.string() + ": " + ec.message();
        return StorageLock::UNAVAILABLE;
    }
    const fs::path file = folder / DataFolderLock::LOCK_FILE;
    // Another game may move, make or replace the file meanwhile; each round starts from what is there now.
    for (int round = 0; round < 16; ++round) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            if (const auto hook = lockAsideHook().load()) hook(file);
            const Aside aside = moveAside(file, st, reason);
            if (aside == Aside::FAILED) return StorageLock::UNAVAILABLE;
            continue;
        }
        if (const auto hook = lockOpenHook().load()) hook(file);
        // Not through a link, never waiting on a pipe: what is no regular file goes aside in the next round.
        constexpr int FLAGS = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::open(file.c_str(), O_RDWR | FLAGS, 0644);
        // A lock file the player made read-only still locks on a local disk.
        if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | FLAGS, 0644);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO) continue;
            reason =
                errnoText("cannot open", file) + ". Remove it, or let your user read and write it, to play";
            return StorageLock::UNAVAILABLE;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        if (!lockExclusive(fd, failure)) {
            const bool inUse = errno == EWOULDBLOCK;
            // Only a file system without locks (a network share, a FUSE mount) refuses them outright.
            reason = inUse ? file.string() + " is locked by another process"
                           : errnoText("cannot lock", file) +
                                 ". Its file system does not lock files: set XDG_DATA_HOME to a folder on a "
                                 "local disk to play";
            ::close(fd);
            return inUse ? StorageLock::IN_USE : StorageLock::UNAVAILABLE;
        }
        // The lock counts only on the file that still bears the name.
        struct stat there {};
        if (::lstat(file.c_str(), &there) == 0 && sameEntry(there, st)) {
            got = {fd, st.st_dev, st.st_ino};
            return StorageLock::HELD;
        }
        ::close(fd);
    }
    reason = file.string() + " keeps being replaced by another process. Close that one to play";
    return StorageLock::UNAVAILABLE;
}

// Whether lock is held and its file still bears folder/LOCK_FILE's name.
bool stillNamed(const fs::path& folder, const HeldLock& lock) {
    struct stat there {};
    return lock.fd >= 0 && ::lstat((folder / DataFolderLock::LOCK_FILE).c_str(), &there) == 0 &&
           there.st_dev == lock.device && there.st_ino == lock.inode;
}

// Forgets the claimed folder's lock; the caller closes the descriptor it returns (-1: none) once the table is
// unlocked, since a close can wait for the disk (a slow stick's journal, a network share letting go of its
// lock).
int letGo(ClaimedFolder& claimed) {
    const int fd = claimed.lock.fd;
    claimed.lock = {};
    claimed.held = false;
    return fd;
}

// The lock descriptors of folder that a re-lock let go of, closed as it goes out of scope.
struct ClosedAfterUnlock {
    fs::path folder;
    std::vector<int> fds;
    ~ClosedAfterUnlock() {
        for (const int fd : fds) {
            if (fd < 0) continue;
            if (const auto hook = lockCloseHook().load()) hook(folder / DataFolderLock::LOCK_FILE);
            ::close(fd);
        }
    }
};

// A file as it is now, its digest taken when the guard needs one.
struct Now {
    FileState state;
    bool digestTaken = false;
    std::optional<Digest> digest;
};

const Known* knownIn(const std::map<fs::path, Known>& files, const fs::path& file) {
    const auto it = files.find(file);
    return it == files.end() ? nullptr : &it->second;
}

// Whether file, as it is now, is still this process's to write (the guard's rule, see confirmFor): NONE, the
// cause it never is again, or, with needDigest set, no answer until now has its digest.
WriteCause judge(const ClaimedFolder& claimed, const fs::path& file, const Now& now, bool& needDigest) {
    needDigest = false;
    const Known* known = knownIn(claimed.seen, file);
    const Known* renaming = knownIn(claimed.renaming, file);
    const auto is = [](const Known* k, const auto& test) { return k != nullptr && test(*k); };
    if (is(known, [&](const Known& k) { return k.state == now.state; }) ||
        is(renaming, [&](const Known& k) { return k.state == now.state; }))
        return WriteCause::NONE;
    // Changed only while the lock was held: an edit, which the next save writes over.
    if (known ? known->losses == claimed.losses : claimed.losses == 0 || !now.state.exists)
        return WriteCause::NONE;
    if (!now.state.exists) return WriteCause::DELETED;
    const auto bytesOwn = [&](const Known& k) { return k.digest.has_value(); };
    if (!now.digestTaken && (is(known, bytesOwn) || is(renaming, bytesOwn))) {
        needDigest = true;
        return WriteCause::NONE;
    }
    const auto sameBytes = [&](const Known& k) { return now.digest && k.digest == now.digest; };
    if (is(known, sameBytes) || is(renaming, sameBytes)) return WriteCause::NONE;
    return WriteCause::SAVED_BY_ANOTHER_GAME;
}

const char* wordsOf(WriteCause cause) {
    return cause == WriteCause::DELETED ? DataFolderLock::DELETED : DataFolderLock::SAVED_BY_ANOTHER_GAME;
}

std::string refusedLine(const fs::path& file, WriteCause cause) {
    return "Not saved from now on: " + file.string() + ": " + wordsOf(cause) +
           "; this game leaves it as it is.\n";
}

void say(const std::vector<std::string>& lines) {
    for (const auto& line : lines) std::fputs(line.c_str(), stderr);
}

// The claimed folder that holds key (absolute and normal); end() when none does.
std::map<fs::path, ClaimedFolder>::iterator claimedFolderOf(LockTable& table, const fs::path& key) {
    return std::find_if(table.folders.begin(), table.folders.end(),
                        [&key](const auto& entry) { return inside(key, entry.first); });
}

// What a re-lock reads of a claimed folder before its file calls: the files only once the lock is found lost.
struct Before {
    HeldLock lock;
    int failure = 0;
    std::map<fs::path, Known> seen;
    std::map<fs::path, Known> renaming;
};

// The files seen in folder as they are now, with a digest of each that is neither what this process saw
// there nor what it is renaming there and that it knows bytes of.
std::map<fs::path, Now> filesNow(const Before& before) {
    std::map<fs::path, Now> found;
    for (const auto& [file, known] : before.seen) {
        Now now;
        now.state = FileState::of(file);
        const Known* renaming = knownIn(before.renaming, file);
        const bool own = now.state == known.state || (renaming && renaming->state == now.state);
        if (!own && now.state.exists && (known.digest || (renaming && renaming->digest))) {
            now.digestTaken = true;
            now.digest = digestOfFile(file);
        }
        found.emplace(file, now);
    }
    return found;
}

// After the lock was taken again: every file seen before found changed by another game meanwhile is refused
// for good (its line added to said); every other one is this process's again from now on. A file whose
// record this process changed during the re-lock's file calls is left to its next write's guard.
void judgeAfterRelock(ClaimedFolder& claimed, const Before& before, const std::map<fs::path, Now>& found,
                      std::vector<std::string>& said) {
    for (const auto& [file, now] : found) {
        const Known* known = knownIn(claimed.seen, file);
        const Known* renaming = knownIn(claimed.renaming, file);
        const Known* knownBefore = knownIn(before.seen, file);
        const Known* renamingBefore = knownIn(before.renaming, file);
        const auto same = [](const Known* a, const Known* b) { return a == b || (a && b && *a == *b); };
        if (claimed.refused.count(file) != 0 || !same(known, knownBefore) || !same(renaming, renamingBefore))
            continue;
        bool needDigest = false;
        const WriteCause cause = judge(claimed, file, now, needDigest);
        if (needDigest) continue;
        if (cause != WriteCause::NONE) {
            claimed.refused.emplace(file, cause);
            said.push_back(refusedLine(file, cause));
        } else if (known) {
            Known& own = claimed.seen[file];
            own.state = now.state;
            own.losses = claimed.losses;
        }
    }
}

// The lock of the claimed folder, taken again when the file locked no longer bears LOCK_FILE's name (a lock
// file removed or replaced, the lock lost to another game, a first claim that failed). With it held, every
// file seen before is judged. A loss, and the lock taken again, are said once on stderr; a first claim
// (quiet) says nothing.
StorageLock holdAgainIfLost(const fs::path& folder, std::string& why, bool quiet = false) {
    LockTable& table = lockTable();
    const std::lock_guard relocking(table.relocking);
    Before before;
    {
        const std::lock_guard guard(table.mutex);
        const auto it = table.folders.find(folder);
        if (it == table.folders.end()) return StorageLock::UNAVAILABLE;
        before.lock = it->second.lock;
        before.failure = table.failure;
    }
    if (stillNamed(folder, before.lock)) return StorageLock::HELD;
    {
        // Only re-locks change the lock, and this one holds their turn: the files are read as they are now.
        const std::lock_guard guard(table.mutex);
        const auto it = table.folders.find(folder);
        if (it == table.folders.end()) return StorageLock::UNAVAILABLE;
        before.seen = it->second.seen;
        before.renaming = it->second.renaming;
    }
    HeldLock got;
    const StorageLock result = take(folder, before.failure, got, why);
    const std::map<fs::path, Now> found =
        result == StorageLock::HELD ? filesNow(before) : std::map<fs::path, Now>{};
    std::vector<std::string> said;
    // Declared before the table's guard, so that it closes once the table is unlocked.
    ClosedAfterUnlock closing{folder, {}};
    {
        const std::lock_guard guard(table.mutex);
        const auto it = table.folders.find(folder);
        if (it == table.folders.end()) {
            // Let go of meanwhile (a test).
            closing.fds.push_back(got.fd);
            return StorageLock::UNAVAILABLE;
        }
        ClaimedFolder& claimed = it->second;
        const bool wasHeld = claimed.held;
        const bool wasWatched = claimed.watched;
        if (wasWatched) ++claimed.losses;
        closing.fds.push_back(letGo(claimed));
        if (result != StorageLock::HELD) {
            if (wasHeld && result == StorageLock::IN_USE)
                said.push_back("Not saved: another game holds the lock on the data folder " +
                               folder.string() + ", so nothing is written there while it does.\n");
            else if (wasHeld)
                said.push_back("Not saved: the data folder " + folder.string() +
                               " cannot be locked for this game (" + why +
                               "), so nothing is written there.\n");
        } else {
            claimed.lock = got;
            claimed.held = claimed.watched = true;
            if (!wasWatched && !quiet)
                said.push_back("The data folder " + folder.string() + " is locked for this game now.\n");
            else if (wasWatched && wasHeld)
                said.push_back("The lock file of the data folder " + folder.string() +
                               " was removed or replaced; locked again.\n");
            else if (wasWatched)
                said.push_back("The data folder " + folder.string() + " is locked for this game again.\n");
            judgeAfterRelock(claimed, before, found, said);
        }
    }
    say(said);
    return result;
}

// A fork while a thread holds the table, or is re-locking, would leave the child's copies locked for good:
// the fork waits for them. The child has no watch thread of its own until it claims a folder.
void lockTableForFork() {
    lockTable().relocking.lock();
    lockTable().mutex.lock();
}
void unlockTableInParent() {
    lockTable().mutex.unlock();
    lockTable().relocking.unlock();
}
void unlockTableInChild() {
    lockTable().watching = false;
    lockTable().mutex.unlock();
    lockTable().relocking.unlock();
}

// The watch's look, every WATCH_PERIOD, at the folders whose lock was held once: a lock file removed or
// replaced is locked again at once. A folder that is gone whole is left to the next write, which makes it.
void watchClaims() {
    LockTable& table = lockTable();
    std::vector<std::pair<fs::path, HeldLock>> watched;
    {
        const std::lock_guard guard(table.mutex);
        for (const auto& [folder, claimed] : table.folders)
            if (claimed.watched) watched.emplace_back(folder, claimed.lock);
    }
    for (const auto& [folder, lock] : watched) {
        struct stat st {};
        if (stillNamed(folder, lock) || ::stat(folder.c_str(), &st) != 0) continue;
        std::string why;
        holdAgainIfLost(folder, why);
    }
}

// Starts the watch's thread unless it runs: a thread of its own, so that a write the disk is slow to take
// never holds up a look. Without a thread there is no watch; every write still checks the lock.
void startWatch() {
    // Before the watch's thread can start, and outside the table's lock.
    detail::EndSignals::take();
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    static const bool forkSafe =
        ::pthread_atfork(lockTableForFork, unlockTableInParent, unlockTableInChild) == 0;
    (void)forkSafe;
    if (table.watching) return;
    try {
        std::thread([] {
            for (;;) {
                std::this_thread::sleep_for(DataFolderLock::WATCH_PERIOD);
                watchClaims();
            }
        }).detach();
        table.watching = true;
    } catch (const std::system_error&) {
    }
}

// The claimed folder that holds file, and file's key (absolute and normal); an empty folder when none does,
// with no path work while no folder is claimed (tools, tests that set their own folder).
std::pair<fs::path, fs::path> claimedFolderHolding(const fs::path& file) {
    LockTable& table = lockTable();
    if (!table.anyClaimed) return {};
    fs::path key = folderKey(file);
    const std::lock_guard guard(table.mutex);
    const auto it = claimedFolderOf(table, key);
    if (it == table.folders.end()) return {};
    return {it->first, std::move(key)};
}

}  // namespace

StorageLock DataFolderLock::claim(const fs::path& folder, std::string& reason) {
    reason.clear();
    if (folder.empty()) {
        reason = "the per-user data folder is unknown";
        return StorageLock::UNAVAILABLE;
    }
    const fs::path key = folderKey(folder);
    bool quiet = false;
    {
        LockTable& table = lockTable();
        const std::lock_guard guard(table.mutex);
        quiet = !table.folders[key].watched;
        table.anyClaimed = true;
    }
    const StorageLock got = holdAgainIfLost(key, reason, quiet);
    if (got == StorageLock::HELD) startWatch();
    return got;
}

bool DataFolderLock::confirmFor(const fs::path& file, std::string& reason, WriteCause& cause) {
    reason.clear();
    cause = WriteCause::NONE;
    const auto [folder, key] = claimedFolderHolding(file);
    if (folder.empty()) return true;
    std::string why;
    const StorageLock got = holdAgainIfLost(folder, why);
    if (got == StorageLock::IN_USE) {
        reason = file.string() + " not written: " + LOCKED_BY_ANOTHER_GAME + " " + folder.string();
        cause = WriteCause::LOCKED_BY_ANOTHER_GAME;
        return false;
    }
    if (got != StorageLock::HELD) {
        reason = file.string() + " not written: its data folder " + folder.string() +
                 " cannot be locked for this game: " + why;
        return false;
    }
    LockTable& table = lockTable();
    Now now;
    for (;;) {
        now.state = FileState::of(key);
        if (now.digestTaken) now.digest = digestOfFile(key);
        bool needDigest = false;
        bool newly = false;
        {
            const std::lock_guard guard(table.mutex);
            const auto it = table.folders.find(folder);
            if (it == table.folders.end()) return true;
            ClaimedFolder& claimed = it->second;
            const auto refused = claimed.refused.find(key);
            if (refused != claimed.refused.end()) {
                cause = refused->second;
            } else {
                cause = judge(claimed, key, now, needDigest);
                newly = cause != WriteCause::NONE;
                if (newly) claimed.refused.emplace(key, cause);
            }
        }
        if (needDigest && !now.digestTaken) {
            now.digestTaken = true;
            continue;
        }
        if (newly) say({refusedLine(key, cause)});
        break;
    }
    if (cause == WriteCause::NONE) return true;
    reason = file.string() + " not written: " + wordsOf(cause) + "; this game leaves it as it is";
    return false;
}

void DataFolderLock::noteSeen(const fs::path& file, const std::string* bytes) {
    const auto [folder, key] = claimedFolderHolding(file);
    if (folder.empty()) return;
    // The file first, then the lock file: had another game saved the file, the lock file would show it.
    const FileState now = FileState::of(key);
    struct stat there {};
    const bool named = ::lstat((folder / LOCK_FILE).c_str(), &there) == 0;
    const std::optional<Digest> digest = bytes ? std::optional<Digest>(digestOf(*bytes)) : std::nullopt;
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    const auto it = table.folders.find(folder);
    if (it == table.folders.end() || it->second.refused.count(key) != 0) return;
    ClaimedFolder& claimed = it->second;
    const bool held =
        claimed.held && named && there.st_dev == claimed.lock.device && there.st_ino == claimed.lock.inode;
    const auto known = claimed.seen.find(key);
    if (known == claimed.seen.end()) {
        claimed.seen.emplace(key, Known{now, digest, held ? claimed.losses : NOT_HELD});
    } else if (held) {
        known->second.state = now;
        if (digest) known->second.digest = digest;
        known->second.losses = claimed.losses;
    }
}

void DataFolderLock::noteRenaming(const fs::path& file, const FileState& renamed,
                                  std::optional<std::string_view> bytes) {
    const auto [folder, key] = claimedFolderHolding(file);
    if (folder.empty()) return;
    const std::optional<Digest> digest = bytes ? std::optional<Digest>(digestOf(*bytes)) : std::nullopt;
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    const auto it = table.folders.find(folder);
    if (it != table.folders.end()) it->second.renaming[key] = Known{renamed, digest, NOT_HELD};
}

void DataFolderLock::noteRenamed(const fs::path& file, bool done) {
    const auto [folder, key] = claimedFolderHolding(file);
    if (folder.empty()) return;
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    const auto it = table.folders.find(folder);
    if (it == table.folders.end()) return;
    ClaimedFolder& claimed = it->second;
    const auto renaming = claimed.renaming.find(key);
    if (renaming == claimed.renaming.end()) return;
    if (done && claimed.refused.count(key) == 0) {
        Known own = renaming->second;
        own.losses = claimed.losses;
        claimed.seen[key] = own;
    }
    claimed.renaming.erase(renaming);
}

bool DataFolderLock::writesRefused(const fs::path& file) {
    const auto [folder, key] = claimedFolderHolding(file);
    if (folder.empty()) return false;
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    const auto it = table.folders.find(folder);
    return it != table.folders.end() && it->second.refused.count(key) != 0;
}

DataFolderLock::FileState DataFolderLock::FileState::of(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino, st.st_size,
            st.st_mtim.tv_sec * std::int64_t{1000000000} + st.st_mtim.tv_nsec};
}

void testing::setLockAsideHook(LockAsideHook hook) {
    lockAsideHook() = hook;
}

void testing::setLockOpenHook(LockOpenHook hook) {
    lockOpenHook() = hook;
}

void testing::setLockCloseHook(LockCloseHook hook) {
    lockCloseHook() = hook;
}

void testing::setLockFailure(int error) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    table.failure = error;
}

void testing::releaseDataFolders() {
    LockTable& table = lockTable();
    const std::lock_guard relocking(table.relocking);
    std::vector<int> held;
    {
        const std::lock_guard guard(table.mutex);
        for (auto& entry : table.folders) held.push_back(letGo(entry.second));
        table.folders.clear();
        table.anyClaimed = false;
    }
    for (const int fd : held)
        if (fd >= 0) ::close(fd);
}

}  // namespace kit

// The data folder's lock: taking it on a regular lock file whatever stands at its name, watching from a
// thread of its own that the file locked still bears the name, and checking right before each store write's
// rename that it does and that the store is still what this process last read or wrote.
#include "kit/DataFolderLock.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/StoreTestHooks.hpp"
#include "kit/detail/AtomicWrite.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;
using detail::errnoText;

using FileState = DataFolderLock::FileState;

// A folder this process claimed, and the lock file it holds there (fd -1: none now).
struct ClaimedFolder {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // The lock was had at the last look: a loss is said once, and so is a lock taken again.
    bool held = false;
    // The lock was held once: the watch takes it again when it is lost.
    bool watched = false;
    // The lock was lost once since it was first held: another game may have saved here meanwhile.
    bool lostOnce = false;
    // The files this process read, looked at or wrote here, by absolute normal path, as it last saw them.
    std::map<fs::path, FileState> seen;
    // Those this process is renaming a file of its own to now, with what that file is.
    std::map<fs::path, FileState> renaming;
    // Those found changed since, with the cause (DataFolderLock's words): never written by this one again.
    std::map<fs::path, const char*> changed;
};

struct LockTable {
    std::mutex mutex;
    // By absolute, normal folder path. The descriptors are never closed while they hold: the locks last as
    // long as the process.
    std::map<fs::path, ClaimedFolder> folders;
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

testing::LockAsideHook& lockAsideHook() {
    static testing::LockAsideHook hook = nullptr;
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

// Locks the regular file at folder/LOCK_FILE into claimed (which holds none).
StorageLock take(const fs::path& folder, ClaimedFolder& claimed, int failure, std::string& reason) {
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
            if (lockAsideHook()) lockAsideHook()(file);
            const Aside aside = moveAside(file, st, reason);
            if (aside == Aside::FAILED) return StorageLock::UNAVAILABLE;
            continue;
        }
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
            claimed.fd = fd;
            claimed.device = st.st_dev;
            claimed.inode = st.st_ino;
            claimed.held = claimed.watched = true;
            return StorageLock::HELD;
        }
        ::close(fd);
    }
    reason = file.string() + " keeps being replaced by another process. Close that one to play";
    return StorageLock::UNAVAILABLE;
}

// Whether claimed still holds the lock on the file at folder/LOCK_FILE.
bool stillHeld(const fs::path& folder, const ClaimedFolder& claimed) {
    struct stat there {};
    return claimed.fd >= 0 && ::lstat((folder / DataFolderLock::LOCK_FILE).c_str(), &there) == 0 &&
           there.st_dev == claimed.device && there.st_ino == claimed.inode;
}

void letGo(ClaimedFolder& claimed) {
    if (claimed.fd >= 0) ::close(claimed.fd);
    claimed.fd = -1;
    claimed.held = false;
}

// Whether file, as it is now, is what this process last saw of it, or the file it is renaming there.
bool isOwn(const ClaimedFolder& claimed, const fs::path& file, const FileState& now) {
    const auto seen = claimed.seen.find(file);
    const auto renaming = claimed.renaming.find(file);
    return (seen != claimed.seen.end() && seen->second == now) ||
           (renaming != claimed.renaming.end() && renaming->second == now);
}

// Why a file found unlike what this process last saw of it is never written by it again.
const char* changeCause(const FileState& now, bool lostOnce) {
    if (!now.exists) return DataFolderLock::DELETED;
    return lostOnce ? DataFolderLock::SAVED_BY_ANOTHER_GAME : DataFolderLock::CHANGED;
}

void sayRefused(const fs::path& file, const char* cause) {
    std::fprintf(stderr, "Not saved from now on: %s: %s; this game leaves it as it is.\n", file.c_str(),
                 cause);
}

// The lock of folder, whose LOCK_FILE is not the file claimed holds (if any), taken again. With it held,
// every file seen before that another process changed meanwhile is never written by this one again. A loss,
// and the lock taken again, are said once on stderr.
StorageLock relock(const fs::path& folder, ClaimedFolder& claimed, int failure, std::string& why) {
    const bool wasHeld = claimed.held;
    const bool wasWatched = claimed.watched;
    claimed.lostOnce = claimed.lostOnce || wasWatched;
    letGo(claimed);
    const StorageLock got = take(folder, claimed, failure, why);
    if (got != StorageLock::HELD) {
        if (wasHeld && got == StorageLock::IN_USE)
            std::fprintf(
                stderr,
                "Not saved: another game holds the lock on the data folder %s, so nothing is written "
                "there while it does.\n",
                folder.c_str());
        else if (wasHeld)
            std::fprintf(stderr,
                         "Not saved: the data folder %s cannot be locked for this game (%s), so nothing is "
                         "written there.\n",
                         folder.c_str(), why.c_str());
        return got;
    }
    std::vector<fs::path> found;
    for (const auto& [file, seen] : claimed.seen) {
        const FileState now = FileState::of(file);
        if (claimed.changed.count(file) != 0 || isOwn(claimed, file, now)) continue;
        claimed.changed.emplace(file, changeCause(now, claimed.lostOnce));
        found.push_back(file);
    }
    if (!wasWatched)
        std::fprintf(stderr, "The data folder %s is locked for this game now.\n", folder.c_str());
    else if (wasHeld)
        std::fprintf(stderr, "The lock file of the data folder %s was removed or replaced; locked again.\n",
                     folder.c_str());
    else
        std::fprintf(stderr, "The data folder %s is locked for this game again.\n", folder.c_str());
    for (const auto& file : found) sayRefused(file, claimed.changed[file]);
    return got;
}

// The claimed folder that holds file, with file's key there (absolute and normal) set in key; end() when
// none does, with no path work while no folder is claimed (tools, tests that set their own folder).
std::map<fs::path, ClaimedFolder>::iterator claimedFolderOf(LockTable& table, const fs::path& file,
                                                            fs::path& key) {
    if (table.folders.empty()) return table.folders.end();
    key = folderKey(file);
    return std::find_if(table.folders.begin(), table.folders.end(),
                        [&key](const auto& entry) { return inside(key, entry.first); });
}

// Whether file is still what this process last saw of it: unchanged since, or, when it never looked at it,
// missing or in a folder whose lock was never lost (nobody else can have saved it). A file found changed is
// never written by this process again, and said once.
bool unchangedSinceSeen(ClaimedFolder& claimed, const fs::path& file) {
    if (claimed.changed.count(file) != 0) return false;
    const FileState now = FileState::of(file);
    const auto known = claimed.seen.find(file);
    if (known == claimed.seen.end() ? !claimed.lostOnce || !now.exists : isOwn(claimed, file, now))
        return true;
    const char* cause = changeCause(now, claimed.lostOnce);
    claimed.changed.emplace(file, cause);
    sayRefused(file, cause);
    return false;
}

// A fork while the watch holds the table would leave the child's copy locked for good: the fork waits for it.
// The child has no watch thread of its own until it claims a folder.
void lockTableForFork() {
    lockTable().mutex.lock();
}
void unlockTableInParent() {
    lockTable().mutex.unlock();
}
void unlockTableInChild() {
    lockTable().watching = false;
    lockTable().mutex.unlock();
}

// The watch's look, every WATCH_PERIOD, at the folders whose lock was held once: a lock file removed or
// replaced is locked again at once. A folder that is gone whole is left to the next write, which makes it.
void watchClaims() {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    for (auto& [folder, claimed] : table.folders) {
        struct stat st {};
        if (!claimed.watched || stillHeld(folder, claimed) || ::stat(folder.c_str(), &st) != 0) continue;
        std::string why;
        relock(folder, claimed, table.failure, why);
    }
}

// Starts the watch's thread unless it runs: a thread of its own, so that a write the disk is slow to take
// never holds up a look. Without a thread there is no watch; every write still checks the lock.
void startWatch() {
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

}  // namespace

StorageLock DataFolderLock::claim(const fs::path& folder, std::string& reason) {
    reason.clear();
    if (folder.empty()) {
        reason = "the per-user data folder is unknown";
        return StorageLock::UNAVAILABLE;
    }
    StorageLock got = StorageLock::UNAVAILABLE;
    {
        LockTable& table = lockTable();
        const std::lock_guard guard(table.mutex);
        const fs::path key = folderKey(folder);
        ClaimedFolder& claimed = table.folders[key];
        if (stillHeld(key, claimed)) return StorageLock::HELD;
        got = claimed.watched ? relock(key, claimed, table.failure, reason)
                              : take(key, claimed, table.failure, reason);
    }
    if (got == StorageLock::HELD) startWatch();
    return got;
}

bool DataFolderLock::confirmFor(const fs::path& file, std::string& reason) {
    reason.clear();
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    fs::path key;
    const auto it = claimedFolderOf(table, file, key);
    if (it == table.folders.end()) return true;
    const fs::path& folder = it->first;
    ClaimedFolder& claimed = it->second;
    if (!stillHeld(folder, claimed)) {
        std::string why;
        const StorageLock got = relock(folder, claimed, table.failure, why);
        if (got == StorageLock::IN_USE) {
            reason = file.string() + " not written: " + LOCKED_BY_ANOTHER_GAME + " " + folder.string();
            return false;
        }
        if (got != StorageLock::HELD) {
            reason = file.string() + " not written: its data folder " + folder.string() +
                     " cannot be locked for this game: " + why;
            return false;
        }
    }
    if (unchangedSinceSeen(claimed, key)) return true;
    reason = file.string() + " not written: " + claimed.changed[key] + "; this game leaves it as it is";
    return false;
}

void DataFolderLock::noteSeen(const fs::path& file) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    fs::path key;
    const auto it = claimedFolderOf(table, file, key);
    if (it == table.folders.end() || it->second.changed.count(key) != 0) return;
    // The file first, then the lock file: had another game saved the file, the lock file would show it.
    const FileState now = FileState::of(key);
    ClaimedFolder& claimed = it->second;
    const auto known = claimed.seen.find(key);
    if (known == claimed.seen.end())
        claimed.seen.emplace(key, now);
    else if (stillHeld(it->first, claimed))
        known->second = now;
}

void DataFolderLock::noteRenaming(const fs::path& file, const FileState& renamed) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    fs::path key;
    const auto it = claimedFolderOf(table, file, key);
    if (it != table.folders.end()) it->second.renaming[key] = renamed;
}

void DataFolderLock::noteRenamed(const fs::path& file, bool done) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    fs::path key;
    const auto it = claimedFolderOf(table, file, key);
    if (it == table.folders.end()) return;
    ClaimedFolder& claimed = it->second;
    const auto renaming = claimed.renaming.find(key);
    if (renaming == claimed.renaming.end()) return;
    if (done && claimed.changed.count(key) == 0) claimed.seen[key] = renaming->second;
    claimed.renaming.erase(renaming);
}

bool DataFolderLock::writesRefused(const fs::path& file) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    fs::path key;
    const auto it = claimedFolderOf(table, file, key);
    return it != table.folders.end() && it->second.changed.count(key) != 0;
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

void testing::setLockFailure(int error) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    table.failure = error;
}

void testing::releaseDataFolders() {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    for (auto& entry : table.folders) letGo(entry.second);
    table.folders.clear();
}

}  // namespace kit

// The data folder's lock: taking it on a regular lock file whatever stands at its name, and checking before
// each store write that the file locked still bears the name.
#include "kit/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include "kit/StoreTestHooks.hpp"
#include "kit/detail/AtomicWrite.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;
using detail::errnoText;

// A folder this process claimed, and the lock file it holds there (fd -1: none now).
struct ClaimedFolder {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // The lock was had at the last look: a loss is said once, and so is a lock taken again.
    bool held = false;
};

struct LockTable {
    std::mutex mutex;
    // By absolute, normal folder path. The descriptors are never closed while they hold: the locks last as
    // long as the process.
    std::map<fs::path, ClaimedFolder> folders;
    int failure = 0;
};

LockTable& lockTable() {
    static LockTable table;
    return table;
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
            reason = errnoText("cannot move aside", file) + " (it is " + kindOf(seen.st_mode) + ")";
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
    reason =
        "cannot move aside " + file.string() + ": " + kindOf(seen.st_mode) + ", and 1000 moved aside already";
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
            reason = errnoText("cannot open", file);
            return StorageLock::UNAVAILABLE;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        if (!lockExclusive(fd, failure)) {
            const bool inUse = errno == EWOULDBLOCK;
            reason = inUse ? file.string() + " is locked by another process" : errnoText("cannot lock", file);
            ::close(fd);
            return inUse ? StorageLock::IN_USE : StorageLock::UNAVAILABLE;
        }
        // The lock counts only on the file that still bears the name.
        struct stat there {};
        if (::lstat(file.c_str(), &there) == 0 && sameEntry(there, st)) {
            claimed = {fd, st.st_dev, st.st_ino, true};
            return StorageLock::HELD;
        }
        ::close(fd);
    }
    reason = file.string() + " keeps being replaced by another process";
    return StorageLock::UNAVAILABLE;
}

// Whether claimed still holds the lock on the file at folder/LOCK_FILE.
bool stillHeld(const fs::path& folder, const ClaimedFolder& claimed) {
    struct stat there {};
    return claimed.fd >= 0 && ::lstat((folder / DataFolderLock::LOCK_FILE).c_str(), &there) == 0 &&
           there.st_dev == claimed.device && there.st_ino == claimed.inode;
}

}  // namespace

StorageLock DataFolderLock::claim(const fs::path& folder, std::string& reason) {
    reason.clear();
    if (folder.empty()) {
        reason = "the per-user data folder is unknown";
        return StorageLock::UNAVAILABLE;
    }
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    const fs::path key = folderKey(folder);
    ClaimedFolder& claimed = table.folders[key];
    if (stillHeld(key, claimed)) return StorageLock::HELD;
    if (claimed.fd >= 0) ::close(claimed.fd);
    claimed = {};
    return take(key, claimed, table.failure, reason);
}

bool DataFolderLock::confirmFor(const fs::path& file, std::string& reason) {
    reason.clear();
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    if (table.folders.empty()) return true;
    const fs::path key = folderKey(file);
    const auto it = std::find_if(table.folders.begin(), table.folders.end(),
                                 [&key](const auto& entry) { return inside(key, entry.first); });
    if (it == table.folders.end()) return true;
    const fs::path& folder = it->first;
    ClaimedFolder& claimed = it->second;
    if (stillHeld(folder, claimed)) return true;
    const bool wasHeld = claimed.held;
    if (claimed.fd >= 0) ::close(claimed.fd);
    claimed = {};
    std::string why;
    if (take(folder, claimed, table.failure, why) == StorageLock::HELD) {
        if (!wasHeld)
            std::fprintf(stderr, "The data folder %s is locked for this game now.\n", folder.c_str());
        else
            std::fprintf(stderr,
                         "The lock file of the data folder %s was removed or replaced; locked again.\n",
                         folder.c_str());
        return true;
    }
    reason = "the data folder " + folder.string() + " is not locked for this game (" + why +
             "): another game may be using it, so nothing is written there";
    if (wasHeld) std::fprintf(stderr, "Not saved: %s.\n", reason.c_str());
    return false;
}

void testing::setLockAsideHook(LockAsideHook hook) {
    lockAsideHook() = hook;
}

void testing::setLockFailure(int error) {
    LockTable& table = lockTable();
    const std::lock_guard guard(table.mutex);
    table.failure = error;
}

}  // namespace kit

// The one-game lock on a data folder: an advisory lock on the folder's lock file, held while the process runs
// and checked again before every store write into the folder.
#pragma once
#include <filesystem>
#include <string>

namespace kit {

// What a claim got: the lock is this process's, another process holds it, or it cannot be had.
enum class StorageLock { HELD, IN_USE, UNAVAILABLE };

class DataFolderLock {
public:
    // The file in the folder whose lock a game holds while it runs.
    static constexpr const char* LOCK_FILE = ".lock";

    // Takes an advisory lock (flock) on LOCK_FILE in folder, creating both when missing, and holds it until
    // the process ends: the kernel lets go of it however the process ends, so a killed game leaves no stale
    // lock. Only a regular file serves as LOCK_FILE: anything else at its name (a folder, a pipe, a link) is
    // renamed aside (LOCK_FILE + ".aside-N"), said on stderr, and a new file is locked. IN_USE when another
    // process holds the lock; UNAVAILABLE (why in reason, naming the file) when it cannot be had (a folder
    // that cannot be written, a file system that does not lock). A second claim answers HELD again while
    // the lock file is the one locked, and takes it again when it is not. Either way the folder stays
    // claimed: every later store write into it (confirmFor) needs the lock.
    static StorageLock claim(const std::filesystem::path& folder, std::string& reason);

    // Before a write of file: true when no claimed folder holds it (tools, tests that set their own folder)
    // or when this process holds that folder's lock and its LOCK_FILE is still the file locked (same device
    // and inode). A lock file removed or replaced since is locked again. False (why in reason, naming the
    // folder) when the lock cannot be had now, another game's included; the first failure after a success
    // is said on stderr too.
    static bool confirmFor(const std::filesystem::path& file, std::string& reason);
};

}  // namespace kit

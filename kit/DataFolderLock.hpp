// The one-game lock on a data folder: an advisory lock on the folder's lock file, held while the process
// runs, watched, and checked again before every store write into the folder with what the game last saw of
// the store.
#pragma once
#include <chrono>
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
    // claimed: every later store write into it (confirmFor) needs the lock. Once held, the kit's store
    // writer thread looks every WATCH_PERIOD whether LOCK_FILE is still the file locked, and takes the lock
    // again at once when it is not (a lock file removed), so that a game started after that is refused; the
    // loss of it, and whatever it finds when it takes it again, is said once on stderr.
    static StorageLock claim(const std::filesystem::path& folder, std::string& reason);

    // Before a write of file: true when no claimed folder holds it (tools, tests that set their own folder),
    // or when this process holds that folder's lock, its LOCK_FILE is still the file locked (same device and
    // inode), and file is still what this process last saw of it (noteSeen; one it never looked at only while
    // it is missing or the lock was never lost). A lock file removed or replaced since is locked again, and
    // then every file seen before that another process changed meanwhile is never written by this one again.
    // False, with reason naming file and the cause, when the lock cannot be had now (another game's
    // included; the first failure after a success is said on stderr too) or file changed since this process
    // last saw it (said once on stderr).
    static bool confirmFor(const std::filesystem::path& file, std::string& reason);

    // After a call of this process on file (a read, a look, a rename, a removal, a write) that leaves it as
    // this process knows it: what confirmFor holds the next write of it to (device, inode, size and
    // modification time, or missing). The first call on a name is what this process loaded; later ones count
    // only while it holds the folder's lock, so a file another game saved while it did not is never taken
    // for this one's. Nothing for files in no claimed folder.
    static void noteSeen(const std::filesystem::path& file);

    // How often the writer thread looks at the lock file of a claimed folder: a removed one is locked again
    // well within a second, for one lstat a look.
    static constexpr auto WATCH_PERIOD = std::chrono::milliseconds(500);
};

}  // namespace kit

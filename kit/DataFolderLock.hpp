// The one-game lock on a data folder: an advisory lock on the folder's lock file, held while the process
// runs, watched, and the guard of every store write into the folder right before its rename.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kit/Files.hpp"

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
    // claimed: every later store write into it (confirmFor) needs the lock. Once held, a watch thread of the
    // kit's looks every WATCH_PERIOD, whatever the store writer is doing, whether LOCK_FILE is still the file
    // locked, and takes the lock again at once when it is not (a lock file removed), so that a game started
    // after that is refused; the loss of it, and whatever it finds when it takes it again, is said once on
    // stderr. The table of what this process holds and saw is only ever locked for memory: every file call
    // (the watch's, the guard's, a look's) is made outside it, so a look never waits for another thread's
    // disk; re-locks take turns, so a guard (or a second claim) made during the watch's waits for it.
    static StorageLock claim(const std::filesystem::path& folder, std::string& reason);

    // The guard, right before a write of file is renamed into place. Its rule: a store is written only while
    // this game holds its data folder's lock, and never again once the game has lost the lock since it last
    // read or wrote the store and finds it holding other bytes or gone.
    // True when no claimed folder holds file (tools, tests that set their own folder), or when this process
    // holds that folder's lock (its LOCK_FILE still the file locked, taken again at once when it is not) and
    // file is still its to write: as this process last saw it (noteSeen) or renamed it there (noteRenamed);
    // changed while the lock was held all the while since (an edit, by hand or by a program that ignores the
    // lock: written over); or, the lock lost meanwhile, holding the bytes this process last read or wrote
    // there (a file put back whole, or an inode number made afresh, as on vfat). A file it never looked at
    // counts only while it is missing or the lock was never lost. False, with reason naming file and the
    // cause's words and cause its value, when another game holds the lock now (LOCKED_BY_ANOTHER_GAME; said
    // on stderr at the first failure after a success), the lock cannot be had (NONE, the system's reason), or
    // file is refused for good: SAVED_BY_ANOTHER_GAME or DELETED (said once on stderr).
    static bool confirmFor(const std::filesystem::path& file, std::string& reason, WriteCause& cause);

    // After a call of this process on file (a read, with the bytes read; a look, a removal, a rename) that
    // leaves it as this process knows it: what the guard holds the next write of it to. The first call on a
    // name is what this process loaded; later ones count only while it holds the folder's lock, so a file
    // another game saved while it did not is never taken for this one's. Nothing for files in no claimed
    // folder.
    static void noteSeen(const std::filesystem::path& file, const std::string* bytes = nullptr);

    // Which file stands at a name (through links), its size and when it was last written; or none.
    struct FileState {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;

        bool operator==(const FileState&) const = default;
        static FileState of(const std::filesystem::path& file);
    };
    // Around this process's rename of a file of its own to file's name (renamed: what that file is, taken
    // before the rename; bytes: what it holds, when known): from noteRenaming on, renamed counts as this
    // process's own as well as what it last saw there (a rename a slow disk takes can show before it
    // returns); noteRenamed ends that, and when the rename was done, renamed is what the guard holds the next
    // write of file to, whatever the lock's state then, since no other game made it.
    static void noteRenaming(const std::filesystem::path& file, const FileState& renamed,
                             std::optional<std::string_view> bytes);
    static void noteRenamed(const std::filesystem::path& file, bool done);

    // Whether the guard refuses every write of file from now on.
    static bool writesRefused(const std::filesystem::path& file);

    // The words of a refused write's causes, as its reason gives them.
    static constexpr const char* LOCKED_BY_ANOTHER_GAME = "another game holds the lock on its data folder";
    static constexpr const char* DELETED =
        "it was deleted, or its data folder was, since this game last read or wrote it";
    static constexpr const char* SAVED_BY_ANOTHER_GAME =
        "another game saved it while this one did not hold the lock on its data folder";

    // How often the watch thread looks at the lock file of a claimed folder: a removed one is locked again
    // well within a second, for one lstat a look.
    static constexpr auto WATCH_PERIOD = std::chrono::milliseconds(500);
};

}  // namespace kit

// Whole-file reads and atomic whole-file writes, and the few questions and changes of names in a folder: the
// one path by which the layers above touch files.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Replaces target with bytes: a temporary file beside it, written and synced, renamed over it, then the
// folder synced; missing folders are created. A folder whose sync fails leaves the file written but not
// confirmed by the disk: true, said on stderr, and why in error. False (with the reason in error) when it
// could not be written, a file-size limit included (SIGXFSZ is ignored, so the write fails with EFBIG instead
// of ending the process); the previous file is then untouched and the temporary file removed. A link at
// target is replaced by the file (what it leads to is untouched: a tool's output), unless the write is a
// store's, LinkedFile::WRITTEN_THROUGH: a store the player linked elsewhere stays a link, and the file it
// leads to is replaced beside itself.
enum class LinkedFile { REPLACED, WRITTEN_THROUGH };
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error,
                         LinkedFile linked = LinkedFile::REPLACED);

// writeFileAtomically of a store (through links) that also keeps the file it replaces (a regular file; none
// when target is new) as backup: a second name of it, or a copy where the file system cannot link, made once
// the new bytes are written and synced, and renamed over backup right after target is replaced. So target and
// backup are never one file (a pair left as one file gives way: backup keeps the replaced content), a failed
// write changes neither, and a kill between the two renames leaves the older backup and a temporary file that
// removeStaleTemporaries(backup) clears. True when target was written; backupNote then says why no backup
// was kept (a folder in its place, or a backup the data folder's guard refuses for good, either left as it
// is), empty when one was or there was nothing to keep.
bool writeFileKeepingBackup(const std::filesystem::path& target, std::string_view bytes,
                            const std::filesystem::path& backup, std::string& error, std::string& backupNote);

// What stopped a store write, or what one that landed lacks, as a value beside its words, so that the
// player is told the cause whatever the words say.
enum class WriteCause {
    // Nothing, or the system's reason, which ends the error ("… : No space left on device").
    NONE,
    // Refused by the data folder's guard (DataFolderLock): another game holds the lock now, or it saved the
    // store while this one had lost the lock, or the store is gone with the lock (its folder was deleted).
    LOCKED_BY_ANOTHER_GAME,
    SAVED_BY_ANOTHER_GAME,
    DELETED,
    // Written, but the disk did not confirm it: the folder's sync after the rename failed (the system's
    // reason ends the error).
    UNCONFIRMED,
};

// What a store write came to.
struct WriteResult {
    // The file bears the new bytes (UNCONFIRMED ones too).
    bool written = false;
    // Why it was not written, or why the disk did not confirm it: "<what> <file>: <the system's reason>".
    std::string error;
    // Written: why no backup was kept (empty when one was, or when there was nothing to keep).
    std::string backupNote;
    WriteCause cause = WriteCause::NONE;
};
using WriteDone = std::function<void(const WriteResult&)>;

// Where a newer write of a file takes its turn while an older write of it still waits in the store writer's
// queue. The older one is dropped either way, and the newer one's done answers for both.
enum class WriteTurn {
    // The older one's place, ahead of the writes handed over between the two: for a file others are made
    // from (the statistics, whose tries a report or progress handed over after the older one counts), which
    // so lands no later than they do.
    OLDER_ONES_PLACE,
    // Behind every write handed over before it: for a file made from what others hold (the progress, which
    // counts the statistics' tries), which so never lands ahead of them.
    AFTER_EARLIER_WRITES,
};

// A store's writeFileAtomically (through links) done by the kit's store writer, one thread that replaces
// files in the order they were handed over, so that the caller never waits for the syncs (tens of
// milliseconds for a file of megabytes). A write of target still waiting its turn gives way to this one,
// which takes its turn as turn says. Every other call here on target (a read, a question, a rename, another
// write) first waits for the writes of it handed over before, so it sees the newest bytes. done runs on the
// game thread: the stage calls it at the start of the first frame after the write landed, or at the end of
// its run. With a backup path it is writeFileKeepingBackup, done in turn.
void writeFileInBackground(const std::filesystem::path& target, std::string bytes, WriteDone done = nullptr,
                           const std::filesystem::path& backup = {},
                           WriteTurn turn = WriteTurn::OLDER_ONES_PLACE);
// A report made from the stores (stats.log), written by the store writer after the store writes handed to it
// before, and skipped when one of them failed, so the report never shows what a store did not keep: its
// replaceFile runs in its turn only when every write handed over before and not landed yet then lands and no
// store's last write failed. A report still waiting gives way to this one, which goes behind every write
// handed over before it. done gets an unwritten result with no error when it was skipped for that reason,
// else as writeFileInBackground's.
void writeReportAfterStores(const std::filesystem::path& target, std::string bytes, WriteDone done = nullptr);
// Returns once every write handed to the store writer has landed or failed; a kill keeps the previous file or
// the new one whole. The stage's run and a process that exits (main returns, exit) end with the same wait,
// bounded (QUIT_WAIT_LIMIT, 30 s): past it they say on stderr which files were not saved and go on.
void waitForWrites();
// Whether writes handed to the store writer have not landed yet (at the end of a run: the disk did not
// answer in time).
bool writesPending();

// writeFileAtomically without the syncs, for files made again at the next change (reports): readers see the
// old or the new content whole, but a power cut soon after may lose the new one.
bool replaceFile(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// Whether both names lead (through links) to one file. False when either cannot be looked up.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes the temporary files that interrupted writeFileAtomically calls for target left beside it (a bare
// file name: in the working directory): regular files named "." + its name + "." + six letters or digits,
// nothing else.
void removeStaleTemporaries(const std::filesystem::path& target);

// The whole content of a regular file, or nothing when it is missing, not a regular file (a folder, a
// pipe: never waited on), unreadable or larger than maxBytes.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);
// The same, saying why nothing was read: the system's reason ("No such file or directory"), "not a regular
// file" or "larger than N bytes"; error is emptied on success. For tools, whose faults name file and reason.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error);

// Whether anything bears the name: a file, a folder, a link (one that leads nowhere too). False when the
// name cannot be looked up.
bool entryExists(const std::filesystem::path& path);

// Whether path is a symbolic link (over any number of hops) to a name nothing bears yet, in a folder that
// exists: a store linked to where it is to be made (a synced folder's file, set up before the first save),
// which a write through the link makes.
bool leadsToNewFile(const std::filesystem::path& path);

// Whether the path leads (through links) to a regular file. False when it cannot be looked up.
bool isRegularFile(const std::filesystem::path& path);
// The same, saying why not: the system's reason when it cannot be looked up ("No such file or directory",
// "Too many levels of symbolic links"), else "not a regular file"; why is emptied when it is one. For tools.
bool isRegularFile(const std::filesystem::path& path, std::string& why);

// Removes the file, the link itself or an empty folder; a missing one counts as removed. False when it could
// not be removed (a folder with entries, no right to).
bool removeEntry(const std::filesystem::path& path);

// Gives the entry at from the name to, replacing a file there as rename(2) does. False when it failed.
bool renameEntry(const std::filesystem::path& from, const std::filesystem::path& to);

// The names of the folder's entries, sorted, so that a listing is the same on every machine; nothing when
// the folder cannot be read.
std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder);
// The same, saying why nothing was listed (the system's reason); error is emptied on success. For tools.
std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace kit

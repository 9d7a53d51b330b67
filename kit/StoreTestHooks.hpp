// The test hooks of the store path, in one place: a disk that is slow, hung, failing or killed mid-write, a
// file system without locks, a user database without a home folder and a shorter wait at the end. Only tests
// set them, and may set them while the kit's threads run.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace kit::testing {

// Tests shorten the bounded wait of the end of a run and of a process (a few seconds) to see it give up.
void setQuitWaitLimit(std::chrono::milliseconds limit);

// Forgets which stores' last writes failed, so that reports are written again: a test whose stores are
// refused for good (their folder deleted under a claim) does so before the tests after it write theirs.
void forgetStoreFailures();

// Called by every atomic replace after the temporary file is written and synced, its backup prepared and the
// write checked against the data folder's lock, right before it is renamed into place. Returning false makes
// the write stop there as if the process had been killed: the temporary file stays, the target is not
// replaced and the write reports failure.
using StoreRenameHook = bool (*)(const std::filesystem::path& temporary, const std::filesystem::path& target);
void setStoreRenameHook(StoreRenameHook hook);

// Called by every atomic replace right after its rename, before anything else: a rename a slow disk shows
// before it returns.
using StoreRenamedHook = void (*)(const std::filesystem::path& target);
void setStoreRenamedHook(StoreRenamedHook hook);

// Called by a durable atomic replace right before each of its syncs: the temporary file's (with its path) and
// the folder's once the file is renamed (with the folder's). Tests stand a slow disk in with it.
using StoreSyncHook = void (*)(const std::filesystem::path& synced);
void setStoreSyncHook(StoreSyncHook hook);

// Makes a store's backup a copy of the file it replaces, as on a file system without hard links (vfat,
// exFAT: a USB stick), whose syncs the sync hook then sees too; false links again.
void setNoHardLinks(bool none);

// Makes every flock of a data folder's lock file fail with this errno (ENOLCK: a file system without lock
// support); 0 locks for real again.
void setLockFailure(int error);
// Lets go of every folder this process claimed, and of what it saw there: a test that claimed a folder in its
// own process does so before the folder goes, so that the watch does not make its lock file again.
void releaseDataFolders();

// Called by a claim that found something other than a regular file at the data folder's lock file's name,
// between that look and moving it aside: tests let another game claim the folder there.
using LockAsideHook = void (*)(const std::filesystem::path& lockFile);
void setLockAsideHook(LockAsideHook hook);

// Called by every claim and re-lock of a data folder right before it opens (and, when missing, creates) the
// lock file: tests stand a slow disk in with it.
using LockOpenHook = void (*)(const std::filesystem::path& lockFile);
void setLockOpenHook(LockOpenHook hook);

// Called by a re-lock right before it closes the descriptor of a lock it let go of (its lock file removed or
// replaced), once the lock table is unlocked: tests stand a slow close in with it.
using LockCloseHook = void (*)(const std::filesystem::path& lockFile);
void setLockCloseHook(LockCloseHook hook);

// Makes the folder's sync after every durable replace's rename fail with this errno (EIO: a disk that
// reports an error); 0 syncs for real again.
void setFolderSyncFailure(int error);

// Stands in for this user's home folder in the user database (its pw_dir; "" for none) where the data
// folder is looked up; nullopt asks the database again.
void setUserDatabaseHome(std::optional<std::string> home);

}  // namespace kit::testing

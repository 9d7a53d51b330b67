// The atomic whole-file replace: temporary file, write, sync, the replaced file's backup name, rename and
// folder sync, each failure reported and nothing left behind.
#include "kit/detail/AtomicWrite.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <system_error>

#include "kit/DataFolderLock.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;
using detail::errnoText;

// The test hooks are set while the store writer's thread runs.
std::atomic<testing::StoreRenameHook>& renameHook() {
    static std::atomic<testing::StoreRenameHook> hook{nullptr};
    return hook;
}

std::atomic<testing::StoreRenamedHook>& renamedHook() {
    static std::atomic<testing::StoreRenamedHook> hook{nullptr};
    return hook;
}

std::atomic<testing::StoreSyncHook>& syncHook() {
    static std::atomic<testing::StoreSyncHook> hook{nullptr};
    return hook;
}

std::atomic<bool>& noHardLinks() {
    static std::atomic<bool> none{false};
    return none;
}

std::atomic<int>& folderSyncFailure() {
    static std::atomic<int> failure{0};
    return failure;
}

bool syncFile(int fd, const fs::path& file) {
    if (const auto hook = syncHook().load()) hook(file);
    return ::fsync(fd) == 0;
}

// A write past the process's file-size limit raises SIGXFSZ, whose default action ends the process; ignored,
// the write fails with EFBIG and is reported like any other failure. A handler the program set is kept.
void ignoreFileSizeSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

// The temporary file of one flush: removed on every way out unless it was renamed into place (or a test
// hook stops the flush where a crash would).
struct Temporary {
    std::string path;
    bool keep = false;
    ~Temporary() {
        if (!keep) ::unlink(path.c_str());
    }
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Whether the disk confirmed the folder's entries (the rename); errno says why not.
bool syncFolder(const fs::path& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    bool synced = syncFile(dfd, dir);
    if (const int failure = folderSyncFailure(); synced && failure != 0) {
        errno = failure;
        synced = false;
    }
    const int error = errno;
    ::close(dfd);
    errno = error;
    return synced;
}

}  // namespace

std::string detail::errnoText(const char* what, const fs::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

void testing::setStoreRenameHook(StoreRenameHook hook) {
    renameHook() = hook;
}

void testing::setStoreRenamedHook(StoreRenamedHook hook) {
    renamedHook() = hook;
}

void testing::setStoreSyncHook(StoreSyncHook hook) {
    syncHook() = hook;
}

void testing::setNoHardLinks(bool none) {
    noHardLinks() = none;
}

void testing::setFolderSyncFailure(int error) {
    folderSyncFailure() = error;
}

namespace {

// The backup of one replace: a new name of the replaced file (or a copy of it) beside the backup, renamed
// over the backup once the file is replaced; removed on every other way out (unless a test hook stops the
// write where a crash would).
struct BackupTemporary {
    std::string path;
    bool keep = false;
    ~BackupTemporary() {
        if (!path.empty() && !keep) ::unlink(path.c_str());
    }
};

// Names tried for a backup's temporary file before giving up; a clash is one in 62^6 per try.
constexpr int NAME_TRIES = 100;

// A name for a temporary file of target beside it, of the form removeStaleTemporaries clears: "." + its name
// + "." + six letters or digits. Not reserved: the caller creates it exclusively and tries another on EEXIST.
std::string temporaryName(const fs::path& target) {
    static constexpr char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = LETTERS[pick(random)];
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return (dir / ("." + target.filename().string() + "." + suffix)).string();
}

// Copies the regular file at from into the new file at to, synced when durable; a failed copy leaves no file
// at to. clash is set when to already exists.
bool copyWhole(const fs::path& from, const std::string& to, bool durable, std::string& error, bool& clash) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    clash = out < 0 && errno == EEXIST;
    if (out < 0) {
        error = errnoText("cannot create", to);
        return false;
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    bool ok = in >= 0;
    if (!ok) error = errnoText("cannot read", from);
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            if (!ok) error = errnoText("cannot read", from);
            break;
        }
        ok = writeAll(out, std::string_view(buf, static_cast<std::size_t>(n)));
        if (!ok) error = errnoText("cannot copy into", to);
    }
    if (ok && durable && !syncFile(out, to)) {
        ok = false;
        error = errnoText("cannot copy into", to);
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close", to);
    }
    if (in >= 0) ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Gives the regular file at target (through links) a second name beside backup, or a copy there where the
// file system cannot link; nothing when target is missing or is no regular file. note says why a file that
// was there got no backup.
void prepareBackup(const fs::path& target, const fs::path& backup, bool durable, BackupTemporary& kept,
                   std::string& note) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    bool linking = !noHardLinks();
    for (int tries = 0; tries < NAME_TRIES; ++tries) {
        std::string name = temporaryName(backup);
        if (linking && ::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            kept.path = std::move(name);
            return;
        }
        if (linking && errno == EEXIST) continue;
        // No hard links here (or too many): a copy takes the link's place.
        linking = false;
        bool clash = false;
        if (copyWhole(target, name, durable, note, clash)) {
            kept.path = std::move(name);
            return;
        }
        if (!clash) return;
    }
    note = "no free temporary name beside " + backup.string();
}

// Renames the prepared backup over backup, noting what the backup is now for the guard, unless the guard
// refuses backup for good. Where both already were one file the rename does nothing and leaves the new name,
// which then goes.
void placeBackup(BackupTemporary& kept, const fs::path& backup, std::string& note) {
    if (kept.path.empty()) {
        if (!backup.empty()) DataFolderLock::noteSeen(backup);
        return;
    }
    // A backup refused for good (another game's, or gone with its folder) is left as it is, as was said.
    if (DataFolderLock::writesRefused(backup)) {
        note = backup.string() + " is left as it is: this game no longer writes it";
        return;
    }
    DataFolderLock::noteRenaming(backup, DataFolderLock::FileState::of(kept.path), std::nullopt);
    if (::rename(kept.path.c_str(), backup.c_str()) != 0) {
        note = errnoText("cannot replace", backup);
        DataFolderLock::noteRenamed(backup, false);
        DataFolderLock::noteSeen(backup);
        return;
    }
    DataFolderLock::noteRenamed(backup, true);
    struct stat st {};
    if (::lstat(kept.path.c_str(), &st) != 0) kept.keep = true;
}

}  // namespace

std::vector<fs::path> detail::linkHops(const fs::path& file, std::string& error) {
    std::vector<fs::path> hops{file};
    // As many links in a row as the kernel follows (40).
    for (int hop = 0; hop <= 40; ++hop) {
        const fs::path& at = hops.back();
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hops;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0) {
            error = errnoText("cannot read the link", at);
            return {};
        }
        to.resize(static_cast<std::size_t>(n));
        hops.push_back(fs::path(to).is_absolute() ? fs::path(to) : at.parent_path() / to);
    }
    error = "cannot write through " + file.string() + ": " + std::strerror(ELOOP);
    return {};
}

fs::path detail::resolveLinks(const fs::path& file, std::string& error) {
    const std::vector<fs::path> hops = linkHops(file, error);
    return hops.empty() ? fs::path() : hops.back();
}

namespace {

// Whether both names are one entry of a folder (not: lead to one file). Where either is missing, whether they
// are one name once the links in their folders' paths are followed.
bool sameEntry(const fs::path& a, const fs::path& b) {
    struct stat first {
    }, second{};
    if (::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code ec;
    const fs::path one = fs::weakly_canonical(a, ec);
    return !ec && one == fs::weakly_canonical(b, ec) && !ec;
}

// Where a store write through links replaces a file: the file they lead to, or the link itself when they lead
// to or through the store's own backup (a backup "restored" with a link), whose replacement would change what
// the store leads to. Empty, with the reason in error, when the links cannot be followed.
fs::path writtenThrough(const fs::path& link, const fs::path& backup, bool& partedFromBackup,
                        std::string& error) {
    const std::vector<fs::path> hops = detail::linkHops(link, error);
    if (hops.empty()) return {};
    partedFromBackup =
        !backup.empty() && std::any_of(hops.begin() + 1, hops.end(),
                                       [&backup](const fs::path& hop) { return sameEntry(hop, backup); });
    return partedFromBackup ? link : hops.back();
}

// The permissions of the file a write replaces (a player's read-only store stays read-only); a new file is an
// ordinary user file.
mode_t modeFor(const fs::path& target) {
    struct stat st {};
    return ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 0777) : 0644;
}

}  // namespace

WriteResult detail::replaceWhole(const fs::path& link, std::string_view bytes, bool durable,
                                 const fs::path& backup, std::atomic<bool>* renamed, bool throughLinks) {
    WriteResult result;
    std::string& error = result.error;
    ignoreFileSizeSignal();
    // A bare file name lives in the working directory.
    const fs::path linkDir = link.has_parent_path() ? link.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(linkDir, ec);
    if (ec) {
        error = "cannot create " + linkDir.string() + ": " + ec.message();
        return result;
    }
    // A store that is a symbolic link (linked into a synced folder) stays one: the file it leads to is
    // replaced, beside itself. Its folder is not made: a link into nowhere is an error.
    bool partedFromBackup = false;
    const fs::path target = throughLinks ? writtenThrough(link, backup, partedFromBackup, error) : link;
    if (target.empty()) return result;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = errnoText("cannot create a temporary file in", dir);
        return result;
    }
    Temporary tmp{tmpl};
    // mkstemp makes the file 0600.
    ::fchmod(fd, modeFor(target));
    bool ok = writeAll(fd, bytes) && (!durable || syncFile(fd, tmpl));
    if (!ok) error = errnoText("cannot write", tmpl);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close", tmpl);
    }
    if (!ok) return result;
    // Only now that the new bytes are whole does the file they replace get its backup name.
    BackupTemporary kept;
    std::string note;
    if (!backup.empty()) prepareBackup(target, backup, durable, kept, note);
    // The guard is the last step before the rename (a backup copied on a slow stick takes seconds). A game
    // stopped between it and the rename can still write over a save another game made meanwhile.
    if (!DataFolderLock::confirmFor(link, error, result.cause)) return result;
    // What the file is once renamed, whatever happens to the lock meanwhile: this game's own.
    DataFolderLock::noteRenaming(link, DataFolderLock::FileState::of(tmpl), bytes);
    if (const auto hook = renameHook().load(); hook && !hook(tmpl, target)) {
        error = "interrupted before renaming " + tmpl;
        tmp.keep = kept.keep = true;
        DataFolderLock::noteRenamed(link, false);
        return result;
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        error = errnoText("cannot rename into", target);
        DataFolderLock::noteRenamed(link, false);
        return result;
    }
    tmp.keep = true;
    result.written = true;
    if (const auto hook = renamedHook().load()) hook(target);
    DataFolderLock::noteRenamed(link, true);
    // The backup takes its name before the folder's sync, so that one sync makes both renames durable and an
    // end that does not wait for the sync leaves no temporary file.
    placeBackup(kept, backup, note);
    if (partedFromBackup)
        std::fprintf(stderr,
                     "%s led to its own backup %s; it is a file of its own now, and the backup keeps "
                     "the previous content.\n",
                     link.c_str(), backup.c_str());
    result.backupNote = std::move(note);
    if (renamed) *renamed = true;
    if (durable && !syncFolder(dir)) {
        // The file bears the new bytes, but a power cut now may still lose them.
        error = errnoText("cannot sync the folder", dir);
        result.cause = WriteCause::UNCONFIRMED;
        std::fprintf(stderr, "Saved, though the disk did not confirm it: %s (%s).\n", link.c_str(),
                     error.c_str());
    }
    return result;
}

}  // namespace kit

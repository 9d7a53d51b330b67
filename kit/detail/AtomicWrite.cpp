// The atomic whole-file replace: temporary file, write, sync, the replaced file's backup name, rename and
// folder sync, each failure reported and nothing left behind.
#include "kit/detail/AtomicWrite.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "kit/DataFolderLock.hpp"
#include "kit/SharedObject.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;
using detail::errnoText;

testing::StoreRenameHook& renameHook() {
    static testing::StoreRenameHook hook = nullptr;
    return hook;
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

void syncFolder(const fs::path& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

std::string detail::errnoText(const char* what, const fs::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

void testing::setStoreRenameHook(StoreRenameHook hook) {
    renameHook() = hook;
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

// A free name for a temporary file of target beside it, of the form removeStaleTemporaries clears; empty
// (with the reason in error) when none can be had.
std::string freeTemporaryName(const fs::path& target, std::string& error) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = errnoText("cannot create a temporary file in", dir);
        return {};
    }
    ::close(fd);
    ::unlink(name.c_str());
    return name;
}

// Copies the regular file at from into the new file at to, synced when durable.
bool copyWhole(const fs::path& from, const std::string& to, bool durable, std::string& error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        error = errnoText("cannot read", from);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ok = ok && (!durable || ::fsync(out) == 0);
    if (!ok) error = errnoText("cannot copy into", to);
    if (out >= 0 && ::close(out) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close", to);
    }
    ::close(in);
    return ok;
}

// Gives the regular file at target (through links) a second name beside backup, or a copy there where the
// file system cannot link; nothing when target is missing or is no regular file. note says why a file that
// was there got no backup.
void prepareBackup(const fs::path& target, const fs::path& backup, bool durable, BackupTemporary& kept,
                   std::string& note) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::string name = freeTemporaryName(backup, note);
    if (name.empty()) return;
    if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        // No hard links here (or too many): a copy takes the link's place.
        if (!copyWhole(target, name, durable, note)) {
            ::unlink(name.c_str());
            return;
        }
    }
    kept.path = std::move(name);
}

// Renames the prepared backup over backup. Where both already were one file the rename does nothing and
// leaves the new name, which then goes.
void placeBackup(BackupTemporary& kept, const fs::path& backup, std::string& note) {
    if (kept.path.empty()) return;
    if (::rename(kept.path.c_str(), backup.c_str()) != 0) {
        note = errnoText("cannot replace", backup);
        return;
    }
    struct stat st {};
    if (::lstat(kept.path.c_str(), &st) != 0) kept.keep = true;
}

}  // namespace

fs::path detail::resolveLinks(const fs::path& file, std::string& error) {
    fs::path at = file;
    // As many links in a row as the kernel follows (40).
    for (int hop = 0; hop <= 40; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n < 0) {
            error = errnoText("cannot read the link", at);
            return {};
        }
        to.resize(static_cast<std::size_t>(n));
        at = fs::path(to).is_absolute() ? fs::path(to) : at.parent_path() / to;
    }
    error = "cannot write through " + file.string() + ": " + std::strerror(ELOOP);
    return {};
}

bool detail::replaceWhole(const fs::path& link, std::string_view bytes, std::string& error, bool durable,
                          const fs::path& backup, std::string* backupNote) {
    error.clear();
    std::string note;
    ignoreFileSizeSignal();
    // A bare file name lives in the working directory.
    const fs::path linkDir = link.has_parent_path() ? link.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(linkDir, ec);
    if (ec) {
        error = "cannot create " + linkDir.string() + ": " + ec.message();
        return false;
    }
    // A file that is a symbolic link (a store linked into a synced folder) stays one: the file it leads to
    // is replaced, beside itself. Its folder is not made: a link into nowhere is an error.
    const fs::path target = resolveLinks(link, error);
    if (target.empty()) return false;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        error = errnoText("cannot create a temporary file in", dir);
        return false;
    }
    Temporary tmp{tmpl};
    // mkstemp makes the file 0600; a store is an ordinary user file.
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, bytes) && (!durable || ::fsync(fd) == 0);
    if (!ok) error = errnoText("cannot write", tmpl);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close", tmpl);
    }
    if (!ok) return false;
    // Written only while this game holds its data folder's lock (a second game may have taken it).
    if (!DataFolderLock::confirmFor(link, error)) return false;
    // Only now that the new bytes are whole does the file they replace get its backup name.
    BackupTemporary kept;
    if (!backup.empty()) prepareBackup(target, backup, durable, kept, note);
    if (renameHook() && !renameHook()(tmpl, target)) {
        error = "interrupted before renaming " + tmpl;
        tmp.keep = kept.keep = true;
        return false;
    }
    if (::rename(tmpl.c_str(), target.c_str()) != 0) {
        error = errnoText("cannot rename into", target);
        return false;
    }
    tmp.keep = true;
    // Make the rename itself durable.
    if (durable) syncFolder(dir);
    // The backup's rename is not synced: it becomes durable with the synced write that follows (until then a
    // power cut leaves the older backup).
    placeBackup(kept, backup, note);
    if (backupNote) *backupNote = std::move(note);
    return true;
}

}  // namespace kit

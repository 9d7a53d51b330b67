// Whole-file reads that refuse anything but a regular file, the atomic whole-file writes, and the folder
// questions and renames of the layers above, each after the writes of its file queued before it, and each
// telling the data folder's lock what it saw of the file.
#include "kit/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "kit/DataFolderLock.hpp"
#include "kit/detail/AtomicWrite.hpp"
#include "kit/detail/StoreWriter.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;

// Whether entry is the name of a temporary file of fileName, as replaceWhole makes them.
bool isTemporaryOf(const std::string& entry, const std::string& fileName) {
    // mkstemp's six characters, after "." + the file name + ".".
    const std::size_t head = fileName.size() + 2;
    // The length test comes first and makes the later indexing valid. For "a.xml" head is 7, so
    // ".a.xml.Ab12Cd" has the required 13 characters, with its second separating dot at index 6.
    if (entry.size() != head + 6 || entry[0] != '.' || entry.compare(1, fileName.size(), fileName) != 0 ||
        entry[head - 1] != '.')
        return false;
    for (std::size_t i = head; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// Removes the temporary files of target beside it.
void removeTemporariesBeside(const fs::path& target) {
    const std::string fileName = target.filename().string();
    // A bare file name has an empty parent path, which cannot be opened as a folder.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    // The error_code forms do not throw for a file system error; a folder that cannot be read just
    // ends the loop.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        std::error_code typeError;
        // symlink_status does not follow links, so a link or folder that happens to have a
        // matching name is left in place.
        if (isTemporaryOf(entry, fileName) && it->symlink_status(typeError).type() == fs::file_type::regular)
            ::unlink(it->path().c_str());
    }
}

}  // namespace

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::string& error,
                         LinkedFile linked) {
    // Without this wait, a write of the same file queued earlier could land afterwards and put
    // older bytes back.
    detail::StoreWriter::wait(target);
    WriteResult result =
        detail::replaceWhole(target, bytes, true, {}, nullptr, linked == LinkedFile::WRITTEN_THROUGH);
    error = std::move(result.error);
    return result.written;
}

// Waits for both paths, as the backup may have queued writes of its own. The result and error tell
// about the target; what is said of the backup comes back separately in backupNote.
bool writeFileKeepingBackup(const fs::path& target, std::string_view bytes, const fs::path& backup,
                            std::string& error, std::string& backupNote) {
    detail::StoreWriter::wait(target);
    detail::StoreWriter::wait(backup);
    WriteResult result = detail::replaceWhole(target, bytes, true, backup, nullptr, true);
    error = std::move(result.error);
    backupNote = std::move(result.backupNote);
    return result.written;
}

// Unlike writeFileAtomically, passes false as the third argument of replaceWhole and offers no
// choice about linked files.
bool replaceFile(const fs::path& target, std::string_view bytes, std::string& error) {
    detail::StoreWriter::wait(target);
    WriteResult result = detail::replaceWhole(target, bytes, false);
    error = std::move(result.error);
    return result.written;
}

// The outcome goes to done, as there is no return value. The other functions here wait on the same
// StoreWriter before they touch a path.
void writeFileInBackground(const std::filesystem::path& target, std::string bytes, WriteDone done,
                           const std::filesystem::path& backup, WriteTurn turn) {
    detail::StoreWriter::queue(target, std::move(bytes), std::move(done), backup, turn);
}

void writeReportAfterStores(const std::filesystem::path& target, std::string bytes, WriteDone done) {
    detail::StoreWriter::queueReportAfterStores(target, std::move(bytes), std::move(done));
}

void waitForWrites() {
    detail::StoreWriter::waitAll();
}

bool writesPending() {
    return detail::StoreWriter::pending();
}

void removeStaleTemporaries(const fs::path& target) {
    // The temporary file of a write under way is not stale.
    detail::StoreWriter::wait(target);
    // A link's writes leave their temporaries beside the file it leads to.
    std::string linkError;
    // An empty result means the links could not be resolved; then only the folder of target itself
    // is cleaned.
    if (const fs::path file = detail::resolveLinks(target, linkError); !file.empty() && file != target)
        removeTemporariesBeside(file);
    removeTemporariesBeside(target);
}

std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::string error;
    return readRegularFile(file, maxBytes, error);
}

// Returns text or sets error, never both. The checks use the open descriptor and not the path, so
// the file examined is the file read even if the path is replaced meanwhile. An empty file gives
// an empty string, not nullopt.
std::optional<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error) {
    error.clear();
    detail::StoreWriter::wait(file);
    // Non-blocking, so that a pipe in place of the file is refused below instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // errno is read straight away, before another call can change it.
        error = std::system_category().message(errno);
        DataFolderLock::noteSeen(file);
        return std::nullopt;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    std::optional<std::string> text;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::system_category().message(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        error = tooLarge;
    } else {
        // Creates the empty string first, so that a file of 0 bytes counts as read.
        text.emplace();
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // A signal interrupted the read before any data came; try again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = std::system_category().message(errno);
            // A file that grows while it is read stops at the limit too.
            if (n > 0 && text->size() + static_cast<std::size_t>(n) > maxBytes) error = tooLarge;
            // Checked before the append, so the text never exceeds the limit: with 20000 allowed,
            // 16384 bytes followed by 5000 more are refused, and the part already read is dropped.
            if (!error.empty()) {
                text.reset();
                break;
            }
            if (n == 0) break;
            text->append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // The lock is given the text that was read, or null when the read failed.
    DataFolderLock::noteSeen(file, text ? &*text : nullptr);
    return text;
}

bool entryExists(const std::filesystem::path& path) {
    detail::StoreWriter::wait(path);
    std::error_code ec;
    // Looks at the entry itself, so a link counts even when it leads nowhere, and so does a
    // folder. A path that cannot be examined counts as absent.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    DataFolderLock::noteSeen(path);
    return exists;
}

// True for a link whose last hop does not exist yet but could be created, because its folder does:
// a link to new.xml in an existing folder, for example.
bool leadsToNewFile(const std::filesystem::path& path) {
    detail::StoreWriter::wait(path);
    std::string error;
    const std::vector<fs::path> hops = detail::linkHops(path, error);
    if (hops.size() < 2) return false;
    struct stat st {};
    // Only ENOENT proves that the last hop is missing; after another error, such as a denied
    // permission, the answer is false.
    if (::lstat(hops.back().c_str(), &st) == 0 || errno != ENOENT) return false;
    const fs::path folder = hops.back().has_parent_path() ? hops.back().parent_path() : fs::path(".");
    // stat follows links, so a folder reached through a link is accepted.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Compares device and inode, since an inode number is unique only within its device. stat follows
// links, so a link and its target are the same file, as are two hard links. If either path cannot
// be examined the answer is false.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    detail::StoreWriter::wait(a);
    detail::StoreWriter::wait(b);
    struct stat first {
    }, second{};
    const bool same = ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
                      first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    DataFolderLock::noteSeen(a);
    DataFolderLock::noteSeen(b);
    return same;
}

bool isRegularFile(const std::filesystem::path& path) {
    std::string why;
    return isRegularFile(path, why);
}

// Follows links, so a link to a regular file passes. The answer is whether why stayed empty, so
// each failing branch has to fill it.
bool isRegularFile(const std::filesystem::path& path, std::string& why) {
    why.clear();
    detail::StoreWriter::wait(path);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        why = ec.message();
    else if (!std::filesystem::is_regular_file(status))
        why = "not a regular file";
    DataFolderLock::noteSeen(path);
    return why.empty();
}

// An entry that is already gone counts as success, because remove reports no error for it. A link
// is removed itself, not what it leads to, and a folder that is not empty fails.
bool removeEntry(const std::filesystem::path& path) {
    detail::StoreWriter::wait(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    DataFolderLock::noteSeen(path);
    return !ec;
}

// Waits for both names, so that no queued write recreates the old one or overwrites the new one.
// Both are reported afterwards, as the rename changes what stands at each.
bool renameEntry(const std::filesystem::path& from, const std::filesystem::path& to) {
    detail::StoreWriter::wait(from);
    detail::StoreWriter::wait(to);
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    DataFolderLock::noteSeen(from);
    DataFolderLock::noteSeen(to);
    return !ec;
}

std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder) {
    std::string error;
    return listFolder(folder, error);
}

std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder, std::string& error) {
    error.clear();
    // Waits for everything queued, since a pending write of any path could still add a name to
    // this folder.
    detail::StoreWriter::waitAll();
    std::error_code ec;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // An error part way through discards the names gathered so far, so the caller does not take a
    // partial list for a whole one. An empty folder gives an empty list, not nullopt.
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // The iterator's order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kit

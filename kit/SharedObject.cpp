// Store files: safe names, whole-file reads and atomic whole-file writes.
#include "kit/SharedObject.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "kit/Files.hpp"
#include "kit/detail/StoreWriter.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;

fs::path& overrideDir() {
    static fs::path dir;
    return dir;
}

std::string& applicationName() {
    static std::string name = "Pikon";
    return name;
}

testing::StoreRenameHook& renameHook() {
    static testing::StoreRenameHook hook = nullptr;
    return hook;
}

bool safeName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool safeLocalPath(std::string_view local) {
    if (local.empty()) return true;
    if (local.find('\0') != std::string_view::npos || local.front() == '/') return false;
    for (const auto& part : fs::path(local))
        if (part == "..") return false;
    return true;
}

std::string errnoText(const char* what, const fs::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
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

bool isTemporaryOf(const std::string& entry, const std::string& fileName) {
    // mkstemp's six characters, after "." + the file name + ".".
    const std::size_t head = fileName.size() + 2;
    if (entry.size() != head + 6 || entry[0] != '.' || entry.compare(1, fileName.size(), fileName) != 0 ||
        entry[head - 1] != '.')
        return false;
    for (std::size_t i = head; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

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

void testing::setStoreRenameHook(StoreRenameHook hook) {
    renameHook() = hook;
}

void SharedObject::setStorageDirectory(std::filesystem::path dir) {
    overrideDir() = std::move(dir);
}

void SharedObject::setApplicationName(std::string name) {
    applicationName() = std::move(name);
}

std::filesystem::path SharedObject::storageDirectory() {
    if (!overrideDir().empty()) return overrideDir();
    char* pref = SDL_GetPrefPath("", applicationName().c_str());
    if (!pref) return {};
    fs::path dir(pref);
    SDL_free(pref);
    return dir;
}

std::shared_ptr<SharedObject> SharedObject::getLocal(std::string_view name, std::string_view localPath) {
    if (!safeName(name) || !safeLocalPath(localPath)) return nullptr;
    fs::path dir = storageDirectory();
    if (dir.empty()) return nullptr;
    if (!localPath.empty()) dir /= fs::path(localPath);
    auto store = std::make_shared<SharedObject>(std::string(name), dir / (std::string(name) + ".sol"));
    removeStaleTemporaries(store->_path);
    if (auto text = readRegularFile(store->_path, MAX_FILE_BYTES)) store->data = std::move(*text);
    return store;
}

void SharedObject::removeStaleTemporaries(const std::filesystem::path& file) {
    kit::removeStaleTemporaries(file);
}

void removeStaleTemporaries(const fs::path& target) {
    // The temporary file of a write under way is not stale.
    detail::StoreWriter::wait(target);
    const std::string fileName = target.filename().string();
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        std::error_code typeError;
        if (isTemporaryOf(entry, fileName) && it->symlink_status(typeError).type() == fs::file_type::regular)
            ::unlink(it->path().c_str());
    }
}

std::string SharedObject::unwritableReason(const std::filesystem::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) return dir.string() + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return errnoText("cannot write in", dir);
    return {};
}

bool detail::replaceWhole(const fs::path& target, std::string_view bytes, std::string& error, bool durable) {
    error.clear();
    ignoreFileSizeSignal();
    // A bare file name lives in the working directory.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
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
    if (ok && renameHook() && !renameHook()(tmpl, target)) {
        error = "interrupted before renaming " + tmpl;
        tmp.keep = true;
        return false;
    }
    if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errnoText("cannot rename into", target);
    }
    if (!ok) return false;
    tmp.keep = true;
    // Make the rename itself durable.
    if (durable) syncFolder(dir);
    return true;
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::string& error) {
    detail::StoreWriter::wait(target);
    return detail::replaceWhole(target, bytes, error, true);
}

bool replaceFile(const fs::path& target, std::string_view bytes, std::string& error) {
    detail::StoreWriter::wait(target);
    return detail::replaceWhole(target, bytes, error, false);
}

bool linkReplacing(const fs::path& file, const fs::path& copy) {
    detail::StoreWriter::wait(file);
    detail::StoreWriter::wait(copy);
    const fs::path dir = copy.has_parent_path() ? copy.parent_path() : fs::path(".");
    // mkstemp finds a free name of the form removeStaleTemporaries clears; the link takes its place.
    std::string name = (dir / ("." + copy.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(name.c_str());
    if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::rename(name.c_str(), copy.c_str()) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    return true;
}

bool SharedObject::flush() {
    return writeFileAtomically(_path, data, _lastError);
}

bool SharedObject::clear() {
    _lastError.clear();
    data.clear();
    std::error_code ec;
    fs::remove(_path, ec);
    if (ec) {
        _lastError = "cannot delete " + _path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace kit

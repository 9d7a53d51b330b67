// Store files: safe names, the per-user folder and its lock, and a store's read and write.
#include "kit/SharedObject.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>

#include "kit/Files.hpp"
#include "kit/detail/AtomicWrite.hpp"

namespace kit {
namespace {

namespace fs = std::filesystem;
using detail::errnoText;

fs::path& overrideDir() {
    static fs::path dir;
    return dir;
}

std::string& applicationName() {
    static std::string name = "Pikon";
    return name;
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

}  // namespace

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

StorageLock SharedObject::lockStorageDirectory(std::string& reason) {
    reason.clear();
    const fs::path dir = storageDirectory();
    if (dir.empty()) {
        reason = "the per-user data directory is unknown";
        return StorageLock::UNAVAILABLE;
    }
    // The descriptors that hold the locks, by directory; never closed, so the locks last as long as the
    // process.
    static std::map<fs::path, int> held;
    const fs::path file = dir / LOCK_FILE;
    if (const auto it = held.find(file.lexically_normal()); it != held.end()) {
        struct stat ours {
        }, there{};
        if (::fstat(it->second, &ours) == 0 && ::stat(file.c_str(), &there) == 0 &&
            ours.st_dev == there.st_dev && ours.st_ino == there.st_ino)
            return StorageLock::HELD;
        // The folder was made again since: the lock held is on a file that is gone.
        ::close(it->second);
        held.erase(it);
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Not through a link, never waiting on a pipe; only a regular file is locked.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        reason = errnoText("cannot open", file);
        return StorageLock::UNAVAILABLE;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = file.string() + " is not a regular file";
        ::close(fd);
        return StorageLock::UNAVAILABLE;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool inUse = errno == EWOULDBLOCK;
        reason = inUse ? file.string() + " is locked by another process" : errnoText("cannot lock", file);
        ::close(fd);
        return inUse ? StorageLock::IN_USE : StorageLock::UNAVAILABLE;
    }
    held[file.lexically_normal()] = fd;
    return StorageLock::HELD;
}

std::string SharedObject::unwritableReason(const std::filesystem::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) return dir.string() + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return errnoText("cannot write in", dir);
    return {};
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

// Store files: safe names, whole-file reads and atomic whole-file writes.
#include "kit/SharedObject.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "kit/Files.hpp"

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
    std::ifstream in(store->_path, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        store->data = text.str();
    }
    return store;
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::string& error) {
    error.clear();
    const fs::path dir = target.parent_path();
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
    const fs::path tmp(tmpl);
    // mkstemp makes the file 0600; a store is an ordinary user file.
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = errnoText("cannot write", tmp);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close", tmp);
    }
    if (ok && renameHook() && !renameHook()(tmp, target)) {
        error = "interrupted before renaming " + tmp.string();
        return false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errnoText("cannot rename into", target);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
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

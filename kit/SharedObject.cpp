// Store files: safe names, the per-user folder, and a store's read and write.
#include "kit/SharedObject.hpp"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "kit/DataFolderLock.hpp"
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
    // The XDG base directory rule, which SDL does not keep: an empty or relative XDG_DATA_HOME counts as
    // unset, so the folder is never "/Pikon" nor one under whatever folder the game was started from.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] != '/') {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        return fs::path(home) / ".local" / "share" / applicationName() / "";
    }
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

std::string SharedObject::unwritableReason(const std::filesystem::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    if (!fs::is_directory(dir, ec)) return dir.string() + " is not a directory";
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return errnoText("cannot write in", dir);
    return {};
}

bool SharedObject::flush() {
    return writeFileAtomically(_path, data, _lastError, LinkedFile::WRITTEN_THROUGH);
}

bool SharedObject::clear() {
    _lastError.clear();
    data.clear();
    std::error_code ec;
    fs::remove(_path, ec);
    DataFolderLock::noteSeen(_path);
    if (ec) {
        _lastError = "cannot delete " + _path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace kit

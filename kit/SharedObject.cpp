// Store files: safe names, the per-user folder, and a store's read and write.
#include "kit/SharedObject.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "kit/DataFolderLock.hpp"
#include "kit/Files.hpp"
#include "kit/StoreTestHooks.hpp"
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

std::optional<std::string>& databaseStandIn() {
    static std::optional<std::string> home;
    return home;
}

fs::path absoluteOrNone(const char* folder) {
    return folder && folder[0] == '/' ? fs::path(folder) : fs::path();
}

// This user's home folder in the user database (passwd, LDAP …); asked once, as it holds for the whole run.
fs::path databaseHome() {
    if (databaseStandIn()) return absoluteOrNone(databaseStandIn()->c_str());
    static const fs::path home = [] {
        // Bytes; an entry needs a few hundred, the cap only ends a database that keeps asking for more.
        constexpr std::size_t MAX_ENTRY_BYTES = std::size_t{1} << 20;
        std::vector<char> buffer(4096);
        passwd entry{};
        passwd* found = nullptr;
        for (;;) {
            const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
            if (error == EINTR) continue;
            if (error == ERANGE && buffer.size() < MAX_ENTRY_BYTES) {
                buffer.resize(buffer.size() * 2);
                continue;
            }
            return error == 0 && found ? absoluteOrNone(found->pw_dir) : fs::path();
        }
    }();
    return home;
}

// HOME unset, empty or relative names no folder (it would put the data under / or the working folder): the
// user database's home folder stands in.
fs::path homeFolder() {
    const fs::path home = absoluteOrNone(std::getenv("HOME"));
    return home.empty() ? databaseHome() : home;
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
    // The XDG base directory rule: an empty or relative XDG_DATA_HOME counts as unset, so the folder is never
    // "/Pikon" nor one under whatever folder the game was started from.
    if (const fs::path data = absoluteOrNone(std::getenv("XDG_DATA_HOME")); !data.empty())
        return data / applicationName() / "";
    const fs::path home = homeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / applicationName() / "";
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

void testing::setUserDatabaseHome(std::optional<std::string> home) {
    databaseStandIn() = std::move(home);
}

}  // namespace kit

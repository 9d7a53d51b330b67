// File-system store backend: reads and atomic writes go through the kit's file functions.
#include "engine/util/PxFileStore.hpp"

#include <system_error>

#include "kit/Files.hpp"

namespace pxe::util {
namespace {

bool isPlainFileName(const std::string& file) {
    return !file.empty() && file != "." && file != ".." &&
           file.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

bool PxFileStore::accepts(const std::string& storeName) {
    return !storeName.empty() && isPlainFileName(PxSave::fileName(storeName));
}

bool PxFileStore::exists(const std::string& file) {
    if (!isPlainFileName(file)) return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path(file), ec));
}

std::optional<std::string> PxFileStore::read(const std::string& file) {
    if (!isPlainFileName(file)) return std::nullopt;
    return kit::readRegularFile(path(file), PxSave::MAX_FILE_BYTES);
}

bool PxFileStore::write(const std::string& file, const std::string& text) {
    if (!isPlainFileName(file)) return false;
    std::string error;
    return kit::writeFileAtomically(path(file), text, error);
}

bool PxFileStore::remove(const std::string& file) {
    if (!isPlainFileName(file)) return false;
    // A missing file counts as removed.
    std::error_code ec;
    std::filesystem::remove(path(file), ec);
    return !ec;
}

bool PxFileStore::rename(const std::string& from, const std::string& to) {
    if (!isPlainFileName(from) || !isPlainFileName(to) || exists(to)) return false;
    std::error_code ec;
    std::filesystem::rename(path(from), path(to), ec);
    return !ec;
}

}  // namespace pxe::util

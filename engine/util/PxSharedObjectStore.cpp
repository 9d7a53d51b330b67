// Store files through the kit's shared objects.
#include "engine/util/PxSharedObjectStore.hpp"

#include <string_view>
#include <utility>

#include "engine/util/PxFileStore.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"

namespace pxe::util {
namespace {

constexpr std::string_view EXTENSION = ".sol";

// The kit's storage directory, looked up on each call so that a changed directory is followed.
std::optional<PxFileStore> files() {
    auto dir = kit::SharedObject::storageDirectory();
    if (dir.empty()) return std::nullopt;
    return PxFileStore(std::move(dir));
}

}  // namespace

// The kit's own rule for names, checked without kit::SharedObject::getLocal, which reads the whole file.
bool PxSharedObjectStore::accepts(const std::string& storeName) {
    auto f = files();
    return f && f->accepts(storeName) && storeName.find("..") == std::string::npos;
}

bool PxSharedObjectStore::exists(const std::string& file) {
    auto f = files();
    return f && f->exists(file);
}

std::optional<std::string> PxSharedObjectStore::read(const std::string& file) {
    auto f = files();
    return f ? f->read(file) : std::nullopt;
}

// The kit's rule for store names; no kit::SharedObject is opened, as that would read the old file whole
// (megabytes for full statistics) only to replace it.
bool PxSharedObjectStore::acceptsFile(const std::string& file) {
    return file.size() > EXTENSION.size() &&
           file.compare(file.size() - EXTENSION.size(), EXTENSION.size(), EXTENSION) == 0 &&
           accepts(file.substr(0, file.size() - EXTENSION.size()));
}

bool PxSharedObjectStore::write(const std::string& file, const std::string& text) {
    auto f = files();
    return f && acceptsFile(file) && f->write(file, text);
}

bool PxSharedObjectStore::writeKeeping(const std::string& file, const std::string& text,
                                       const std::string& backup, std::string& note) {
    auto f = files();
    return f && acceptsFile(file) && acceptsFile(backup) && f->writeKeeping(file, text, backup, note);
}

PxSaveStatus PxSharedObjectStore::writeInBackground(const std::string& file, std::string text,
                                                    const std::string& backup, kit::WriteTurn turn,
                                                    WriteDone done) {
    auto f = files();
    if (!f || !acceptsFile(file) || (!backup.empty() && !acceptsFile(backup))) return PxSaveStatus::ERROR;
    return f->writeInBackground(file, std::move(text), backup, turn, std::move(done));
}

bool PxSharedObjectStore::remove(const std::string& file) {
    auto f = files();
    return f && f->remove(file);
}

bool PxSharedObjectStore::rename(const std::string& from, const std::string& to) {
    auto f = files();
    return f && f->rename(from, to);
}

bool PxSharedObjectStore::sameFile(const std::string& a, const std::string& b) {
    auto f = files();
    return f && f->sameFile(a, b);
}

bool PxSharedObjectStore::isRegular(const std::string& file) {
    auto f = files();
    return f && f->isRegular(file);
}

std::string PxSharedObjectStore::whyNotRegular(const std::string& file) {
    auto f = files();
    return f ? f->whyNotRegular(file) : "no storage folder";
}

void PxSharedObjectStore::removeStaleTemporaries(const std::string& file) {
    const auto dir = kit::SharedObject::storageDirectory();
    if (!dir.empty() && file.find('/') == std::string::npos) kit::removeStaleTemporaries(dir / file);
}

std::optional<std::string> PxSharedObjectStore::unwritable() {
    auto f = files();
    if (!f) return "the per-user data directory is unknown";
    return f->unwritable();
}

}  // namespace pxe::util

// File-system store backend: every file operation goes through the kit's file functions.
#include "engine/util/PxFileStore.hpp"

#include <utility>

#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"

namespace pxe::util {
namespace {

// Turns store file names into entries directly inside one directory and passes the work on to the
// kit. Names go through isPlainFileName before they are joined to _dir, because a slash or ".."
// could lead out of that directory. A refused name ends the call before the disk is touched, with
// that method's own failure value.
bool isPlainFileName(const std::string& file) {
    // The explicit length 2 keeps the NUL among the searched characters; a bare literal would end
    // at the slash.
    return !file.empty() && file != "." && file != ".." &&
           file.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

bool PxFileStore::accepts(const std::string& storeName) {
    // The file name PxSave derives is what gets tested, since that is the name the other methods
    // will receive.
    return !storeName.empty() && isPlainFileName(PxSave::fileName(storeName));
}

bool PxFileStore::exists(const std::string& file) {
    if (!isPlainFileName(file)) return false;
    // A link to where the store is to be made is a store not made yet: its first write makes the file.
    return kit::entryExists(path(file)) && !kit::leadsToNewFile(path(file));
}

std::optional<std::string> PxFileStore::read(const std::string& file) {
    if (!isPlainFileName(file)) return std::nullopt;
    return kit::readRegularFile(path(file), PxSave::MAX_FILE_BYTES);
}

bool PxFileStore::write(const std::string& file, const std::string& text) {
    if (!isPlainFileName(file)) return false;
    std::string error;
    // The kit's error text stays in this local; the caller learns only true or false.
    return kit::writeFileAtomically(path(file), text, error, kit::LinkedFile::WRITTEN_THROUGH);
}

bool PxFileStore::writeKeeping(const std::string& file, const std::string& text, const std::string& backup,
                               std::string& note) {
    if (!isPlainFileName(file) || !isPlainFileName(backup)) return false;
    std::string error;
    return kit::writeFileKeepingBackup(path(file), text, path(backup), error, note);
}

PxSaveStatus PxFileStore::writeInBackground(const std::string& file, std::string text,
                                            const std::string& backup, kit::WriteTurn turn, WriteDone done) {
    // An empty backup is allowed here and means that none is kept, whereas writeKeeping refuses
    // it. On ERROR nothing is queued and done is not called.
    if (!isPlainFileName(file) || (!backup.empty() && !isPlainFileName(backup))) return PxSaveStatus::ERROR;
    kit::writeFileInBackground(path(file), std::move(text), std::move(done),
                               backup.empty() ? std::filesystem::path() : path(backup), turn);
    return PxSaveStatus::PENDING;
}

bool PxFileStore::remove(const std::string& file) {
    if (!isPlainFileName(file)) return false;
    // A missing file counts as removed.
    return kit::removeEntry(path(file));
}

bool PxFileStore::rename(const std::string& from, const std::string& to) {
    // An existing target is refused. A link that leads to a file still to be made does not count
    // as existing, so it does not block the rename.
    if (!isPlainFileName(from) || !isPlainFileName(to) || exists(to)) return false;
    return kit::renameEntry(path(from), path(to));
}

bool PxFileStore::sameFile(const std::string& a, const std::string& b) {
    return isPlainFileName(a) && isPlainFileName(b) && kit::sameFile(path(a), path(b));
}

bool PxFileStore::isRegular(const std::string& file) {
    return isPlainFileName(file) && kit::isRegularFile(path(file));
}

std::string PxFileStore::whyNotRegular(const std::string& file) {
    std::string why = "not a plain file name";
    // The preset text answers for a refused name; otherwise the call is made for what it leaves in
    // why, and its result is dropped.
    if (isPlainFileName(file)) kit::isRegularFile(path(file), why);
    return why;
}

void PxFileStore::removeStaleTemporaries(const std::string& file) {
    if (isPlainFileName(file)) kit::removeStaleTemporaries(path(file));
}

std::optional<std::string> PxFileStore::unwritable() {
    std::string why = kit::SharedObject::unwritableReason(_dir);
    // An empty reason becomes nullopt, so a text that comes back is never blank.
    return why.empty() ? std::nullopt : std::optional<std::string>(why);
}

}  // namespace pxe::util

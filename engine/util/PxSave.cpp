// Binding, flushing and erasing stores, with the backup that keeps the previous good file.
#include "engine/util/PxSave.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/util/PxSharedObjectStore.hpp"
#include "engine/util/PxStoreText.hpp"
#include "engine/util/PxStoreTextCache.hpp"

namespace pxe::util {
namespace {

// Bad files moved aside are numbered from 1, the newest highest; past this many the oldest gives way.
constexpr int MAX_CORRUPT_COPIES = 1000;

std::shared_ptr<IPxStoreBackend>& defaultStoreSlot() {
    static std::shared_ptr<IPxStoreBackend> store = std::make_shared<PxSharedObjectStore>();
    return store;
}

std::shared_ptr<PxSaveRecord> parse(const std::string& text, PxStoreTextCache* cache) {
    try {
        return cache ? cache->read(text) : PxStoreText::readRecord(text);
    } catch (const PxStoreError&) {
        return nullptr;
    }
}

}  // namespace

PxSave::PxSave() : _store(defaultStore()) {}

PxSave::PxSave(std::shared_ptr<IPxStoreBackend> store) : _store(std::move(store)) {}

void PxSave::setDefaultStore(std::shared_ptr<IPxStoreBackend> store) {
    defaultStoreSlot() = std::move(store);
}

std::shared_ptr<IPxStoreBackend> PxSave::defaultStore() {
    return defaultStoreSlot();
}

bool PxSave::bind(const std::string& storeName) {
    destroy();
    name = storeName;
    if (_store && !_store->storageChecked) {
        _store->storageChecked = true;
        if (auto why = _store->unwritable())
            std::fprintf(stderr, "Progress cannot be saved: %s. The game goes on without saving.\n",
                         why->c_str());
    }
    bool ok = false;
    std::shared_ptr<PxSaveRecord> record;
    if (_store && _store->accepts(storeName)) record = open(storeName, ok);
    if (!ok) {
        destroy();
        return false;
    }
    _sharedObject = _store;
    data = std::move(record);
    return true;
}

std::shared_ptr<PxSaveRecord> PxSave::open(const std::string& storeName, bool& ok) {
    ok = false;
    IPxStoreBackend& store = *_store;
    const std::string file = fileName(storeName);
    store.removeStaleTemporaries(file);
    store.removeStaleTemporaries(backupName(storeName));
    if (!store.exists(file)) return openMissing(storeName, ok);
    auto text = store.read(file);
    if (!text) return openUnreadable(storeName, ok);
    if (auto record = parseUsable(*text, true)) {
        ok = true;
        separateBackup(storeName, *text);
        _knownUsable = std::move(*text);
        return record;
    }
    // The file is damaged (an empty file included: the writer never makes one) or holds what its owner
    // cannot use.
    return openDamaged(storeName, ok);
}

void PxSave::separateBackup(const std::string& storeName, const std::string& text) {
    const std::string backup = backupName(storeName);
    // A failed copy leaves them as they are; the next save parts them anyway.
    if (_store->sameFile(fileName(storeName), backup)) _store->write(backup, text);
}

std::shared_ptr<PxSaveRecord> PxSave::openMissing(const std::string& storeName, bool& ok) {
    ok = true;
    const std::string file = fileName(storeName);
    const std::string backup = backupName(storeName);
    // No backup: a first start. A backup alone is the last good copy (a restore whose write-back failed, or
    // a file deleted by hand) and is never left for the next save to replace.
    if (!_store->exists(backup)) return makeSaveRecord();
    const Backup found = tryBackup(storeName);
    if (found.record) {
        std::fprintf(stderr, "Store %s: %s is missing; restored from %s%s.\n", storeName.c_str(),
                     file.c_str(), backup.c_str(), writeBack(storeName, found.text).c_str());
        return found.record;
    }
    std::fprintf(stderr, "Store %s: %s is missing and %s is damaged or unusable%s; starting afresh.\n",
                 storeName.c_str(), file.c_str(), backup.c_str(), keptText(found.aside).c_str());
    return makeSaveRecord();
}

std::shared_ptr<PxSaveRecord> PxSave::openDamaged(const std::string& storeName, bool& ok) {
    const std::string file = fileName(storeName);
    const std::string backup = backupName(storeName);
    const bool hadBackup = _store->exists(backup);
    const Backup found = tryBackup(storeName);
    const auto aside = moveAside(file);
    if (!aside && !found.record) {
        std::fprintf(stderr, "Store %s: %s is damaged or unusable and cannot be moved aside; not opened.\n",
                     storeName.c_str(), file.c_str());
        return nullptr;
    }
    // Left in place, an unusable file never becomes the backup and the next flush replaces it.
    const std::string kept = aside ? "kept as " + *aside : "left in place";
    if (found.record) {
        const std::string written = aside ? writeBack(storeName, found.text) : "";
        std::fprintf(stderr, "Store %s: %s is damaged or unusable (%s); restored from %s%s.\n",
                     storeName.c_str(), file.c_str(), kept.c_str(), backup.c_str(), written.c_str());
    } else {
        // Here the file was moved aside: one left in place without a usable backup is not opened.
        const std::string why = hadBackup ? "so is " + backup : "there is no backup " + backup;
        const std::string both = found.aside ? kept + " and " + *found.aside : kept;
        std::fprintf(stderr, "Store %s: %s is damaged or unusable and %s; %s, starting afresh.\n",
                     storeName.c_str(), file.c_str(), why.c_str(), both.c_str());
    }
    ok = true;
    return found.record ? found.record : makeSaveRecord();
}

std::shared_ptr<PxSaveRecord> PxSave::openUnreadable(const std::string& storeName, bool& ok) {
    IPxStoreBackend& store = *_store;
    const std::string file = fileName(storeName);
    const Backup found = tryBackup(storeName);
    const std::string from =
        (found.record ? "restored from " + backupName(storeName) : "starting empty") + keptText(found.aside);
    if (!store.isRegular(file)) {
        std::fprintf(stderr, "Store %s: %s is not a regular file; left in place, %s, not saved to disk.\n",
                     storeName.c_str(), file.c_str(), from.c_str());
        _inMemory = true;
        _inMemoryWhy = store.whyNotRegular(file);
    } else if (auto aside = moveAside(file)) {
        const std::string written = found.record ? writeBack(storeName, found.text) : "";
        std::fprintf(
            stderr, "Store %s: %s cannot be read (over %zu bytes, or a read error); kept as %s, %s%s.\n",
            storeName.c_str(), file.c_str(), MAX_FILE_BYTES, aside->c_str(), from.c_str(), written.c_str());
    } else {
        std::fprintf(stderr, "Store %s: %s cannot be read nor moved aside; the store is not opened.\n",
                     storeName.c_str(), file.c_str());
        return nullptr;
    }
    ok = true;
    return found.record ? found.record : makeSaveRecord();
}

PxSave::Backup PxSave::tryBackup(const std::string& storeName) {
    const std::string backup = backupName(storeName);
    Backup found;
    if (!_store->exists(backup)) return found;
    // A backup that cannot be read is no better than a damaged one.
    if (auto text = _store->read(backup)) {
        found.record = parseUsable(*text);
        if (found.record) {
            found.text = std::move(*text);
            return found;
        }
    }
    // With the store file bad too, the next saves would replace it: a damaged regular file is kept aside.
    if (_store->isRegular(backup)) found.aside = moveAside(backup);
    return found;
}

std::string PxSave::writeBack(const std::string& storeName, const std::string& text) {
    const std::string file = fileName(storeName);
    if (!_store->write(file, text))
        return " (" + file + " not written; the backup stays the copy that loads)";
    _knownUsable = text;
    return "";
}

std::string PxSave::keptText(const std::optional<std::string>& aside) {
    return aside ? " (kept as " + *aside + ")" : "";
}

std::shared_ptr<PxSaveRecord> PxSave::parseUsable(const std::string& text, bool kept) const {
    if (text.size() > maxFileBytes) return nullptr;
    auto record = parse(text, kept ? textCache.get() : nullptr);
    return record && (!usable || usable(*record)) ? record : nullptr;
}

std::optional<std::string> PxSave::moveAside(const std::string& file) {
    const auto aside = [&file](int n) { return file + ".corrupt-" + std::to_string(n); };
    int free = 1;
    while (free <= MAX_CORRUPT_COPIES && _store->exists(aside(free))) ++free;
    if (free > MAX_CORRUPT_COPIES) {
        // Every number is taken: the oldest copy (the lowest number) gives way and the others move down one.
        if (!_store->remove(aside(1))) return std::nullopt;
        for (free = 1; free < MAX_CORRUPT_COPIES; ++free)
            if (!_store->rename(aside(free + 1), aside(free))) return std::nullopt;
    }
    if (!_store->rename(file, aside(free))) return std::nullopt;
    return aside(free);
}

bool PxSave::flush(int /*minFileSize*/, Callback onComplete) {
    if (!_sharedObject) return false;
    _onComplete = std::move(onComplete);
    std::string why;
    const PxSaveStatus status = writeStore(why);
    return onDone(status, why);
}

PxSaveStatus PxSave::writeStore(std::string& why) {
    const auto refused = [&why](std::string reason) {
        why = std::move(reason);
        return PxSaveStatus::ERROR;
    };
    if (!data) return refused("no record");
    // What stands at the store file's name is left alone: a folder, a pipe, a link that loops or leads
    // nowhere.
    if (_inMemory) return refused(_inMemoryWhy);
    std::string text;
    try {
        // Never replace a file with one that would not open again: the writer refuses what the reader would,
        // so the record itself is checked rather than a parse of its text (at a few megabytes that parse
        // cost more than the write).
        text = textCache ? textCache->write(*data) : PxStoreText::write(PxSaveValue(data));
        if (text.size() > std::min(maxFileBytes, MAX_FILE_BYTES))
            return refused("larger than " + std::to_string(std::min(maxFileBytes, MAX_FILE_BYTES)) +
                           " bytes");
        if (usable && !usable(*data)) return refused("a record that would not load again");
    } catch (const PxStoreError& error) {
        return refused(error.what());
    }
    IPxStoreBackend& store = *_sharedObject;
    const std::string file = fileName(name);
    std::string backup;
    const bool underWay = *_writesUnderWay > 0;
    bool existed = false;
    if (underWay) {
        // The file is being written: what it will hold is known, and reading it would wait for the disk.
        if (text == _knownUsable) return PxSaveStatus::SUCCESS;
        if (_backupWhileUnderWay) backup = backupName(name);
    } else if (store.exists(file)) {
        existed = true;
        auto old = store.read(file);
        if (!old) return refused(UNREADABLE);
        if (*old == text) return PxSaveStatus::SUCCESS;
        // Only a usable file becomes the backup, so a damaged one never replaces the last good copy. The text
        // this save read or wrote last is known to be usable without reading it again.
        if ((!_knownUsable.empty() && *old == _knownUsable) || parseUsable(*old)) backup = backupName(name);
    }
    // Said once a binding: the store is written all the same, without its backup.
    const auto sayBackupNote = [storeName = name, said = _backupNoteSaid](const std::string& note) {
        if (note.empty() || *said) return;
        *said = true;
        std::fprintf(stderr, "Store %s: no backup kept (%s); the store itself is saved.\n", storeName.c_str(),
                     note.c_str());
    };
    if (inBackground) {
        // The callback is copied: this save may be gone, or bound to another store, when the write lands.
        const auto status = store.writeInBackground(
            file, text, backup, backgroundTurn,
            [callback = _onComplete, problem = onWriteProblem, file, sayBackupNote,
             writes = _writesUnderWay](const kit::WriteResult& result) {
                --*writes;
                if (result.written) sayBackupNote(result.backupNote);
                if (problem && (!result.written || result.cause == kit::WriteCause::UNCONFIRMED))
                    problem(file, result);
                if (callback) callback(result.written);
            });
        if (status == PxSaveStatus::PENDING) {
            // A file that was usable, or none: whichever of the texts under way lands, the backup is good.
            if (!underWay) _backupWhileUnderWay = !backup.empty() || !existed;
            ++*_writesUnderWay;
        }
        if (status == PxSaveStatus::ERROR) return refused("not handed to the writer");
        _knownUsable = std::move(text);
        return status;
    }
    std::string note;
    if (backup.empty() ? !store.write(file, text) : !store.writeKeeping(file, text, backup, note))
        return refused("not written");
    sayBackupNote(note);
    _knownUsable = std::move(text);
    return PxSaveStatus::SUCCESS;
}

bool PxSave::onDone(PxSaveStatus status, const std::string& why) {
    const bool success = status != PxSaveStatus::ERROR;
    // Copies: the callbacks may rebind or destroy this save. A pending write calls them when it lands.
    if (!success && onWriteProblem) {
        const auto problem = onWriteProblem;
        kit::WriteResult refused;
        refused.error = why;
        problem(fileName(name), refused);
    }
    Callback callback = _onComplete;
    if (callback && status != PxSaveStatus::PENDING) callback(success);
    if (_closeRequested) destroy();
    return success;
}

bool PxSave::close(int minFileSize, Callback onComplete) {
    _closeRequested = true;
    return flush(minFileSize, std::move(onComplete));
}

bool PxSave::erase() {
    if (!_sharedObject) return false;
    data = makeSaveRecord();
    // What stands in the store file's place is not ours to delete.
    if (_inMemory) return false;
    // The backup goes only once the file has: a failed erase keeps both copies.
    return _sharedObject->remove(fileName(name)) && _sharedObject->remove(backupName(name));
}

void PxSave::destroy() {
    if (textCache) textCache->clear();
    _backupNoteSaid = std::make_shared<bool>(false);
    _sharedObject = nullptr;
    name.clear();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
    _inMemory = false;
    _inMemoryWhy.clear();
    _knownUsable.clear();
    _writesUnderWay = std::make_shared<int>(0);
    _backupWhileUnderWay = false;
}

}  // namespace pxe::util

// Binding, flushing and erasing stores, with the backup that keeps the previous good file.
#include "engine/util/PxSave.hpp"

#include <cstdio>
#include <utility>

#include "engine/util/PxSharedObjectStore.hpp"
#include "engine/util/PxStoreText.hpp"

namespace pxe::util {
namespace {

// Bad files moved aside are numbered from 1; past this many the store refuses to open instead of piling up
// more.
constexpr int MAX_CORRUPT_COPIES = 1000;

std::shared_ptr<IPxStoreBackend>& defaultStoreSlot() {
    static std::shared_ptr<IPxStoreBackend> store = std::make_shared<PxSharedObjectStore>();
    return store;
}

std::shared_ptr<PxSaveRecord> parse(const std::string& text) {
    try {
        return PxStoreText::readRecord(text);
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
    if (!store.exists(file)) {
        ok = true;
        return makeSaveRecord();
    }
    auto text = store.read(file);
    if (!text) return openUnreadable(storeName, ok);
    if (auto record = parse(*text)) {
        ok = true;
        return record;
    }
    // The file is damaged (an empty file included: the writer never makes one).
    if (auto record = readBackup(storeName)) {
        ok = true;
        return record;
    }
    if (!moveAside(file)) return nullptr;
    ok = true;
    return makeSaveRecord();
}

std::shared_ptr<PxSaveRecord> PxSave::openUnreadable(const std::string& storeName, bool& ok) {
    IPxStoreBackend& store = *_store;
    const std::string file = fileName(storeName);
    auto record = readBackup(storeName);
    const std::string from = record ? "restored from " + backupName(storeName) : "starting empty";
    if (!store.isRegular(file)) {
        std::fprintf(stderr, "Store %s: %s is not a regular file; left in place, %s, not saved to disk.\n",
                     storeName.c_str(), file.c_str(), from.c_str());
        _inMemory = true;
    } else if (auto aside = moveAside(file)) {
        std::fprintf(stderr,
                     "Store %s: %s cannot be read (over %zu bytes, or a read error); kept as %s, %s.\n",
                     storeName.c_str(), file.c_str(), MAX_FILE_BYTES, aside->c_str(), from.c_str());
    } else {
        std::fprintf(stderr, "Store %s: %s cannot be read nor moved aside; the store is not opened.\n",
                     storeName.c_str(), file.c_str());
        return nullptr;
    }
    ok = true;
    return record ? record : makeSaveRecord();
}

std::shared_ptr<PxSaveRecord> PxSave::readBackup(const std::string& storeName) {
    const std::string backup = backupName(storeName);
    if (!_store->exists(backup)) return nullptr;
    // A backup that cannot be read is no better than a damaged one.
    auto text = _store->read(backup);
    return text ? parse(*text) : nullptr;
}

std::optional<std::string> PxSave::moveAside(const std::string& file) {
    for (int n = 1; n <= MAX_CORRUPT_COPIES; ++n) {
        std::string aside = file + ".corrupt-" + std::to_string(n);
        if (_store->exists(aside)) continue;
        if (!_store->rename(file, aside)) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

bool PxSave::flush(int /*minFileSize*/, Callback onComplete) {
    if (!_sharedObject) return false;
    _onComplete = std::move(onComplete);
    return onDone(writeStore());
}

PxSaveStatus PxSave::writeStore() {
    if (!data || _inMemory) return PxSaveStatus::ERROR;
    std::string text;
    try {
        text = PxStoreText::write(PxSaveValue(data));
        // Never replace a file with one that would not open again.
        if (text.size() > MAX_FILE_BYTES) return PxSaveStatus::ERROR;
        PxStoreText::readRecord(text);
    } catch (const PxStoreError&) {
        return PxSaveStatus::ERROR;
    }
    IPxStoreBackend& store = *_sharedObject;
    const std::string file = fileName(name);
    if (store.exists(file)) {
        auto old = store.read(file);
        if (!old) return PxSaveStatus::ERROR;
        if (*old == text) return PxSaveStatus::SUCCESS;
        // Only a good file becomes the backup, so a damaged one never replaces the last good copy.
        if (parse(*old)) {
            const std::string backup = backupName(name);
            bool hasBackup = store.exists(backup);
            auto previous = hasBackup ? store.read(backup) : std::nullopt;
            // A backup that cannot be read is dropped first, so that replacing it never has to read it.
            if (hasBackup && !previous && !store.remove(backup)) return PxSaveStatus::ERROR;
            if ((!previous || *previous != *old) && !store.write(backup, *old)) return PxSaveStatus::ERROR;
        }
    }
    return store.write(file, text) ? PxSaveStatus::SUCCESS : PxSaveStatus::ERROR;
}

bool PxSave::onDone(PxSaveStatus status) {
    bool success = status == PxSaveStatus::SUCCESS;
    // A copy: the callback may rebind or destroy this save.
    Callback callback = _onComplete;
    if (callback) callback(success);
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
    _sharedObject = nullptr;
    name.clear();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
    _inMemory = false;
}

}  // namespace pxe::util

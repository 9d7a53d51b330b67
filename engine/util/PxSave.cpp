// Binding, flushing and erasing stores, with the backup that keeps the previous good file.
#include "engine/util/PxSave.hpp"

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
    if (!store.exists(file)) {
        ok = true;
        return makeSaveRecord();
    }
    auto text = store.read(file);
    if (!text) return nullptr;
    if (auto record = parse(*text)) {
        ok = true;
        return record;
    }
    // The file is damaged (an empty file included: the writer never makes one).
    const std::string backup = backupName(storeName);
    if (store.exists(backup)) {
        auto old = store.read(backup);
        if (!old) return nullptr;
        if (auto record = parse(*old)) {
            ok = true;
            return record;
        }
    }
    for (int n = 1; n <= MAX_CORRUPT_COPIES; ++n) {
        std::string aside = file + ".corrupt-" + std::to_string(n);
        if (store.exists(aside)) continue;
        if (!store.rename(file, aside)) return nullptr;
        ok = true;
        return makeSaveRecord();
    }
    return nullptr;
}

bool PxSave::flush(int /*minFileSize*/, Callback onComplete) {
    if (!_sharedObject) return false;
    _onComplete = std::move(onComplete);
    return onDone(writeStore());
}

PxSaveStatus PxSave::writeStore() {
    if (!data) return PxSaveStatus::ERROR;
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
    // The backup goes only once the file has: a failed erase keeps both copies.
    return _sharedObject->remove(fileName(name)) && _sharedObject->remove(backupName(name));
}

void PxSave::destroy() {
    _sharedObject = nullptr;
    name.clear();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
}

}  // namespace pxe::util

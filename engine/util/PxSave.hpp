// The save object: a named store whose record of fields is kept in one store text file and a backup.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/util/PxSaveValue.hpp"

namespace pxe::util {

enum class PxSaveStatus { SUCCESS, PENDING, ERROR };

// Where store files live: plain file names ("pikon.sol") in one storage directory.
class IPxStoreBackend {
public:
    virtual ~IPxStoreBackend() = default;
    // Whether a store of this name can be kept here at all (its name makes a file name, the directory is
    // known).
    virtual bool accepts(const std::string& storeName) = 0;
    virtual bool exists(const std::string& file) = 0;
    // The whole content; nothing when the file is absent or cannot be read.
    // Files larger than PxSave::MAX_FILE_BYTES are not read.
    virtual std::optional<std::string> read(const std::string& file) = 0;
    // Replaces the whole content atomically, creating the storage directory when missing: after a failure the
    // previous content is still there, untouched.
    virtual bool write(const std::string& file, const std::string& text) = 0;
    // True when the file is gone afterwards (also when it was never there).
    virtual bool remove(const std::string& file) = 0;
    // Fails rather than replace an existing target.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
};

class PxSave {
public:
    using Callback = std::function<void(bool)>;

    // No store file is read or written past this size (64 MiB; the game's stores are a few kilobytes).
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

    // A save over the default store (setDefaultStore), not bound yet.
    PxSave();
    explicit PxSave(std::shared_ptr<IPxStoreBackend> store);

    // The store's record; null while unbound.
    std::shared_ptr<PxSaveRecord> data;
    // The store's name; empty while unbound.
    std::string name;

    // Opens the store "<name>.sol". A file that does not read as a record is replaced by its backup
    // "<name>.bak.sol" when that one reads; otherwise it is moved aside to "<name>.sol.corrupt-<n>" and the
    // store starts empty. False (and unbound) when the store cannot be opened or the bad file cannot be
    // moved.
    bool bind(const std::string& storeName);
    // Writes data to the store: the previous good file becomes the backup, then the new text replaces the
    // file atomically. True exactly when written; the callback, when given, gets the same answer. minFileSize
    // is accepted for compatibility and not used.
    bool flush(int minFileSize = 0, Callback onComplete = nullptr);
    // flush, then unbind (whatever the flush gave).
    bool close(int minFileSize = 0, Callback onComplete = nullptr);
    // Deletes the store's file and its backup and starts data afresh. False when unbound or when a file
    // stays.
    bool erase();
    void destroy();
    bool checkBinding() const { return _sharedObject != nullptr; }

    // The store new saves use: the kit's shared objects unless another one is set.
    static void setDefaultStore(std::shared_ptr<IPxStoreBackend> store);
    static std::shared_ptr<IPxStoreBackend> defaultStore();

    static std::string fileName(const std::string& storeName) { return storeName + ".sol"; }
    // The backup is a store file of its own, so the kit writes it like any other.
    static std::string backupName(const std::string& storeName) { return storeName + ".bak.sol"; }

private:
    std::shared_ptr<PxSaveRecord> open(const std::string& storeName, bool& ok);
    PxSaveStatus writeStore();
    bool onDone(PxSaveStatus status);

    std::shared_ptr<IPxStoreBackend> _store;
    // The open store; present exactly while bound.
    std::shared_ptr<IPxStoreBackend> _sharedObject;
    Callback _onComplete;
    bool _closeRequested = false;
};

}  // namespace pxe::util

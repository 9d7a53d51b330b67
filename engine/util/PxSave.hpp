// The save object: a named store whose record of fields is kept in one store text file and a backup.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxStoreTextCache.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"

namespace pxe::util {

enum class PxSaveStatus { SUCCESS, PENDING, ERROR };

// Where store files live: plain file names ("pikon.sol") in one storage directory.
class IPxStoreBackend {
public:
    virtual ~IPxStoreBackend() = default;
    // Whether a store of this name can be kept here at all (its name makes a file name, the directory is
    // known).
    virtual bool accepts(const std::string& storeName) = 0;
    // Whether anything bears the file's name; a link to where the file is to be made (a name nothing bears
    // yet, in a folder that exists) does not count: the first write makes the file through it.
    virtual bool exists(const std::string& file) = 0;
    // The whole content; nothing when the file is absent or cannot be read.
    // Files larger than PxSave::MAX_FILE_BYTES are not read.
    virtual std::optional<std::string> read(const std::string& file) = 0;
    // Replaces the whole content atomically, creating the storage directory when missing: after a failure the
    // previous content is still there, untouched.
    virtual bool write(const std::string& file, const std::string& text) = 0;
    // write that also keeps the file it replaces as backup, so that a damaged file can fall back to it. The
    // backup is made only once the new text is whole and takes its name right after the file is replaced, so
    // file and backup are never one file and a failed write changes neither. True when the file was written;
    // note then says why no backup was kept (a folder in its place), empty when one was. This one copies.
    virtual bool writeKeeping(const std::string& file, const std::string& text, const std::string& backup,
                              std::string& note) {
        if (auto old = read(file); old && !write(backup, *old)) note = backup + " not written";
        return write(file, text);
    }
    // What a write came to: whether it was done, why not, its backup's note (as writeKeeping's).
    using WriteDone = kit::WriteDone;
    // write, or writeKeeping when backup is not empty, done where the store can in the background: PENDING
    // once the text is handed over (every later call on the file waits for it to land; done gets the answer
    // on the game thread, at a later frame; a write of the file still waiting gives way to it, which takes
    // its turn as turn says), else SUCCESS or ERROR as the write answers now, and done is not called. This
    // one writes now.
    virtual PxSaveStatus writeInBackground(const std::string& file, std::string text,
                                           const std::string& backup, kit::WriteTurn /*turn*/,
                                           WriteDone /*done*/) {
        std::string note;
        const bool written = backup.empty() ? write(file, text) : writeKeeping(file, text, backup, note);
        return written ? PxSaveStatus::SUCCESS : PxSaveStatus::ERROR;
    }
    // True when the file is gone afterwards (also when it was never there).
    virtual bool remove(const std::string& file) = 0;
    // Fails rather than replace an existing target.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Whether both names are one file (a second name of it). This store keeps no such names.
    virtual bool sameFile(const std::string& /*a*/, const std::string& /*b*/) { return false; }
    // Whether the file is a regular file (or a link to one): not a folder, a pipe or a device.
    virtual bool isRegular(const std::string& file) = 0;
    // Why the file is not one ("Too many levels of symbolic links", "not a regular file"), for a message.
    virtual std::string whyNotRegular(const std::string& /*file*/) { return "not a regular file"; }
    // Removes what interrupted writes of the file left behind: its own temporary names, nothing else.
    virtual void removeStaleTemporaries(const std::string& file) = 0;
    // Why no file can be written here (the storage directory cannot be made or written in), or nothing.
    virtual std::optional<std::string> unwritable() = 0;

    // Set by the first PxSave::bind over this store, which says once on stderr when nothing can be saved;
    // whoever has said so already sets it first.
    bool storageChecked = false;
};

class PxSave {
public:
    using Callback = std::function<void(bool)>;

    // No store file is read or written past this size (16 MiB; the game's stores are a few kilobytes).
    static constexpr std::size_t MAX_FILE_BYTES = kit::SharedObject::MAX_FILE_BYTES;

    // A save over the default store (setDefaultStore), not bound yet.
    PxSave();
    explicit PxSave(std::shared_ptr<IPxStoreBackend> store);

    // The store's record; null while unbound.
    std::shared_ptr<PxSaveRecord> data;
    // The store's name; empty while unbound.
    std::string name;
    // Whether a record read from the store file, or from its backup, can be used by its owner; one that
    // cannot is treated like a damaged file. Set before bind; kept by destroy. Null accepts every record.
    std::function<bool(const PxSaveRecord&)> usable;
    // A store file longer than this holds more than its owner ever writes: it is not parsed but treated
    // like a damaged file, and no longer text is written. At most MAX_FILE_BYTES; kept by destroy.
    std::size_t maxFileBytes = MAX_FILE_BYTES;
    // For a record that is mostly one long array: bind reads the store file through it and flush writes
    // through it, so a save costs about the elements marked changed. Set before bind; kept by destroy.
    std::shared_ptr<PxStoreTextCache> textCache;
    // flush hands the new text to the store's background writer instead of waiting for the disk (a store of
    // megabytes: its syncs take longer than a frame). flush then answers true once the text is handed over,
    // and the callback gets whether it was written at a later frame; a kill before it lands keeps the
    // previous file. While a write is under way, flush does not read the file (it would wait for the disk):
    // it knows the text it handed over. Kept by destroy.
    bool inBackground = false;
    // Besides the flush's callback, whenever a write of this store fails, or lands without the disk's
    // confirmation (written, cause UNCONFIRMED): at once, or for a write in the background at the first frame
    // after it landed; with the store file's name and what the kit's writer gave ("cannot write …: No space
    // left on device", with its cause) or why the save refused it ("not a regular file"). For a message to
    // the player; kept by destroy.
    std::function<void(const std::string& file, const kit::WriteResult& result)> onWriteProblem;
    // Where such a write takes its turn while an older one of the store still waits for the disk: in the
    // older one's place (the statistics, which the report and the progress handed over after it count on),
    // or, for a store made from what others hold (the progress counts the statistics' tries), behind every
    // write handed over before it. Kept by destroy.
    kit::WriteTurn backgroundTurn = kit::WriteTurn::OLDER_ONES_PLACE;

    // Opens the store "<name>.sol", first removing the temporary files of interrupted saves of it. A usable
    // file that is one file with its backup (a save killed in between by an older build, or a link made by
    // hand) gets a backup of its own again, so that changing one never changes the other. A file
    // that does not read as a usable record (see usable) is moved aside to "<name>.sol.corrupt-<n>" and
    // replaced by its backup "<name>.bak.sol" when that one is usable, else the store starts empty; one line
    // on stderr names the files and says which. A restored backup is written back as the store file, so
    // every later start loads it and the next flush keeps it as the backup; a missing file with a backup
    // is restored the same way. A backup that is unusable while the file is bad or missing is kept aside
    // too ("<name>.bak.sol.corrupt-<n>"). Kept-aside copies are numbered from 1, the newest highest; with
    // 1000 of a file there, the oldest gives way. When the file cannot be moved aside it stays in place (the
    // next flush replaces it) if the backup was usable; otherwise the store is not opened. A file that cannot
    // be read at all (larger than MAX_FILE_BYTES, a folder or a pipe in its place) falls back to the backup
    // the same way, with one line on stderr: a regular file is moved aside; anything else is left in place
    // and the store is kept in memory only (flush reports failure and touches nothing). False (and unbound)
    // when the store cannot be opened or a bad file cannot be moved aside. The first bind over a store says
    // once on stderr when its directory cannot be written; the store still opens.
    bool bind(const std::string& storeName);
    // Writes data to the store: the new text replaces the file atomically, and the previous file becomes the
    // backup when it is usable (an unusable one never replaces the last good copy). A backup's place that
    // cannot take it (a folder there) is said once a binding on stderr, naming it, and the store is still
    // written. True when written (or, inBackground, handed over); the callback, when given, gets whether it
    // was written: at once, or for a write in the background on the game thread at the first frame after it
    // landed. minFileSize is accepted for compatibility and not used.
    bool flush(int minFileSize = 0, Callback onComplete = nullptr);
    // flush, then unbind (whatever the flush gave).
    bool close(int minFileSize = 0, Callback onComplete = nullptr);
    // Deletes the store's file and its backup and starts data afresh. False when unbound or when a file
    // stays.
    bool erase();
    void destroy();
    bool checkBinding() const { return _sharedObject != nullptr; }
    // Bound to a store kept in memory only (no regular file at its name when bound): no flush writes it
    // until it is bound again.
    bool keptInMemory() const { return _inMemory; }

    // The store new saves use: the kit's shared objects unless another one is set.
    static void setDefaultStore(std::shared_ptr<IPxStoreBackend> store);
    static std::shared_ptr<IPxStoreBackend> defaultStore();

    // Why a flush refuses a store whose file is there but cannot be read (a folder, a link to one): it is
    // left as it is.
    static constexpr const char* UNREADABLE = "cannot be read";

    static std::string fileName(const std::string& storeName) { return storeName + ".sol"; }
    // The backup is a store file of its own, so the kit writes it like any other.
    static std::string backupName(const std::string& storeName) { return storeName + ".bak.sol"; }

private:
    // What the backup gave: its record and text when usable; else where a damaged one was kept aside.
    struct Backup {
        std::shared_ptr<PxSaveRecord> record;
        std::string text;
        std::optional<std::string> aside;
    };

    std::shared_ptr<PxSaveRecord> open(const std::string& storeName, bool& ok);
    std::shared_ptr<PxSaveRecord> openMissing(const std::string& storeName, bool& ok);
    std::shared_ptr<PxSaveRecord> openUnreadable(const std::string& storeName, bool& ok);
    std::shared_ptr<PxSaveRecord> openDamaged(const std::string& storeName, bool& ok);
    Backup tryBackup(const std::string& storeName);
    // Makes the restored backup text the store file again, so that later starts load it and the next save
    // keeps it as the backup; what to add to the message when that fails.
    std::string writeBack(const std::string& storeName, const std::string& text);
    static std::string keptText(const std::optional<std::string>& aside);
    // The text as a record its owner can use, or null; through the text cache when it is the one to keep.
    std::shared_ptr<PxSaveRecord> parseUsable(const std::string& text, bool kept = false) const;
    std::optional<std::string> moveAside(const std::string& file);
    // ERROR with why set.
    PxSaveStatus writeStore(std::string& why);
    // Gives the store file a backup of its own when both are one file.
    void separateBackup(const std::string& storeName, const std::string& text);
    bool onDone(PxSaveStatus status, const std::string& why);

    std::shared_ptr<IPxStoreBackend> _store;
    // The open store; present exactly while bound.
    std::shared_ptr<IPxStoreBackend> _sharedObject;
    Callback _onComplete;
    bool _closeRequested = false;
    // The store's file is not a regular file: it is left alone and nothing is written; why not, as the store
    // says it.
    bool _inMemory = false;
    std::string _inMemoryWhy;
    // The store file's text as this save last read it usable or wrote it (or handed it over); empty when
    // unknown.
    std::string _knownUsable;
    // Background writes of this binding handed over and not answered yet; shared with their callbacks. While
    // any is, the store file is not looked at (a frame would wait for the disk): it holds, once they land,
    // the text handed over last.
    std::shared_ptr<int> _writesUnderWay = std::make_shared<int>(0);
    // Whether a write handed over while others are under way keeps the file it replaces as the backup: that
    // file is one of their texts or the one the first of them replaced, so only when that one was usable.
    bool _backupWhileUnderWay = false;
    // Whether this binding has said that its backup cannot be kept; shared with writes still under way.
    std::shared_ptr<bool> _backupNoteSaid = std::make_shared<bool>(false);
};

}  // namespace pxe::util

// SaveFailures: the saves that failed (or landed without the disk's confirmation) and are still to be told to
// the player, once for each file and cause, in the game's window while it runs and in the message box left
// behind once it has ended; and the console's lines for a store not saved.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kit/Files.hpp"

namespace pxe::util {
class PxSave;
}

namespace helpers {

class SaveFailures {
public:
    // The reason for a store that could not be opened at all (its folder cannot be written, a damaged file
    // cannot be moved aside): nothing of it is saved.
    static constexpr const char* NOT_OPEN = "the store is not open";

    // A write of file (a store's or the report's whole path) failed, or landed without the disk's
    // confirmation, as its writer gave it (result.error: "cannot write …: No space left on device"). Told at
    // the next calm moment, unless this file has been told for this cause already; a failure after the run
    // has ended goes to the box left behind.
    void failed(const std::string& file, const kit::WriteResult& result);
    // The game's store bound as storeName could not be opened at all: its save fails as NOT_OPEN.
    static void failedNotOpen(const std::string& storeName);
    // Makes every failed or unconfirmed write of the save's store come here (PxSave::onWriteProblem).
    static void watch(pxe::util::PxSave& save);

    // Whether a notice waits to be told.
    bool waiting() const { return !_waiting.empty(); }
    // The next notice's text for the window's band, localised, in two lines (the files' names, the cause); it
    // counts as told.
    std::string takeNext();

    // The run has ended and the window is gone: what is still to be told, and every later failure, is left in
    // the message box shown after the game, naming each file whole (none when a signal ends it: then the
    // console says it all).
    void runEnded();

    // The cause of a write's failure as the player is told it: a locale flag ("$SAVE_FULL", or for the data
    // folder's guard the cause it gave: its lock held by another game, the file saved by another game, or
    // gone with its folder), or, for a reason the game has no words for, the system's own text after the
    // last ": " of the error.
    static std::string causeOf(const kit::WriteResult& result);

    // The game's stores, as the console names them.
    enum class Store { PROGRESS, OPTIONS, STATISTICS };
    // Says on stderr that a save of the store (bound as storeName) was not written: at quit; or, in play,
    // that the next save writes what it holds; where the cause of its failure stays until a hand changes its
    // file or folder (the folder cannot be made or written, the disk is read-only, a folder or a link that
    // leads nowhere at its name), that a later save can write it only once they are put right; and where no
    // later save in this run can write it (the store is kept in memory only, the data folder's guard refuses
    // it for good, or there is no data folder), that none will, once a run.
    static void sayNotSaved(Store store, const std::string& storeName, bool atQuit,
                            bool keptInMemory = false);

private:
    // The whole path of a store's file (PxSave::fileName) in the data folder, as messages name it.
    static std::string storeFilePath(const std::string& fileName);
    struct Notice {
        // Written, though the disk did not confirm it.
        bool landed = false;
        std::string cause;
        std::vector<std::string> files;
    };
    std::string take(bool wholePaths);
    static std::string textOf(const Notice& notice, bool wholePaths);

    std::deque<Notice> _waiting;
    // (file, landed, cause) told or waiting.
    std::set<std::tuple<std::string, bool, std::string>> _known;
    // The cause of each file's last failed write.
    std::map<std::string, std::string> _lastCauses;
    // The stores said to be unsaved for the rest of the run.
    std::set<Store> _saidForGood;
    bool _ended = false;
};

}  // namespace helpers

// SaveFailures: the saves that failed and are still to be told to the player, once for each file and cause,
// in the game's window while it runs and in the message box left behind once it has ended.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pxe::util {
class PxSave;
}

namespace helpers {

class SaveFailures {
public:
    // The reason for a store that could not be opened at all (its folder cannot be written, a damaged file
    // cannot be moved aside): nothing of it is saved.
    static constexpr const char* NOT_OPEN = "the store is not open";

    // A write of file (a store's or the report's whole path) failed for why, the reason its writer gave
    // ("cannot write …: No space left on device"). Told at the next calm moment, unless this file has been
    // told for this cause already; a failure after the run has ended goes to the box left behind.
    void failed(const std::string& file, const std::string& why);
    // Makes every failed write of the save's store come here (PxSave::onWriteFailed).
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

    // The cause of a failure as the player is told it: a locale flag ("$SAVE_FULL", or for the data folder's
    // guard the cause it saw: its lock held by another game, the file saved by another game, changed by
    // another program, or deleted), or, for a reason the game has no words for, the system's own text after
    // the last ": " of why.
    static std::string causeOf(const std::string& why);

private:
    struct Notice {
        std::string cause;
        std::vector<std::string> files;
    };
    std::string take(bool wholePaths);
    static std::string textOf(const Notice& notice, bool wholePaths);

    std::deque<Notice> _waiting;
    // (file, cause) pairs told or waiting.
    std::set<std::pair<std::string, std::string>> _known;
    bool _ended = false;
};

}  // namespace helpers

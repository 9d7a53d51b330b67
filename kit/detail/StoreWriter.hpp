// The kit's store writer: one worker thread that replaces the files handed to it, in the order they came,
// so that the game thread never waits for the disk's syncs.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/Files.hpp"

namespace kit::detail {

class StoreWriter {
public:
    // What the write came to.
    using Done = WriteDone;
    using Clock = std::chrono::steady_clock;

    // Queues the write of target (made absolute now, so a later change of working folder does not move it),
    // keeping the file it replaces as backup when backup is not empty (see replaceWhole). A write of the same
    // file still waiting its turn is dropped for this one, which takes its done callbacks and its place in
    // the queue (OLDER_ONES_PLACE) or a place at the back (AFTER_EARLIER_WRITES).
    static void queue(const std::filesystem::path& target, std::string bytes, Done done,
                      const std::filesystem::path& backup = {}, WriteTurn turn = WriteTurn::OLDER_ONES_PLACE);
    // Queues a report made from the stores: an unsynced replace of target after the store writes handed over
    // before it, skipped when one failed. It is done in its turn only when every store write handed over
    // before it and not landed yet then lands, and no store's last write failed (a failure that came before
    // it was handed over counts too); otherwise done gets an unwritten result with no error. A replace of
    // target still waiting gives way to this one, which goes to the back (AFTER_EARLIER_WRITES).
    static void queueReportAfterStores(const std::filesystem::path& target, std::string bytes, Done done);
    // Returns once no write of target is waiting or under way.
    static void wait(const std::filesystem::path& target);
    // Returns once every write queued so far has landed or failed.
    static void waitAll();
    // Whether a write handed over has not landed or failed yet.
    static bool pending();
    // Runs, on the calling thread, the done callbacks of the writes finished since the last call, in the
    // order they finished. The stage calls it at the start of every frame and at the end of its run.
    static void dispatchResults();

    // The end of a process or of its run: waits for the writes handed over until the deadline at most, and
    // when some have not landed by then, says once on stderr which files were not saved (still holding their
    // previous content) and which bear their new content but wait for the disk's last sync. True when none
    // is left. Once a wait has given up, later ones do not wait again: the disk did not answer.
    static bool drainUntil(Clock::time_point deadline);
    // The same for an end where the queue's lock may be held for good (an exception that escaped with it
    // held): it waits without the lock, and when the lock cannot be had to name the files, counts them.
    static bool drainWithoutLockUntil(Clock::time_point deadline);
    // What the drain that gave up found, for a message that names one file a line: the files not saved (they
    // keep their previous content), how many more were counted without their names (the queue's lock was held
    // for good), and the one that bears its new content with only the disk's last sync missing.
    struct Unsaved {
        std::vector<std::filesystem::path> notSaved;
        int unnamed = 0;
        std::optional<std::filesystem::path> unconfirmed;
        bool empty() const { return notSaved.empty() && unnamed == 0 && !unconfirmed; }
    };
    static Unsaved unsavedFiles();
    // The words for what was not saved, in one place: the console's one line, or a box's text that names one
    // file a line (a line of several paths runs wider than the screen).
    enum class Wording { LINE, FILE_A_LINE };
    static std::string describe(const Unsaved& unsaved, Wording wording);
    // How long the end of a run or of a process waits for the writes at most.
    static Clock::duration quitWaitLimit();
};

}  // namespace kit::detail

// StatBox: the play statistics (every try at every level, with its time, deaths and outcome), kept in the
// store "pikonstats" and written out as the text report "stats.log" after every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/PxSaveValue.hpp"

namespace pxe {
class PxBasic;
}
namespace pxe::util {
class PxSave;
}

namespace helpers {

// A level entry is a store record {"level": "1-1", "tries": [...]}; a try is {"rawTime": seconds,
// "time": "0:12.34", "deaths": "2", "beat": "true"}. The entries are the store's own list, not a copy.
class StatBox {
public:
    static constexpr const char* STORE_NAME = "pikonstats";
    static constexpr const char* REPORT_FILE = "stats.log";
    // Tries kept per level, the newest; older ones are let go. 105 full levels stay a few megabytes, well
    // inside what a store file may hold, and a save costs what the game's real statistics cost.
    static constexpr std::size_t MAX_TRIES = 1000;

    // Removes the report's leftover temporary files, binds the store and loads the statistics, or sets them
    // up (one entry per level of the catalogue, and the report) on a first start. A store whose "stats" is
    // not a list is unusable: the store keeps it aside and tries its backup, as it does for a damaged file.
    StatBox();

    // killed: the player sprite, not read.
    void countDeath(const std::shared_ptr<pxe::PxBasic>& killed = nullptr);
    // Records one try of the current level with time (seconds; a non-finite, negative or over 100 hours time
    // counts 0), then saves and rewrites the report. Never throws: a failed write loses nothing in memory.
    void registerStats(double time, bool beat = true);
    // Stores the statistics (rebinding a store that could not be opened before), says on stderr when that
    // fails, and rewrites the report.
    void saveStats();
    // Whether the last save of the statistics failed; they are kept and tried once more at quit.
    bool unsaved() const { return *_unsaved; }
    // The end of the run: when the last save failed, the statistics are written once more (not when the disk
    // hangs: said at once) and a failure is said, promising nothing more.
    void retryUnsavedAtQuit(bool diskHangs);
    // Replaces the statistics with the stored list; false when the store's "stats" is missing or not a list.
    bool loadStats();
    // Rewrites "stats.log" in the working directory, whole and without a sync (a report, made again at every
    // change), by the kit's store writer after the store writes handed over before it, and only when they
    // land; a failure is said on stderr at a later frame.
    void exportStats();
    // The report's text, dated with the local date and time.
    std::string reportText() const;
    bool get__saveInitialized() const { return _statSave != nullptr; }

    // The statistics, in the catalogue's level order, to read: they change only inside StatBox (see
    // changeEntry).
    const pxe::util::PxSaveArray& stats() const { return *_stats; }
    // Never set: _statSave stays null, so get__saveInitialized is always false.
    std::shared_ptr<pxe::util::PxSaveArray> _levelTimes;
    std::shared_ptr<pxe::util::PxSave> _statSave;
    std::int32_t _currentDeaths = 0;
    double _totalPlayTime = 0;
    // Seconds of play of the current level since the last registered try; the play state adds to it.
    double totalStagePlayTime = 0;
    std::shared_ptr<pxe::util::PxSave> _saveFile;

private:
    // One level's part of the report and the seconds it adds up to, kept for the entry it was made from.
    struct ReportPart {
        std::shared_ptr<pxe::util::PxSaveRecord> entry;
        std::string text;
        double seconds = 0;
    };

    // The report from the parts kept for unchanged entries; the parts of changed (null: of every entry) and
    // of new entries are made again.
    std::string reportFromParts(const pxe::util::PxSaveRecord* changed);
    void writeReport(std::string text);
    // Stores the statistics and rewrites the report (unless the store refused them at once), with changed as
    // in reportFromParts.
    void store(const pxe::util::PxSaveRecord* changed);
    // Writes the store; a failure is said at once or at the frame after the write landed, as for the last
    // save when atQuit. False when the store refused them at once.
    bool flushStore(bool atQuit);
    // One entry with no tries per level of the catalogue, saved at once.
    void buildFresh();
    // Keeps one entry per level of the catalogue (the first; entries of other labels go), gives every entry
    // a list of at most MAX_TRIES tries and every try a plausible rawTime (from its time text, else 0).
    void repair();
    // Runs change on the entry, which changes it in place and says whether it did, and then marks the entry
    // in the store's text cache, which would otherwise write the entry's old text at the next save. Every
    // change of an entry in place goes through here; changes of the list itself (entries added, removed or
    // the list replaced) need no mark, the cache knows its elements by their containers.
    void changeEntry(pxe::util::PxSaveRecord& entry,
                     const std::function<bool(pxe::util::PxSaveRecord&)>& change);

    // The statistics, in the catalogue's level order.
    std::shared_ptr<pxe::util::PxSaveArray> _stats;
    std::vector<ReportPart> _reportParts;
    // Shared with the writes under way, which answer after this call has returned.
    std::shared_ptr<bool> _unsaved = std::make_shared<bool>(false);
};

}  // namespace helpers

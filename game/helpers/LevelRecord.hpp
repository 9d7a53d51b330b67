// LevelRecord: one level of the catalogue and the player's progress in it, and its form in the progress
// store.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace pxe::util {
class PxSaveRecord;
}

namespace helpers {

// Shared: the catalogue, its current level and its skipped list hold the same record objects.
struct LevelRecord {
    std::int32_t index = 0;  // position in the whole catalogue, 0 to 104
    std::int32_t world = 0;  // 1 to 5; 5 is the bonus world
    std::int32_t num = 0;    // level number within the world, from 1
    std::string name;        // display name, from the level's map
    std::string path;        // asset id of the level's TMX map
    bool beat = false;
    bool gotCoin = false;
    double time = 0;  // seconds: best time-attack time, 0 when none
    bool isBonus = false;

    // The nine fields under their names.
    std::shared_ptr<pxe::util::PxSaveRecord> toStore() const;
    // Seconds: a stored best time beyond this (100 hours) is no time of one level.
    static constexpr double MAX_TIME = 100 * 3600;

    // Takes from a stored record only the progress it may hold: "beat" and "gotCoin" when they are
    // booleans, "time" when it is a finite number from 0 to MAX_TIME; anything else keeps this record's
    // value.
    void takeProgress(const pxe::util::PxSaveRecord& stored);
};

}  // namespace helpers

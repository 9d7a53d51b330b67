// LevelRecord: writing a record into the progress store and taking the progress back from it.
#include "game/helpers/LevelRecord.hpp"

#include "engine/util/PxSaveValue.hpp"

namespace helpers {

// Writes all nine fields of a level into a new save record and, in the other direction, takes back
// only the three progress fields. A stored record therefore cannot change which level this object
// stands for, its name or its map.
std::shared_ptr<pxe::util::PxSaveRecord> LevelRecord::toStore() const {
    auto stored = pxe::util::makeSaveRecord();
    stored->set("index", index);
    stored->set("world", world);
    stored->set("num", num);
    stored->set("name", name);
    stored->set("path", path);
    stored->set("beat", beat);
    stored->set("gotCoin", gotCoin);
    stored->set("time", time);
    stored->set("isBonus", isBonus);
    return stored;
}

void LevelRecord::takeProgress(const pxe::util::PxSaveRecord& stored) {
    if (const auto value = stored.getBool("beat")) beat = *value;
    if (const auto value = stored.getBool("gotCoin")) gotCoin = *value;
    // A missing time fails the first test, so the later ones never dereference an empty value. The
    // upper bound is inclusive: 360000 is taken, 360001 leaves the old time.
    if (const auto value = stored.getNumber("time"); value && *value >= 0 && *value <= MAX_TIME)
        time = *value;
}

}  // namespace helpers

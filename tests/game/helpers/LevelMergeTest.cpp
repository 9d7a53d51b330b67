// Stored progress merged into the catalogue: position by position, only the progress fields, type-checked;
// the stored skipped list; the store form of the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "CatalogueFixture.hpp"
#include "engine/util/PxSaveValue.hpp"
#include "game/helpers/LevelManager.hpp"

namespace {

using catalogue::CatalogueTest;
using helpers::LevelManager;
using pxe::util::makeSaveArray;
using pxe::util::makeSaveRecord;
using pxe::util::PxSaveKind;
using pxe::util::PxSaveRecord;
using pxe::util::PxSaveValue;

// A name with its value, kept as a plain aggregate so that a test can write a stored record in
// nested braces, such as {{"beat", true}, {"time", 12.5}}. Each literal becomes a save value of
// its own kind, and the rows with wrong types depend on that.
struct Field {
    const char* name;
    PxSaveValue value;
};

// Takes the fields by value so that each value can be moved into the new record. An empty list
// gives a record without fields: a position that is stored but says nothing about progress.
PxSaveValue record(std::vector<Field> fields) {
    auto stored = makeSaveRecord();
    for (auto& field : fields) stored->set(field.name, std::move(field.value));
    return stored;
}

// Serves for a world and for the list of worlds alike: list({list({record({})})}) is one world
// holding one record, the one for 1-1.
PxSaveValue list(std::vector<PxSaveValue> items) {
    return makeSaveArray(std::move(items));
}

// count records with beat and gotCoin true.
PxSaveValue beatenWorld(std::size_t count) {
    // No time is stored here, so a merged record keeps the time of the record it was filled from.
    std::vector<PxSaveValue> records;
    for (std::size_t i = 0; i < count; ++i) records.push_back(record({{"beat", true}, {"gotCoin", true}}));
    return list(std::move(records));
}

// Every field of every record, world by world, to compare the whole catalogue.
using Snapshot = std::vector<std::tuple<int, int, int, std::string, std::string, bool, bool, double, bool>>;
// Copies the values instead of keeping the records, because a merge puts new objects into the
// positions and a comparison of pointers would differ even where the fields are equal. Rows follow
// the flat array, so a changed order shows as well.
Snapshot snapshot(const LevelManager& levels) {
    Snapshot rows;
    for (const auto& l : levels.get__flatArray())
        rows.emplace_back(l->index, l->world, l->num, l->name, l->path, l->beat, l->gotCoin, l->time,
                          l->isBonus);
    return rows;
}

TEST_F(CatalogueTest, StoredRecordTakesItsPositionFilledFromTheBuiltInRecord) {
    // World 1 is stored empty, and in world 2 two records without fields come before the one with
    // progress. That one therefore lands on the third position of world 2, which is flat index 25
    // + 2 = 27.
    levels->loadExistingWorldArray(
        list({list({}), list({record({}), record({}), record({{"beat", true}, {"gotCoin", true}})})}));
    const auto merged = level("2-3");
    EXPECT_NE(merged, levels->_defaultArrayFlat[27]) << "the stored record takes the position";
    EXPECT_TRUE(merged->beat);
    EXPECT_TRUE(merged->gotCoin);
    // The store gave no time and no identity fields, so the values from here to the name come from
    // the built-in record.
    EXPECT_EQ(merged->time, 0);
    EXPECT_FALSE(merged->isBonus);
    EXPECT_EQ(merged->index, 27);
    EXPECT_EQ(merged->path, "assets/data/s2-3.tmx");
    EXPECT_EQ(merged->name, "Level s2-3");
    // The record stored for 2-1 has no fields, so its level stays unbeaten although a later record
    // of the same world is beaten.
    EXPECT_FALSE(level("2-1")->beat);
    EXPECT_FALSE(levels->_defaultArrayFlat[27]->beat) << "the built-in records are kept as they were";
}

TEST_F(CatalogueTest, PositionsTheStoreDoesNotReachKeepTheirBuiltInRecords) {
    // The catalogue has four worlds of 25 levels and a fifth of 5, 105 in all. Stored content
    // beyond that shape is dropped: 26 records for world 1 merge as 25, and a sixth world adds
    // nothing to the 105.
    const struct {
        const char* what;
        PxSaveValue stored;
        std::size_t mergedRecords;  // the first ones, world by world
    } rows[] = {
        {"world 1 of 10", list({beatenWorld(10)}), 10},
        {"three worlds", list({beatenWorld(25), beatenWorld(25), beatenWorld(25)}), 75},
        {"26 records in world 1", list({beatenWorld(26)}), 25},
        {"six worlds",
         list({beatenWorld(25), beatenWorld(25), beatenWorld(25), beatenWorld(25), beatenWorld(5),
               beatenWorld(5)}),
         105},
        {"empty", list({}), 0},
    };
    for (const auto& row : rows) {
        // Each row needs a catalogue without earlier merges. Otherwise the 75 records merged by
        // "three worlds" would still be beaten in the next row, which expects 25.
        SetUp();
        levels->loadExistingWorldArray(row.stored);
        EXPECT_EQ(levels->get_numLevels(), 105) << row.what;
        // This one must stop the test, because the next lines index worlds 0 and 4.
        ASSERT_EQ(levels->worldArray.size(), 5u) << row.what;
        EXPECT_EQ(levels->worldArray[0].size(), 25u) << row.what;
        EXPECT_EQ(levels->worldArray[4].size(), 5u) << row.what;
        const auto flat = levels->get__flatArray();
        for (std::size_t i = 0; i < flat.size(); ++i) {
            // Merged records form a prefix of the flat array, since the stored worlds are filled
            // from the front. With 10 merged records, indices 0 to 9 are beaten and 10 to 104 are
            // not.
            const bool merged = i < row.mergedRecords;
            EXPECT_EQ(flat[i]->beat, merged) << row.what << ", record " << i;
            // Compares pointers in both directions: a merged position holds a new object, and an
            // untouched one still holds the very object of the built-in list.
            EXPECT_EQ(flat[i] == levels->_defaultArrayFlat[i], !merged) << row.what << ", record " << i;
            EXPECT_EQ(flat[i]->index, static_cast<std::int32_t>(i)) << row.what;
        }
    }
}

TEST_F(CatalogueTest, StoredIdentityFieldsNeverChooseTheLevel) {
    // Makes 1-1 current before the merge, so that the checks at the end can show the current level
    // following the replaced record without taking its stored path.
    levels->loadFirstLevel();
    levels->loadExistingWorldArray(list({list({record({{"index", 99},
                                                       {"world", 9},
                                                       {"num", 9},
                                                       {"name", "Hacked"},
                                                       {"path", "../x"},
                                                       {"isBonus", true},
                                                       {"beat", true}})})}));
    const auto first = level("1-1");
    EXPECT_TRUE(first->beat);
    EXPECT_EQ(first->path, "assets/data/s1-1.tmx");
    EXPECT_EQ(first->name, "First Steps") << "names come from the map";
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(first->world, 1);
    EXPECT_EQ(first->num, 1);
    EXPECT_FALSE(first->isBonus);
    // The same object, not just an equal one: progress written through the current level has to
    // reach the record in the catalogue.
    EXPECT_EQ(levels->currentLevel, first);
    EXPECT_EQ(levels->currentLevel->path, "assets/data/s1-1.tmx");
}

TEST_F(CatalogueTest, WrongTypedStoreContentCountsAsAbsent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Wraps a value as the first record of the first world, so it is merged into 1-1.
    const auto firstWorld = [](PxSaveValue first) { return list({list({std::move(first)})}); };
    // The last three columns are what 1-1 holds after the merge. A row with true, true, 30 expects
    // the stored value to be passed over. Times are in seconds and the upper limit is inclusive:
    // 100 * 3600 = 360000 is taken, 360000.5 is not. Integers count as times too, and a stored
    // zero is a value, not an absent field.
    const struct {
        const char* what;
        PxSaveValue stored;
        bool beat, gotCoin;
        double time;
    } rows[] = {
        {"worldArray a string", "x", true, true, 30},
        {"worldArray null", PxSaveValue(), true, true, 30},
        {"worldArray a record", record({{"beat", false}}), true, true, 30},
        {"world a string", list({"x"}), true, true, 30},
        {"world a record", list({record({})}), true, true, 30},
        {"record null", firstWorld(PxSaveValue()), true, true, 30},
        {"record a number", firstWorld(5), true, true, 30},
        {"beat a string", firstWorld(record({{"beat", "false"}})), true, true, 30},
        {"gotCoin a number", firstWorld(record({{"gotCoin", 0}})), true, true, 30},
        {"time negative", firstWorld(record({{"time", -5.0}})), true, true, 30},
        {"time NaN", firstWorld(record({{"time", nan}})), true, true, 30},
        {"time infinite", firstWorld(record({{"time", inf}})), true, true, 30},
        {"time a string", firstWorld(record({{"time", "12"}})), true, true, 30},
        {"time 1e308", firstWorld(record({{"time", 1e308}})), true, true, 30},
        {"time past 100 hours", firstWorld(record({{"time", 360000.5}})), true, true, 30},
        {"time 100 hours", firstWorld(record({{"time", 360000.0}})), true, true, 360000},
        {"fields absent", firstWorld(record({})), true, true, 30},
        {"progress taken", firstWorld(record({{"beat", false}, {"gotCoin", false}, {"time", 12.5}})), false,
         false, 12.5},
        {"time an integer", firstWorld(record({{"time", 7}})), true, true, 7},
        {"time zero", firstWorld(record({{"time", 0.0}})), true, true, 0},
    };
    for (const auto& row : rows) {
        SetUp();
        const auto before = level("1-1");
        // Starts from values unlike those of an unplayed level. If a refused "false" or 0 were
        // taken after all, or the record were reset, the result would no longer be true, true, 30.
        before->beat = before->gotCoin = true;
        before->time = 30;
        levels->loadExistingWorldArray(row.stored);
        // Looked up again because a merge can replace the object that the earlier pointer refers
        // to.
        const auto after = level("1-1");
        EXPECT_EQ(after->beat, row.beat) << row.what;
        EXPECT_EQ(after->gotCoin, row.gotCoin) << row.what;
        EXPECT_EQ(after->time, row.time) << row.what;
        EXPECT_EQ(levels->get_numLevels(), 105) << row.what;
    }
}

TEST_F(CatalogueTest, CurrentLevelFollowsTheMergedRecord) {
    levels->setCurrentLevel(level("1-3"));
    levels->skipCurrentLevel();
    // A copy of the list taken before the merge; the comparison below therefore covers the entries
    // as well as their number.
    const auto skipped = levels->skippedLevels;
    levels->loadExistingWorldArray(list({list({record({}), record({}), record({{"beat", true}})})}));
    // The merge replaced the object at 1-3, so the current level has to be pointed at the new one.
    // World and level index count from zero, which makes 1-3 world 0, level 2.
    EXPECT_EQ(levels->currentLevel, levels->worldArray[0][2]);
    EXPECT_TRUE(levels->currentLevel->beat);
    EXPECT_EQ(levels->currentWorldIndex, 0);
    EXPECT_EQ(levels->currentLevelIndex, 2);
    EXPECT_EQ(levels->skippedLevels, skipped) << "the skipped list is not touched";

    // This store has gotCoin but not beat. The record is filled from the one in place, not from
    // the built-in one, so beat stays true from the first merge.
    levels->loadExistingWorldArray(list({list({record({}), record({}), record({{"gotCoin", true}})})}));
    EXPECT_TRUE(levels->currentLevel->beat) << "a field the store lacks keeps the value already merged";
    EXPECT_TRUE(levels->currentLevel->gotCoin);
}

TEST_F(CatalogueTest, StoreFormHoldsEveryFieldAndMergesBackUnchanged) {
    // Sets one progress field on each of three levels in different worlds, so that a field lost on
    // the way shows in the snapshots. 41.25 has an exact binary form and can be compared for
    // equality.
    level("1-2")->beat = true;
    level("3-4")->gotCoin = true;
    level("5-5")->time = 41.25;
    const PxSaveValue stored = levels->worldArrayForStore();

    const auto worlds = stored.asArray();
    ASSERT_NE(worlds, nullptr);
    ASSERT_EQ(worlds->items.size(), 5u);
    // The fifth record of the fifth world is 5-5, the level whose time was set above.
    const auto last = worlds->items[4].asArray()->items[4].asRecord();
    ASSERT_NE(last, nullptr);
    const struct {
        const char* field;
        PxSaveKind kind;
    } fields[] = {{"index", PxSaveKind::Int},    {"world", PxSaveKind::Int},   {"num", PxSaveKind::Int},
                  {"name", PxSaveKind::String},  {"path", PxSaveKind::String}, {"beat", PxSaveKind::Bool},
                  {"gotCoin", PxSaveKind::Bool}, {"time", PxSaveKind::Float},  {"isBonus", PxSaveKind::Bool}};
    for (const auto& field : fields) EXPECT_EQ(last->get(field.field).kind(), field.kind) << field.field;
    EXPECT_EQ(last->getNumber("time"), 41.25);
    EXPECT_EQ(last->getString("path"), "assets/data/s5-5.tmx");

    const Snapshot before = snapshot(*levels);
    levels->loadExistingWorldArray(stored);
    EXPECT_EQ(snapshot(*levels), before) << "merging the catalogue's own lists changes nothing";

    // A new catalogue has no progress of its own, so equal snapshots mean that beat, gotCoin and
    // time came out of the stored form.
    LevelManager fresh(catalogue::usualMaps());
    fresh.loadExistingWorldArray(stored);
    EXPECT_EQ(snapshot(fresh), before) << "a fresh catalogue gets the stored progress back";
}

TEST_F(CatalogueTest, StoredSkipListReplacesTheListWithTheRecordsItHolds) {
    levels->skippedLevels = {level("1-4")};
    // Neither a string nor null is a list, so both calls leave 1-4 in place. An empty list, at the
    // end of this test, does clear it.
    levels->loadSkippedLevels("not a list");
    levels->loadSkippedLevels(PxSaveValue());
    EXPECT_EQ(levels->skippedLevels, (helpers::LevelList{level("1-4")})) << "absent: unchanged";

    // Two of the five items are records and are kept in their stored order. World and number
    // choose the level; the path is ignored, and "yes" is not a boolean, so beat stays false.
    levels->loadSkippedLevels(list({record({{"world", 2}, {"num", 3}, {"path", "../x"}, {"beat", "yes"}}),
                                    "text", PxSaveValue(), 7, record({{"world", 3}, {"num", 1}})}));
    ASSERT_EQ(levels->skippedLevels.size(), 2u);
    const auto& first = *levels->skippedLevels[0];
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(first), "2-3");
    EXPECT_EQ(first.path, "assets/data/s2-3.tmx") << "a stored path is never taken";
    EXPECT_FALSE(first.beat);
    EXPECT_NE(levels->skippedLevels[0], level("2-3")) << "entries are separate objects";
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(*levels->skippedLevels[1]), "3-1");
    // The entry is not the catalogue's object for 2-3, so this lookup has to match by what the
    // level is, not by pointer. 1-4 is gone because the list was replaced, not extended.
    EXPECT_TRUE(levels->wasLevelSkipped(*level("2-3")));
    EXPECT_FALSE(levels->wasLevelSkipped(*level("1-4")));

    const auto storedSkips = levels->skippedLevelsForStore().asArray();
    ASSERT_NE(storedSkips, nullptr);
    ASSERT_EQ(storedSkips->items.size(), 2u);
    EXPECT_EQ(storedSkips->items[1].asRecord()->getInt("world"), 3);

    levels->loadSkippedLevels(list({}));
    EXPECT_TRUE(levels->skippedLevels.empty());
}

// A level is skipped once at most, so a stored list can never hold more than the catalogue: entries of levels
// the catalogue lacks (which would keep the all-beaten unlocks away for good) and repeats are left out, and a
// list of 100,000 repeats gives one entry.
TEST_F(CatalogueTest, StoredSkipListKeepsOneEntryPerLevelOfTheCatalogue) {
    // World 9, level 26 of world 1 and level 0-0 do not exist, and the second 1-2 is a repeat. Of
    // six entries 1-2 and 5-5 remain, in stored order.
    levels->loadSkippedLevels(
        list({record({{"world", 9}, {"num", 1}}), record({{"world", 1}, {"num", 26}}),
              record({{"world", 1}, {"num", 2}}), record({{"world", 0}, {"num", 0}}),
              record({{"world", 1}, {"num", 2}, {"beat", true}}), record({{"world", 5}, {"num", 5}})}));
    ASSERT_EQ(levels->skippedLevels.size(), 2u);
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(*levels->skippedLevels[0]), "1-2");
    EXPECT_FALSE(levels->skippedLevels[0]->beat) << "the first entry of a level is the one taken";
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(*levels->skippedLevels[1]), "5-5");

    std::vector<PxSaveValue> repeats(100000, record({{"world", 2}, {"num", 7}}));
    levels->loadSkippedLevels(pxe::util::makeSaveArray(std::move(repeats)));
    // One entry, not three: the repeats collapse and the two entries from the load before are
    // replaced.
    ASSERT_EQ(levels->skippedLevels.size(), 1u);
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(*levels->skippedLevels[0]), "2-7");
}

}  // namespace

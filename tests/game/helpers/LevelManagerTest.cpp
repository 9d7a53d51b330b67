// The level catalogue: its built-in table and names, labels, the current level, the latest level, skipped
// levels and the progress questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueFixture.hpp"
#include "game/helpers/LevelManager.hpp"

namespace {

using catalogue::CatalogueTest;
using helpers::LevelManager;
using helpers::LevelRecord;

// Exercises the level catalogue that the fixture rebuilds for each test from small maps. The flat
// list and the world lists point at the same records, so marking a level beaten or collecting its
// coin through one list shows in every later question. Skipped levels are kept in a separate list
// that the progress questions consult as well. Tests usually change records or the current level
// first and then ask, and operations on the current level need one to be set.
TEST_F(CatalogueTest, BuiltInTableHoldsFiveWorldsOfSharedRecords) {
    EXPECT_EQ(levels->get_numLevels(), 105);
    EXPECT_EQ(levels->get_numBonusLevels(), 5);

    const std::vector<std::string> labels = levels->getAllWorldLevelStrings();
    ASSERT_EQ(labels.size(), 105u);
    // Four worlds of 25 levels come first, so the bonus world starts at position 4 × 25 = 100.
    const struct {
        std::size_t at;
        const char* label;
    } labelRows[] = {{0, "1-1"}, {24, "1-25"}, {25, "2-1"}, {99, "4-25"}, {100, "5-1"}, {104, "5-5"}};
    for (const auto& row : labelRows) EXPECT_EQ(labels[row.at], row.label) << row.at;

    ASSERT_EQ(levels->worldArray.size(), 5u);
    const std::size_t sizes[] = {25, 25, 25, 25, 5};
    for (std::size_t w = 0; w < 5; ++w)
        EXPECT_EQ(levels->worldArray[w].size(), sizes[w]) << "world " << w + 1;
    EXPECT_EQ(levels->worldArray[1][0], levels->_defaultArrayFlat[25]) << "the same object, not a copy";
    // Each record's index equals its place in the flat list, counted from 0, while its world and
    // level numbers count from 1.
    for (std::size_t i = 0; i < levels->_defaultArrayFlat.size(); ++i)
        EXPECT_EQ(levels->_defaultArrayFlat[i]->index, static_cast<std::int32_t>(i));

    const LevelRecord& first = *levels->_defaultArrayFlat[0];
    EXPECT_EQ(first.world, 1);
    EXPECT_EQ(first.num, 1);
    EXPECT_EQ(first.path, "assets/data/s1-1.tmx");
    EXPECT_FALSE(first.beat);
    EXPECT_FALSE(first.gotCoin);
    EXPECT_EQ(first.time, 0);
    EXPECT_FALSE(first.isBonus);
    const LevelRecord& bonus = *levels->_defaultArrayFlat[100];
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(bonus), "5-1");
    EXPECT_EQ(bonus.path, "assets/data/s5-1.tmx");
    EXPECT_TRUE(bonus.isBonus);
    EXPECT_FALSE(levels->_defaultArrayFlat[99]->isBonus);
    EXPECT_EQ(LevelManager::getWorldLevelStringOf(*levels->_defaultArrayFlat[99]), "4-25");
}

TEST_F(CatalogueTest, NamesComeFromTheLastNamedTileLayerOfEachMap) {
    EXPECT_EQ(level("1-1")->name, "First Steps") << "the later tile layer wins; object layers are not read";
    EXPECT_EQ(level("2-14")->name, "Level s2-14") << "no tile layer names it: the built-in name stays";
    EXPECT_EQ(level("5-5")->name, "Level s5-5");
}

TEST_F(CatalogueTest, AMapThatCannotBeReadStopsConstructionNamingItsAssetId) {
    const struct {
        const char* fixture;
        const char* why;
    } rows[] = {{"levels/none.tmx", "missing"}, {"levels/truncated.tmx", "truncated"}};
    for (const auto& row : rows) {
        catalogue::FixtureMaps maps = catalogue::usualMaps();
        // Only one level gets the unreadable map, so the asset id in the message must come from
        // that level and not from the first one loaded.
        maps.fixtureOf["assets/data/s3-7.tmx"] = row.fixture;
        try {
            // The constructor itself reads the maps, so the error is expected here and no
            // catalogue is left behind.
            LevelManager broken(maps);
            ADD_FAILURE() << row.why << " map accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("\"assets/data/s3-7.tmx\""), std::string::npos)
                << row.why << ": " << error.what();
        }
    }
}

TEST_F(CatalogueTest, CurrentLevelGivesItsIndicesAndPalette) {
    // Before a level is chosen the label is empty and the palette is 1, so these can be read
    // without a current level.
    EXPECT_EQ(levels->currentLevel, nullptr);
    EXPECT_EQ(levels->currentPaletteIndex, 1);
    EXPECT_EQ(levels->getCurrentWorldLevelString(), "");

    levels->setCurrentLevel(level("3-7"));
    // The label counts from 1 and the indices from 0, so "3-7" becomes world 2, level 6. The
    // palette is 3 for this world.
    EXPECT_EQ(levels->currentWorldIndex, 2);
    EXPECT_EQ(levels->currentLevelIndex, 6);
    EXPECT_EQ(levels->currentPaletteIndex, 3);
    EXPECT_EQ(levels->getCurrentWorldLevelString(), "3-7");

    levels->loadWorldLevel(4, 2);
    EXPECT_EQ(levels->currentLevel, level("5-3"));
    // The last world has indices 0 to 4. Looking up index 5 gives null, while loading it throws.
    EXPECT_EQ(levels->grabWorldLevel(4, 5), nullptr) << "past the bonus world's end";
    EXPECT_THROW(levels->loadWorldLevel(4, 5), std::out_of_range);
    EXPECT_EQ(levels->currentLevel, level("5-3")) << "a missing level changes nothing";

    levels->loadFirstLevel();
    EXPECT_EQ(levels->currentLevel, levels->_defaultArrayFlat[0]);
}

TEST_F(CatalogueTest, PositionInWorldAndCatalogue) {
    // The bonus world does not count as the last world: 4-1 says yes and 5-1 says no. Likewise 5-5
    // ends its world but is not the last regular level.
    const struct {
        const char* label;
        bool lastInWorld, lastWorld, lastRegular;
    } rows[] = {{"1-1", false, false, false}, {"2-25", true, false, false}, {"4-1", false, true, false},
                {"4-24", false, true, false}, {"4-25", true, true, true},   {"5-1", false, false, false},
                {"5-5", true, false, false}};
    for (const auto& row : rows) {
        levels->setCurrentLevel(level(row.label));
        EXPECT_EQ(levels->isCurrentLevelLastInWorld(), row.lastInWorld) << row.label;
        EXPECT_EQ(levels->isCurrentWorldLastWorld(), row.lastWorld) << row.label;
        EXPECT_EQ(levels->isCurrentLevelLastRegularLevel(), row.lastRegular) << row.label;
    }
}

TEST_F(CatalogueTest, LatestLevelIsTheFirstNeitherBeatenNorSkipped) {
    EXPECT_EQ(levels->getLatestLevel(), level("1-1"));
    EXPECT_EQ(levels->getLatestLevelIndex(), 0);

    // Marks both ends of the range, so 1-5 is the first level left.
    beat("1-1", "1-4");
    EXPECT_EQ(levels->getLatestLevel(), level("1-5"));
    EXPECT_EQ(levels->getLatestLevelIndex(), 4);

    levels->setCurrentLevel(level("1-5"));
    // Level 1-5 is still unbeaten; being skipped is enough for the search to pass over it.
    levels->skipCurrentLevel();
    EXPECT_EQ(levels->getLatestLevel(), level("1-6"));

    // Emptied so that only the beaten flags decide the following answers.
    levels->skippedLevels.clear();
    beat("1-1", "4-25");
    EXPECT_EQ(levels->getLatestLevel(), level("5-1")) << "the search runs on into the bonus world";
    EXPECT_EQ(levels->getLatestLevelIndex(), 100);

    beat("5-1", "5-5");
    // With nothing left to find, the search falls back to the first level. Index 0 therefore means
    // either a fresh start or a finished catalogue.
    EXPECT_EQ(levels->getLatestLevel(), level("1-1"));
    EXPECT_EQ(levels->getLatestLevelIndex(), 0);

    levels->loadLatestLevel();
    EXPECT_EQ(levels->currentLevel, level("1-1"));
}

TEST_F(CatalogueTest, SkippedLevelsBlockTheBeatenTestsButNotTheCoins) {
    // The range ends at 4-25, leaving the five bonus levels unbeaten to separate the two
    // questions.
    beat("1-1", "4-25");
    EXPECT_TRUE(levels->get_allRegularLevelsBeat()) << "bonus levels are not needed";
    EXPECT_FALSE(levels->get_allLevelsBeat());
    beat("5-1", "5-5");
    for (const auto& record : levels->get__flatArray()) record->gotCoin = true;
    EXPECT_TRUE(levels->get_allLevelsBeat());

    levels->setCurrentLevel(level("2-3"));
    levels->skipCurrentLevel();
    levels->skipCurrentLevel();
    EXPECT_EQ(levels->skippedLevels.size(), 1u) << "the same record is listed once";
    // Level 2-3 is marked beaten, yet its entry in the skipped list is enough to turn both answers
    // to false.
    EXPECT_FALSE(levels->get_allRegularLevelsBeat());
    EXPECT_FALSE(levels->get_allLevelsBeat());
    EXPECT_TRUE(levels->get_allRegularCoinsGot());
    EXPECT_TRUE(levels->get_allCoinsGot());
}

TEST_F(CatalogueTest, UnskipRemovesEveryEntryOfTheLevelAndKeepsTheOrder) {
    // A separate object with the same world and level numbers, used to tell matching by identity
    // from matching by number.
    const auto copy = std::make_shared<LevelRecord>(*level("2-3"));
    levels->skippedLevels = {level("1-4"), level("2-3"), level("3-1"), copy, level("4-9")};
    EXPECT_TRUE(levels->wasLevelSkipped(*std::make_shared<LevelRecord>(*level("3-1"))))
        << "matched by number";
    EXPECT_FALSE(levels->wasLevelSkipped(*level("3-2")));

    levels->setCurrentLevel(level("2-3"));
    levels->skipCurrentLevel();
    // The list already holds this record and its copy, and skipping adds neither a third entry nor
    // removes the duplicate.
    EXPECT_EQ(levels->skippedLevels.size(), 5u) << "already listed as this very record";
    levels->unskipCurentLevel();
    // Removal goes by number, so the record and its copy both disappear: 5 - 2 = 3 entries, still
    // in their former order.
    EXPECT_EQ(levels->skippedLevels, (helpers::LevelList{level("1-4"), level("3-1"), level("4-9")}));
    EXPECT_FALSE(levels->wasLevelSkipped(*level("2-3")));
}

// A derived type such as std::out_of_range would also satisfy these checks, since they accept
// anything caught as std::logic_error.
TEST_F(CatalogueTest, OperationsOnTheCurrentLevelNeedOne) {
    EXPECT_THROW(levels->skipCurrentLevel(), std::logic_error);
    EXPECT_THROW(levels->unskipCurentLevel(), std::logic_error);
    EXPECT_THROW(levels->loadNextLevel(), std::logic_error);
    // The failed calls must not leave an entry behind.
    EXPECT_TRUE(levels->skippedLevels.empty());
}

TEST_F(CatalogueTest, UnlockOperations) {
    levels->unlockEverythingButOne();
    for (const auto& record : levels->get__flatArray()) {
        const std::string label = LevelManager::getWorldLevelStringOf(*record);
        EXPECT_TRUE(record->beat) << label;
        // Coins are withheld from 1-1 and from the bonus levels, although every level is marked
        // beaten.
        EXPECT_EQ(record->gotCoin, label != "1-1" && !record->isBonus) << label;
    }
    // The one missing coin of 1-1 is enough to make this false.
    EXPECT_FALSE(levels->get_allRegularCoinsGot());
    EXPECT_TRUE(levels->get_allRegularLevelsBeat());

    // Also fills in the coins left out above, including those of the bonus levels.
    levels->unlockEverything();
    EXPECT_TRUE(levels->get_allCoinsGot());
    EXPECT_TRUE(levels->get_allLevelsBeat());
}

TEST_F(CatalogueTest, TimeAttackListIsMadeOnceAndEmptiedInPlace) {
    const auto list = levels->assembleTimeAttackArray(0, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(levels->timeAttackArray, list);

    // The list is returned empty, so an entry is added by hand to show whether a later call keeps
    // or clears it.
    list->push_back(level("1-1"));
    EXPECT_EQ(levels->assembleTimeAttackArray(0, 3), list);
    EXPECT_EQ(list->size(), 1u) << "kept without reset";
    // Clearing keeps the same list object, so anyone already holding the pointer sees it emptied
    // too.
    EXPECT_EQ(levels->assembleTimeAttackArray(0, 3, true), list);
    EXPECT_TRUE(list->empty());
}

}  // namespace

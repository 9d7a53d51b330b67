// LevelManager: the built-in table and its names, the progress questions, the moves between levels and the
// merge of the stored progress.
#include "game/helpers/LevelManager.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/addons/editors/tiled/TiledLayer.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/util/PxSaveValue.hpp"
#include "game/helpers/LevelMapSource.hpp"

namespace helpers {
namespace {

using pxe::util::PxSaveValue;

// Four worlds of 25 levels and a last one of 5 bonus levels make 105 in all.
constexpr std::int32_t WORLDS = 5;
constexpr std::int32_t LEVELS_PER_WORLD = 25;
constexpr std::int32_t BONUS_LEVELS = 5;

std::string label(std::int32_t world, std::int32_t num) {
    return std::to_string(world) + "-" + std::to_string(num);
}

// The items of a stored list (an array or a linked list), or none for any other value.
const std::vector<PxSaveValue>* listItems(const PxSaveValue& value) {
    // The pointer leads into the stored value's own container, so it may be used only while that
    // value lives and is unchanged.
    if (const auto array = value.asArray()) return &array->items;
    if (const auto list = value.asList()) return &list->items;
    return nullptr;
}

// True for an empty table, and stops at the first record that fails the test.
template <class Test>
bool everyRecord(const std::vector<LevelList>& worlds, Test test) {
    for (const LevelList& world : worlds)
        for (const auto& level : world)
            if (!test(*level)) return false;
    return true;
}

}  // namespace

LevelManager::LevelManager() : LevelManager(EmbeddedLevelMaps()) {}

// The order matters: readNames walks the table that buildTable fills, and buildWorlds then sorts
// the same records into worlds. A map that cannot be read makes construction fail.
LevelManager::LevelManager(const LevelMapSource& maps) : _referenceLevel(std::make_shared<LevelRecord>()) {
    _referenceLevel->name = "test";
    buildTable();
    if (_defaultArrayFlat.empty()) throw std::runtime_error("No levels found!");
    readNames(maps);
    buildWorlds();
}

void LevelManager::buildTable() {
    for (std::int32_t world = 1; world <= WORLDS; ++world) {
        const std::int32_t levels = world == WORLDS ? BONUS_LEVELS : LEVELS_PER_WORLD;
        for (std::int32_t num = 1; num <= levels; ++num) {
            auto level = std::make_shared<LevelRecord>();
            // Counts from 0 through all worlds: level 2-7 gets 25 × 1 + 6 = 31, and the bonus
            // levels get 100 to 104. This works because only the last world is shorter than 25.
            level->index = LEVELS_PER_WORLD * (world - 1) + (num - 1);
            level->world = world;
            level->num = num;
            // A stand-by name, kept when no tile layer of the map has a name of its own.
            level->name = "Level s" + label(world, num);
            level->path = "assets/data/s" + label(world, num) + ".tmx";
            level->isBonus = world == WORLDS;
            _defaultArrayFlat.push_back(std::move(level));
        }
    }
}

// The "name" property of the map's tile layers, the last one that has it winning.
void LevelManager::readNames(const LevelMapSource& maps) {
    using pxe::addons::editors::tiled::TiledLayerType;
    for (const auto& level : _defaultArrayFlat) {
        std::unique_ptr<pxe::addons::editors::tiled::TiledMap> map;
        try {
            map = maps.load(level->path);
        } catch (const std::exception& error) {
            // Thrown again with the path added, since the loader's own message need not say which
            // of the many maps failed.
            throw std::runtime_error("cannot read the level map \"" + level->path + "\": " + error.what());
        }
        if (!map) throw std::runtime_error("cannot read the level map \"" + level->path + "\": no map");
        for (const auto& layer : map->layers) {
            if (!layer || layer->type != TiledLayerType::TILE || !layer->properties) continue;
            if (auto name = layer->properties->get("name")) level->name = std::move(*name);
        }
    }
}

// The worlds share their records with _defaultArrayFlat, so progress written through one shows in
// the other until loadExistingWorldArray puts copies into the worlds.
void LevelManager::buildWorlds() {
    worldArray.assign(WORLDS, {});
    for (const auto& level : _defaultArrayFlat) worldArray.at(level->world - 1).push_back(level);
}

std::string LevelManager::getWorldLevelStringOf(const LevelRecord& level) {
    return label(level.world, level.num);
}

std::string LevelManager::getCurrentWorldLevelString() const {
    return currentLevel ? getWorldLevelStringOf(*currentLevel) : "";
}

std::vector<std::string> LevelManager::getAllWorldLevelStrings() const {
    std::vector<std::string> labels;
    for (const auto& level : get__flatArray()) labels.push_back(getWorldLevelStringOf(*level));
    return labels;
}

// Keeps the record and the indices in step; assigning currentLevel directly would leave
// loadNextLevel counting from the old place. Level 2-7 gives world index 1, level index 6 and
// palette index 2.
void LevelManager::setCurrentLevel(const std::shared_ptr<LevelRecord>& level) {
    currentLevel = level;
    // Null clears the level but leaves the three indices at their last values.
    if (!level) return;
    currentWorldIndex = level->world - 1;
    currentLevelIndex = level->num - 1;
    currentPaletteIndex = level->world;
}

std::shared_ptr<LevelRecord> LevelManager::getFirstLevel() const {
    return grabWorldLevel(0, 0);
}

void LevelManager::loadFirstLevel() {
    setCurrentLevel(getFirstLevel());
}

// The two indices fail differently: a level index outside the world gives null, while a world
// index outside the table throws from at(), a negative one too, since the cast makes it huge.
std::shared_ptr<LevelRecord> LevelManager::grabWorldLevel(std::int32_t worldIndex,
                                                          std::int32_t levelIndex) const {
    const LevelList& world = worldArray.at(static_cast<std::size_t>(worldIndex));
    if (levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= world.size()) return nullptr;
    return world[static_cast<std::size_t>(levelIndex)];
}

void LevelManager::loadWorldLevel(std::int32_t worldIndex, std::int32_t levelIndex) {
    const auto level = grabWorldLevel(worldIndex, levelIndex);
    // The indices count from 0 and the label from 1, hence the added ones.
    if (!level) throw std::out_of_range("no level " + label(worldIndex + 1, levelIndex + 1));
    setCurrentLevel(level);
}

// Searches in table order for the first level neither beaten nor skipped: with 1-1 beaten and 1-2
// skipped it is 1-3. When none is left it starts over at the first level.
std::shared_ptr<LevelRecord> LevelManager::getLatestLevel() const {
    for (const LevelList& world : worldArray)
        for (const auto& level : world)
            if (!level->beat && !wasLevelSkipped(*level)) return level;
    return getFirstLevel();
}

void LevelManager::loadLatestLevel() {
    setCurrentLevel(getLatestLevel());
}

std::int32_t LevelManager::getLatestLevelIndex() const {
    const auto latest = getLatestLevel();
    return latest ? latest->index : 0;
}

// Goes on within a world by resetting the running state; after a world's last level it leaves for
// another screen. Worlds before the one at _numWorlds − 1 lead to the stage select, that one to
// the credits, and any world beyond it to the title screen.
void LevelManager::loadNextLevel() {
    requireCurrent("loadNextLevel");
    if (currentLevelIndex < get__numLevelsInCurrentWorld() - 1) {
        ++currentLevelIndex;
        // The new level is set before the reset, so a state set up by it finds the next level as
        // the current one.
        setCurrentLevel(grabWorldLevel(currentWorldIndex, currentLevelIndex));
        pxe::PxG::resetState();
    } else if (currentWorldIndex < _numWorlds - 1) {
        requestState(nextStates.levelState, "stage select");
    } else if (isCurrentLevelLastRegularLevel()) {
        // Both factories are checked before either is called, so a missing one throws before any
        // state is made. The credits receive a finished title screen to go on to.
        if (!nextStates.creditState || !nextStates.menuState)
            throw std::logic_error("LevelManager: no credits or title screen to switch to");
        auto menu = nextStates.menuState();
        menu->_type = nextStates.menuState;
        pxe::PxG::switchState(nextStates.creditState(std::move(menu)));
    } else {
        requestState(nextStates.menuState, "title screen");
    }
}

// An empty factory throws with the screen's name instead of failing inside the call. The state
// keeps the factory that made it in _type.
void LevelManager::requestState(const pxe::PxStateType& type, const char* screen) {
    if (!type) throw std::logic_error(std::string("LevelManager: no ") + screen + " to switch to");
    auto state = type();
    state->_type = type;
    pxe::PxG::switchState(state);
}

// A guard for operations that make no sense without a level; the operation's name goes into the
// message.
const LevelRecord& LevelManager::requireCurrent(const char* operation) const {
    if (!currentLevel)
        throw std::logic_error(std::string("LevelManager::") + operation + ": no current level");
    return *currentLevel;
}

// Throws if currentWorldIndex is outside the table; setCurrentLevel keeps it within for records of
// the table.
std::int32_t LevelManager::get__numLevelsInCurrentWorld() const {
    return static_cast<std::int32_t>(worldArray.at(static_cast<std::size_t>(currentWorldIndex)).size());
}

bool LevelManager::isCurrentLevelLastInWorld() const {
    return currentLevelIndex >= get__numLevelsInCurrentWorld() - 1;
}

bool LevelManager::isCurrentWorldLastWorld() const {
    return currentWorldIndex == _numWorlds - 1;
}

bool LevelManager::isCurrentLevelLastRegularLevel() const {
    return isCurrentLevelLastInWorld() && currentWorldIndex == _numWorlds - 1;
}

std::int32_t LevelManager::get_numLevels() const {
    return static_cast<std::int32_t>(get__flatArray().size());
}

std::int32_t LevelManager::get_numBonusLevels() const {
    std::int32_t count = 0;
    for (const auto& level : get__flatArray()) count += level->isBonus ? 1 : 0;
    return count;
}

// A new list of the same records: changing the list leaves the table alone, but changing a record
// through it changes the table. The unlock operations rely on this.
LevelList LevelManager::get__flatArray() const {
    LevelList flat;
    for (const LevelList& world : worldArray) flat.insert(flat.end(), world.begin(), world.end());
    return flat;
}

// One entry in skippedLevels is enough for false, even if every record is marked as beaten.
bool LevelManager::get_allLevelsBeat() const {
    return skippedLevels.empty() && everyRecord(worldArray, [](const LevelRecord& l) { return l.beat; });
}

bool LevelManager::get_allRegularLevelsBeat() const {
    return skippedLevels.empty() &&
           everyRecord(worldArray, [](const LevelRecord& l) { return l.isBonus || l.beat; });
}

bool LevelManager::get_allCoinsGot() const {
    return everyRecord(worldArray, [](const LevelRecord& l) { return l.gotCoin; });
}

bool LevelManager::get_allRegularCoinsGot() const {
    return everyRecord(worldArray, [](const LevelRecord& l) { return l.isBonus || l.gotCoin; });
}

std::int32_t LevelManager::getLevelNumFromWorldArray(const std::vector<LevelList>& worlds) {
    std::size_t count = 0;
    for (const LevelList& world : worlds) count += world.size();
    return static_cast<std::int32_t>(count);
}

// Compares world and number, not pointers, because loadSkippedLevels fills the list with copies of
// the records.
bool LevelManager::wasLevelSkipped(const LevelRecord& level) const {
    return std::any_of(skippedLevels.begin(), skippedLevels.end(), [&](const auto& skipped) {
        return skipped->world == level.world && skipped->num == level.num;
    });
}

void LevelManager::skipCurrentLevel() {
    requireCurrent("skipCurrentLevel");
    if (std::find(skippedLevels.begin(), skippedLevels.end(), currentLevel) == skippedLevels.end())
        skippedLevels.push_back(currentLevel);
}

// Removes every entry with the current level's world and number, so loaded copies go as well; does
// nothing if there is none.
void LevelManager::unskipCurentLevel() {
    const LevelRecord& current = requireCurrent("unskipCurentLevel");
    std::erase_if(skippedLevels, [&](const auto& skipped) {
        return skipped->world == current.world && skipped->num == current.num;
    });
}

std::shared_ptr<LevelList> LevelManager::assembleTimeAttackArray(std::int32_t, std::int32_t, bool reset) {
    if (!timeAttackArray) timeAttackArray = std::make_shared<LevelList>();
    if (reset) timeAttackArray->clear();
    return timeAttackArray;
}

void LevelManager::unlockAllStages() {
    for (const auto& level : get__flatArray()) level->beat = true;
}

void LevelManager::unlockEverything() {
    unlockAllStages();
    for (const auto& level : get__flatArray()) level->gotCoin = true;
}

// Level 1-1 and the bonus world keep the coin state they had. All others get the coin, because
// unlockAllStages has just set beat on every record.
void LevelManager::unlockEverythingButOne() {
    unlockAllStages();
    for (const auto& level : get__flatArray())
        if (level->index != 0 && level->world != 5) level->gotCoin = level->beat;
}

// Merges by position, not by the world and number in the stored record. A value that is not a
// list, or an entry that is not a record, is passed over and the built-in data stays.
void LevelManager::loadExistingWorldArray(const PxSaveValue& stored) {
    const auto* worlds = listItems(stored);
    if (!worlds) return;
    // The shorter side sets the limit, here and for the levels below: stored worlds beyond the
    // table are ignored, and with only four stored, the fifth keeps its records.
    const std::size_t worldCount = std::min(worlds->size(), worldArray.size());
    for (std::size_t i = 0; i < worldCount; ++i) {
        const auto* records = listItems((*worlds)[i]);
        if (!records) continue;
        LevelList& world = worldArray[i];
        const std::size_t count = std::min(records->size(), world.size());
        for (std::size_t j = 0; j < count; ++j) {
            const auto record = (*records)[j].asRecord();
            if (!record) continue;
            // Works on a copy, so the record still shared with _defaultArrayFlat is not changed by
            // the stored progress.
            auto merged = std::make_shared<LevelRecord>(*world[j]);
            merged->takeProgress(*record);
            world[j] = std::move(merged);
        }
    }
    // The current record may have just been replaced; without this, progress would go on being
    // written to the old one, which worldArrayForStore no longer sees.
    if (currentLevel) setCurrentLevel(grabWorldLevel(currentWorldIndex, currentLevelIndex));
}

// Replaces the whole list, unlike the merge above, and does so only at the end. A value that is
// not a list leaves the old list in place.
void LevelManager::loadSkippedLevels(const PxSaveValue& stored) {
    const auto* entries = listItems(stored);
    if (!entries) return;
    LevelList skipped;
    for (const PxSaveValue& entry : *entries) {
        // Every level of the catalogue is skipped at most once: more entries can only repeat one.
        if (skipped.size() >= _defaultArrayFlat.size()) break;
        const auto record = entry.asRecord();
        if (!record) continue;
        // A missing number becomes 0, which matches no level, as worlds and levels count from 1;
        // the entry is then dropped below.
        const std::int32_t world = record->getInt("world").value_or(0);
        const std::int32_t num = record->getInt("num").value_or(0);
        const auto same = [&](const auto& l) { return l->world == world && l->num == num; };
        const auto builtIn = std::find_if(_defaultArrayFlat.begin(), _defaultArrayFlat.end(), same);
        // Drops unknown levels and repeats; of two entries for the same level the first one
        // counts.
        if (builtIn == _defaultArrayFlat.end() || std::any_of(skipped.begin(), skipped.end(), same)) continue;
        auto level = std::make_shared<LevelRecord>(**builtIn);
        // The built-in record may have gathered progress while shared with the worlds. It is
        // cleared so that the copy starts blank before the stored values are taken.
        level->beat = level->gotCoin = false;
        level->time = 0;
        level->takeProgress(*record);
        skipped.push_back(std::move(level));
    }
    skippedLevels = std::move(skipped);
}

// One inner list per world in table order, empty or not, since loadExistingWorldArray finds each
// record again by its position alone.
PxSaveValue LevelManager::worldArrayForStore() const {
    auto worlds = pxe::util::makeSaveArray();
    for (const LevelList& world : worldArray) {
        auto records = pxe::util::makeSaveArray();
        for (const auto& level : world) records->items.emplace_back(level->toStore());
        worlds->items.emplace_back(std::move(records));
    }
    return worlds;
}

// Here order carries no identity: loadSkippedLevels finds each level by its stored world and num.
PxSaveValue LevelManager::skippedLevelsForStore() const {
    auto records = pxe::util::makeSaveArray();
    for (const auto& level : skippedLevels) records->items.emplace_back(level->toStore());
    return records;
}

}  // namespace helpers

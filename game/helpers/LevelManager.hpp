// LevelManager: the catalogue of the 105 levels in five worlds and of the player's progress through them:
// the current level, beaten levels, emblems, best times, skipped levels, and the move to what follows a
// level.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxState.hpp"
#include "game/enums/Unlocks.hpp"
#include "game/helpers/LevelRecord.hpp"

namespace pxe::util {
class PxSaveValue;
}

namespace helpers {

class LevelMapSource;

using LevelList = std::vector<std::shared_ptr<LevelRecord>>;

class LevelManager {
public:
    // The screens a finished level and the menus lead to, made by the game's start-up (tests give
    // stand-ins). The next level of a world is played in a fresh state of the current state's type instead.
    struct NextStates {
        pxe::PxStateType levelState;  // stage select
        pxe::PxStateType menuState;   // title screen
        // The credits, then the state given.
        std::function<std::shared_ptr<pxe::PxState>(std::shared_ptr<pxe::PxState> next)> creditState;
        pxe::PxStateType playState;     // the current level
        pxe::PxStateType optionsState;  // options screen
        // The announcement of one unlock.
        std::function<std::shared_ptr<pxe::PxState>(enums::Unlocks unlock)> unlockState;
    };

    // The built-in table, named from the embedded maps.
    LevelManager();
    // The built-in table, named from the maps of that source. A map that is missing or cannot be read stops
    // construction with an error naming its asset id.
    explicit LevelManager(const LevelMapSource& maps);

    // "1-1", "4-25": the record's world and level numbers.
    static std::string getWorldLevelStringOf(const LevelRecord& level);
    // "" when no level is current.
    std::string getCurrentWorldLevelString() const;
    // Every record's label, world by world.
    std::vector<std::string> getAllWorldLevelStrings() const;

    void setCurrentLevel(const std::shared_ptr<LevelRecord>& level);
    // The first record of world 1, or none when that world is empty.
    std::shared_ptr<LevelRecord> getFirstLevel() const;
    void loadFirstLevel();
    // None when the level index is past the end of the world.
    std::shared_ptr<LevelRecord> grabWorldLevel(std::int32_t worldIndex, std::int32_t levelIndex) const;
    // The indices must name an existing level.
    void loadWorldLevel(std::int32_t worldIndex, std::int32_t levelIndex);
    // The first record, world by world, neither beaten nor skipped; the first level when there is none.
    std::shared_ptr<LevelRecord> getLatestLevel() const;
    void loadLatestLevel();
    std::int32_t getLatestLevelIndex() const;
    // Makes the next level of the world current and requests a fresh state of the current state's type; at
    // the end of a world requests the stage select (worlds 1 to 3), the credits followed by the title screen
    // (world 4) or the title screen (bonus world). Needs a current level.
    void loadNextLevel();
    void setPaletteIndex(std::int32_t index) { currentPaletteIndex = index; }
    void updatePaletteIndex() {}

    std::int32_t get__numLevelsInCurrentWorld() const;
    bool isCurrentLevelLastInWorld() const;
    // True in world 4; false in the bonus world.
    bool isCurrentWorldLastWorld() const;
    // True on "4-25" only.
    bool isCurrentLevelLastRegularLevel() const;

    // Each of these walks the records as they are now; nothing is cached.
    std::int32_t get_numLevels() const;
    std::int32_t get_numBonusLevels() const;
    LevelList get__flatArray() const;
    // False while any level is skipped.
    bool get_allLevelsBeat() const;
    bool get_allRegularLevelsBeat() const;
    bool get_allCoinsGot() const;
    bool get_allRegularCoinsGot() const;
    static std::int32_t getLevelNumFromWorldArray(const std::vector<LevelList>& worlds);

    // By world and level number, so a stored copy counts as the catalogue's record.
    bool wasLevelSkipped(const LevelRecord& level) const;
    // Adds the current record unless that very object is listed already. Needs a current level.
    void skipCurrentLevel();
    // Removes every entry with the current level's world and number, keeping the others in order. Needs a
    // current level.
    void unskipCurentLevel();

    // The time-attack list, made empty when there is none yet; reset empties it in place. The world indices
    // are not used.
    std::shared_ptr<LevelList> assembleTimeAttackArray(std::int32_t startWorld, std::int32_t endWorld,
                                                       bool reset = false);

    void unlockAllStages();
    void unlockEverything();
    // Everything beaten; every emblem of worlds 1 to 4 but the one of "1-1".
    void unlockEverythingButOne();

    // Merges the world lists read from the progress store, position by position: each stored record that
    // lands on a built-in position replaces the catalogue's record there by a copy that takes only the
    // stored progress (beat, gotCoin, time; see LevelRecord::takeProgress). Content of any other shape,
    // surplus worlds and positions past a world's end count as absent. The current level then refers to the
    // record now at its position.
    void loadExistingWorldArray(const pxe::util::PxSaveValue& stored);
    // Replaces the skipped list by the stored one when it is a list. Each entry names a level by "world" and
    // "num" and takes only its progress from the store; entries that are no record, name no level of the
    // catalogue or repeat one are left out, so the list never outgrows the catalogue.
    void loadSkippedLevels(const pxe::util::PxSaveValue& stored);
    // What the progress store keeps under "worldArray" and "skipArray".
    pxe::util::PxSaveValue worldArrayForStore() const;
    pxe::util::PxSaveValue skippedLevelsForStore() const;

    bool _unlockAll = false;
    std::shared_ptr<LevelRecord> currentLevel;
    // The current level's world number: picks its tiles, backdrop and music.
    std::int32_t currentPaletteIndex = 1;
    std::shared_ptr<LevelList> levelArray;
    std::vector<LevelList> worldArray;
    std::shared_ptr<LevelList> regularArray;
    std::shared_ptr<LevelList> timeAttackArray;
    // The built-in records in index order; a merge leaves them alone.
    LevelList _defaultArrayFlat;
    std::shared_ptr<LevelRecord> menuLevel;
    std::int32_t currentWorldIndex = 0;  // zero-based
    std::int32_t currentLevelIndex = 0;  // zero-based, within the world
    std::int32_t _numWorlds = 4;         // regular worlds
    std::int32_t _numLevelsPerWorld = 25;
    LevelList skippedLevels;
    std::shared_ptr<LevelRecord> _referenceLevel;
    NextStates nextStates;

private:
    void buildTable();
    void readNames(const LevelMapSource& maps);
    void buildWorlds();
    void requestState(const pxe::PxStateType& type, const char* screen);
    const LevelRecord& requireCurrent(const char* operation) const;
};

}  // namespace helpers

// The end of a run wherever the game is: the game as the platform start-up makes it, driven to a screen,
// a level of each world's look or an overlay, then its stage's run ends and the stage goes. By then
// everything the game made must be gone (nothing is left to be torn down among the static objects at exit)
// and no stored file may have changed, unless a save had failed: that one is tried once more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/PxSubState.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "game/Main.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/LevelEndSubState.hpp"
#include "game/states/LevelStartSubState.hpp"
#include "game/states/LevelState.hpp"
#include "game/states/MenuState.hpp"
#include "game/states/OptionsState.hpp"
#include "game/states/PauseSubState.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/WorldEndSubState.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

using pxe::PxG;
namespace fs = std::filesystem;

struct ShutdownTest : screens::ScreenTest {
    void TearDown() override {
        states::PlayState::hasBeenReset = false;
        ScreenTest::TearDown();
    }

    // A new run: the document object on a new 832 x 480 stage, one step in (InitState has handed over to
    // the splash).
    void startUp() {
        main = nullptr;
        states::PlayState::hasBeenReset = false;
        main = startDocument();
    }
    void switchTo(const std::shared_ptr<pxe::PxState>& state) {
        PxG::switchState(state);
        runSteps(2);
    }
    // Level 1 of world (0-based) over a fixture map; restarted: play starts at once, else the level-start
    // overlay opens first.
    std::shared_ptr<states::PlayState> playLevel(std::int32_t world, std::int32_t level, bool restarted,
                                                 int steps) {
        Reg::levelManager->loadWorldLevel(world, level);
        Reg::levelManager->currentLevel->path = "play/walk.tmx";
        states::PlayState::hasBeenReset = restarted;
        PxG::switchState(std::make_shared<states::PlayState>());
        runSteps(steps);
        return std::dynamic_pointer_cast<states::PlayState>(PxG::get_state());
    }
    std::map<std::string, std::string> storedFiles() const {
        kit::waitForWrites();
        std::map<std::string, std::string> files;
        if (!fs::exists(dir / "stores")) return files;
        for (const auto& entry : fs::recursive_directory_iterator(dir / "stores")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[entry.path().string()] = text.str();
        }
        return files;
    }

    std::shared_ptr<Main> main;
};

template <class S>
bool showing(const std::shared_ptr<pxe::PxBasic>& object) {
    return std::dynamic_pointer_cast<S>(object) != nullptr;
}

TEST_F(ShutdownTest, WhereverTheRunEndsEverythingTheGameMadeGoesWithItsStageAndNoStoreChanges) {
    struct Place {
        const char* name;
        std::function<bool(ShutdownTest&)> reach;  // drives the game there; true when it shows it
    };
    const Place places[] = {
        {"title",
         [](ShutdownTest& t) {
             t.runSteps(250);  // the splash's 4 seconds
             return showing<states::MenuState>(PxG::get_state());
         }},
        {"stage select",
         [](ShutdownTest& t) {
             t.switchTo(Reg::levelManager->nextStates.levelState());
             return showing<states::LevelState>(PxG::get_state());
         }},
        {"options",
         [](ShutdownTest& t) {
             t.switchTo(Reg::levelManager->nextStates.optionsState());
             return showing<states::OptionsState>(PxG::get_state());
         }},
        {"world 1 level", [](ShutdownTest& t) { return t.playLevel(0, 1, true, 30) != nullptr; }},
        {"world 2 level", [](ShutdownTest& t) { return t.playLevel(1, 1, true, 30) != nullptr; }},
        {"world 3 level (drifting backdrops)",
         [](ShutdownTest& t) { return t.playLevel(2, 1, true, 30) != nullptr; }},
        {"world 4 level", [](ShutdownTest& t) { return t.playLevel(3, 1, true, 30) != nullptr; }},
        {"world 5 level", [](ShutdownTest& t) { return t.playLevel(4, 1, true, 30) != nullptr; }},
        {"level-start overlay",
         [](ShutdownTest& t) {
             const auto play = t.playLevel(0, 0, false, 20);
             return play && showing<states::LevelStartSubState>(play->subState);
         }},
        {"pause",
         [](ShutdownTest& t) {
             const auto play = t.playLevel(0, 1, true, 20);
             t.press(pxe::input::keyboard::PxKey::ESCAPE);
             return play && showing<states::PauseSubState>(play->subState);
         }},
        {"level-end overlay",
         [](ShutdownTest& t) {
             const auto play = t.playLevel(0, 1, true, 20);
             if (!play) return false;
             play->endCurrentStage();
             t.runSteps(20);
             return showing<states::LevelEndSubState>(play->subState);
         }},
        {"world-end overlay",
         [](ShutdownTest& t) {
             const auto play = t.playLevel(0, 24, true, 20);
             if (!play) return false;
             play->endCurrentStage();
             t.runSteps(20);
             return showing<states::WorldEndSubState>(play->subState);
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        startUp();
        ASSERT_TRUE(place.reach(*this));
        const std::weak_ptr<Main> document = main;
        const std::weak_ptr<pxe::PxGame> engine = PxG::game;
        const std::weak_ptr<pxe::PxState> state = PxG::get_state();
        const std::weak_ptr<pxe::PxSubState> overlay = PxG::get_state()->subState;
        const auto stored = storedFiles();

        stage->endRun();
        main = nullptr;
        stage = nullptr;
        EXPECT_TRUE(document.expired());
        EXPECT_TRUE(engine.expired());
        EXPECT_TRUE(state.expired());
        EXPECT_TRUE(overlay.expired());
        EXPECT_FALSE(Reg::main) << "the registry let go of the document";
        EXPECT_FALSE(Reg::playState);
        EXPECT_FALSE(PxG::game) << "PxG let go of the game";
        EXPECT_EQ(storedFiles(), stored);
    }
}

// A disk that takes no store file until it is freed: every write of one fails before it lands.
class NoRoomForStores {
public:
    NoRoomForStores() {
        kit::waitForWrites();
        kit::testing::setStoreRenameHook(
            [](const std::filesystem::path&, const std::filesystem::path& target) {
                return target.extension() != ".sol";
            });
    }
    ~NoRoomForStores() {
        kit::waitForWrites();
        kit::testing::setStoreRenameHook(nullptr);
    }
};

// A level end on a full disk keeps its progress and statistics in memory "for the next save"; quitting used
// to write nothing more, so the level was lost. The end of the run tries them once more: they land when the
// disk has room again, and otherwise the last word says what was not saved, promising nothing.
TEST_F(ShutdownTest, WhatALevelEndCouldNotSaveIsTriedOnceMoreAtQuit) {
    for (const bool freedBeforeQuit : {true, false}) {
        SCOPED_TRACE(freedBeforeQuit ? "room again at quit" : "still full at quit");
        std::filesystem::remove_all(dir / "stores");
        startUp();
        runSteps(250);  // the title screen, which loads the progress
        const auto play = playLevel(0, 1, true, 20);
        ASSERT_NE(play, nullptr);
        std::optional<NoRoomForStores> disk(std::in_place);
        ::testing::internal::CaptureStderr();
        play->endCurrentStage();
        kit::waitForWrites();
        runSteps(2);
        const std::string duringPlay = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(duringPlay.find("Progress not saved; it is kept for the next save."), std::string::npos)
            << duringPlay;
        EXPECT_NE(duringPlay.find("Statistics not saved; they are kept for the next save."),
                  std::string::npos)
            << duringPlay;

        if (freedBeforeQuit) disk.reset();
        ::testing::internal::CaptureStderr();
        stage->endRun();
        const std::string atQuit = ::testing::internal::GetCapturedStderr();
        disk.reset();
        main = nullptr;
        stage = nullptr;
        EXPECT_EQ(atQuit.find("kept for the next save"), std::string::npos) << atQuit;
        EXPECT_EQ(atQuit,
                  freedBeforeQuit ? "" : "Progress not saved at quit.\nStatistics not saved at quit.\n");

        Reg::resetStatics();
        Reg::levelManager = std::make_shared<helpers::LevelManager>(catalogue::usualMaps());
        Reg::loadGame();
        EXPECT_EQ(Reg::levelManager->worldArray[0][1]->beat, freedBeforeQuit);
        const auto stats = std::make_shared<helpers::StatBox>();
        const auto tries = stats->stats().items.at(1).asRecord()->getArray("tries");
        EXPECT_EQ(tries->items.size(), freedBeforeQuit ? 1u : 0u);
    }
}

}  // namespace

// A failed save told in the game's own window: at a calm moment (the title, the pause box, a level's end),
// never while a level is in play, once for each file and cause, in the game's language, naming the file; what
// is still untold when the run ends is left in the box shown after the game; a save the disk did not confirm
// is told as such.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "game/Main.hpp"
#include "game/helpers/SaveNotice.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/PlayState.hpp"
#include "kit/DataFolderLock.hpp"
#include "kit/Files.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/detail/SdlTestEvents.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace {

using pxe::PxG;
namespace fs = std::filesystem;

struct SaveNoticeTest : screens::ScreenTest {
    void TearDown() override {
        kit::testing::captureMessages(nullptr);
        main = nullptr;
        states::PlayState::hasBeenReset = false;
        ScreenTest::TearDown();
    }
    // Store files that cannot be written, as a player's links left them: the statistics a link to itself,
    // the progress a link into a folder that is gone. Every save of them fails.
    void breakStores() {
        const fs::path stores = dir / "stores";
        fs::create_directories(stores);
        fs::create_symlink("pikonstats.sol", stores / "pikonstats.sol");
        fs::create_symlink(dir / "gone" / "pikon.sol", stores / "pikon.sol");
    }
    // Level 1-2 over a fixture map, in play at once.
    void play() {
        Reg::levelManager->loadWorldLevel(0, 1);
        Reg::levelManager->currentLevel->path = "play/walk.tmx";
        states::PlayState::hasBeenReset = true;
        PxG::switchState(std::make_shared<states::PlayState>());
        runSteps(20);
    }
    // Lets the writes land and their answers reach the game, for steps more.
    void settle(int steps) {
        kit::waitForWrites();
        runSteps(steps);
    }
    std::string notice() const {
        for (const auto& child : main->children())
            if (const auto shown = std::dynamic_pointer_cast<helpers::SaveNotice>(child))
                return shown->shownText();
        return "no notice in the document";
    }

    std::shared_ptr<Main> main;
};

TEST_F(SaveNoticeTest, IsToldAtACalmMomentOnceForEachFileAndCause) {
    const struct {
        const char* locale;
        std::string stats;
        std::string progress;
    } rows[] = {
        {"en-EN", "Not saved: pikonstats.sol\nA link there leads round in a circle.",
         "Not saved: pikon.sol\nIt leads to a place that is not there."},
        {"de-DE", "Nicht gespeichert: pikonstats.sol\nEin Link dort führt im Kreis.",
         "Nicht gespeichert: pikon.sol\nEr führt an einen Ort, den es nicht gibt."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        folder.reset();
        folder.emplace("notice");
        dir = folder->path();
        breakStores();
        main = startDocument(row.locale);
        // The statistics' first save at start fails: told on the splash and the title.
        settle(250);
        EXPECT_EQ(notice(), row.stats);
        settle(400);
        EXPECT_EQ(notice(), "") << "a notice stays up for its time only";

        // In play the progress's failure waits; the statistics' again is no news.
        play();
        Reg::saveGame();
        Reg::statBox->saveStats();
        settle(60);
        EXPECT_EQ(notice(), "") << "told while a level was in play";
        press(pxe::input::keyboard::PxKey::ESCAPE);
        settle(2);
        EXPECT_EQ(notice(), row.progress) << "not told in the pause box";
        press(pxe::input::keyboard::PxKey::ESCAPE);
        settle(2);
        EXPECT_EQ(notice(), "") << "told on while the level is in play again";
        press(pxe::input::keyboard::PxKey::ESCAPE);
        settle(400);
        EXPECT_EQ(notice(), "") << "the rest of its time, in the pause box again, has run out";
        press(pxe::input::keyboard::PxKey::ESCAPE);
        settle(2);

        // A level's end fails both once more, for the causes told already.
        std::dynamic_pointer_cast<states::PlayState>(PxG::get_state())->endCurrentStage();
        settle(30);
        EXPECT_EQ(notice(), "") << "told twice";
        stage->endRun();
        main = nullptr;
        stage = nullptr;
    }
}

// The window is gone at the run's end: what was still untold there (a failure in play), and what the last
// saves at quit lose for a new cause, is left in the box shown after the game.
TEST_F(SaveNoticeTest, WhatIsUntoldWhenTheRunEndsIsLeftInTheBoxShownAfterTheGame) {
    std::vector<std::string> boxes;
    kit::testing::captureMessages(&boxes);
    breakStores();
    main = startDocument();
    settle(250);
    play();
    Reg::saveGame();
    settle(2);
    EXPECT_EQ(notice(), "");
    stage->endRun();
    const std::string whole = (dir / "stores" / "pikon.sol").string();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Pikon: Not saved: " + whole +
                                               "\nIt leads to a place that is not there."}));
}

// The data folder deleted while the game runs (to start afresh, with the game holding the folder): the band
// says the file or its folder was deleted, in the game's language, the console promises no later save, and
// nothing is written back.
TEST_F(SaveNoticeTest, ADataFolderDeletedInPlayIsToldAsDeletedAndNoLaterSaveIsPromised) {
    const struct {
        const char* locale;
        const char* told;
    } rows[] = {
        {"en-EN", "Not saved: pikon.sol\nIt or its folder was deleted meanwhile."},
        {"de-DE", "Nicht gespeichert: pikon.sol\nSie oder ihr Ordner wurde inzwischen gelöscht."},
    };
    // What the quit's retry loses is no news: no box is left behind.
    std::vector<std::string> boxes;
    kit::testing::captureMessages(&boxes);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        folder.reset();
        folder.emplace("deleted");
        dir = folder->path();
        const fs::path stores = dir / "stores";
        std::string why;
        ASSERT_EQ(kit::DataFolderLock::claim(stores, why), kit::StorageLock::HELD) << why;
        main = startDocument(row.locale);
        settle(250);
        play();
        Reg::saveGame();
        settle(2);
        ASSERT_TRUE(fs::exists(stores / "pikon.sol"));

        fs::remove_all(stores);
        ::testing::internal::CaptureStderr();
        Reg::saveGame();
        settle(2);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Progress not saved, and no later save in this run can write it."),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("kept for the next save"), std::string::npos) << said;
        EXPECT_EQ(said.find("another game"), std::string::npos) << said;
        press(pxe::input::keyboard::PxKey::ESCAPE);
        settle(2);
        EXPECT_EQ(notice(), row.told);
        EXPECT_FALSE(fs::exists(stores / "pikon.sol")) << "written back";
        stage->endRun();
        EXPECT_EQ(boxes, std::vector<std::string>{});
        main = nullptr;
        stage = nullptr;
        kit::testing::releaseDataFolders();
        kit::testing::forgetStoreFailures();
    }
}

// A progress store that is a link to a folder, left by a player's hand before the start (the store is then
// kept in memory only) or during play (every save refuses what it cannot read): the console never promises
// the next save. Kept in memory, it says once that no later save in this run can write it; linked during
// play, at every save that a later one can write it only once its file or folder is put right.
TEST_F(SaveNoticeTest, AStoreLinkedToAFolderIsNeverPromisedTheNextSave) {
    const struct {
        const char* when;
        bool beforeStart;
        const char* line;
        std::size_t times;
    } rows[] = {
        {"before the start", true, "Progress not saved, and no later save in this run can write it.\n", 1},
        {"during play", false,
         "Progress not saved; a later save can write it only once its file or folder is put right.\n", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        folder.reset();
        folder.emplace("linked");
        dir = folder->path();
        const fs::path stores = dir / "stores";
        fs::create_directories(stores / "elsewhere");
        const auto link = [&] {
            fs::remove(stores / "pikon.sol");
            fs::create_directory_symlink(stores / "elsewhere", stores / "pikon.sol");
        };
        if (row.beforeStart) link();
        main = startDocument();
        settle(250);
        play();
        if (!row.beforeStart) link();
        ::testing::internal::CaptureStderr();
        for (int save = 0; save < 2; ++save) {
            Reg::saveGame();
            settle(2);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::size_t times = 0;
        for (std::size_t at = said.find(row.line); at != std::string::npos; at = said.find(row.line, at + 1))
            ++times;
        EXPECT_EQ(times, row.times) << said;
        EXPECT_EQ(said.find("kept for the next save"), std::string::npos) << said;
        stage->endRun();
        main = nullptr;
        stage = nullptr;
        kit::testing::forgetStoreFailures();
    }
}

// A disk that reports an error when the folder's entries are synced after a save's rename: the progress is
// written, but not confirmed by the disk. The band says it landed unconfirmed and why, in the game's
// language, not that it was lost, nor nothing at all.
TEST_F(SaveNoticeTest, ASaveTheDiskDidNotConfirmIsToldAsSavedButUnconfirmed) {
    const struct {
        const char* locale;
        const char* told;
    } rows[] = {
        {"en-EN", "Saved, not confirmed by the disk: pikon.sol\nThe disk reported an error."},
        {"de-DE",
         "Gespeichert, vom Datenträger nicht bestätigt: pikon.sol\nDer Datenträger meldete einen Fehler."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        folder.reset();
        folder.emplace("unconfirmed");
        dir = folder->path();
        main = startDocument(row.locale);
        settle(250);
        play();
        kit::testing::setFolderSyncFailure(EIO);
        Reg::saveGame();
        settle(2);
        kit::testing::setFolderSyncFailure(0);
        EXPECT_FALSE(Reg::progressUnsaved) << "the progress is on disk";
        press(pxe::input::keyboard::PxKey::ESCAPE);
        settle(2);
        EXPECT_EQ(notice(), row.told);
        stage->endRun();
        main = nullptr;
        stage = nullptr;
    }
}

}  // namespace

// How an attempt ends: the reset hold, death with the offer of help, and the goal with its records, its
// saves (the statistics never behind the progress, whenever the game is killed) and its overlay.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/PxSprite.hpp"
#include "engine/util/PxSave.hpp"
#include "engine/util/PxSaveValue.hpp"
#include "game/helpers/Controller.hpp"
#include "game/states/AssistSubState.hpp"
#include "game/states/LevelEndSubState.hpp"
#include "game/states/WorldEndSubState.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "tests/game/states/PlayFixture.hpp"
#include "tests/support/KillDuringSaves.hpp"

namespace {

using playtest::PlayTest;

constexpr int RESET_KEY = helpers::Controller::DEFAULT_RESET;

TEST_F(PlayTest, HoldingResetInTheFirstSecondDoesNothingAndAfterItRestartsIn0_6Seconds) {
    const auto first = play("walk");
    keyDown(RESET_KEY);
    runSteps(55);
    EXPECT_EQ(current(), first);
    EXPECT_DOUBLE_EQ(first->_resetCounter, Reg::RESET_DELAY) << "not consumed before 1 s of level time";
    EXPECT_EQ(first->_resetOverlay->alpha, 0);

    runSteps(10);  // level time passes 1 s; the hold counts from there
    EXPECT_GT(first->_resetOverlay->alpha, 0);
    keyUp(RESET_KEY);
    runSteps(1);
    EXPECT_DOUBLE_EQ(first->_resetCounter, Reg::RESET_DELAY) << "an early release restores the full hold";
    EXPECT_EQ(first->_resetOverlay->alpha, 0);

    keyDown(RESET_KEY);
    runSteps(35);
    EXPECT_EQ(current(), first) << "35 steps are less than 0.6 s";
    runSteps(2);
    const auto second = current();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "restarted";
    EXPECT_EQ(second->subState, nullptr) << "no level-start overlay after a restart";
    EXPECT_TRUE(second->_trackingTime);
    EXPECT_TRUE(second->_canPause);
    EXPECT_FALSE(states::PlayState::hasBeenReset);
}

TEST_F(PlayTest, HoldingResetAfterTheGoalDoesNothing) {
    const auto state = play("walk");
    runSteps(70);
    state->player->lockControls();
    state->endCurrentStage();
    keyDown(RESET_KEY);
    runSteps(60);
    EXPECT_EQ(current(), state) << "the finished level is not restarted";
    EXPECT_EQ(state->_resetOverlay->alpha, 0);
}

TEST_F(PlayTest, EveryFifthCountedDeathOfAnUnbeatenLevelOffersHelp) {
    // deaths: the statistics box's count before this death (it is counted after the handling).
    const struct {
        std::int32_t deaths;
        bool beaten;
        bool help;
    } rows[] = {{0, false, false}, {4, false, false}, {5, false, true},
                {6, false, false}, {10, false, true}, {5, true, false}};
    for (const auto& row : rows) {
        const auto state = play("walk");
        Reg::levelManager->currentLevel->beat = row.beaten;
        Reg::statBox->_currentDeaths = row.deaths;
        states::PlayState::hasBeenReset = false;
        state->player->kill();
        EXPECT_EQ(Reg::statBox->_currentDeaths, row.deaths + 1) << "counted after the handling";
        EXPECT_EQ(state->_requestedSubState == state->_subHelp, row.help) << row.deaths;
        EXPECT_EQ(states::PlayState::hasBeenReset, !row.help) << row.deaths;
        runSteps(1);
        EXPECT_EQ(current() == state, row.help) << "help keeps the attempt; otherwise it restarts";
        Reg::levelManager->currentLevel->beat = false;
    }
}

TEST_F(PlayTest, DeathAddsTheAttemptsTimeOnlyWhileTheTimerRuns) {
    auto state = play("walk", false);
    EXPECT_NE(state->subState, nullptr) << "the level-start overlay";
    EXPECT_FALSE(state->_trackingTime);
    EXPECT_FALSE(state->_canPause);
    runSteps(10);
    state->player->kill();
    EXPECT_EQ(Reg::statBox->totalStagePlayTime, 0);

    state = play("walk");
    runSteps(30);
    const double time = state->_levelTime;
    EXPECT_GT(time, 0);
    state->player->kill();
    EXPECT_DOUBLE_EQ(Reg::statBox->totalStagePlayTime, time);
}

TEST_F(PlayTest, TimeAttackKeepsTheBetterTimeAndSumsTheTotal) {
    const struct { double stored, kept; } rows[] = {{0, 12.3}, {10.0, 10.0}, {15.0, 12.3}, {12.3, 12.3}};
    Reg::gameMode = enums::GameMode::timeAttack;
    double total = 0;
    for (const auto& row : rows) {
        const auto state = play("walk");
        auto& level = *Reg::levelManager->currentLevel;
        level.time = row.stored;
        state->_levelTime = 12.3;
        state->endCurrentStage();
        total += 12.3;
        EXPECT_DOUBLE_EQ(level.time, row.kept) << row.stored;
        EXPECT_DOUBLE_EQ(Reg::totalTime, total);
        EXPECT_TRUE(level.beat);
    }
}

TEST_F(PlayTest, TheBigCoinIsRecordedOnlyWhenTheGoalIsReached) {
    auto state = play("walk");
    state->_gotBigCoin = true;
    state->player->kill();
    EXPECT_FALSE(Reg::levelManager->currentLevel->gotCoin);

    state = play("walk");
    state->_gotBigCoin = true;
    state->endCurrentStage();
    EXPECT_TRUE(Reg::levelManager->currentLevel->gotCoin);

    state = play("walk");
    state->endCurrentStage();
    EXPECT_TRUE(Reg::levelManager->currentLevel->gotCoin) << "a coin once collected stays collected";
}

TEST_F(PlayTest, TheLastRegularLevelUnlocksTimeAttackBeforeTheSave) {
    for (const auto& level : Reg::levelManager->get__flatArray())
        level->beat = level->world <= 4 && !(level->world == 4 && level->num == 25);
    const auto state = play("walk", true, 3, 24);
    EXPECT_FALSE(Reg::unlockedTimeattack);
    state->endCurrentStage();
    EXPECT_TRUE(Reg::unlockedTimeattack);
    ASSERT_NE(Reg::save, nullptr);
    EXPECT_EQ(Reg::save->data->getBool("uta"), true) << "saved with the unlock";
    pxe::util::PxSave stored;
    stored.bind("pikon");
    EXPECT_EQ(stored.data->getBool("uta"), true);
}

TEST_F(PlayTest, AWorldsLastLevelOpensTheWorldEndOverlay) {
    const struct {
        std::int32_t level;
        bool worldEnd;
    } rows[] = {{23, false}, {24, true}};
    for (const auto& row : rows) {
        const auto state = play("walk", true, 0, row.level);
        state->endCurrentStage();
        runSteps(1);
        EXPECT_EQ(std::dynamic_pointer_cast<states::WorldEndSubState>(state->subState) != nullptr,
                  row.worldEnd);
        EXPECT_EQ(std::dynamic_pointer_cast<states::LevelEndSubState>(state->subState) != nullptr,
                  !row.worldEnd);
        EXPECT_FALSE(state->_canPause);
        EXPECT_FALSE(state->_trackingTime);
        state->endCurrentStage();
        EXPECT_EQ(Reg::statBox->_currentDeaths, 0) << "a second goal call records nothing more";
    }
}

// The statistics' write takes tens of milliseconds at their cap, and the progress used to be written before
// it landed: a kill in between left a beaten level whose try the statistics lacked, for good. Killed at any
// point of a run of level ends (here with the statistics' renames slowed, as a big store's are), every level
// the stored progress has beaten has its try in the stored statistics. No level end waits for the disk, so
// the child waits for each one's writes before the next: all but the last have landed, and the kill finds the
// last wherever its writes are (on a fast build often before any of them).
TEST_F(PlayTest, ALevelEndsStatisticsReachTheDiskNoLaterThanItsProgress) {
    kit::waitForWrites();
    kit::testing::setStoreRenameHook([](const std::filesystem::path&, const std::filesystem::path& target) {
        if (target.filename() == "pikonstats.sol") std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return true;
    });
    for (int round = 1; round <= 4; ++round) {
        // The child's writes are its own: nothing of this process's may land beside them.
        kit::waitForWrites();
        const auto killed = testsupport::killDuringSaves(round, [this](int n) {
            kit::waitForWrites();
            const auto state = play("walk", true, 0, (n - 1) % 20);
            state->endCurrentStage();
        });
        ASSERT_NE(killed.status, -1) << "no pipe for the child";
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << "round " << round;

        pxe::util::PxSave progress, stats;
        ASSERT_TRUE(progress.bind("pikon"));
        ASSERT_TRUE(stats.bind(helpers::StatBox::STORE_NAME));
        const auto worlds = progress.data->getArray("worldArray");
        const auto entries = stats.data->getArray("stats");
        int beaten = 0;
        for (std::size_t i = 0; worlds && i < 20; ++i) {
            const auto level = worlds->items.at(0).asArray()->items.at(i).asRecord();
            if (level->getBool("beat") != true) continue;
            ++beaten;
            ASSERT_NE(entries, nullptr)
                << "round " << round << ": level " << i + 1 << " beaten, no statistics";
            const auto tries = entries->items.at(i).asRecord()->getArray("tries");
            EXPECT_FALSE(tries->items.empty())
                << "round " << round << ": level " << i + 1 << " beaten, no try";
        }
        EXPECT_GE(beaten, round - 1) << "the level ends waited for";
        std::filesystem::remove_all(dir / "stores");
    }
    kit::testing::setStoreRenameHook(nullptr);
}

}  // namespace

// Moving on after a level: the next level of the world in a fresh play state, or the screen that follows the
// end of a world, on a running headless game with stand-in states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatalogueFixture.hpp"
#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "game/helpers/LevelManager.hpp"
#include "kit/HeadlessStage.hpp"

namespace {

// The empty types differ only in their type, so a dynamic cast of the requested state tells which
// factory was called.
struct SpyPlay : pxe::PxState {};
struct SpyLevelSelect : pxe::PxState {};
struct SpyMenu : pxe::PxState {};
// Keeps the state it was given, so a test can see which screen would follow the credits.
struct SpyCredits : pxe::PxState {
    explicit SpyCredits(std::shared_ptr<pxe::PxState> next_) : next(std::move(next_)) {}
    std::shared_ptr<pxe::PxState> next;
};

// Runs a real game on a headless stage, because moving on asks the game for a new state. The
// factories in nextStates are replaced by ones that make the spies.
struct LevelNextTest : catalogue::CatalogueTest {
    void SetUp() override {
        CatalogueTest::SetUp();
        // The loop below ends at the first state it finds, so one left by an earlier test would
        // end it too soon.
        pxe::PxG::resetStatics();
        stage = kit::HeadlessStage::create(832, 480);
        game = std::make_shared<pxe::PxGame>(
            416, 240, [] { return std::make_shared<SpyPlay>(); }, 2.0, 60, 60, true);
        stage->addChild(game);
        // The first state appears only once frames have run. Ten are the limit; without a state
        // the cast below gives null and the assertion stops the set-up.
        for (int i = 0; i < 10 && !pxe::PxG::get_state(); ++i) stage->nextFrame();
        ASSERT_NE(std::dynamic_pointer_cast<SpyPlay>(pxe::PxG::get_state()), nullptr);
        levels->nextStates.levelState = [] { return std::make_shared<SpyLevelSelect>(); };
        levels->nextStates.menuState = [] { return std::make_shared<SpyMenu>(); };
        levels->nextStates.creditState = [](std::shared_ptr<pxe::PxState> next) {
            return std::make_shared<SpyCredits>(std::move(next));
        };
    }
    void TearDown() override {
        // Drops the game, clears the statics and then drops the stage, before the base fixture
        // tears down what it set up first.
        game = nullptr;
        pxe::PxG::resetStatics();
        stage = nullptr;
        CatalogueTest::TearDown();
    }

    std::shared_ptr<kit::HeadlessStage> stage;
    std::shared_ptr<pxe::PxGame> game;
};

TEST_F(LevelNextTest, WithinAWorldTheNextLevelIsPlayedInAFreshPlayState) {
    const auto playing = pxe::PxG::get_state();
    levels->setCurrentLevel(level("1-7"));
    levels->loadNextLevel();
    EXPECT_EQ(levels->currentLevel, level("1-8"));
    // The index counts from zero, so 1-8 has index 7.
    EXPECT_EQ(levels->currentLevelIndex, 7);
    EXPECT_EQ(levels->getCurrentWorldLevelString(), "1-8");

    // The switch is only requested at this point; the next frame makes the requested state the
    // current one.
    const auto requested = game->_requestedState;
    EXPECT_NE(std::dynamic_pointer_cast<SpyPlay>(requested), nullptr);
    EXPECT_NE(requested, playing) << "a new play state, not the one that finished";
    stage->nextFrame();
    EXPECT_EQ(pxe::PxG::get_state(), requested);
}

TEST_F(LevelNextTest, TheEndOfAWorldRequestsTheScreenThatFollowsIt) {
    const struct {
        const char* label;
        const char* screen;
    } rows[] = {{"1-25", "level select"}, {"3-25", "level select"}, {"4-25", "credits"}, {"5-5", "menu"}};
    // No frame runs between the rows, so each request is read while still pending and the first
    // play state stays current throughout.
    for (const auto& row : rows) {
        levels->setCurrentLevel(level(row.label));
        levels->loadNextLevel();
        EXPECT_EQ(levels->getCurrentWorldLevelString(), row.label) << "the finished level stays current";
        const auto requested = game->_requestedState;
        const std::string screen = row.screen;
        if (screen == "level select") {
            EXPECT_NE(std::dynamic_pointer_cast<SpyLevelSelect>(requested), nullptr) << row.label;
        } else if (screen == "menu") {
            EXPECT_NE(std::dynamic_pointer_cast<SpyMenu>(requested), nullptr) << row.label;
        } else {
            const auto credits = std::dynamic_pointer_cast<SpyCredits>(requested);
            ASSERT_NE(credits, nullptr) << row.label;
            // The credits receive a menu state that is already built, not a factory.
            EXPECT_NE(std::dynamic_pointer_cast<SpyMenu>(credits->next), nullptr)
                << "the title screen follows";
        }
    }
}

TEST_F(LevelNextTest, AMissingScreenIsAnErrorAndNoSwitch) {
    levels->nextStates.levelState = nullptr;
    levels->setCurrentLevel(level("2-25"));
    // Read before the call, so that the check after the throw proves no request was made on the
    // way to the error.
    const auto before = game->_requestedState;
    EXPECT_THROW(levels->loadNextLevel(), std::logic_error);
    EXPECT_EQ(game->_requestedState, before);
}

}  // namespace

// Shared set-up of the in-level overlay tests: a stand-in play state that reports what the overlays ask of
// it, a stand-in title screen, and the overlay opened over the play state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxState.hpp"
#include "engine/PxSubState.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "game/states/IPlayLevel.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace overlays {

// Counts the play states made and records the restart flag.
struct SpyPlay : pxe::PxState, states::IPlayLevel {
    static inline int made = 0;
    static inline bool hasBeenReset = false;
    // As the play state: a closed overlay survives to be opened again.
    SpyPlay() {
        ++made;
        destroySubStates = false;
    }
    void set_hasBeenReset(bool value) override { hasBeenReset = value; }
};

struct SpyTitle : pxe::PxState {};
struct SpyLevelSelect : pxe::PxState {};

struct OverlayTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        SpyPlay::made = 0;
        SpyPlay::hasBeenReset = false;
        startGame([] { return std::make_shared<SpyPlay>(); });
        Reg::levelManager->nextStates.menuState = [] { return std::make_shared<SpyTitle>(); };
        Reg::levelManager->nextStates.levelState = [] { return std::make_shared<SpyLevelSelect>(); };
        Reg::levelManager->loadWorldLevel(0, 0);
        Reg::levelManager->currentLevel->name = "Spikes";
        play = std::dynamic_pointer_cast<SpyPlay>(pxe::PxG::get_state());
        ASSERT_NE(play, nullptr);
    }

    // Opens the overlay over the current play state in the next step; counts its closes.
    void open(const std::shared_ptr<pxe::PxSubState>& overlay) {
        play = std::dynamic_pointer_cast<SpyPlay>(pxe::PxG::get_state());
        ASSERT_NE(play, nullptr);
        overlay->closeCallback = [this] { ++closes; };
        play->openSubState(overlay);
        runSteps(1);
        ASSERT_EQ(play->subState, overlay);
    }
    template <class S>
    static bool isCurrent() {
        return std::dynamic_pointer_cast<S>(pxe::PxG::get_state()) != nullptr;
    }
    static std::size_t tweensListed() { return pxe::tweens::PxTween::globalManager->_tweens.size(); }

    std::shared_ptr<SpyPlay> play;
    int closes = 0;
};

}  // namespace overlays

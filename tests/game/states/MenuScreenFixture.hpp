// Shared set-up of the menu screen tests: the game at zoom 1 with a stand-in title screen, and a way to
// start on one of the screens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/PxG.hpp"
#include "engine/PxState.hpp"
#include "kit/Files.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace menuscreens {

struct SpyTitle : pxe::PxState {};

struct MenuScreenTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        startGame();
        Reg::levelManager->nextStates.menuState = [] { return std::make_shared<SpyTitle>(); };
    }
    // Switches to a fresh screen of type S and runs its first step.
    template <class S, class... Args>
    std::shared_ptr<S> show(Args&&... args) {
        auto screen = std::make_shared<S>(std::forward<Args>(args)...);
        pxe::PxG::switchState(screen);
        runSteps(1);
        EXPECT_EQ(pxe::PxG::get_state(), screen);
        return screen;
    }
    template <class S>
    static std::shared_ptr<S> current() {
        return std::dynamic_pointer_cast<S>(pxe::PxG::get_state());
    }
    // Seconds of game time, in whole steps.
    void wait(double seconds) { runSteps(static_cast<int>(seconds * 60 + 0.5)); }
    // Once the writes handed to the store writer have landed (the options are saved in the background).
    bool optionsStored() const {
        kit::waitForWrites();
        return std::filesystem::exists(dir / "stores" / "options.sol");
    }
};

}  // namespace menuscreens

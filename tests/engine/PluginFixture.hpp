// Fixture of the timer and tween tests: a fresh PxG whose plugin front end has installed the timer and tween
// managers, stepped by hand in steps of 1/60 s, and a journal of what the callbacks saw.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/util/PxTimerManager.hpp"

namespace plugintest {

inline constexpr double STEP = 1.0 / 60;

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        pxe::PxG::resetStatics();
        plugins = std::make_shared<pxe::system::frontEnds::PluginFrontEnd>();
        timers = pxe::util::PxTimer::globalManager;
        tweens = pxe::tweens::PxTween::globalManager;
    }
    void TearDown() override { pxe::PxG::resetStatics(); }

    // count update steps of elapsed seconds, as the game object runs the plugins.
    void step(int count = 1, double elapsed = STEP) {
        for (int i = 0; i < count; ++i) plugins->update(elapsed);
    }
    // What the state switch does to the plugins.
    static void switchState() { pxe::PxG::signals->stateSwitched.dispatch(); }

    std::shared_ptr<pxe::system::frontEnds::PluginFrontEnd> plugins;
    std::shared_ptr<pxe::util::PxTimerManager> timers;
    std::shared_ptr<pxe::tweens::PxTweenManager> tweens;
    std::vector<std::string> log;
};

}  // namespace plugintest

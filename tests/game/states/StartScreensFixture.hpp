// Shared set-up of the start screens' tests (splash, title, stage select): the screen test game with named
// stand-ins for every screen these lead to, and lookups of sounds and members.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/PxG.hpp"
#include "engine/PxState.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/enums/Unlocks.hpp"
#include "game/helpers/LevelManager.hpp"
#include "kit/Assets.hpp"
#include "kit/Sound.hpp"
#include "tests/game/ScreenFixture.hpp"

namespace startscreens {

// A screen the tested one switched to.
struct StandIn : pxe::PxState {
    explicit StandIn(std::string name_, std::optional<enums::Unlocks> unlock_ = std::nullopt)
        : name(std::move(name_)), unlock(unlock_) {}
    std::string name;
    std::optional<enums::Unlocks> unlock;
};

struct StartScreensTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        startGame();
        auto& next = Reg::levelManager->nextStates;
        next.menuState = standIn("title");
        next.levelState = standIn("stage select");
        next.playState = standIn("play");
        next.optionsState = standIn("options");
        next.unlockState = [](enums::Unlocks unlock) { return std::make_shared<StandIn>("unlock", unlock); };
    }
    static pxe::PxStateType standIn(const std::string& name) {
        return [name] { return std::make_shared<StandIn>(name); };
    }

    // Switches to the state and runs the step in which it is created; seconds() then counts from 0 there.
    template <class S>
    std::shared_ptr<S> begin(std::shared_ptr<S> state) {
        pxe::PxG::switchState(state);
        runSteps(1);
        stepsRun = 1;
        return state;
    }
    // The stand-in now current, or "" while none is.
    static std::string screen() {
        const auto standIn = std::dynamic_pointer_cast<StandIn>(pxe::PxG::get_state());
        return standIn ? standIn->name : "";
    }
    // A listed sound of the front end, playing or not, of that asset's length (the game's effects all differ
    // in length), or null.
    static std::shared_ptr<pxe::system::PxSound> soundOf(const std::string& assetId, bool playing) {
        const double length = kit::Assets::getSound(assetId)->length();
        for (const auto& sound : pxe::PxG::sound->list->members())
            if (sound && sound->exists && sound->get_length() == length && sound->get_playing() == playing)
                return sound;
        return nullptr;
    }
};

}  // namespace startscreens

// Shared set-up of the screen tests: the game at zoom 1 on a 416 x 240 headless stage, in a fresh temporary
// working folder and store folder, with the sound bank, a level catalogue over small fixture maps and the
// localisation object in place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/util/PxSave.hpp"
#include "game/Main.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "kit/Assets.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/SharedObject.hpp"
#include "localisation/Lingo.hpp"
#include "pikon_assets.hpp"
#include "test_assets.hpp"
#include "tests/game/helpers/CatalogueFixture.hpp"
#include "tests/support/Golden.hpp"
#include "tests/support/engine/GameHarness.hpp"
#include "tests/support/engine/StoreFolder.hpp"

namespace screens {

struct ScreenTest : harness::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        folder.emplace("screens");
        dir = folder->path();
        kit::Assets::clear();
        kit::Assets::registerLibrary(pikon_assets_files());
        kit::Assets::registerLibrary(test_assets_files());
        Reg::resetStatics();
        helpers::Controller::resetStatics();
        stage = kit::HeadlessStage::create(416, 240);
    }
    void TearDown() override {
        Reg::resetStatics();
        helpers::Controller::resetStatics();
        GameTest::TearDown();
        kit::Assets::clear();
        folder.reset();
    }

    // The game at zoom 1 running first, one step in, and the services the screens use.
    void startGame(pxe::PxStateType first = harness::quiet()) {
        game = std::make_shared<pxe::PxGame>(416, 240, std::move(first), 1.0, 60, 60, true);
        stage->addChild(game);
        pxe::PxG::signals->preUpdate.add([this] { ++stepsRun; });
        // The engine's mouse cursor would cover the top-left corner of every golden image.
        pxe::PxG::mouse->set_visible(false);
        runSteps(1);
        Reg::soundBank = std::make_shared<helpers::SoundBank>();
        Reg::levelManager = std::make_shared<helpers::LevelManager>(catalogue::usualMaps());
        useLocale("en-EN");
    }
    static void useLocale(const std::string& locale) {
        Reg::ft = std::make_shared<lingo::Lingo>();
        Reg::ft->init(locale);
    }

    // The document object as the platform start-up makes it, in locale, on a new 832 x 480 stage, one step in
    // (InitState has handed over to the splash); a catalogue over fixture maps stands in for the 105 maps.
    std::shared_ptr<Main> startDocument(const std::string& locale = "en-EN") {
        freshRun();
        Reg::resetStatics();
        helpers::Controller::resetStatics();
        Reg::locale = locale;
        stage = kit::HeadlessStage::create(832, 480);
        stepsRun = 0;
        Reg::levelManager = std::make_shared<helpers::LevelManager>(catalogue::usualMaps());
        auto main = Main::create();
        stage->addChild(main);
        pxe::PxG::signals->preUpdate.add([this] { ++stepsRun; });
        runSteps(1);
        return main;
    }

    // A key event as the window sends it: letters and space carry their character (the keyboard reads some
    // codes without one as other keys).
    void keyDown(int key) { stage->keyDown(key, charOf(key)); }
    void keyUp(int key) { stage->keyUp(key, charOf(key)); }
    static int charOf(int key) {
        if (key >= 'A' && key <= 'Z') return key - 'A' + 'a';
        return key == ' ' ? ' ' : 0;
    }
    // The key goes down before the next step and up before the one after.
    void press(int key) {
        keyDown(key);
        runSteps(1);
        keyUp(key);
        runSteps(1);
    }
    // The screen as drawn now, against the PNG at path (relative to the source tree), pixel for pixel.
    ::testing::AssertionResult looksLike(const std::string& path) {
        return testsupport::Golden::matches(stage->framebuffer(), path, {0, 0});
    }
    // Seconds of game time since the game started.
    double seconds() const { return stepsRun / 60.0; }

    static bool isMember(const pxe::PxState& state, const std::shared_ptr<pxe::PxBasic>& object) {
        const auto& members = state.members();
        return std::find(members.begin(), members.end(), object) != members.end();
    }

    // The working folder; its "stores" holds the stores.
    std::optional<testsupport::StoreFolder> folder;
    std::filesystem::path dir;
};

}  // namespace screens

// Shared fixture of the engine-loop tests: a fresh PxG run on a headless stage, and stand-ins for the
// services that write each call they get into one journal.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/PxState.hpp"
#include "engine/PxSubState.hpp"
#include "engine/input/gamepad/PxGamepadManager.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/system/PxSplash.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/system/frontEnds/InputFrontEnd.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "kit/HeadlessStage.hpp"

namespace harness {

struct Journal {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    // Entries from index from on, joined by spaces.
    std::string since(std::size_t from = 0) const {
        std::string text;
        for (std::size_t i = from; i < entries.size(); ++i) text += (text.empty() ? "" : " ") + entries[i];
        return text;
    }
};

inline Journal journal;

struct SpyCameras : pxe::system::frontEnds::CameraFrontEnd {
    void reset() override { journal.add("cameras.reset"); }
    void update(double) override { journal.add("cameras.update"); }
    void lock() override { journal.add("cameras.lock"); }
    void render() override { journal.add("cameras.render"); }
    void unlock() override { journal.add("cameras.unlock"); }
    void resize() override { journal.add("cameras.resize"); }
};

struct SpyBitmap : pxe::system::frontEnds::BitmapFrontEnd {
    void clearCache() override { journal.add("bitmap.clearCache"); }
    void reset() override { journal.add("bitmap.reset"); }
    void onContext() override { journal.add("bitmap.onContext"); }
};

struct SpySound : pxe::system::frontEnds::SoundFrontEnd {
    void update(double) override { journal.add("sound.update"); }
    void destroy(bool force) override { journal.add(force ? "sound.destroyAll" : "sound.destroy"); }
    void onFocusLost() override { journal.add("sound.pause"); }
    void onFocus() override { journal.add("sound.resume"); }
};

struct SpyKeyboard : pxe::input::keyboard::PxKeyboard {
    void update() override {
        journal.add("keys.update");
        PxKeyboard::update();
    }
    void reset() override {
        journal.add("keys.reset");
        PxKeyboard::reset();
    }
};

struct SpyMouse : pxe::input::mouse::PxMouse {
    SpyMouse() : PxMouse(nullptr) {}
    void update() override { journal.add("mouse.update"); }
    void reset() override { journal.add("mouse.reset"); }
    void onFocusLost() override { journal.add("mouse.focusLost"); }
    void onFocus() override { journal.add("mouse.focus"); }
};

struct SpyGamepads : pxe::input::gamepad::PxGamepadManager {
    void update() override { journal.add("gamepads.update"); }
    void reset() override { journal.add("gamepads.reset"); }
    void onFocusLost() override { journal.add("gamepads.focusLost"); }
    void onFocus() override { journal.add("gamepads.focus"); }
};

// Two plugin classes, so that the plugin list takes both.
struct SpyTimers : pxe::PxBasic {
    void update(double) override { journal.add("timers.update"); }
    void draw() override { journal.add("timers.draw"); }
};
struct SpyTweens : pxe::PxBasic {
    void update(double) override { journal.add("tweens.update"); }
    void draw() override { journal.add("tweens.draw"); }
};

// A state that reports its life cycle under its name.
template <class Base>
struct Reporting : Base {
    explicit Reporting(std::string name_ = "state") : name(std::move(name_)) {}
    void create() override { journal.add(name + ".create"); }
    void update(double elapsed) override {
        journal.add(name + ".update");
        Base::update(elapsed);
        if (onUpdate) onUpdate();
    }
    void draw() override {
        journal.add(name + ".draw");
        Base::draw();
    }
    void destroy() override {
        journal.add(name + ".destroy");
        Base::destroy();
    }
    std::string name;
    std::function<void()> onUpdate;
};
using SpyState = Reporting<pxe::PxState>;
using SpySubState = Reporting<pxe::PxSubState>;

// Each test starts a new run: PxG's static values and the splash's statics as at program start, a new
// 832 x 480 stage, an empty journal.
struct GameTest : ::testing::Test {
    void SetUp() override {
        freshRun();
        stage = kit::HeadlessStage::create(832, 480);
    }
    void TearDown() override {
        game = nullptr;
        freshRun();
        stage = nullptr;
    }
    static void freshRun() {
        pxe::PxG::resetStatics();
        pxe::system::PxSplash::nextState = nullptr;
        pxe::system::PxSplash::services = {};
        journal.entries.clear();
    }
    // A new run on a new stage, for a test that starts the game more than once.
    void restart() {
        game = nullptr;
        freshRun();
        stage = kit::HeadlessStage::create(832, 480);
        stepsRun = 0;
    }

    // Stand-ins for the cameras, cache, plugins (in place of the two managers PxG::init installs), sounds and
    // input managers.
    void useSpies() { spies = true; }

    // The game of this program: 416 x 240 at zoom 2, skipping the splash unless told otherwise.
    std::shared_ptr<pxe::PxGame> start(pxe::PxStateType first, std::int32_t updateRate = 60,
                                       std::int32_t drawRate = 60, bool skipSplash = true) {
        if (spies) {
            pxe::PxG::cameras = std::make_shared<SpyCameras>();
            pxe::PxG::bitmap = std::make_shared<SpyBitmap>();
        }
        game =
            std::make_shared<pxe::PxGame>(416, 240, std::move(first), 2.0, updateRate, drawRate, skipSplash);
        if (spies) {
            pxe::PxG::plugins->list = {std::make_shared<SpyTimers>(), std::make_shared<SpyTweens>()};
            pxe::PxG::sound = std::make_shared<SpySound>();
            auto& inputs = *pxe::PxG::inputs;
            pxe::PxG::keys = inputs.replace(pxe::PxG::keys, std::make_shared<SpyKeyboard>());
            inputs.replace(pxe::PxG::mouse, std::make_shared<SpyMouse>());
            inputs.replace(pxe::PxG::gamepads, std::make_shared<SpyGamepads>());
        }
        stage->addChild(game);
        pxe::PxG::signals->preUpdate.add([this] { ++stepsRun; });
        return game;
    }

    // Runs frames until count more update steps have run (frames at 60 per second on whole milliseconds
    // do not all run a step).
    void runSteps(int count) {
        const int target = stepsRun + count;
        for (int guard = 0; stepsRun < target && guard < 100 * count + 10; ++guard) stage->nextFrame();
        ASSERT_EQ(stepsRun, target) << "the game stopped stepping";
    }

    // Index of the next journal entry, to read what follows with journal.since.
    static std::size_t mark() { return journal.entries.size(); }

    std::shared_ptr<kit::HeadlessStage> stage;
    std::shared_ptr<pxe::PxGame> game;
    bool spies = false;
    int stepsRun = 0;
};

// A state type that hands out a state the test already holds (held weakly, so no cycle through the
// state's own type).
template <class S>
pxe::PxStateType given(const std::shared_ptr<S>& state) {
    return [weak = std::weak_ptr<S>(state)]() -> std::shared_ptr<pxe::PxState> { return weak.lock(); };
}

// A plain state that writes nothing in the journal.
inline pxe::PxStateType quiet() {
    return [] { return std::make_shared<pxe::PxState>(); };
}

// Makes a state of type S named name.
template <class S = SpyState>
pxe::PxStateType make(std::string name) {
    return [name] { return std::make_shared<S>(name); };
}

}  // namespace harness

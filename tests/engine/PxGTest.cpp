// PxG: init and reset values, the input list, state requests, full screen, scale mode, the mouse setter and
// the post-process chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/PostProcess.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/util/PxSave.hpp"
#include "kit/Lib.hpp"
#include "kit/SharedObject.hpp"
#include "tests/support/engine/GameHarness.hpp"

using namespace harness;
using pxe::PxG;

namespace {

TEST_F(GameTest, InitAndResetGiveTheGameAreaTheInputsAndTheWorldBounds) {
    start(make("s"));
    EXPECT_EQ(PxG::width, 416);
    EXPECT_EQ(PxG::height, 240);
    EXPECT_EQ(PxG::initialZoom, 2.0);
    const auto& b = *PxG::worldBounds;
    // The world bounds are the game area with a margin of 10 on each side, so they start at -10
    // and 416 x 240 grows to 436 x 260.
    EXPECT_EQ(std::vector<double>({b.x, b.y, b.width, b.height}), std::vector<double>({-10, -10, 436, 260}));

    const auto& list = PxG::inputs->list;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], PxG::keys);
    EXPECT_EQ(list[1], PxG::mouse);
    EXPECT_EQ(list[2], PxG::gamepads);

    auto second = std::make_shared<pxe::input::keyboard::PxKeyboard>();
    // The return value does not tell whether the manager was listed: a rejected one comes back
    // just the same, so only the list shows the outcome.
    EXPECT_EQ(PxG::inputs->add(second), second) << "the caller gets its own manager back";
    EXPECT_EQ(list.size(), 3u) << "a second keyboard is not listed";
    EXPECT_EQ(list[0], PxG::keys);
}

TEST_F(GameTest, AGameAreaOfZeroTakesTheStageSize) {
    // The game is built but not put on the stage here. The constructor alone fills in the size,
    // and a zero becomes the whole stage, 832 x 480, not half of it as with the zoom of 2 above.
    game = std::make_shared<pxe::PxGame>(0, 0);
    EXPECT_EQ(PxG::width, 832);
    EXPECT_EQ(PxG::height, 480);
}

TEST_F(GameTest, ResetRestoresTheRunValues) {
    start(make("s"));
    PxG::autoPause = false;
    PxG::fixedTimestep = false;
    PxG::timeScale = 3;
    PxG::worldDivisions = 2;
    PxG::elapsed = 5;
    PxG::maxElapsed = 1;
    // Junk bounds and a changed width show that reset() computes the bounds anew from the current
    // game size: 100 + 20 gives 120, and the untouched height gives 240 + 20 = 260.
    PxG::worldBounds->set(1, 2, 3, 4);
    PxG::width = 100;
    const auto seed = PxG::random->get_initialSeed();
    PxG::reset();
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_EQ(PxG::timeScale, 1.0);
    EXPECT_EQ(PxG::worldDivisions, 6);
    EXPECT_EQ(PxG::elapsed, 0);
    EXPECT_EQ(PxG::maxElapsed, 0.1);
    EXPECT_EQ(PxG::worldBounds->width, 120);
    EXPECT_EQ(PxG::worldBounds->height, 260);
    EXPECT_NE(PxG::random->get_initialSeed(), seed) << "a fresh seed (the odds of a repeat are 1 in 2^31)";
}

// The number tells how an instance was made: 0 can only come from the default argument, so it
// marks a state that was made again without arguments.
struct Numbered : pxe::PxState {
    explicit Numbered(int n_ = 0) : n(n_) {}
    int n;
};

TEST_F(GameTest, ResetStateRequestsAFreshInstanceMadeWithoutArguments) {
    start(make("s"));
    auto seven = std::make_shared<Numbered>(7);
    PxG::switchState(seven);
    // switchState() only files a request. The step carries it out, so get_state() would still give
    // the old state without this line.
    runSteps(1);
    ASSERT_EQ(PxG::get_state(), seven);
    PxG::resetState();
    runSteps(1);
    const auto fresh = std::dynamic_pointer_cast<Numbered>(PxG::get_state());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, seven);
    EXPECT_EQ(fresh->n, 0);
    EXPECT_FALSE(seven->exists) << "the old one was destroyed";

    // There is no constructor without arguments here, so the state can be switched to but not made
    // again. The error comes from resetState() itself, not from a later step.
    struct NeedsArgument : pxe::PxState {
        explicit NeedsArgument(int) {}
    };
    PxG::switchState(std::make_shared<NeedsArgument>(1));
    runSteps(1);
    EXPECT_THROW(PxG::resetState(), std::logic_error);
    // Numbered can be made without arguments, yet the reset throws. The type of the pointer handed
    // to switchState() decides what can be made again, not the type of the object behind it.
    std::shared_ptr<pxe::PxState> asBase = std::make_shared<Numbered>(3);
    PxG::switchState(asBase);
    runSteps(1);
    EXPECT_THROW(PxG::resetState(), std::logic_error)
        << "requested through its base type, its own type is unknown";
}

TEST_F(GameTest, FullscreenReadsEitherFullScreenState) {
    start(make("s"));
    EXPECT_FALSE(PxG::get_fullscreen());
    EXPECT_TRUE(PxG::set_fullscreen(true));
    EXPECT_EQ(stage->displayState(), kit::StageDisplayState::FULL_SCREEN);
    EXPECT_TRUE(PxG::get_fullscreen());
    // Set on the stage directly, because set_fullscreen(true) picks the plain FULL_SCREEN state.
    // The getter reads the stage, so it also notices changes made without PxG.
    stage->setDisplayState(kit::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(PxG::get_fullscreen());
    EXPECT_FALSE(PxG::set_fullscreen(false));
    EXPECT_EQ(stage->displayState(), kit::StageDisplayState::NORMAL);
}

TEST_F(GameTest, ANewScaleModeMeasuresTheWindowAtOnce) {
    struct Measuring : pxe::system::scaleModes::BaseScaleMode {
        void onMeasure(std::int32_t w, std::int32_t h) override {
            journal.add(std::to_string(w) + "x" + std::to_string(h));
        }
    };
    start(make("s"));
    std::size_t from = mark();
    PxG::set_scaleMode(std::make_shared<Measuring>());
    // The mode is measured with the window size, 832 x 480, and not with the game area of 416 x
    // 240. Setting the mode is enough; no frame or resize has to come first.
    EXPECT_EQ(journal.since(from), "832x480");
    from = mark();
    PxG::resizeGame(300, 200);
    EXPECT_EQ(journal.since(from), "300x200");
}

TEST_F(GameTest, TheMouseSetterReplacesTheListedMouseInPlace) {
    // destroy() writes to the journal and does not call the base version, so each entry stands for
    // one replaced Marked mouse.
    struct Marked : pxe::input::mouse::PxMouse {
        Marked() : PxMouse(nullptr) {}
        void destroy() override { journal.add("destroyed"); }
    };
    start(quiet());
    const auto first = std::make_shared<Marked>();
    // The mouse replaced here is the engine's own and leaves no entry. The single "destroyed"
    // expected further down therefore belongs to the first Marked mouse.
    EXPECT_EQ(PxG::set_mouse(first), first);
    EXPECT_EQ(PxG::inputs->list[1], first);
    const auto second = std::make_shared<Marked>();
    PxG::set_mouse(second);
    EXPECT_EQ(PxG::inputs->list[1], second);
    EXPECT_EQ(journal.since(), "destroyed") << "the replaced mouse is destroyed";

    PxG::inputs->list.erase(PxG::inputs->list.begin() + 1);  // the current mouse is no longer listed
    const auto third = std::make_shared<Marked>();
    // The setter gives back the mouse in use after the call. Here that is still the second one, so
    // a caller can compare the result with its argument to see whether the change took place.
    EXPECT_EQ(PxG::set_mouse(third), second) << "nothing changes when the old mouse cannot be found";
    EXPECT_EQ(PxG::mouse, second);
}

TEST_F(GameTest, PostProcessesFormAChainInTheirLayer) {
    // None of the overrides passes its call along the chain, so an entry means that the engine
    // called this very effect.
    struct Effect : pxe::system::PostProcess {
        explicit Effect(std::string name_) : name(std::move(name_)) {}
        void update(double) override { journal.add(name + ".update"); }
        void capture() override { journal.add(name + ".capture"); }
        void rebuild() override { journal.add(name + ".rebuild"); }
        std::string name;
    };
    start(quiet());
    auto a = std::make_shared<Effect>("a"), b = std::make_shared<Effect>("b"),
         c = std::make_shared<Effect>("c");
    // Each new effect goes to the end: the former last one gets it as its target, and the last
    // one's own target stays null.
    for (const auto& e : {a, b, c}) EXPECT_EQ(PxG::addPostProcess(e), e);
    EXPECT_EQ(a->to, b);
    EXPECT_EQ(b->to, c);
    EXPECT_EQ(c->to, nullptr);
    EXPECT_EQ(game->postProcessLayer->numChildren(), 3);

    std::size_t from = mark();
    runSteps(1);
    stage->windowResized(800, 400);
    EXPECT_EQ(journal.since(from), "a.update a.capture a.rebuild b.rebuild c.rebuild")
        << "a step and a draw reach only the first effect; a resize rebuilds them all";

    // Taking out the middle effect joins its neighbours, a to c, and clears its own target. The
    // effect also leaves the display layer, which goes from three children to two.
    PxG::removePostProcess(b);
    EXPECT_EQ(a->to, c);
    EXPECT_EQ(b->to, nullptr);
    EXPECT_EQ(game->postProcessLayer->numChildren(), 2);
    EXPECT_FALSE(game->postProcessLayer->contains(b));
    PxG::removePostProcess(b);  // no longer in the chain: nothing
    EXPECT_EQ(game->postProcesses.size(), 2u);
}

}  // namespace

namespace {

// The engine save is bound to "pxe" before the sound front end is made, which restores volume and mute.
TEST_F(GameTest, InitBindsTheEngineSaveAndTheSoundRestoresFromIt) {
    const auto dir = std::filesystem::path(PIKON_BINARY_DIR) / "test-data" / "engine-save";
    // A save left by an earlier run would otherwise still be in the folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    kit::SharedObject::setStorageDirectory(dir);
    { std::ofstream(dir / "pxe.sol") << "oy6:volumed0.3y4:mutetg"; }
    // The stream above has a block of its own, so the file is closed and complete before start()
    // makes the engine read it.
    start(make("s"));
    ASSERT_NE(PxG::save, nullptr);
    EXPECT_EQ(PxG::save->name, "pxe");
    EXPECT_EQ(pxe::system::frontEnds::SoundFrontEnd::engineSave(), PxG::save);
    EXPECT_DOUBLE_EQ(PxG::sound->get_volume(), 0.3);
    EXPECT_TRUE(PxG::sound->muted);
    // The storage directory is static, so it would outlast this test and the next user of a save
    // would work in this folder.
    kit::SharedObject::setStorageDirectory({});
}

TEST(PxGOpenURL, AnAddressWithoutAWebSchemeGetsHttpInFront) {
    std::vector<std::string> opened;
    // The opener takes the place of the real one and writes into a local vector by reference. It
    // has to be removed before the vector goes out of scope.
    kit::Lib::setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return 0;
    });
    for (const char* url : {"pikon.example/credits", "https://pikon.example", "http://pikon.example",
                            "HTTPS://pikon.example", "ftp://pikon.example"})
        PxG::openURL(url);
    kit::Lib::setURLOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://pikon.example/credits", "https://pikon.example",
                                                "http://pikon.example", "http://HTTPS://pikon.example",
                                                "http://ftp://pikon.example"}));
}

}  // namespace

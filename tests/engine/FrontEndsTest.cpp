// The small front ends: input and plugin lists, replay pause, the silent log and debugger, the version text.
#include <gtest/gtest.h>

#include "engine/PxVersion.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "engine/system/frontEnds/LogFrontEnd.hpp"
#include "engine/system/frontEnds/VCRFrontEnd.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/util/PxTimerManager.hpp"
#include "kit/Lib.hpp"
#include "tests/support/engine/GameHarness.hpp"

using namespace harness;
using pxe::PxG;
using pxe::system::frontEnds::PluginFrontEnd;

namespace {

// Exercises the small front ends in two ways: as plain objects built inside a test, and inside a
// game that the harness starts and steps frame by frame. The empty types here give the plugin list
// distinct classes, one derived from another, so that lookups by class can be told from lookups by
// identity. PxG's statics, the journal and the version's sha outlive a single test, so tests that
// depend on them reset or clear them.
struct Timers : pxe::PxBasic {};
struct SpecialTimers : Timers {};
struct Tweens : pxe::PxBasic {};

// A front end emptied of the two managers it installs; the new run's reset drops them as global managers.
struct BarePlugins : ::testing::Test {
    // The plugins member is constructed before SetUp runs, so its managers are already installed
    // by now; the reset has to come first to let go of them as globals, and then the list is
    // emptied.
    void SetUp() override {
        PxG::resetStatics();
        plugins.list.clear();
    }
    void TearDown() override { PxG::resetStatics(); }
    PluginFrontEnd plugins;
};

TEST_F(BarePlugins, ListOperationsFollowClassesAndIdentity) {
    auto timers = std::make_shared<Timers>();
    auto special = std::make_shared<SpecialTimers>();
    auto tweens = std::make_shared<Tweens>();
    plugins.add(timers);
    const auto other = std::make_shared<Timers>();
    // A refused plugin is still handed back, so the return value does not tell whether it was
    // added; the list size does.
    EXPECT_EQ(plugins.add(other), other);
    EXPECT_EQ(plugins.list.size(), 1u) << "one plugin per class name";
    plugins.add(special);
    plugins.add(tweens);
    EXPECT_EQ(plugins.get<Timers>(), timers) << "the first instance, subclasses included";
    EXPECT_EQ(plugins.get<SpecialTimers>(), special);

    // Pushed straight into the list because add would refuse a second Timers. The list now holds
    // timers, special, tweens, timers, and remove has to leave the first three.
    plugins.list.push_back(timers);  // listed twice
    plugins.remove(timers);
    ASSERT_EQ(plugins.list.size(), 3u);
    EXPECT_EQ(plugins.list[0], timers) << "only the later occurrence goes";

    EXPECT_TRUE(plugins.removeType<Timers>());
    EXPECT_EQ(plugins.list, (std::vector<PluginFrontEnd::Plugin>{tweens})) << "subclasses go too";
    EXPECT_FALSE(plugins.removeType<Timers>());
    EXPECT_EQ(plugins.get<Timers>(), nullptr);
}

TEST(PluginFrontEnd, InstallsTheTimerManagerThenTheTweenManagerAsTheGlobalOnes) {
    PxG::resetStatics();
    // Nothing is added by hand here: both entries and both global pointers come from the
    // constructor.
    PluginFrontEnd plugins;
    ASSERT_EQ(plugins.list.size(), 2u);
    EXPECT_EQ(plugins.list[0], pxe::util::PxTimer::globalManager);
    EXPECT_EQ(plugins.list[1], pxe::tweens::PxTween::globalManager);
    ASSERT_NE(pxe::util::PxTimer::globalManager, nullptr);
    ASSERT_NE(pxe::tweens::PxTween::globalManager, nullptr);
    EXPECT_FALSE(plugins.list[0]->visible) << "the plugin draw pass skips both";
    EXPECT_FALSE(plugins.list[1]->visible);
    PxG::resetStatics();
    EXPECT_EQ(pxe::util::PxTimer::globalManager, nullptr) << "a new run starts without them";
    EXPECT_EQ(pxe::tweens::PxTween::globalManager, nullptr);
}

// The remover sits at index 0 and takes itself out during its own update, which moves the next
// plugin from index 1 to 0. The walk goes on at index 1, past the end, so that plugin is first
// updated by the second call. The local pointer keeps the remover alive while it leaves the list.
TEST_F(BarePlugins, APluginRemovedDuringTheWalkMakesTheNextOneWait) {
    struct Remover : pxe::PxBasic {
        PluginFrontEnd* owner = nullptr;
        void update(double) override {
            journal.add("remover");
            owner->remove(owner->list.front());
        }
    };
    struct Named : pxe::PxBasic {
        void update(double) override { journal.add("named"); }
    };
    // since() returns everything logged from here on, which is why the second check still starts
    // with "remover" although only "named" was added by then.
    journal.entries.clear();
    auto remover = std::make_shared<Remover>();
    remover->owner = &plugins;
    plugins.add(remover);
    plugins.add(std::make_shared<Named>());
    plugins.update(0.1);
    EXPECT_EQ(journal.since(), "remover");
    plugins.update(0.1);
    EXPECT_EQ(journal.since(), "remover named");
}

TEST_F(GameTest, InputsKeepTheirStatesOnASwitchWhenToldTo) {
    start(make("s"));
    stage->keyDown(pxe::input::keyboard::PxKey::SPACE, ' ');
    runSteps(2);
    // No key-up is ever sent, so the key stays pressed across this switch only because the reset
    // is off. After the next switch, with the reset on, the release seen can come only from that
    // reset.
    PxG::inputs->resetOnStateSwitch = false;
    PxG::switchState(std::make_shared<SpyState>("next"));
    runSteps(2);
    EXPECT_TRUE(PxG::keys->pressed->get_SPACE());
    PxG::inputs->resetOnStateSwitch = true;
    PxG::switchState(std::make_shared<SpyState>("last"));
    runSteps(1);
    EXPECT_TRUE(PxG::keys->justReleased->get_SPACE());

    // The first mouse was never in the list, so there is nothing to replace: the result is null
    // and the new mouse is not added either.
    EXPECT_EQ(PxG::inputs->replace(std::make_shared<SpyMouse>(), std::make_shared<SpyMouse>()), nullptr);
    EXPECT_EQ(PxG::inputs->list.size(), 3u);
}

TEST_F(GameTest, PausingTheReplayShowsTheCursorOnceAndResumeUndoesIt) {
    start(make("s"));
    auto& vcr = *PxG::vcr;
    // Hidden first, so that a visible cursor later can only be the work of pause; the same trick
    // is repeated before each further pause.
    kit::Mouse::hide();
    vcr.resume();  // not paused: nothing
    EXPECT_FALSE(stage->cursorVisible());
    vcr.pause();
    EXPECT_TRUE(stage->cursorVisible());
    kit::Mouse::hide();
    vcr.pause();  // already paused: the cursor is not shown again
    EXPECT_FALSE(stage->cursorVisible());
    vcr.resume();
    EXPECT_FALSE(vcr.paused);

    PxG::mouse->set_useSystemCursor(true);
    kit::Mouse::hide();
    vcr.pause();
    EXPECT_FALSE(stage->cursorVisible()) << "a mouse on the system cursor manages it itself";
}

TEST_F(GameTest, APausedReplayHoldsFramesExceptForAStepOrASwitch) {
    start(make("s"));
    int steps = 0, draws = 0;
    PxG::signals->preUpdate.add([&] { ++steps; });
    PxG::signals->preDraw.add([&] { ++draws; });
    // Set directly instead of through pause(), which leaves the cursor out of this test.
    PxG::vcr->paused = true;
    stage->advance(500);
    EXPECT_EQ(steps + draws, 0);
    // The request is good for one frame: a single step and a single draw run, then the flag clears
    // itself while the replay stays paused.
    PxG::vcr->stepRequested = true;
    stage->setFrameRate(20);
    stage->nextFrame();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(draws, 1);
    EXPECT_FALSE(PxG::vcr->stepRequested);
    // The replay is still paused and no step is requested, so the pending switch alone lets this
    // frame through.
    PxG::switchState(std::make_shared<SpyState>("next"));
    stage->nextFrame();
    EXPECT_EQ(PxG::get_state()->length(), 0);
    EXPECT_EQ(std::dynamic_pointer_cast<SpyState>(PxG::get_state())->name, "next");
}

TEST(LogFrontEnd, LoggingPrintsNothing) {
    pxe::system::frontEnds::LogFrontEnd log;
    // Capturing begins after the log is built, so only the calls below are measured; reading the
    // captured text also ends the capture.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    log.add(std::string("a"));
    log.warn(1);
    log.error(std::string("boom"));
    log.notice(2.5);
    log.advanced(std::string("x"), 3, true);
    log.set_redirectTraces(true);
    log.processTraceData(std::string("trace"), {1, 2});
    log.clear();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.redirectTraces);
}

TEST(DebuggerFrontEnd, KeepsItsSettingsWithoutTellingAnyone) {
    pxe::system::frontEnds::DebuggerFrontEnd debugger;
    EXPECT_EQ(debugger.toggleKeys, (std::vector<std::int32_t>{113, 192, 220}));
    int told = 0;
    // Both listeners share one counter, so a single zero at the end shows that neither setter
    // dispatched its signal, though both stored their value.
    debugger.drawDebugChanged.add([&] { ++told; });
    debugger.visibilityChanged.add([&] { ++told; });
    EXPECT_TRUE(debugger.set_drawDebug(true));
    EXPECT_TRUE(debugger.set_visible(true));
    EXPECT_TRUE(debugger.drawDebug);
    EXPECT_TRUE(debugger.visible);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(debugger.addButton(0, nullptr), nullptr);
}

TEST(PxVersion, NamesTheEngineAndItsNumbers) {
    EXPECT_EQ(pxe::PxVersion(4, 3, 0).toString(), "Corvane 4.3.0");
    EXPECT_EQ(pxe::PxG::VERSION.toString(), "Corvane 4.3.0");
    // The sha is static and has to be empty for the two checks above. Once set, its first seven
    // characters follow an "@", and clearing it afterwards keeps the suffix out of other tests.
    pxe::PxVersion::sha = "0123456789abcdef";
    EXPECT_EQ(pxe::PxVersion(1, 22, 333).toString(), "Corvane 1.22.333@0123456");
    pxe::PxVersion::sha.clear();
}

}  // namespace

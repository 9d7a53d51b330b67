// Bubbles and their spawner: the appear-then-rise cycle, bursting and the successor, switching the spawner,
// and the pool of six.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MechanismFixture.hpp"
#include "engine/system/PxSound.hpp"
#include "game/entities/Bubble.hpp"
#include "game/entities/BubbleSpawner.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/helpers/SoundBank.hpp"

namespace {

using entities::Bubble;
using entities::BubbleSpawner;
using entities::FlickSwitch;

// Drives a spawner and its pool by fixed steps of a sixtieth of a second and reads the living
// count and the bubbles' own state. A bubble appears, rises, and on its end lets an emitting
// spawner release the next one. A spawner without an id emits from the start, while one with an id
// waits for its switch. The helper must put the spawner and its bubbles in the state before steps
// are run, or the steps would not reach them.
struct BubbleSpawnerTest : gametest::MechanismTest {
    // The spawner and its pool in the level, as the level builder places them.
    std::shared_ptr<BubbleSpawner> spawner(double x, double y, const std::string& id) {
        auto made = std::make_shared<BubbleSpawner>(x, y, id);
        state()->add(made);
        for (const auto& bubble : made->_bubbles->members()) state()->add(bubble);
        return made;
    }
    static std::int32_t out(const BubbleSpawner& s) { return s._bubbles->countLiving(); }
    // "appear": three frames at 6 per second, finished within 32 steps.
    void appear() { runSteps(32); }
};

TEST_F(BubbleSpawnerTest, ASpawnerWithoutAnIdReleasesABubbleThatAppearsThenRises) {
    auto source = spawner(64, 128, "");
    EXPECT_EQ(source->_bubbles->length(), 6);
    EXPECT_EQ(source->_bubbleHeight, 12);
    EXPECT_TRUE(source->_isEmitting);
    ASSERT_EQ(out(*source), 1) << "released at once";
    const auto bubble = source->_bubbles->getFirstAlive();
    EXPECT_EQ(bubble->x, 66);
    // The 128 is the spawner's top, less the bubble's height of 12 and a 2 px gap: 114.
    EXPECT_EQ(bubble->y, 128 - 12 - 2) << "its picture fills the tile above the spawner";
    EXPECT_EQ(anim(*bubble), "appear");
    EXPECT_TRUE(bubble->_appearing);

    // 29 steps are about 0.48 s, just short of the 0.5 s that "appear" takes, so this is close to
    // the last moment of standing still.
    runSteps(29);
    EXPECT_EQ(bubble->y, 114) << "still while appearing";
    EXPECT_EQ(bubble->velocity->y, 0);
    appear();
    EXPECT_FALSE(bubble->_appearing);
    EXPECT_EQ(anim(*bubble), "default");
    EXPECT_EQ(bubble->velocity->y, -30);
    EXPECT_TRUE(bubble->canCollide);
    // Taken after the rise has begun, so the 60 steps measured below are all at full speed.
    const double y0 = bubble->y;
    runSteps(60);
    EXPECT_NEAR(bubble->y, y0 - 30, 1e-6) << "30 px/s";
    EXPECT_EQ(out(*source), 1) << "one on its way at a time";
}

TEST_F(BubbleSpawnerTest, ABurstBubbleKeepsRisingAndItsSuccessorAppearsWhenItEnds) {
    auto source = spawner(64, 128, "");
    const auto first = source->_bubbles->getFirstAlive();
    appear();
    first->hitWith(thrown(40, first->y + 2));
    EXPECT_TRUE(first->_bursting);
    EXPECT_FALSE(first->canCollide);
    EXPECT_EQ(anim(*first), "burst");
    EXPECT_TRUE(Reg::soundBank->sndBubble->get_playing());
    const double y0 = first->y;
    // Three steps are 0.05 s, half of the 0.1 s burst, so the bubble still exists while its rise
    // is checked.
    runSteps(3);
    EXPECT_LT(first->y, y0) << "rising while the burst plays";

    // "burst" is three frames at 30 per second.
    runSteps(6);
    EXPECT_FALSE(first->exists);
    ASSERT_EQ(out(*source), 1);
    const auto next = source->_bubbles->getFirstAlive();
    EXPECT_NE(next, first) << "the next dead bubble of the pool, not the one being killed";
    EXPECT_EQ(next->y, 114);
    EXPECT_EQ(anim(*next), "appear");
}

TEST_F(BubbleSpawnerTest, ASpawnerWithAnIdWaitsForItsSwitchAndEachFlickToggles) {
    auto source = spawner(64, 128, "a");
    auto lever = std::make_shared<FlickSwitch>(16, 128, "a", 1);
    source->assignSwitch(lever);
    EXPECT_FALSE(source->_isEmitting);
    runSteps(40);
    EXPECT_EQ(out(*source), 0);

    const auto flick = [&] {
        auto pikon = thrown(0, 132);
        lever->hitWith(pikon);
        pikon->kill();
    };
    flick();
    EXPECT_TRUE(source->_isEmitting);
    EXPECT_EQ(out(*source), 1);
    appear();

    flick();  // off: released bubbles float on, no successor
    EXPECT_FALSE(source->_isEmitting);
    const auto released = source->_bubbles->getFirstAlive();
    // Burst directly, without a weapon, while the spawner is off; the 10 steps outlast the burst's
    // 6.
    released->burst();
    runSteps(10);
    EXPECT_FALSE(released->exists);
    EXPECT_EQ(out(*source), 0);

    // Each switch-on adds one; with all six out nothing more is released.
    for (int on = 1; on <= 7; ++on) {
        // The first pass starts switched off, so one flick is enough. Later passes start switched
        // on: the first flick turns the spawner off and the second turns it on again. No steps run
        // in between, so no bubble ends and the count can only grow, up to six on passes 6 and 7.
        flick();
        if (!source->_isEmitting) flick();
        EXPECT_EQ(out(*source), on < 6 ? on : 6) << "switched on " << on << " times";
    }
}

}  // namespace

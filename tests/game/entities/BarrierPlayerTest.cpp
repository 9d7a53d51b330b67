// The player barrier: its strip and placement by shape, the weapon passing with a spark, and flicks that open
// (hide) and close (show) it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MechanismFixture.hpp"
#include "engine/system/PxSound.hpp"
#include "game/entities/BarrierPlayer.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/helpers/SoundBank.hpp"

namespace {

using entities::BarrierPlayer;
using entities::FlickSwitch;

struct BarrierPlayerTest : gametest::MechanismTest {};

// The strip is 6 px thick and sits in the middle of a 16 px tile, 5 + 6 + 5, so only the
// coordinate across it shifts: from (32, 64) a 48 x 16 barrier lands at y 69, a 16 x 48 one at x
// 37. Its long side keeps the full size given.
TEST_F(BarrierPlayerTest, TheShapeChoosesTheStripAndItsPlaceAcrossTheTile) {
    const struct {
        std::int32_t w, h, type;
        double x, y, width, height;
    } rows[] = {
        {48, 16, 0, 32, 69, 48, 6},  // wider than high: horizontal, 5 px down
        {16, 48, 1, 37, 64, 6, 48},  // higher than wide: vertical, 5 px right
        {16, 16, 1, 37, 64, 6, 16},  // square counts as vertical
    };
    for (const auto& row : rows) {
        auto barrier = std::make_shared<BarrierPlayer>(32, 64, "", row.w, row.h);
        EXPECT_EQ(barrier->_type, row.type) << row.w << " x " << row.h;
        EXPECT_EQ(barrier->x, row.x);
        EXPECT_EQ(barrier->y, row.y);
        EXPECT_EQ(barrier->width, row.width);
        EXPECT_EQ(barrier->height, row.height);
        EXPECT_EQ(barrier->animation->get_frames(), 5) << "five strip frames";
        EXPECT_EQ(anim(*barrier), "default");
        EXPECT_TRUE(barrier->animation->get_curAnim()->looped);
        EXPECT_TRUE(barrier->killedOnImpact);
        EXPECT_FALSE(barrier->sticky || barrier->canBeSkewered || barrier->explosive);
        EXPECT_TRUE(barrier->canCollide) << "closed: deadly to the player";
    }
}

TEST_F(BarrierPlayerTest, TheWeaponPassesWithAPinkSparkAndThePhaseSound) {
    auto barrier = std::make_shared<BarrierPlayer>(64, 64, "", 16, 48);
    // Height 83 lies within the barrier's span of 64 to 112 but differs from its own y, so a spark
    // placed at the barrier's corner would fail below.
    auto pikon = thrown(40, 83);
    barrier->hitWith(pikon);
    EXPECT_TRUE(Reg::soundBank->sndPhase->get_playing());
    EXPECT_EQ(barrier->_emitter->x, barrier->x);
    EXPECT_EQ(barrier->_emitter->y, 83) << "at the weapon's height";
    EXPECT_EQ(burst(*barrier->_emitter, 0xFFFF004D), 3);
    EXPECT_EQ(pikon->velocity->x, entities::Pikon::LAUNCH_FORCE) << "it flies on";
    EXPECT_FALSE(pikon->stuck);
    // A weapon passing through doesn't open the barrier; it stays closed to the player.
    EXPECT_TRUE(barrier->canCollide);
}

TEST_F(BarrierPlayerTest, AFlickOpensItAndTheNextShowsItDeadlyAgain) {
    auto barrier = std::make_shared<BarrierPlayer>(64, 64, "a", 16, 48);
    auto lever = std::make_shared<FlickSwitch>(16, 64, "a", 1);
    // From here the test hits only the lever, so each change in the barrier has to arrive through
    // this link.
    barrier->assignSwitch(lever);

    // Reset first, so that the 0.01 read below comes from this opening.
    resetShake();
    lever->hitWith(thrown(0, 68));
    EXPECT_TRUE(barrier->isOpen);
    // Collision ends at the flick itself, while the picture stays until the animation is over.
    EXPECT_FALSE(barrier->canCollide);
    EXPECT_EQ(anim(*barrier), "open");
    EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, 0.01);
    EXPECT_TRUE(barrier->visible) << "until \"open\" has played";
    finish(*barrier);
    EXPECT_FALSE(barrier->visible);

    auto second = thrown(0, 68);
    lever->hitWith(second);
    // Closing runs the other way round: the barrier is visible and deadly before "close" has
    // played, so it never blocks unseen.
    EXPECT_FALSE(barrier->isOpen);
    EXPECT_TRUE(barrier->visible) << "at once";
    EXPECT_TRUE(barrier->canCollide);
    EXPECT_EQ(anim(*barrier), "close");
    finish(*barrier);
    // The looping "default" is expected only after one more update past the end of "close".
    barrier->update(gametest::STEP);
    EXPECT_EQ(anim(*barrier), "default");
    EXPECT_TRUE(barrier->visible);
}

}  // namespace

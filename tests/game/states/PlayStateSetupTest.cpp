// The play state's set-up: a level read from a map becomes layers, groups, a player with its weapon, the
// overlays and the world's music; a restart starts play at once.
#include <gtest/gtest.h>

#include "tests/game/states/PlayFixture.hpp"

namespace {

using playtest::PlayTest;

TEST_F(PlayTest, SmokeWalksToTheGoal) {
    auto state = play("walk");
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->player, nullptr);
    waitForControl();
    keyDown(pxe::input::keyboard::PxKey::RIGHT);
    for (int i = 0; i < 300 && !state->player->inGoal; ++i) runSteps(1);
    EXPECT_TRUE(state->player->inGoal);
}

}  // namespace

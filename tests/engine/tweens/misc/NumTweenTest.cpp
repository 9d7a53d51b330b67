// NumTween: the values handed to its function, and the factory's defaults.
#include <gtest/gtest.h>

#include <vector>

#include "../../PluginFixture.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/NumTween.hpp"

namespace {

using plugintest::STEP;
using pxe::tweens::PxTween;

using NumTweenTest = plugintest::PluginTest;

// Records what a number tween hands to its function over a whole run, and then checks a tween made
// while there is no global manager.
TEST_F(NumTweenTest, FromOneToZeroOverTwoSecondsEndsAtExactlyZero) {
    std::vector<double> values;
    const auto tween = PxTween::num(1, 0, 2, {}, [&](double value) { values.push_back(value); });
    EXPECT_EQ(tween->value, 1);
    // 120 steps of 1/60 s sum to a hair under 2 s: the 121st completes.
    step(121);
    ASSERT_EQ(values.size(), 121u);
    double elapsed = 0;
    // The last entry is left out because it is the exact end value, not a point on the line.
    // Adding STEP repeatedly follows the tween's own summing.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        elapsed += STEP;
        EXPECT_DOUBLE_EQ(values[i], 1 - elapsed / 2) << i;
    }
    EXPECT_EQ(values.back(), 0);
    EXPECT_TRUE(tweens->_tweens.empty()) << "a one-shot of the global manager by default";
}

TEST_F(NumTweenTest, WithoutAGlobalManagerItIsSetUpButNeverAdvances) {
    // Cleared before the tween is made, so nothing takes it in and no step reaches it. Cancelling
    // still has to work without a manager.
    PxTween::globalManager = nullptr;
    int calls = 0;
    const auto tween = PxTween::num(0, 1, 1, {}, [&](double) { ++calls; });
    EXPECT_TRUE(tween->active);
    EXPECT_TRUE(tween->manager.expired());
    step(90);
    EXPECT_EQ(calls, 0);
    tween->cancel();
    EXPECT_TRUE(tween->finished);
}

}  // namespace

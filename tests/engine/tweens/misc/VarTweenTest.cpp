// VarTween and the named properties it moves: start values, exact ends, delays, the three failures, the
// setters it writes through and a destroyed tween that reaches nothing.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../PluginFixture.hpp"
#include "engine/PxSprite.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/PxNamedProperties.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "kit/Sprite.hpp"

namespace {

using plugintest::STEP;
using pxe::PxSprite;
using pxe::tweens::PxTween;
using pxe::tweens::misc::PxNamedProperties;
using pxe::tweens::misc::PxPropertyValue;

using VarTweenTest = plugintest::PluginTest;

// The message of what run throws, or "" when it throws nothing.
std::string failure(auto&& run) {
    // Only std::runtime_error becomes text; an exception of another type passes through and fails
    // the calling test.
    try {
        run();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST_F(VarTweenTest, AlphaFadesFromItsCurrentValueAndEndsAtExactlyTheTarget) {
    const auto sprite = std::make_shared<PxSprite>();
    sprite->set_alpha(0.9);
    const auto tween = PxTween::tween(sprite, {{"alpha", 0}}, 1);
    EXPECT_EQ(tween->type, PxTween::ONESHOT);
    EXPECT_EQ(sprite->alpha, 0.9) << "nothing moves before the first update";
    step();
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.9 - 0.9 * STEP);
    // After 1 + 58 = 59 steps the tween stands at 0.9 / 60 = 0.015 whatever is written here. A
    // tween that read its start again would head down from 0.2.
    sprite->set_alpha(0.2);
    step(58);
    EXPECT_NEAR(sprite->alpha, 0.9 * STEP, 1e-12) << "the start value was read once";
    step();
    EXPECT_EQ(sprite->alpha, 0);
    EXPECT_TRUE(tweens->_tweens.empty());
    EXPECT_EQ(tween->_object.object(), nullptr) << "removed and destroyed";
}

TEST_F(VarTweenTest, SeveralFieldsMoveThroughTheirSetters) {
    struct Clamped : PxSprite {
        double set_x(double value) override { return PxSprite::set_x(std::min(value, 5.0)); }
    };
    const auto sprite = std::make_shared<Clamped>();
    // Halfway, x would be 10 but the override cuts it to 5, scale.x goes from 1 to 1.5, velocity.y
    // from 0 to -2, and alpha would be 2 before its setter bounds it. A dotted name reaches a
    // field of a nested object.
    PxTween::tween(sprite, {{"x", 20}, {"scale.x", 2}, {"velocity.y", -4}, {"alpha", 3}}, 0.5);
    step(1, 0.25);
    EXPECT_EQ(sprite->x, 5) << "a subclass's setter";
    EXPECT_EQ(sprite->scale->x, 1.5);
    EXPECT_EQ(sprite->velocity->y, -2);
    EXPECT_EQ(sprite->alpha, 1) << "the sprite's setter bounds alpha";
    step(1, 0.25);
    EXPECT_EQ(sprite->scale->x, 2);
    EXPECT_EQ(sprite->velocity->y, -4);
}

TEST_F(VarTweenTest, AStartDelayLeavesTheObjectAloneUntilTheStepAfterItRunsOut) {
    const auto sprite = std::make_shared<PxSprite>();
    // Two steps of 0.25 s use up the delay exactly, so the third is 0.25 s into a 1 s run and
    // gives 25.
    PxTween::tween(sprite, {{"y", 100}}, 1, {.startDelay = 0.5});
    step(1, 0.25);
    step(1, 0.25);
    EXPECT_EQ(sprite->y, 0) << "the step in which the delay runs out";
    step(1, 0.25);
    EXPECT_EQ(sprite->y, 25);

    const auto late = std::make_shared<PxSprite>();
    // Delay plus duration is 0.75 s, just what the two steps below add up to. The second one both
    // ends the delay and completes the run, which still counts as an execution though y stays 0.
    const auto skipped = PxTween::tween(late, {{"y", 100}}, 0.25, {.startDelay = 0.5});
    step(1, 0.25);
    step(1, 0.5);
    EXPECT_EQ(late->y, 0) << "completed in the step its delay ran out: never moved";
    EXPECT_EQ(skipped->executions, 1);
}

TEST_F(VarTweenTest, ARepeatingTweenAlwaysMovesBetweenTheSameTwoValues) {
    const auto sprite = std::make_shared<PxSprite>(10, 0);
    PxTween::tween(sprite, {{"x", 20}}, 0.5, {.type = PxTween::PINGPONG});
    step(2, 0.25);
    // The tween has reached 20 and turned round. Halfway back it must be at 15, between the stored
    // 20 and 10, so this outside write has no lasting effect.
    sprite->set_x(-100);
    step(1, 0.25);
    EXPECT_EQ(sprite->x, 15);
    step(1, 0.25);
    EXPECT_EQ(sprite->x, 10);
}

TEST_F(VarTweenTest, BadTargetsFailAtTheFirstUpdatePastTheDelay) {
    const auto sprite = std::make_shared<PxSprite>();
    const struct {
        const char* name;
        pxe::tweens::misc::PxTweenValues values;
        pxe::tweens::misc::PxTweenTarget object;
        std::string message;
    } rows[] = {
        {"a missing field", {{"x", 1}, {"foo", 1}}, sprite, "The Object does not have the property \"foo\""},
        {"no object", {{"x", 1}}, nullptr, "The Object does not have the property \"x\""},
        {"a flag", {{"visible", 0}}, sprite, "The property \"visible\" is not numeric."},
        {"no record", nullptr, sprite,
         "Unsupported properties container - use an object containing key/value pairs."},
    };
    for (const auto& row : rows) {
        // This call stands outside failure(), so creating a tween with a bad target must not
        // throw; the error has to come from an update.
        PxTween::tween(row.object, row.values, 1, {.startDelay = 0.1});
        // The delay of 0.1 s is about six steps of 1/60 s. The seventh still belongs to it, and
        // the eighth is the first to read the target.
        EXPECT_EQ(failure([&] { step(6); }), "") << "not during the delay: " << row.name;
        EXPECT_EQ(failure([&] { step(); }), "") << "nor in the step it runs out: " << row.name;
        EXPECT_EQ(failure([&] { step(); }), row.message) << row.name;
        // Without this, a tween from one row could still be updated during the next row's steps.
        tweens->clear();
    }
}

TEST_F(VarTweenTest, ADestroyedTweenStaysListedButMovesNothing) {
    const auto sprite = std::make_shared<PxSprite>();
    const auto tween = PxTween::tween(sprite, {{"x", 60}}, 1);
    step(30);
    tween->destroy();
    const double x = sprite->x;
    step(10);
    EXPECT_EQ(sprite->x, x);
    EXPECT_EQ(tweens->_tweens.size(), 1u);
    EXPECT_EQ(sprite.use_count(), 1) << "the tween let go of the sprite";
}

TEST_F(VarTweenTest, KitDisplayObjectsAndDefinedClassesHaveNamedFieldsToo) {
    const auto shape = std::make_shared<kit::Sprite>();
    PxTween::tween(shape, {{"alpha", 0}, {"x", 8}}, 1);
    step(1, 0.5);
    EXPECT_EQ(shape->alpha(), 0.5);
    EXPECT_EQ(shape->x(), 4);

    struct Balloon : PxSprite {
        double bob = 0;
    };
    // define ties the name to Balloon through a getter and a setter, so a tween can move a plain
    // field that has no setter of its own.
    PxNamedProperties::define<Balloon>(
        "bob", [](const Balloon& b) { return b.bob; }, [](Balloon& b, double v) { b.bob = v; });
    const auto balloon = std::make_shared<Balloon>();
    PxTween::tween(balloon, {{"bob", 3}, {"y", 3}}, 1);
    step(1, 0.5);
    EXPECT_EQ(balloon->bob, 1.5);
    EXPECT_EQ(balloon->y, 1.5) << "and still the fields of its base classes";
    EXPECT_EQ(PxNamedProperties::get(*std::make_shared<PxSprite>(), "bob").kind,
              PxPropertyValue::Kind::MISSING)
        << "only for instances of the class";
}

}  // namespace

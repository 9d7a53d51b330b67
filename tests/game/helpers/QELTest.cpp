// The utilities of QEL: numbers, time texts, random picks, lists and groups, camera shakes, separation and
// relative positions.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../GameFixture.hpp"
#include "engine/PxObject.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "game/enums/Layers.hpp"
#include "game/helpers/QEL.hpp"

namespace {

using helpers::QEL;
using pxe::PxObject;

// Cases that use the engine's generator or camera, or that build sprites, run on this fixture. The
// plain TEST cases below do without the level set-up.
struct QELTest : gametest::LevelTest {};

TEST(QELNumbers, ApproachClampSignAndRounding) {
    // The step is a distance without a sign, and the target is never passed. From 3 a step of 5
    // reaches 8, and from 10 down it reaches 5; from 8 and from 4 it would overshoot to 13 and -1,
    // so both stop at the target.
    const struct {
        double value, target, step, expected;
    } approaches[] = {{3, 10, 5, 8}, {8, 10, 5, 10}, {10, 3, 5, 5}, {4, 3, 5, 3}};
    for (const auto& row : approaches)
        EXPECT_EQ(QEL::approach(row.value, row.target, row.step), row.expected)
            << row.value << "→" << row.target;

    // With the bounds crossed, lower 10 and upper 0, the lower one wins: 5 gives 10, not 0.
    EXPECT_EQ(QEL::clamp(5, 10, 0), 10);
    EXPECT_EQ(QEL::clamp(-3, 0, 10), 0);
    EXPECT_EQ(QEL::clamp(12, 0, 10), 10);
    EXPECT_EQ(QEL::sign(-0.5), -1);
    EXPECT_EQ(QEL::sign(0), 0);
    EXPECT_EQ(QEL::sign(2), 1);

    // Halves go up towards positive infinity, not away from zero: 5 / 10 = 0.5 gives 10, but -5 /
    // 10 = -0.5 gives 0. Only past the half does a negative value go down, as -6 does to -10.
    const struct {
        int value, step, expected;
    } roundings[] = {{5, 10, 10}, {-5, 10, 0}, {14, 10, 10}, {-6, 10, -10}, {24, 8, 24}, {12, 8, 16}};
    for (const auto& row : roundings)
        EXPECT_EQ(QEL::roundTo(row.value, row.step), row.expected) << row.value << " to " << row.step;
    EXPECT_DOUBLE_EQ(QEL::roundFloatTo(0.25, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(QEL::roundFloatTo(-0.25, 0.5), 0);
}

TEST(QELNumbers, NormalizeScalesInPlaceAndLeavesTheOrigin) {
    auto point = std::make_shared<pxe::math::PxPoint>(3, 4);
    // Comparing the shared pointers shows that the caller's own point comes back. Its length is 5,
    // hence 0.6 and 0.8.
    EXPECT_EQ(QEL::normalize(point), point);
    EXPECT_DOUBLE_EQ(point->x, 0.6);
    EXPECT_DOUBLE_EQ(point->y, 0.8);
    // A length of 0 gives no direction, and 0 / 0 would leave NaN in both coordinates.
    auto origin = std::make_shared<pxe::math::PxPoint>(0, 0);
    QEL::normalize(origin);
    EXPECT_EQ(origin->x, 0);
    EXPECT_EQ(origin->y, 0);
}

TEST(QELTimes, TimeTextsReadMinutesAndSecondsOrHoursFirst) {
    // A lone part counts as minutes ("3" is 180 s). Three parts are still minutes and seconds with
    // the last ignored, so "1:02:03" is 62; only a fourth part makes the first one hours: 3600 +
    // 120 + 3 = 3723. Fractions of a second are cut, unreadable parts count as 0, and a number too
    // large for an int stops at 2147483647, multiplied here as a double so that it cannot
    // overflow.
    const struct {
        const char* text;
        double seconds;
    } rows[] = {{"2:07", 127},        {"1:02:03", 62},
                {"1:02:03:00", 3723}, {"", 0},
                {"1:05.42", 65},      {"0:59.99", 59},
                {"abc:7", 7},         {"3", 180},
                {"1:x5", 60},         {"99999999999:0", 2147483647.0 * 60}};
    for (const auto& row : rows) EXPECT_EQ(QEL::timestringToFloat(row.text), row.seconds) << row.text;
}

TEST_F(QELTest, RandomPicksComeFromTheEngineGenerator) {
    EXPECT_FALSE(QEL::getRandomFromArray(std::vector<int>{}).has_value());
    const std::vector<int> values{10, 20, 30};
    pxe::PxG::random->set_initialSeed(42);
    std::vector<int> picks;
    for (int i = 0; i < 40; ++i) picks.push_back(*QEL::getRandomFromArray(values));
    // Seeding again replays the same sequence, so each pick must take exactly one draw, used as
    // the index 0 to 2. An extra draw inside the helper would shift all later picks.
    pxe::PxG::random->set_initialSeed(42);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(values[pxe::PxG::random->int_(0, 2)], picks[i]) << "draw " << i;
    std::set<enums::Layers> layers;
    // The generator runs on from the fixed seed, so these 50 draws repeat on every run and the
    // count of 4 does not hang on luck.
    for (int i = 0; i < 50; ++i) layers.insert(*QEL::getRandomEnum<enums::Layers>());
    EXPECT_EQ(layers.size(), 4u) << "every member can come up";
    for (int i = 0; i < 50; ++i) {
        const int value = QEL::getRandomRoundedTo(0, 100, 25);
        EXPECT_EQ(value % 25, 0);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 100);
    }
}

TEST(QELLists, ClearKeepsTheListObject) {
    std::vector<int> list{1, 2, 3};
    const auto* before = &list;
    QEL::clear(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(&list, before);
    QEL::clear(list);
    EXPECT_TRUE(list.empty());
}

TEST(QELLists, ClearGroupDestroysMembersAndCutGroupMovesThem) {
    using Group = pxe::group::PxTypedGroup<pxe::PxBasic>;
    // A group can itself be a member of a group, so the nested one must lose its exists flag just
    // as the plain member does.
    auto group = std::make_shared<Group>();
    auto member = std::make_shared<pxe::PxBasic>();
    auto inner = std::make_shared<Group>();
    group->add(member);
    group->add(inner);
    QEL::clearGroup(group);
    EXPECT_EQ(group->length(), 0);
    EXPECT_FALSE(member->exists);
    EXPECT_FALSE(inner->exists);

    // Unlike clearGroup, the members must survive the move, exists still true, and keep their
    // order.
    auto source = std::make_shared<Group>();
    auto target = std::make_shared<Group>();
    auto a = std::make_shared<pxe::PxBasic>();
    auto b = std::make_shared<pxe::PxBasic>();
    source->add(a);
    source->add(b);
    QEL::cutGroup(source, target);
    EXPECT_EQ(source->length(), 0);
    ASSERT_EQ(target->length(), 2);
    EXPECT_EQ(target->members()[0], a);
    EXPECT_EQ(target->members()[1], b);
    EXPECT_TRUE(a->exists);
}

TEST_F(QELTest, ShakeStrengthByLevel) {
    // No level, and the levels 0, 1 and 4, share the mildest shake; level 3 is also the only one
    // that lasts longer.
    const struct {
        std::optional<int> level;
        double intensity, duration;
    } rows[] = {{std::nullopt, 0.01, 0.1},
                {0, 0.01, 0.1},
                {1, 0.01, 0.1},
                {2, 0.03, 0.1},
                {3, 0.06, 0.2},
                {4, 0.01, 0.1}};
    // Level 4 comes straight after level 3, so its 0.01 also shows that a new shake replaces a
    // stronger one. In the failure text, -1 stands for no level.
    for (const auto& row : rows) {
        QEL::shakeCamera(row.level);
        EXPECT_EQ(pxe::PxG::camera->_fxShakeIntensity, row.intensity) << row.level.value_or(-1);
        EXPECT_EQ(pxe::PxG::camera->_fxShakeDuration, row.duration) << row.level.value_or(-1);
    }
}

// Puts last on the position, so that the box counts as unmoved until a test changes one of the
// two.
std::shared_ptr<PxObject> box(double x, double y, double width, double height) {
    auto object = std::make_shared<PxObject>(x, y, width, height);
    object->last->set(x, y);
    return object;
}

TEST_F(QELTest, TryColNeedsTwoLevelObjectsThatCollide) {
    auto a = std::make_shared<entities::virtuals::QelSprite>();
    auto b = std::make_shared<entities::virtuals::QelSprite>();
    EXPECT_TRUE(QEL::tryCol(a, b));
    b->canCollide = false;
    EXPECT_FALSE(QEL::tryCol(a, b));
    EXPECT_FALSE(QEL::tryCol(a, box(0, 0, 1, 1))) << "a plain object takes no part";
}

TEST_F(QELTest, SeparationsMoveOnlyTheOneAskedForAndRestoreImmovable) {
    for (bool wasImmovable : {false, true}) {
        // a moved right into b by 4 px.
        auto a = box(0, 0, 16, 16);
        auto b = box(20, 0, 16, 16);
        // a's right edge goes from -4 + 16 = 12 to 8 + 16 = 24, past b's left edge at 20. The
        // overlap is 4, so a ends at 8 - 4 = 4.
        a->last->set(-4, 0);
        a->x = 8;
        b->immovable = wasImmovable;
        EXPECT_TRUE(QEL::separateFirst(a, b));
        EXPECT_EQ(a->x, 4);
        EXPECT_EQ(b->x, 20);
        EXPECT_EQ(b->immovable, wasImmovable);
    }
    // b moved down into a by 4 px and is pushed back up even though it is immovable.
    auto a = box(0, 20, 16, 16);
    auto b = box(0, 0, 16, 16);
    a->immovable = true;
    b->immovable = true;
    b->last->set(0, 0);
    // b's bottom edge is now at 24 and a's top at 20, so b goes back by 4. Its immovable flag must
    // still be set afterwards.
    b->y = 8;
    EXPECT_TRUE(QEL::forceSeparateSecond(a, b));
    EXPECT_EQ(b->y, 4);
    EXPECT_EQ(a->y, 20);
    EXPECT_TRUE(b->immovable);

    // The same overlap of 4 px for the vertical-only call, with the first object as the mover; d
    // starts movable and must end so.
    auto c = box(0, 0, 16, 16);
    auto d = box(0, 20, 16, 16);
    c->last->set(0, 0);
    c->y = 8;
    EXPECT_TRUE(QEL::separateFirstY(c, d));
    EXPECT_EQ(c->y, 4);
    EXPECT_FALSE(d->immovable);
}

TEST(QELPositions, WithinXAboveOnAndOver) {
    // b spans 100 to 116, and one of a's side edges must lie strictly between them. 108 does, and
    // so does 90 + 16 = 106; a box with the same edges, or one that covers b entirely, has none
    // there. The heights play no part.
    const auto b = box(100, 100, 16, 16);
    EXPECT_FALSE(QEL::isWithinX(*box(100, 0, 16, 16), *b)) << "same x and width";
    EXPECT_FALSE(QEL::isWithinX(*box(90, 0, 40, 16), *b)) << "wider on both sides";
    EXPECT_TRUE(QEL::isWithinX(*box(108, 0, 16, 16), *b));
    EXPECT_TRUE(QEL::isWithinX(*box(90, 0, 16, 16), *b));
    EXPECT_FALSE(QEL::isWithinX(*box(116, 0, 16, 16), *b)) << "edges only touch";

    // b's top is at 100. isOn accepts 2 px to either side of it (98 to 102), isAbove still takes
    // 103 but no longer 94, and isOver wants the bottom at least 2 px higher: 98 passes, 99 does
    // not.
    const struct {
        double bottom;  // a's bottom edge
        bool on, above, over;
    } rows[] = {{98, true, true, true},    {97, false, true, true},  {102, true, true, false},
                {103, false, true, false}, {94, false, false, true}, {99, true, true, false}};
    for (const auto& row : rows) {
        // 104 to 112 lies inside b's width, so only the height decides the result.
        const auto a = box(104, row.bottom - 10, 8, 10);
        EXPECT_EQ(QEL::isOn(*a, *b), row.on) << row.bottom;
        EXPECT_EQ(QEL::isAbove(*a, *b), row.above) << row.bottom;
        EXPECT_EQ(QEL::isOver(*a, *b), row.over) << row.bottom;
    }
}

TEST_F(QELTest, CenterWithinSpriteUsesTheOriginAndMargins) {
    // The centre of a is its position plus 4 on each axis, and b covers 10 to 26 on both. The
    // bounds are not alike: a centre on the left edge is outside, one on the bottom edge is
    // inside.
    auto a = std::make_shared<pxe::PxSprite>(0, 0);
    a->makeGraphic(8, 8);
    auto b = std::make_shared<pxe::PxSprite>(10, 10);
    b->makeGraphic(16, 16);
    a->setPosition(7, 14);  // centre (11, 18)
    EXPECT_TRUE(QEL::isCenterWithinSprite(*a, *b));
    a->setPosition(6, 14);  // centre x 10: on b's left edge
    EXPECT_FALSE(QEL::isCenterWithinSprite(*a, *b));
    EXPECT_TRUE(QEL::isCenterWithinSprite(*a, *b, 1));
    a->setPosition(7, 22);  // centre y 26: on b's bottom edge, which counts
    EXPECT_TRUE(QEL::isCenterWithinSprite(*a, *b));
}

}  // namespace

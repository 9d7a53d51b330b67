// The linking protocol between switches and switchables, the countdown of timed objects, and the
// collectible and enemy defaults.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../GameFixture.hpp"
#include "game/entities/virtual/Collectible.hpp"
#include "game/entities/virtual/Enemy.hpp"
#include "game/entities/virtual/Switch.hpp"
#include "game/entities/virtual/Switchable.hpp"
#include "game/entities/virtual/TimedBlock.hpp"

namespace {

using entities::virtuals::Collectible;
using entities::virtuals::Enemy;
using entities::virtuals::Switch;
using entities::virtuals::Switchable;
using entities::virtuals::TimedBlock;

// Records the order in which linked switches and switchables call each other, then checks timed
// blocks, collectibles and enemies. A flick travels from a switch's signal to each linked
// switchable, whose base handler reports back to all its switches before the spy logs its own
// reaction. The spies share this one journal, so the order across objects can be compared as a
// single list. Linking must come before the flick, and a timed block must be started before its
// updates count.
std::vector<std::string> journal;

struct SpySwitch : Switch {
    // The offset is set at construction because linking hands it to the switchable at once; a
    // later change would not show in the colours recorded here.
    SpySwitch(std::string name_, std::int32_t colorOffset) : Switch(0, 0, "a"), name(std::move(name_)) {
        _colorOffset = colorOffset;
    }
    void handleSwitchableChange(std::shared_ptr<Switch> flicked) override {
        // The downcast is valid only while every switch flicked in these tests is a SpySwitch.
        journal.push_back(name + ".change(" + static_cast<SpySwitch&>(*flicked).name + ")");
    }
    void flick() {
        _on = !_on;
        // The state is flipped before the dispatch, so listeners see the new value.
        // shared_from_this needs a shared owner, so a spy on the stack could not be flicked.
        sigFlicked.dispatch(std::static_pointer_cast<Switch>(shared_from_this()));
    }
    std::string name;
};

struct SpySwitchable : Switchable {
    explicit SpySwitchable(std::string name_) : Switchable(0, 0, "a"), name(std::move(name_)) {}
    void handleFlick(std::shared_ptr<Switch> flicked) override {
        // The base handler does the reporting back to the switches. Calling it first is what puts
        // the change entries ahead of this object's react entry.
        Switchable::handleFlick(flicked);
        journal.push_back(name + ".react");
    }
    // Collects each offset instead of applying it, so a test can see how many links were made and
    // in which order.
    void setColorOffset(std::int32_t colorOffset) override { colors.push_back(colorOffset); }
    std::string name;
    std::vector<std::int32_t> colors;
};

struct SwitchTest : gametest::LevelTest {
    void SetUp() override {
        LevelTest::SetUp();
        // The journal outlives a single test, so entries left by an earlier one would break the
        // exact comparisons.
        journal.clear();
    }
};

TEST_F(SwitchTest, AFlickReachesEverySwitchableInLinkingOrderAndComesBack) {
    auto one = std::make_shared<SpySwitch>("s1", 2);
    auto two = std::make_shared<SpySwitch>("s2", 1);
    auto door = std::make_shared<SpySwitchable>("door");
    auto barrier = std::make_shared<SpySwitchable>("barrier");
    door->assignSwitch(one);
    barrier->assignSwitch(one);
    door->assignSwitch(two);

    one->flick();
    // Each switchable re-broadcasts before it reacts; the door's switches hear it in linking order.
    EXPECT_EQ(journal, (std::vector<std::string>{"s1.change(s1)", "s2.change(s1)", "door.react",
                                                 "s1.change(s1)", "barrier.react"}));
    // Each link passes on its switch's offset: 2 from s1, then 1 from s2.
    EXPECT_EQ(door->colors, (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(barrier->colors, std::vector<std::int32_t>{2});
    EXPECT_EQ(door->_switches.size(), 2u);
    EXPECT_EQ(door->_switches[1], two);

    journal.clear();
    // The barrier was never linked to s2, so it is absent from this journal, while s1 still hears
    // of the flick through the door they share.
    two->flick();
    EXPECT_EQ(journal, (std::vector<std::string>{"s1.change(s2)", "s2.change(s2)", "door.react"}));
}

TEST_F(SwitchTest, UnlinkedObjectsStayOutOfIt) {
    auto lone = std::make_shared<SpySwitch>("lone", 0);
    auto unlinked = std::make_shared<SpySwitchable>("unlinked");
    lone->flick();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(unlinked->colors.empty());
    EXPECT_EQ(unlinked->_colorOffset, 0);
    EXPECT_TRUE(lone->_on) << "the subclass keeps its own state";
}

struct CountingBlock : TimedBlock {
    CountingBlock(double interval, std::function<void(CountingBlock&)> onTick_ = nullptr)
        : TimedBlock(0, 0, interval), onTick(std::move(onTick_)) {}
    void tick(std::int32_t n) override {
        EXPECT_EQ(n, 0);
        ++ticks;
        // An empty function would throw when called, and most blocks here are made without one.
        if (onTick) onTick(*this);
    }
    int ticks = 0;
    std::function<void(CountingBlock&)> onTick;
};

TEST_F(SwitchTest, TimedObjectsTickOncePerPeriodOnceStarted) {
    const struct {
        double interval;
        int updates, ticks;
    } rows[] = {{0.5, 29, 0}, {0.5, 31, 1}, {0.5, 62, 2}, {0, 5, 5}, {-1, 3, 3}, {0.01, 4, 4}};
    for (const auto& row : rows) {
        const auto block = std::make_shared<CountingBlock>(row.interval);
        EXPECT_TRUE(block->immovable);
        for (int i = 0; i < 100; ++i) block->update(gametest::STEP);
        EXPECT_EQ(block->ticks, 0) << row.interval << ": never started";
        block->startTimer();
        for (int i = 0; i < row.updates; ++i) block->update(gametest::STEP);
        EXPECT_EQ(block->ticks, row.ticks) << row.interval << " × " << row.updates;
    }
}

TEST_F(SwitchTest, ATickThatChangesTheIntervalSetsTheNextPeriod) {
    // The callback runs inside tick, so this tells whether the next period is read before or after
    // the tick.
    const auto block =
        std::make_shared<CountingBlock>(0.1, [](CountingBlock& self) { self._interval = 0.5; });
    block->startTimer();
    // Stops at the first tick, so the counter is read just after its reload and before another
    // update lowers it.
    for (int i = 0; i < 7 && block->ticks == 0; ++i) block->update(gametest::STEP);
    ASSERT_EQ(block->ticks, 1);
    EXPECT_DOUBLE_EQ(block->_counter, 0.5) << "no overshoot carried over";
}

TEST_F(SwitchTest, CollectingKillsAndEnemiesAreSkewerable) {
    auto coin = std::make_shared<Collectible>(16, 16);
    int killed = 0;
    coin->sigKilled.add([&](std::shared_ptr<entities::virtuals::QelSprite>) { ++killed; });
    // collect is expected to go through kill, which is why the kill signal fires once and the
    // object stops existing.
    coin->collect();
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(coin->exists);

    const auto enemy = std::make_shared<Enemy>(0, 0);
    EXPECT_TRUE(enemy->canBeSkewered);
    EXPECT_FALSE(enemy->sticky);
}

}  // namespace

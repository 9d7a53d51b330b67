// The object pool's stack order, its guarded and unguarded insertion, and the pooled label/value pairs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxPool.hpp"

namespace {

using pxe::util::LabelValuePair;
using pxe::util::PxPool;

struct Spare {
    int destroyed = 0;
    void destroy() { ++destroyed; }
};

TEST(PxPool, HandsOutTheLastSpareAndConstructsWhenEmpty) {
    PxPool<Spare> pool;
    auto a = pool.get();
    auto b = pool.get();
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.length(), 0);

    pool.put(a);
    pool.put(b);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    auto c = pool.get();  // the storage still refers to a and b, but neither is a spare now
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST(PxPool, GuardedPutIgnoresASpareButTakesBackAHandedOutObject) {
    PxPool<Spare> pool;
    auto b = std::make_shared<Spare>();
    pool.put(b);
    pool.put(b);
    EXPECT_EQ(pool.length(), 1);
    EXPECT_EQ(b->destroyed, 1);

    // Handed out again, b is still referenced above the spare count; putting it back must work.
    EXPECT_EQ(pool.get(), b);
    pool.put(b);
    EXPECT_EQ(pool.length(), 1);
    EXPECT_EQ(b->destroyed, 2);

    // The unguarded form trusts its caller: b is now pooled twice.
    pool.putUnsafe(b);
    EXPECT_EQ(pool.length(), 2);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), b);

    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.length(), 0);
}

TEST(PxPool, PreAllocateAndClear) {
    std::vector<std::shared_ptr<Spare>> made;
    PxPool<Spare> pool([&made] { return made.emplace_back(std::make_shared<Spare>()); });
    pool.preAllocate(0);
    pool.preAllocate(-2);
    EXPECT_EQ(pool.length(), 0);

    pool.preAllocate(3);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(pool.length(), 3);
    EXPECT_EQ(made[0]->destroyed, 0);  // preallocated objects are not destroyed
    EXPECT_EQ(pool.get(), made[2]);
    EXPECT_EQ(pool.get(), made[1]);
    EXPECT_EQ(pool.get(), made[0]);

    pool.preAllocate(2);
    auto held = pool.clear();
    EXPECT_EQ(held.size(), 3u);  // every position the storage ever used, spare or not
    EXPECT_EQ(held[1], made[4]);
    EXPECT_EQ(pool.length(), 0);
    auto fresh = pool.get();
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(fresh, made[5]);
}

TEST(LabelValuePair, WeakPairsComeFromThePoolAndPutClearsThem) {
    auto pair = LabelValuePair::weak("x", 1.5);
    EXPECT_EQ(pair->label, "x");
    EXPECT_EQ(std::get<double>(pair->value), 1.5);

    const auto before = LabelValuePair::pool().length();
    pair->put();
    pair->put();
    EXPECT_EQ(LabelValuePair::pool().length(), before + 1);
    EXPECT_TRUE(pair->label.empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(pair->value));

    auto again = LabelValuePair::weak("flag", true);
    EXPECT_EQ(again, pair);
    EXPECT_TRUE(std::get<bool>(again->value));
    again->put();
}

}  // namespace

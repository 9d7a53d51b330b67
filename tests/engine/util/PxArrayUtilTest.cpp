// PxArrayUtil, PxSort and PxDestroyUtil: list edits, comparisons and null-safe releases.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/PxArrayUtil.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxSort.hpp"
#include "kit/BitmapData.hpp"
#include "kit/DisplayObjectContainer.hpp"
#include "kit/Shape.hpp"

namespace {

using pxe::util::PxArrayUtil;
using pxe::util::PxDestroyUtil;
using pxe::util::PxSort;
using Strings = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

TEST(PxArrayUtil, ShorteningAndConstantTimeRemoval) {
    struct Case {
        const char* name;
        void (*edit)(Strings&);
        Strings expected;
    };
    // setLength can only shorten: a length beyond the list or below zero leaves it alone.
    // fastSplice and swapAndPop put the last element into the gap instead of shifting the rest, so
    // removing b from a, b, c, d gives a, d, c and the order is not kept. A value not found or an
    // index out of range changes nothing.
    const Case cases[] = {
        {"setLength 2", [](Strings& l) { PxArrayUtil::setLength(l, 2); }, {"a", "b"}},
        {"setLength 5", [](Strings& l) { PxArrayUtil::setLength(l, 5); }, {"a", "b", "c", "d"}},
        {"setLength -1", [](Strings& l) { PxArrayUtil::setLength(l, -1); }, {"a", "b", "c", "d"}},
        {"fastSplice b", [](Strings& l) { PxArrayUtil::fastSplice(l, std::string("b")); }, {"a", "d", "c"}},
        {"fastSplice d", [](Strings& l) { PxArrayUtil::fastSplice(l, std::string("d")); }, {"a", "b", "c"}},
        {"fastSplice x",
         [](Strings& l) { PxArrayUtil::fastSplice(l, std::string("x")); },
         {"a", "b", "c", "d"}},
        {"swapAndPop 0", [](Strings& l) { PxArrayUtil::swapAndPop(l, 0); }, {"d", "b", "c"}},
        {"swapAndPop 4", [](Strings& l) { PxArrayUtil::swapAndPop(l, 4); }, {"a", "b", "c", "d"}},
        {"swapAndPop -1", [](Strings& l) { PxArrayUtil::swapAndPop(l, -1); }, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        Strings list{"a", "b", "c", "d"};
        c.edit(list);
        EXPECT_EQ(list, c.expected) << c.name;
    }
    // The single element is also the last one, so the move lands on itself and the list must still
    // end up empty.
    Strings one{"a"};
    EXPECT_TRUE(PxArrayUtil::swapAndPop(one, 0).empty());
}

TEST(PxArrayUtil, ClearArrayEmptiesSharedInnerListsOnlyWhenRecursive) {
    using Inner = std::shared_ptr<Ints>;
    EXPECT_EQ(PxArrayUtil::clearArray(static_cast<std::vector<Inner>*>(nullptr)), nullptr);
    for (const bool recursive : {false, true}) {
        // The test keeps its own reference, so the inner list can be inspected after outer has
        // dropped its entry. The null entry beside it has to be passed over in the recursive run.
        auto inner = std::make_shared<Ints>(Ints{1, 2});
        std::vector<Inner> outer{inner, nullptr};
        EXPECT_EQ(PxArrayUtil::clearArray(&outer, recursive), &outer);
        EXPECT_TRUE(outer.empty());
        EXPECT_EQ(inner->size(), recursive ? 0u : 2u);
    }
}

TEST(PxArrayUtil, EqualsLastContainsAndFlatten) {
    const Ints a{1, 2}, same{1, 2}, swapped{2, 1}, one{1};
    // Two null lists are equal, a null and a real one are not. With nullptr the element type is
    // spelled out because it cannot be deduced.
    EXPECT_TRUE(PxArrayUtil::equals<std::int32_t>(nullptr, nullptr));
    EXPECT_TRUE(PxArrayUtil::equals(&a, &same));
    EXPECT_FALSE(PxArrayUtil::equals(&a, &swapped));
    EXPECT_FALSE(PxArrayUtil::equals<std::int32_t>(&one, nullptr));
    // Objects compare by identity, not by content.
    const std::vector<std::shared_ptr<int>> x{std::make_shared<int>(1)}, y{std::make_shared<int>(1)};
    EXPECT_FALSE(PxArrayUtil::equals(&x, &y));

    const std::vector<std::shared_ptr<int>> empty;
    // An empty list has no last element, so a null pointer comes back instead of a read outside
    // the list.
    EXPECT_EQ(PxArrayUtil::last(&empty), nullptr);
    EXPECT_EQ(PxArrayUtil::last(&x), x[0]);
    EXPECT_TRUE(PxArrayUtil::contains(a, 2));
    EXPECT_FALSE(PxArrayUtil::contains(a, 3));
    EXPECT_EQ(PxArrayUtil::flatten2DArray({{1, 2}, {}, {3}}), (Ints{1, 2, 3}));
}

TEST(PxSort, ByValuesAndByY) {
    // byValues returns its first argument when the second is smaller than the third, the negated
    // first argument when it is larger, and 0 otherwise. NaN is neither smaller nor larger than 3,
    // so it counts as equal.
    EXPECT_EQ(PxSort::byValues(-1, 1, 2), -1);
    EXPECT_EQ(PxSort::byValues(-1, 2, 1), 1);
    EXPECT_EQ(PxSort::byValues(1, 3, 3), 0);
    EXPECT_EQ(PxSort::byValues(1, NAN, 3), 0);
    struct Body {
        double y;
    };
    auto low = std::make_shared<Body>(Body{1}), high = std::make_shared<Body>(Body{2});
    EXPECT_EQ(PxSort::byY(PxSort::ASCENDING, low, high), -1);
    EXPECT_EQ(PxSort::byY(PxSort::DESCENDING, low, high), 1);
}

// Counts calls instead of releasing anything, so a test can still read the object afterwards and
// notice repeated calls.
struct Releasable {
    int destroyed = 0;
    void destroy() { ++destroyed; }
};

struct Pooled {
    int puts = 0;
    void put() { ++puts; }
};

TEST(PxDestroyUtil, ReleasesAreNullSafeAndReturnNull) {
    auto object = std::make_shared<Releasable>();
    EXPECT_EQ(PxDestroyUtil::destroy(object), nullptr);
    EXPECT_EQ(object->destroyed, 1);
    EXPECT_EQ(PxDestroyUtil::destroy(std::shared_ptr<Releasable>()), nullptr);

    auto second = std::make_shared<Releasable>();
    // object was destroyed above and is listed again, so its count reaches 2: the utility calls
    // destroy() without asking whether that has happened before.
    std::vector<std::shared_ptr<Releasable>> list{nullptr, object, second};
    PxDestroyUtil::destroyArray(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(object->destroyed, 2);
    EXPECT_EQ(second->destroyed, 1);

    auto pooled = std::make_shared<Pooled>();
    std::vector<std::shared_ptr<Pooled>> pooledList{pooled, nullptr, pooled};
    // The result is not assigned, so pooled stays usable. One put here and two for its two entries
    // in the list make 3.
    EXPECT_EQ(PxDestroyUtil::put(pooled), nullptr);
    PxDestroyUtil::putArray(pooledList);
    EXPECT_EQ(pooled->puts, 3);
    EXPECT_TRUE(pooledList.empty());
}

TEST(PxDestroyUtil, BitmapsAndDisplayChildren) {
    auto bitmap = std::make_shared<kit::BitmapData>(16, 16);
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(bitmap, 16, 16), bitmap);
    EXPECT_FALSE(bitmap->disposed());
    // One differing side is enough for disposal; with both sides equal the same bitmap came back
    // untouched.
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(bitmap, 32, 16), nullptr);
    EXPECT_TRUE(bitmap->disposed());
    EXPECT_EQ(PxDestroyUtil::disposeIfNotEqual(nullptr, 0, 0), nullptr);

    auto other = std::make_shared<kit::BitmapData>(2, 2);
    EXPECT_EQ(PxDestroyUtil::dispose(other), nullptr);
    EXPECT_TRUE(other->disposed());

    auto container = std::make_shared<kit::DisplayObjectContainer>();
    auto child = std::make_shared<kit::Shape>();
    container->addChild(child);
    PxDestroyUtil::removeChild(container, std::make_shared<kit::Shape>());  // not a child: nothing
    EXPECT_EQ(container->numChildren(), 1);
    // A null container is accepted, and the child stays where it is for the next call to remove.
    PxDestroyUtil::removeChild(nullptr, child);
    PxDestroyUtil::removeChild(container, child);
    EXPECT_EQ(container->numChildren(), 0);
}

}  // namespace

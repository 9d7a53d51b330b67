// Store values: type-checked reads, record field order, shared containers and the release of deep trees.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/util/PxSaveValue.hpp"

namespace {

using namespace pxe::util;

// Fills records, arrays, lists and maps with values and checks what reading, rewriting and
// releasing them gives. Containers are held by shared pointers, so a value that is copied still
// refers to the same container. The last test relies on this: a tree goes only when the final
// reference to it is dropped, so local references are cleared before the step under test.
TEST(PxSaveValue, TypedReadsGiveNothingForOtherKinds) {
    const double inf = std::numeric_limits<double>::infinity();
    auto r = makeSaveRecord();
    r->set("half", 0.5);
    r->set("one", 1);
    r->set("nan", std::nan(""));
    r->set("inf", -inf);
    r->set("text", "0.5");
    r->set("yes", true);
    r->set("none", nullptr);
    r->set("list", std::make_shared<PxSaveList>());
    r->set("record", makeSaveRecord());

    // An empty optional means that the getter must give nothing. The integer 1 in "one" reads as
    // the number 1.0 and as the integer 1 but not as a flag, while 0.5 in "half" has no integer
    // reading.
    struct Case {
        const char* field;
        std::optional<double> number;
        std::optional<std::int32_t> integer;
        std::optional<bool> flag;
        bool isString;
    };
    const Case cases[] = {
        {"half", 0.5, {}, {}, false},  {"one", 1.0, 1, {}, false},     {"nan", {}, {}, {}, false},
        {"inf", {}, {}, {}, false},    {"text", {}, {}, {}, true},     {"yes", {}, {}, true, false},
        {"none", {}, {}, {}, false},   {"missing", {}, {}, {}, false}, {"list", {}, {}, {}, false},
        {"record", {}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(r->getNumber(c.field), c.number);
        EXPECT_EQ(r->getInt(c.field), c.integer);
        EXPECT_EQ(r->getBool(c.field), c.flag);
        EXPECT_EQ(r->getString(c.field).has_value(), c.isString);
        // This holds for "list" as well: a PxSaveList is a kind of its own, which getList finds
        // and getArray does not.
        EXPECT_EQ(r->getArray(c.field), nullptr);
    }
    // The table expects nothing from getNumber for these two fields, while getFloat lets
    // non-finite values through. NaN is unequal to itself, so it needs isnan.
    EXPECT_TRUE(std::isnan(*r->getFloat("nan")));
    EXPECT_EQ(r->getFloat("inf"), -inf);
    EXPECT_NE(r->getList("list"), nullptr);
    EXPECT_EQ(r->getRecord("list"), nullptr);
    EXPECT_NE(r->getRecord("record"), nullptr);
    EXPECT_TRUE(r->get("missing").isNull());
    EXPECT_TRUE(PxSaveValue(std::shared_ptr<PxSaveArray>()).isNull()) << "an empty pointer is null";
}

TEST(PxSaveValue, RecordsKeepInsertionOrder) {
    PxSaveRecord r;
    r.set("b", 1);
    r.set("a", 2);
    r.set("c", 3);
    // Setting an existing key changes its value in place, so "b" stays first. A key that was
    // removed and set again goes to the end, which gives b, c, a.
    r.set("b", 4);
    EXPECT_TRUE(r.remove("a"));
    EXPECT_FALSE(r.remove("a"));
    r.set("a", 5);
    std::vector<std::pair<std::string, std::int32_t>> seen;
    for (const auto& [k, v] : r.entries()) seen.emplace_back(k, *v.asInt());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int32_t>>{{"b", 4}, {"c", 3}, {"a", 5}}));
    // Removing "a" moved "c" up one place, and the lookup by name must still find it.
    EXPECT_EQ(r.getInt("c"), 3);
}

// The game stores its catalogue's own lists in a save and reads the same lists back in the same run.
TEST(PxSaveValue, ContainersAreShared) {
    auto levels = makeSaveArray();
    PxSaveValue a = levels;
    PxSaveValue b = a;
    b.asArray()->items.push_back("1-1");
    EXPECT_EQ(a.asArray()->items.size(), 1u);
    auto r = makeSaveRecord();
    r->set("worldArray", levels);
    // This compares pointers, so an equal copy of the array would fail.
    EXPECT_EQ(r->getArray("worldArray"), levels);
}

// A tree 100,000 levels deep, built in memory through every container kind in turn, is freed without running
// out of stack (freeing it recursively overflowed it); a subtree still referenced elsewhere survives whole.
TEST(PxSaveValue, DeepTreesAreReleasedWithoutRecursion) {
    const int depth = 100000;
    auto leaf = makeSaveRecord();
    leaf->set("kept", 7);
    auto kept = makeSaveArray({leaf});
    PxSaveValue node = kept;
    for (int i = 0; i < depth; ++i) {
        switch (i % 6) {
            case 0: {
                auto r = makeSaveRecord();
                r->set("next", node);
                node = r;
                break;
            }
            case 1:
                node = makeSaveArray({1, node});
                break;
            case 2: {
                auto l = std::make_shared<PxSaveList>();
                l->items.push_back(node);
                node = l;
                break;
            }
            case 3: {
                auto m = std::make_shared<PxSaveStringMap>();
                m->set("next", node);
                node = m;
                break;
            }
            case 4: {
                auto m = std::make_shared<PxSaveIntMap>();
                m->set(i, node);
                node = m;
                break;
            }
            default: {
                auto m = std::make_shared<PxSaveObjectMap>();
                // The node is the key and also sits in the value's array, so the subtree below has
                // two owners here and may go only after both have let go.
                m->entries.emplace_back(node, makeSaveArray({node}));
                node = m;
                break;
            }
        }
    }
    auto root = makeSaveRecord();
    root->set("tree", node);
    // This variable still refers to the tree. Unless it is cleared first, resetting the root would
    // free only the root record.
    node = nullptr;
    root = nullptr;  // the last reference: the whole tree goes here

    // The one reference left is the local variable, so the release went all the way down to the
    // innermost level and gave up the tree's hold on this array.
    EXPECT_EQ(kept.use_count(), 1);
    ASSERT_EQ(kept->items.size(), 1u);
    EXPECT_EQ(kept->items[0].asRecord()->getInt("kept"), 7);

    // Replacing a field releases the old tree the same way.
    auto record = makeSaveRecord();
    PxSaveValue deep = makeSaveArray();
    for (int i = 0; i < depth; ++i) deep = makeSaveArray({deep});
    record->set("deep", deep);
    // The field is now the only owner, so the next set has to release the tree.
    deep = nullptr;
    record->set("deep", 1);
    EXPECT_EQ(record->getInt("deep"), 1);
}

}  // namespace

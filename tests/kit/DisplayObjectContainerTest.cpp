// Child lists: ordering operations, invalid requests, reparenting, weak parents and the stage events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/DisplayObjectContainer.hpp"
#include "kit/Shape.hpp"
#include "kit/Sprite.hpp"

namespace {

// A stand-in for the stage: the root that counts as being on stage.
class FakeStage : public kit::DisplayObjectContainer {
public:
    // The tests attach branches under this object. It answers true here, and the onStage results
    // and the addedToStage and removedFromStage events checked below follow from that.
    bool isStage() const override { return true; }
};

std::shared_ptr<kit::Sprite> named(const std::string& n) {
    auto s = std::make_shared<kit::Sprite>();
    s->setName(n);
    return s;
}

// Joins the names of the direct children from index 0 upwards. With one-letter names each
// character is one position, so "adbc" means a at index 0 and c at index 3. Descendants further
// down do not appear.
std::string order(const kit::DisplayObjectContainer& c) {
    std::string out;
    for (int i = 0; i < c.numChildren(); ++i) out += c.getChildAt(i)->name();
    return out;
}

TEST(DisplayObjectContainer, OrderingOperations) {
    auto box = std::make_shared<kit::Sprite>();
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
    box->addChild(a);
    box->addChild(b);
    box->addChild(c);
    // Inserting at 1 pushes b and c up by one, so "abc" becomes "adbc". The call hands back the
    // child it added.
    EXPECT_EQ(box->addChildAt(d, 1), d);
    EXPECT_EQ(order(*box), "adbc");
    box->addChild(a);  // already a child: moves to the top
    EXPECT_EQ(order(*box), "dbca");
    // A move shifts the children in between: c goes from 2 to 0, and d and b each move up one
    // place.
    box->setChildIndex(c, 0);
    EXPECT_EQ(order(*box), "cdba");
    // A swap touches only the two children named: c at 0 and a at 3 trade places, while d and b
    // stay at 1 and 2.
    box->swapChildren(c, a);
    EXPECT_EQ(order(*box), "adbc");
    EXPECT_EQ(box->getChildIndex(b), 2);
    EXPECT_EQ(box->getChildByName("c"), c);
    // Removing index 0 closes the gap, leaving "dbc". The next removal goes by object rather than
    // by index, so the shift does not matter to it.
    EXPECT_EQ(box->removeChildAt(0), a);
    EXPECT_EQ(box->removeChild(c), c);
    EXPECT_EQ(order(*box), "db");
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), box);
    box->removeChildren();
    EXPECT_EQ(box->numChildren(), 0);
}

TEST(DisplayObjectContainer, InvalidRequestsAreIgnored) {
    auto box = std::make_shared<kit::Sprite>();
    auto inner = named("i");
    auto a = named("a");
    box->addChild(inner);
    box->addChild(a);
    auto stranger = named("s");
    EXPECT_EQ(box->addChild(nullptr), nullptr);
    // The box holds two children, so 3 lies beyond even the position after the last one.
    EXPECT_EQ(box->addChildAt(stranger, 3), nullptr);
    EXPECT_EQ(box->addChildAt(stranger, -1), nullptr);
    EXPECT_EQ(box->addChild(box), nullptr);    // itself
    // The box already holds inner, so accepting this would close a loop in the tree.
    EXPECT_EQ(inner->addChild(box), nullptr);  // its own ancestor
    EXPECT_EQ(box->removeChild(stranger), nullptr);
    EXPECT_EQ(box->removeChildAt(2), nullptr);
    EXPECT_EQ(box->getChildAt(-1), nullptr);
    EXPECT_EQ(box->getChildIndex(stranger), -1);
    EXPECT_EQ(box->getChildByName("none"), nullptr);
    // These two calls return nothing to check, so the unchanged order "ia" below is the evidence
    // that they were ignored.
    box->setChildIndex(a, 5);
    box->swapChildren(a, stranger);
    EXPECT_EQ(order(*box), "ia");
    // A refused request must not leave half a link behind: neither the stranger nor the box may
    // have gained a parent from the failed calls.
    EXPECT_EQ(stranger->parent(), nullptr);
    EXPECT_EQ(box->parent(), nullptr);
}

TEST(DisplayObjectContainer, ReparentingContainsAndWeakParents) {
    auto one = std::make_shared<kit::Sprite>();
    auto two = std::make_shared<kit::Sprite>();
    auto child = std::make_shared<kit::Shape>();
    auto grand = std::make_shared<kit::Sprite>();
    one->addChild(child);
    two->addChild(grand);
    grand->addChild(child);  // taken from its old parent
    EXPECT_EQ(one->numChildren(), 0);
    EXPECT_EQ(child->parent(), grand);
    // The chain is now two, grand, child, so contains has to look deeper than the direct children.
    // It also counts the object itself, as the next line shows.
    EXPECT_TRUE(two->contains(child));
    EXPECT_TRUE(two->contains(two));
    EXPECT_FALSE(one->contains(child));
    // root is the topmost ancestor, here an ordinary sprite that is not a stage.
    EXPECT_EQ(child->root(), two);

    std::weak_ptr<kit::Sprite> watch = two;
    two.reset();  // the parent goes; the children it owned go with it unless held elsewhere
    // The grandchild chain still exists through the local pointers, so expiry here shows that a
    // child's link to its parent does not keep the parent alive.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(grand->parent(), nullptr);
    EXPECT_EQ(child->parent(), grand);
}

TEST(DisplayObjectContainer, StageEventsReachEveryDescendant) {
    auto stage = std::make_shared<FakeStage>();
    auto branch = named("branch");
    auto leaf = named("leaf");
    // Attached before the listeners are registered, so this addition leaves no entry in the log.
    branch->addChild(leaf);
    std::vector<std::string> log;
    for (kit::DisplayObject* obj :
         {static_cast<kit::DisplayObject*>(branch.get()), static_cast<kit::DisplayObject*>(leaf.get())})
        for (const char* type : {kit::Event::ADDED, kit::Event::ADDED_TO_STAGE, kit::Event::REMOVED,
                                 kit::Event::REMOVED_FROM_STAGE})
            obj->addEventListener(type, [&log, obj, type](kit::Event& e) {
                // Keeps only events aimed at the object itself. An event passing through the
                // branch on its way to or from the leaf would otherwise be logged under the wrong
                // name.
                if (e.target() == obj) log.push_back(obj->name() + " " + type);
            });
    EXPECT_FALSE(leaf->onStage());
    stage->addChild(branch);
    EXPECT_TRUE(leaf->onStage());
    // Only the branch gets a new parent, so only it hears "added". Both reach the stage, and the
    // parent hears of it before its child.
    EXPECT_EQ(log, (std::vector<std::string>{"branch added", "branch addedToStage", "leaf addedToStage"}));
    log.clear();
    stage->removeChild(branch);
    EXPECT_EQ(log, (std::vector<std::string>{"branch removed", "branch removedFromStage",
                                             "leaf removedFromStage"}));
    EXPECT_FALSE(leaf->onStage());
    log.clear();
    auto offStage = std::make_shared<kit::Sprite>();
    offStage->addChild(branch);
    // A parent that is off stage gives "added" alone, with no stage event for either object.
    EXPECT_EQ(log, (std::vector<std::string>{"branch added"}));
}

TEST(DisplayObjectContainer, ListenersMayChangeTheTreeWhileItIsNotified) {
    auto stage = std::make_shared<FakeStage>();
    auto branch = std::make_shared<kit::Sprite>();
    auto a = named("a"), b = named("b");
    branch->addChild(a);
    branch->addChild(b);
    // Removing a sibling while the stage events walk the children.
    a->addEventListener(kit::Event::ADDED_TO_STAGE, [&](kit::Event&) { branch->removeChild(b); });
    // Attaching the branch notifies a first, whose listener takes b out of the list being walked.
    // The walk has to cope with the list shrinking under it.
    stage->addChild(branch);
    EXPECT_EQ(order(*branch), "a");
    // A child that re-adds itself elsewhere while being removed stays where the listener put it.
    auto other = std::make_shared<kit::Sprite>();
    a->addEventListener(kit::Event::REMOVED, [&](kit::Event&) { other->addChild(a); });
    // The listener gives a its new parent before this call returns, so the removal must not clear
    // the parent link afterwards. The branch ends up empty because b already left in the step
    // above.
    branch->removeChild(a);
    EXPECT_EQ(branch->numChildren(), 0);
    EXPECT_EQ(a->parent(), other);
}

}  // namespace

// The completion list: filtering and ordering, the visible rows under Up and Down, the scroll bar, and
// closing.
#include <gtest/gtest.h>

#include "engine/system/debug/completion/CompletionList.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/engine/system/debug/DebugSupport.hpp"

namespace {

using pxe::system::debug::completion::CompletionList;
using Items = std::vector<std::string>;

// Drives completion lists on a headless stage and reads back their indices, row texts, scroll
// handle and callbacks. A list gets its items from show(), narrows them with set_filter(), moves
// its selection on key events sent by the stage, and hides on Enter, Escape or when a filter
// leaves nothing. The row entries are a fixed set that is refilled while the visible window slides
// over the items, so tests compare both indices and texts. This helper supplies items named after
// their index, which makes a wrong window easy to read.
Items numbered(int count) {
    Items items;
    for (int i = 0; i < count; ++i) items.push_back("item" + std::to_string(i));
    return items;
}

// The rows' texts.
Items rows(const CompletionList& list) {
    // Reads every row, used or not, so rows without an item come back as empty strings.
    Items texts;
    for (const auto& entry : list.entries) texts.push_back(entry->label->text());
    return texts;
}

class CompletionListTest : public ::testing::Test {
protected:
    void SetUp() override { debugsupport::registerOverlayAssets(); }
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create(640, 480);
};

TEST_F(CompletionListTest, FilterKeepsMatchesIgnoringCaseAndOrdersPrefixesFirst) {
    auto list = CompletionList::create(5);
    list->show(0, {"_update", "update", "updateAll", "draw"});
    EXPECT_EQ(list->items, (Items{"_update", "update", "updateAll", "draw"}));  // empty filter: as given
    list->set_filter("up");
    EXPECT_EQ(list->items, (Items{"update", "updateAll", "_update"}));
    list->set_filter("UP");  // found, but the ordering test is case-sensitive: nothing starts with it
    EXPECT_EQ(list->items, (Items{"update", "_update", "updateAll"}));

    // A score of 2 means the item starts with the prefix, 1 that it does so after its leading
    // underscores, 0 neither. "_" has nothing left after its underscore, and "Up" fails on case.
    const struct {
        const char* item;
        const char* prefix;
        int expected;
    } cases[] = {
        {"update", "up", 2}, {"__update", "up", 1}, {"draw", "up", 0}, {"_", "up", 0}, {"Up", "up", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CompletionList::startsWithExt(c.item, c.prefix), c.expected) << c.item << " / " << c.prefix;
}

TEST_F(CompletionListTest, DownScrollsTheRowsAndStopsAtTheLastItem) {
    auto list = CompletionList::create(10);
    list->show(0, numbered(30));
    // Key 40 is Down. Nine presses reach index 9, the last of the ten rows; the other three each
    // scroll by one, which leaves items 3 to 12 in view.
    for (int i = 0; i < 12; ++i) stage->keyDown(40);
    EXPECT_EQ(list->selectedIndex, 12);
    EXPECT_EQ(list->lowerVisibleIndex, 3);
    EXPECT_EQ(list->upperVisibleIndex, 12);
    EXPECT_EQ(rows(*list).front(), "item3");
    EXPECT_EQ(rows(*list).back(), "item12");
    EXPECT_TRUE(list->entries.back()->selected);

    // Up within the rows moves the selection only; Up past the first visible row scrolls by one.
    for (int i = 0; i < 9; ++i) stage->keyDown(38);
    // 12 - 9 = 3 is the first visible item, so nothing has scrolled yet; the next Up must.
    EXPECT_EQ(list->lowerVisibleIndex, 3);
    stage->keyDown(38);
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(list->lowerVisibleIndex, 2);

    auto few = CompletionList::create(5);
    few->show(0, numbered(3));
    for (int i = 0; i < 4; ++i) stage->keyDown(40);
    EXPECT_EQ(few->selectedIndex, 2);
    EXPECT_EQ(rows(*few), (Items{"item0", "item1", "item2", "", ""}));
}

TEST_F(CompletionListTest, ScrollHandleShowsTheVisiblePart) {
    auto list = CompletionList::create(10);  // a bar 200 pixels high
    const auto& handle = *list->scrollBar->handle;
    list->show(0, numbered(20));
    // Ten of 20 items fit, so the handle takes 10 / 20 of the 200 pixels.
    EXPECT_DOUBLE_EQ(handle.scaleY(), 100);
    EXPECT_DOUBLE_EQ(handle.y(), 0);
    // Ends at index 19 with item 10 as the first visible one, which puts the handle at 10 / 20 of
    // the bar.
    for (int i = 0; i < 19; ++i) stage->keyDown(40);
    EXPECT_DOUBLE_EQ(handle.y(), 100);  // the last item shows: the lower half

    list->show(0, numbered(4));  // all fit: the whole bar
    list->set_filter("item");
    // Capped at the bar's height: the plain ratio of 10 rows to 4 items would give 500.
    EXPECT_DOUBLE_EQ(handle.scaleY(), 200);
}

TEST_F(CompletionListTest, EmptyListsNeitherDivideByZeroNorReportMissingItems) {
    auto list = CompletionList::create(4);
    std::vector<std::string> reported;
    int closes = 0;
    list->selectionChanged = [&](const std::string& item) { reported.push_back(item); };
    // Completions go into the same list under a prefix, so an unwanted one fails the comparison
    // with "draw" at the end.
    list->completed = [&](const std::string& item) { reported.push_back("completed " + item); };
    list->closed = [&] { ++closes; };

    list->show(0, {"draw"});
    list->set_filter("zzz");  // nothing left: the list closes
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(closes, 1);
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->scaleY(), 80);  // a full bar at the top
    EXPECT_DOUBLE_EQ(list->scrollBar->handle->y(), 0);

    list->updateIndices(1);  // nothing to select: every index -1, the first row shown selected
    list->updateEntries();
    EXPECT_EQ(list->selectedIndex, -1);
    EXPECT_EQ(list->lowerVisibleIndex, -1);
    EXPECT_TRUE(list->entries[0]->selected);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(reported.empty());
    for (const auto& item : reported) EXPECT_EQ(item, "draw");  // only the one real item is ever reported
}

TEST_F(CompletionListTest, ClosingWithNoItemsAndAFilterEnds) {
    auto list = CompletionList::create(4);
    int closes = 0;
    list->closed = [&] { ++closes; };
    list->show(0, {});
    list->set_filter("a");
    list->close();
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(list->filter, std::nullopt);
    // At least one, because both the filter on an empty list and the explicit close() may report a
    // closing.
    EXPECT_GE(closes, 1);
}

TEST_F(CompletionListTest, EnterCompletesAndEscapeClosesOnlyWhileShown) {
    auto list = CompletionList::create(4);
    std::string chosen;
    list->completed = [&](const std::string& item) { chosen = item; };
    stage->keyDown(13);  // hidden: ignored
    EXPECT_EQ(chosen, "");
    list->show(0, {"alpha", "beta"});
    stage->keyDown(40);
    stage->keyDown(13);
    EXPECT_EQ(chosen, "beta");
    EXPECT_FALSE(list->visible());
    EXPECT_EQ(list->filter, std::nullopt);
    list->show(0, {"alpha"});
    stage->keyDown(27);
    EXPECT_FALSE(list->visible());
}

TEST_F(CompletionListTest, LongLabelsAreCutAtTheRowWidth) {
    auto list = CompletionList::create(1);
    auto& label = *list->entries[0]->label;
    list->show(0, {std::string(80, 'W')});
    EXPECT_EQ(label.width(), 150);
    // A short text must not shrink the label: its width is fixed to the row, both after show() and
    // after a filter has refilled the rows.
    list->show(0, {"w"});
    list->set_filter("w");
    EXPECT_EQ(label.width(), 150);
}

}  // namespace

// CompletionList: filtering, ordering, the visible window of rows and the keys.
#include "engine/system/debug/completion/CompletionList.hpp"

#include <algorithm>
#include <cctype>

#include "kit/Int32.hpp"
#include "kit/KeyboardEvent.hpp"
#include "kit/Stage.hpp"

namespace pxe::system::debug::completion {
namespace {
// Shows a scrolling list of suggestions that narrows as the filter changes. Opening it stores the
// full list, and each new filter value selects and orders matches from that list, resets the
// selection to the top and redraws the rows. A fixed set of row objects is reused: scrolling moves
// a range of indices over the items, and the labels, highlight and scroll bar are refreshed from
// it. Keys from the stage move the selection, accept it or close the list, and callbacks report
// the result.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A signed count, so it can be compared with the signed indices and size - 1 gives -1 for an empty
// list.
std::int32_t size(const std::vector<std::string>& list) {
    return static_cast<std::int32_t>(list.size());
}
}  // namespace

std::shared_ptr<CompletionList> CompletionList::create(std::int32_t rows) {
    auto list = std::make_shared<CompletionList>();
    list->kit::Sprite::setVisible(false);
    list->upperVisibleIndex = rows - 1;
    // Must be set before createScrollBar(), which passes it on as the bar's height.
    list->actualHeight = rows * CompletionListEntry::HEIGHT;
    list->createPopupEntries(rows);
    list->createScrollBar();
    list->updateSelectedItem();
    auto* stage = kit::Stage::current();
    // Without a current stage the target is null and nothing is registered, so this list receives
    // no keys.
    list->_listeners.add(
        stage ? stage->weak_from_this().lock() : nullptr, kit::KeyboardEvent::KEY_DOWN,
        [l = list.get()](kit::Event& e) { l->onKeyDown(static_cast<kit::KeyboardEvent&>(e).keyCode); });
    return list;
}

void CompletionList::createPopupEntries(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        auto entry = CompletionListEntry::create();
        entry->setY(CompletionListEntry::HEIGHT * i);
        entries.push_back(entry);
        addChild(entry);
    }
}

void CompletionList::createScrollBar() {
    scrollBar = CompletionListScrollBar::create(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

void CompletionList::show(double x, const std::vector<std::string>& list) {
    kit::Sprite::setVisible(true);
    setX(x);
    // The full list must be in place before set_filter(), which selects from it.
    originalItems = list;
    set_filter(std::string());
    updateEntries();
}

void CompletionList::setY(double y) {
    // y names the bottom edge: with a height of 100, a y of 300 places the top at 200.
    kit::Sprite::setY(y - actualHeight);
}

void CompletionList::close() {
    kit::Sprite::setVisible(false);
    if (_closing) return;
    _closing = true;
    // Re-filtering selects the first item again, so selectionChanged may be called here, before
    // closed.
    set_filter(std::nullopt);
    _closing = false;
    if (closed) closed();
}

const std::optional<std::string>& CompletionList::set_filter(const std::optional<std::string>& value) {
    // Null and the empty string are different values here although both match every item, so going
    // from one to the other filters again.
    if (value == filter) return filter;
    setItems(filterItems(value));
    // Stored after setItems(), so a selectionChanged handler called from there still reads the
    // previous filter.
    filter = value;
    return filter;
}

std::vector<std::string> CompletionList::filterItems(const std::optional<std::string>& value) const {
    const std::string typed = value.value_or("");
    const std::string needle = lower(typed);
    std::vector<std::string> result;
    // The match may lie anywhere in the item, and an empty needle is found in each one.
    for (const auto& item : originalItems)
        if (lower(item).find(needle) != std::string::npos) result.push_back(item);
    return sortItems(typed, result);
}

std::vector<std::string>& CompletionList::sortItems(const std::string& value,
                                                    std::vector<std::string>& list) {
    // With nothing typed the items keep the order they were given in.
    if (value.empty()) return list;
    // Rank decides first, then length, and ties keep their given order. For "get", the list
    // widget, _get, getX becomes getX (2), _get (1), widget (0).
    std::stable_sort(list.begin(), list.end(), [&value](const std::string& a, const std::string& b) {
        const auto va = startsWithExt(a, value);
        const auto vb = startsWithExt(b, value);
        if (va != vb) return va > vb;
        return a.size() < b.size();
    });
    return list;
}

std::int32_t CompletionList::startsWithExt(const std::string& item, const std::string& prefix) {
    if (item.starts_with(prefix)) return 2;
    const auto start = item.find_first_not_of('_');
    // An item made up only of underscores strips to an empty string, so "__" against "a" gives 0.
    const std::string stripped = start == std::string::npos ? std::string() : item.substr(start);
    return stripped.starts_with(prefix) ? 1 : 0;
}

void CompletionList::setItems(const std::optional<std::vector<std::string>>& list) {
    if (!list) return;
    // After closing, the empty list is still stored below, which blanks the rows.
    if (list->empty()) close();
    items = *list;
    selectedIndex = lowerVisibleIndex = 0;
    // Counts rows, not items, so the range can reach past the end of a short list; updateLabels()
    // blanks those rows.
    upperVisibleIndex = static_cast<std::int32_t>(entries.size()) - 1;
    updateEntries();
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, size(items), static_cast<std::int32_t>(entries.size()));
}

void CompletionList::updateLabels() {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With the first visible item at 3, row 2 shows item 5.
        const auto index = static_cast<std::int64_t>(lowerVisibleIndex) + static_cast<std::int64_t>(i);
        const bool inside = index >= 0 && index < static_cast<std::int64_t>(items.size());
        entries[i]->setItem(inside ? items[static_cast<std::size_t>(index)] : "");
    }
}

void CompletionList::updateSelectedItem() {
    for (const auto& entry : entries) entry->set_selected(false);
    // Turns the item index into a row: item 7 with the range starting at 3 is row 4.
    const auto row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && row < static_cast<std::int32_t>(entries.size()))
        entries[static_cast<std::size_t>(row)]->set_selected(true);
    // Runs on each refresh, even when the selection has not changed, so handlers must cope with
    // repeats. The range check covers an empty list.
    if (selectionChanged && selectedIndex >= 0 && selectedIndex < size(items))
        selectionChanged(items[static_cast<std::size_t>(selectedIndex)]);
}

void CompletionList::onKeyDown(std::int32_t keyCode) {
    if (!visible()) return;
    switch (keyCode) {
        case 13:
            // Reports the choice before close(), whose re-filtering may replace the items and
            // reset the selection.
            if (completed && selectedIndex >= 0 && selectedIndex < size(items))
                completed(items[static_cast<std::size_t>(selectedIndex)]);
            close();
            return;
        case 27:
            close();
            return;
        case 38:
            updateIndices(-1);
            break;
        case 40:
            updateIndices(1);
            break;
        default:
            break;
    }
    // Reached by the arrows and by unhandled keys alike, so those refresh the rows and call
    // selectionChanged too.
    updateEntries();
}

std::int32_t CompletionList::bound(std::int32_t index) const {
    // The upper limit is applied last, so an empty list gives -1 rather than 0; code that indexes
    // the items checks for that.
    return std::min(std::max(index, 0), size(items) - 1);
}

void CompletionList::updateIndices(std::int32_t step) {
    selectedIndex = bound(selectedIndex + step);
    // The selection is still in view, so the range stays and only the highlight moves.
    if (selectedIndex >= lowerVisibleIndex && selectedIndex <= upperVisibleIndex) return;
    // Scrolls by one step. With 5 rows and 10 items, moving down from item 4 selects item 5 and
    // shifts the range from 0..4 to 1..5.
    lowerVisibleIndex = bound(lowerVisibleIndex + step);
    upperVisibleIndex = bound(upperVisibleIndex + step);
    const auto count = size(items);
    if (upperVisibleIndex - lowerVisibleIndex == count) return;
    const auto rows = static_cast<std::int32_t>(entries.size());
    if (lowerVisibleIndex == 0) {
        upperVisibleIndex = rows - 1;
    } else if (upperVisibleIndex == count - 1) {
        // Keeps a full set of rows at the end of the list: 10 items in 5 rows give the range 5..9.
        lowerVisibleIndex = count - rows;
    }
}

}  // namespace pxe::system::debug::completion

// CompletionList: the pop-up of matching words under the console's input line, filtered and ordered by
// what was typed, driven by Up, Down, Enter and Escape.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/system/debug/StageListeners.hpp"
#include "engine/system/debug/completion/CompletionListEntry.hpp"
#include "engine/system/debug/completion/CompletionListScrollBar.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::debug::completion {

// Key codes of the kit: Enter 13, Escape 27, Up 38, Down 40. Stage pixels.
class CompletionList : public kit::Sprite {
public:
    // Hidden, with rows empty rows and the scroll bar at its right; listens to the current stage's keys.
    static std::shared_ptr<CompletionList> create(std::int32_t rows);

    // Opens at x with items as the full list; the filter becomes the empty string.
    void show(double x, const std::vector<std::string>& items);
    // Puts the list's bottom edge at y.
    void setY(double y);
    // Hides, drops the filter (re-filtering when one was set) and calls closed.
    void close();
    void setItems(const std::optional<std::vector<std::string>>& list);
    // The items of originalItems containing the filter, case ignored, ordered by sortItems.
    std::vector<std::string> filterItems(const std::optional<std::string>& filter) const;
    // Items starting with the filter first, then those that do once their leading underscores are
    // dropped, then the rest; shorter first within each. Case matters here.
    static std::vector<std::string>& sortItems(const std::string& filter, std::vector<std::string>& list);
    // 2: item starts with prefix; 1: it does after its leading underscores; 0: neither.
    static std::int32_t startsWithExt(const std::string& item, const std::string& prefix);
    // Re-filters only when the value differs from the current filter.
    const std::optional<std::string>& set_filter(const std::optional<std::string>& value);
    const std::optional<std::string>& get_filter() const { return filter; }

    std::int32_t bound(std::int32_t index) const;
    void updateIndices(std::int32_t step);
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    void onKeyDown(std::int32_t keyCode);

    std::function<void(const std::string&)> completed;
    std::function<void(const std::string&)> selectionChanged;
    std::function<void()> closed;
    std::optional<std::string> filter;
    std::vector<std::string> items;
    std::vector<std::shared_ptr<CompletionListEntry>> entries;
    std::vector<std::string> originalItems;
    std::int32_t selectedIndex = 0;
    std::int32_t lowerVisibleIndex = 0;
    std::int32_t upperVisibleIndex = 0;
    std::shared_ptr<CompletionListScrollBar> scrollBar;
    std::int32_t actualHeight = 0;

private:
    void createPopupEntries(std::int32_t count);
    void createScrollBar();

    // close() is under way: the empty list its re-filtering gives must not close again.
    bool _closing = false;
    StageListeners _listeners;
};

}  // namespace pxe::system::debug::completion

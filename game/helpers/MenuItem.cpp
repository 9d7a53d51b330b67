// MenuItem: value cycling, choice and the forced single value of a menu entry.
#include "game/helpers/MenuItem.hpp"

#include <utility>

namespace helpers {

// Shows one value of a list between a prefix and a suffix. Cycling goes through showIndex, which
// updates index, value and text before it runs the callback, so the callback finds the item in its
// new state. Forcing a value replaces the list and is announced by the signal instead of the
// callback.
MenuItem::MenuItem(std::vector<std::string> values, Callback callback_, std::string prefix,
                   std::string suffix, std::int32_t startIndex)
    : PxText(0, 0, 0, std::string(), 8, true),
      callback(std::move(callback_)),
      _prefix(std::move(prefix)),
      _suffix(std::move(suffix)),
      _values(std::move(values)) {
    _hasMultipleValues = _values.size() > 1;
    _currentIndex = startIndex;
    updateCurrentValue();
    _min = 0;
    _max = static_cast<std::int32_t>(_values.size()) - 1;
    updateText();
    // Runs inside the constructor, before the caller holds the item, so the callback must not
    // depend on that pointer.
    if (_hasMultipleValues && callback) callback(_currentValue);
}

void MenuItem::inc() {
    if (!_hasMultipleValues) return;
    // With three values _max is 2, so index 2 goes on to 0.
    showIndex(_currentIndex < _max ? _currentIndex + 1 : _min);
}

void MenuItem::dec() {
    if (!_hasMultipleValues) return;
    showIndex(_currentIndex > _min ? _currentIndex - 1 : _max);
}

void MenuItem::showIndex(std::int32_t index) {
    _currentIndex = index;
    updateCurrentValue();
    updateText();
    if (callback) callback(_currentValue);
}

void MenuItem::select() {
    if (callback) callback(_currentValue);
}

void MenuItem::forceValue(const std::string& value) {
    _values.clear();
    _values.push_back(value);
    // One value: left and right must not walk past it.
    _min = 0;
    _max = 0;
    _hasMultipleValues = false;
    _currentIndex = 0;
    _currentValue = _values.front();
    updateText();
    // Sent after the text has changed, so that a listener measures the new caption.
    sigForcedValue.dispatch();
}

void MenuItem::updateText() {
    set_text(_prefix + _currentValue + _suffix);
}

void MenuItem::updateCurrentValue() {
    // An index outside the list leaves the previous value in place.
    if (_currentIndex >= 0 && static_cast<std::size_t>(_currentIndex) < _values.size())
        _currentValue = _values[static_cast<std::size_t>(_currentIndex)];
}

}  // namespace helpers

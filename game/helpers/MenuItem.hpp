// MenuItem: one entry of a menu box, a text that shows a fixed caption or one value of a list cycled with
// left and right.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/text/PxText.hpp"
#include "engine/util/signal/PxSignal.hpp"

namespace helpers {

// The text always reads _prefix + _currentValue + _suffix, and _currentValue is _values[_currentIndex].
class MenuItem : public pxe::text::PxText {
public:
    using Callback = std::function<void(const std::string&)>;

    // startIndex must name one of the values (the box checks it); an item of several values calls the
    // callback once with its first value shown.
    MenuItem(std::vector<std::string> values, Callback callback, std::string prefix = "",
             std::string suffix = "", std::int32_t startIndex = 0);

    // Next and previous value, wrapping; on an item of one value both do nothing.
    void inc();
    void dec();
    // Calls the callback with the value shown.
    void select();
    // The single value from now on; left and right then change nothing.
    void forceValue(const std::string& value);
    void updateText();
    void updateCurrentValue();

    const std::string& get_currentValue() const { return _currentValue; }
    std::int32_t get_currentIndex() const { return _currentIndex; }

    Callback callback;
    std::string _prefix;
    std::string _suffix;
    std::int32_t _min = 0;
    std::int32_t _max = 0;
    std::vector<std::string> _values;
    std::string _currentValue;
    std::int32_t _currentIndex = 0;
    bool _hasMultipleValues = false;
    pxe::util::signal::PxSignal0 sigForcedValue;

private:
    void showIndex(std::int32_t index);
};

}  // namespace helpers

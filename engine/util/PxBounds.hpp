// PxBounds: a min and a max value of any element type (particle emitter settings).
#pragma once
#include <optional>
#include <string>

#include "engine/util/PxStringUtil.hpp"
#include "engine/util/detail/DebugValue.hpp"

namespace pxe::util {

// Values compare as the engine compares values: numbers and texts by content, objects by identity.
template <class T>
class PxBounds {
public:
    // Without a max, the bounds hold the single value min.
    explicit PxBounds(T min_, std::optional<T> max_ = std::nullopt) { set(std::move(min_), std::move(max_)); }

    PxBounds& set(T newMin, std::optional<T> newMax = std::nullopt) {
        max = detail::given(newMax) ? *newMax : newMin;
        min = std::move(newMin);
        return *this;
    }

    bool equals(const PxBounds& bounds) const { return min == bounds.min && max == bounds.max; }

    std::string toString() const {
        return PxStringUtil::getDebugString({LabelValuePair::weak("min", detail::debugValue(min)),
                                             LabelValuePair::weak("max", detail::debugValue(max))});
    }

    T min{};
    T max{};
    bool active = true;
};

}  // namespace pxe::util

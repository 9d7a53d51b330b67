// PxRangeBounds: a span for a starting value and a span for a final value (a particle's life).
#pragma once
#include <optional>
#include <string>

#include "engine/util/PxBounds.hpp"

namespace pxe::util {

template <class T>
class PxRangeBounds {
public:
    // end.max falls back to start.max here, but to endMin in set(): (1, 2, 5) gives end (5, 2) here and
    // (5, 5) from set.
    explicit PxRangeBounds(T startMin, std::optional<T> startMax = std::nullopt,
                           std::optional<T> endMin = std::nullopt, std::optional<T> endMax = std::nullopt)
        : start(startMin, startMax),
          end(detail::given(endMin) ? *endMin : startMin, detail::given(endMax) ? *endMax : start.max) {}

    PxRangeBounds& set(T startMin, std::optional<T> startMax = std::nullopt,
                       std::optional<T> endMin = std::nullopt, std::optional<T> endMax = std::nullopt) {
        start.min = startMin;
        start.max = detail::given(startMax) ? *startMax : startMin;
        end.min = detail::given(endMin) ? *endMin : startMin;
        end.max = detail::given(endMax) ? *endMax : detail::given(endMin) ? *endMin : start.max;
        return *this;
    }

    bool equals(const PxRangeBounds& other) const {
        return start.min == other.start.min && start.max == other.start.max && end.min == other.end.min &&
               end.max == other.end.max;
    }

    std::string toString() const {
        return PxStringUtil::getDebugString({LabelValuePair::weak("start.min", detail::debugValue(start.min)),
                                             LabelValuePair::weak("start.max", detail::debugValue(start.max)),
                                             LabelValuePair::weak("end.min", detail::debugValue(end.min)),
                                             LabelValuePair::weak("end.max", detail::debugValue(end.max))});
    }

    PxBounds<T> start;
    PxBounds<T> end;
    bool active = true;
};

}  // namespace pxe::util

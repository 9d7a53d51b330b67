// PxRange: a start and an end value of any element type (text format ranges, particle settings).
#pragma once
#include <optional>
#include <string>

#include "engine/util/PxStringUtil.hpp"
#include "engine/util/detail/DebugValue.hpp"

namespace pxe::util {

// Values compare as the engine compares values: numbers and texts by content, objects by identity.
template <class T>
class PxRange {
public:
    // Without an end, the range is the single value start.
    explicit PxRange(T start_, std::optional<T> end_ = std::nullopt) {
        set(std::move(start_), std::move(end_));
    }

    PxRange& set(T newStart, std::optional<T> newEnd = std::nullopt) {
        end = detail::given(newEnd) ? *newEnd : newStart;
        start = std::move(newStart);
        return *this;
    }

    bool equals(const PxRange& range) const { return start == range.start && end == range.end; }

    std::string toString() const {
        return PxStringUtil::getDebugString({LabelValuePair::weak("start", detail::debugValue(start)),
                                             LabelValuePair::weak("end", detail::debugValue(end))});
    }

    T start{};
    T end{};
    bool active = true;
};

}  // namespace pxe::util

// PxSort: the order constants and comparison functions handed to a group's sort.
#pragma once

#include <cstdint>
#include <memory>

namespace pxe::util {

class PxSort {
public:
    PxSort() = delete;

    static constexpr std::int32_t ASCENDING = -1;
    static constexpr std::int32_t DESCENDING = 1;

    // order when value1 < value2, -order when value1 > value2, 0 when equal or either is NaN.
    static std::int32_t byValues(std::int32_t order, double value1, double value2) {
        if (value1 < value2) return order;
        if (value1 > value2) return -order;
        return 0;
    }

    // By y: with ASCENDING, smaller y first (drawn earlier, so further back).
    template <class T>
    static std::int32_t byY(std::int32_t order, const std::shared_ptr<T>& object1,
                            const std::shared_ptr<T>& object2) {
        return byValues(order, object1->y, object2->y);
    }
};

}  // namespace pxe::util

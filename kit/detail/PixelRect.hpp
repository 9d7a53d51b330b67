// Integer pixel rectangles and their clipping, shared by the kit's pixel operations.
#pragma once
#include <algorithm>
#include <cstdint>

#include "kit/Int32.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit::detail {

// Half-open [x0, x1) x [y0, y1) in 64-bit so that sums of extreme rectangles cannot overflow.
struct PixelRect {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static PixelRect from(const Rectangle& r) {
        std::int64_t x = toInt32(r.x), y = toInt32(r.y);
        std::int64_t w = toInt32(r.width), h = toInt32(r.height);
        return {x, y, x + std::max<std::int64_t>(w, 0), y + std::max<std::int64_t>(h, 0)};
    }
    static PixelRect of(int w, int h) { return {0, 0, w, h}; }

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t width() const { return x1 - x0; }
    std::int64_t height() const { return y1 - y0; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    PixelRect shifted(std::int64_t dx, std::int64_t dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

}  // namespace kit::detail

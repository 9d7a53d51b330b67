// The pixel pipeline (first cut: colour maths only; the rasterisers follow).
#include "kit/detail/Raster.hpp"

#include <algorithm>
#include <cmath>

#include "kit/Int32.hpp"

namespace kit::detail {

std::uint32_t blendOver(std::uint32_t src, std::uint32_t dst) { return blendPixel(src, dst, BlendMode::NORMAL); }

std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode) {
    std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    return src;
}

Clip Clip::fromRect(const Rectangle& r) {
    return {ceilInt32(r.x - 0.5), ceilInt32(r.y - 0.5), ceilInt32(r.right() - 0.5), ceilInt32(r.bottom() - 0.5)};
}

Clip Clip::intersect(const Clip& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void drawQuad(const Surface&, const Clip&, const DrawState&, const Texture&, const Rectangle&) {}

void fillPolygons(const Surface&, const Clip&, const DrawState&, const std::vector<std::vector<Point>>&, const Paint&) {}

void drawTriangles(const Surface&, const Clip&, const DrawState&, const Paint&, const std::vector<double>&,
                   const std::vector<int>&, const std::vector<double>&, const std::vector<std::uint32_t>&, int) {}

}  // namespace kit::detail

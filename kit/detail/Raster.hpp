// The kit's pixel pipeline: colour maths on ARGB pixels and the quad, polygon and triangle rasterisers that
// Graphics, Bitmap and BitmapData::draw go through.
#pragma once
#include <cstdint>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/BlendMode.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit::detail {

class TexelRuns;

// a * b / 255, rounded, for 0..255 inputs.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
inline std::uint32_t withAlpha(std::uint32_t p, std::uint32_t a) {
    return (p & 0x00FFFFFFu) | (a << 24);
}

// Whether the pixel loops may use eight-lane vectors (AVX2) on a processor that has them (the default);
// every result is the same either way, so tests draw with and without them.
void allowWideVectors(bool allowed);

// src over dst, both not premultiplied.
std::uint32_t blendOver(std::uint32_t src, std::uint32_t dst);
// One source pixel (already colour-transformed) composited onto dst with a blend mode.
std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode mode);

// The pixels being drawn into.
struct Surface {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool transparent = true;
    static Surface of(BitmapData& b) { return {b.data(), b.width(), b.height(), b.transparent()}; }
};

// Integer clip in target pixels, half-open.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Clip whole(const Surface& s) { return {0, 0, s.width, s.height}; }
    // The pixels whose centres lie inside the rectangle (same rule as every drawn shape).
    static Clip fromRect(const Rectangle& r);
    Clip intersect(const Clip& o) const;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Everything a primitive is drawn with.
struct DrawState {
    Matrix matrix;         // local units to target pixels
    ColorTransform color;  // applied to each source colour before blending
    BlendMode blend = BlendMode::NORMAL;
    bool smooth = false;  // bilinear sampling instead of nearest
};

// The pixels of a source image, for sampling.
struct Texture {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;        // not transparent: alpha reads as 0xFF
    TexelRuns* runs = nullptr;  // the runs of its rows, when it is a tile sheet's (following it)
    static Texture of(const BitmapData& b) { return {b.data(), b.width(), b.height(), !b.transparent()}; }
};

// Draws the source rectangle of the texture as one quad: local (0, 0) is the rectangle's top-left corner and
// state.matrix maps local units to target pixels.
//
// Coverage rule (every shape the kit draws follows it): a target pixel is drawn when its centre
// (x + 0.5, y + 0.5) lies inside the shape, edges snapped to 1/256 pixel; a centre exactly on an edge
// belongs to the shape when the edge is a left edge (inside lies to its right) or a top edge (horizontal,
// inside lies below). So shapes that share an edge cover each pixel along it exactly once: neighbouring tiles
// leave no seam and draw no pixel twice, at any sub-pixel offset and any scale. Nearest sampling takes the
// source pixel under the centre; smoothing interpolates the four nearest, clamped to the source rectangle so
// that neighbouring frames of a sheet never bleed in.
void drawQuad(const Surface& target, const Clip& clip, const DrawState& state, const Texture& texture,
              const Rectangle& sourceRect);
inline void drawBitmap(const Surface& target, const Clip& clip, const DrawState& state,
                       const BitmapData& source, const Rectangle& sourceRect) {
    drawQuad(target, clip, state, Texture::of(source), sourceRect);
}

// A fill: the colour (ARGB) or, when texture.pixels is set, the texture seen through textureMatrix (texture
// pixels to local units), repeated when asked.
struct Paint {
    std::uint32_t color = 0xFF000000u;
    Texture texture;
    Matrix textureMatrix;
    bool repeat = true;
};

// Fills the contours (local units, each implicitly closed) with the non-zero rule, pixel centres as above.
void fillPolygons(const Surface& target, const Clip& clip, const DrawState& state,
                  const std::vector<std::vector<Point>>& contours, const Paint& paint);

// True when fillPolygons with these arguments writes an opaque colour over every pixel of area, so that
// nothing drawn there before can show: a solid opaque fill of one axis-aligned rectangle, NORMAL blend.
bool fillHides(const Clip& clip, const DrawState& state, const std::vector<std::vector<Point>>& contours,
               const Paint& paint, const Clip& area);

// Textured triangles: vertices as x, y pairs in local units, uv as u, v pairs in 0..1 of the texture,
// per-vertex ARGB colour multipliers (empty: none).
void drawTriangles(const Surface& target, const Clip& clip, const DrawState& state, const Paint& paint,
                   const std::vector<double>& vertices, const std::vector<int>& indices,
                   const std::vector<double>& uv, const std::vector<std::uint32_t>& colors, int culling);

}  // namespace kit::detail

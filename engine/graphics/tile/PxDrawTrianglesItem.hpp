// PxDrawTrianglesItem: a batch of textured triangles of one graphic, drawn with the kit's triangle drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/tile/PxDrawBaseItem.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace pxe::graphics::tile {

// Vertices are x, y pairs in camera pixels, uvtData one u, v pair (0..1 across the bitmap) per vertex,
// indices three vertex numbers per triangle; colored batches carry one ARGB colour per vertex. Quads go in
// as two triangles sharing the diagonal from their first corner to their third.
class PxDrawTrianglesItem : public PxDrawBaseItem {
public:
    PxDrawTrianglesItem();

    // Appends a triangle set moved by position ((0, 0) when null); the whole set is dropped when its
    // bounding box does not overlap cameraBounds (the game area when null). Indices count from the set's
    // first vertex. Weak position and bounds go back to their pools.
    void addTriangles(const std::vector<double>& vertices, const std::vector<std::int32_t>& indices,
                      const std::vector<double>& uvtData, const std::vector<std::uint32_t>* colors = nullptr,
                      const std::shared_ptr<math::PxPoint>& position = nullptr,
                      const std::shared_ptr<math::PxRect>& cameraBounds = nullptr);
    // The frame's corners placed by matrix; in a colored batch each corner gets the transform's multipliers
    // (white without one).
    void addQuad(const frames::PxFrame& frame, const kit::Matrix& matrix,
                 const kit::ColorTransform* transform = nullptr) override;
    // Grows bounds to hold (x, y) and returns it.
    static math::PxRect& inflateBounds(math::PxRect& bounds, double x, double y);
    // One bitmap fill and one drawTriangles call, counted in PxTilesheet::_DRAWCALLS; nothing without
    // triangles or outside tile rendering.
    void render(IPxDrawTarget& camera) override;
    void reset() override;
    void dispose() override;

    std::int32_t get_numVertices() const override { return static_cast<std::int32_t>(vertices.size() / 2); }
    std::int32_t get_numTriangles() const override { return static_cast<std::int32_t>(indices.size() / 3); }

    std::vector<double> vertices;
    std::vector<std::int32_t> indices;
    std::vector<double> uvtData;
    std::vector<std::uint32_t> colors;
    // Counts of numbers written to each list; the next write goes there.
    std::int32_t verticesPosition = 0;
    std::int32_t indicesPosition = 0;
    std::int32_t colorsPosition = 0;
    // Bounding box of the last triangle set added, in camera pixels.
    std::shared_ptr<math::PxRect> bounds;

    // Stand-ins for a missing position and a missing culling rectangle; never returned to their pools.
    static const std::shared_ptr<math::PxPoint>& point();
    static const std::shared_ptr<math::PxRect>& rect();
};

}  // namespace pxe::graphics::tile

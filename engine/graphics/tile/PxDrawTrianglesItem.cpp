// PxDrawTrianglesItem: appending culled triangle sets and quads, and the kit call that draws them.
#include "engine/graphics/tile/PxDrawTrianglesItem.hpp"

#include <algorithm>

#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"
#include "kit/Int32.hpp"

namespace pxe::graphics::tile {

namespace {

// Gathers triangles of one graphic in parallel lists of vertices, texture coordinates, indices
// and, when colored, colours, then draws them with one drawTriangles call. addTriangles appends a
// whole set after a culling test on its bounding box, while addQuad writes two triangles at the
// position counters. Both have to move lists and counters together, since new indices are offset
// by a vertex count read from the list size. reset empties everything between batches.
template <class T>
void setAt(std::vector<T>& list, std::int32_t index, T value) {
    const auto at = static_cast<std::size_t>(index);
    if (at >= list.size()) list.resize(at + 1);
    list[at] = value;
}

// A multiplier as a colour byte: 0.5 gives 128.
std::uint32_t channel(double multiplier) {
    // Adding 0.5 before the cut to an integer rounds to nearest. The clamp keeps a multiplier
    // outside 0..1 from spilling into the neighbouring channel when the bytes are packed: 1.5
    // gives 383, stored as 255.
    return static_cast<std::uint32_t>(std::clamp(kit::toInt32(multiplier * 255 + 0.5), 0, 255));
}

}  // namespace

PxDrawTrianglesItem::PxDrawTrianglesItem() : bounds(math::PxRect::get()) {
    type = PxDrawItemType::TRIANGLES;
}

const std::shared_ptr<math::PxPoint>& PxDrawTrianglesItem::point() {
    static const std::shared_ptr<math::PxPoint> shared = math::PxPoint::get();
    return shared;
}

// One rectangle serves all items, so its values hold only until the next addTriangles call without
// cameraBounds.
const std::shared_ptr<math::PxRect>& PxDrawTrianglesItem::rect() {
    static const std::shared_ptr<math::PxRect> shared = math::PxRect::get();
    return shared;
}

void PxDrawTrianglesItem::addTriangles(const std::vector<double>& newVertices,
                                       const std::vector<std::int32_t>& newIndices,
                                       const std::vector<double>& newUvtData,
                                       const std::vector<std::uint32_t>* newColors,
                                       const std::shared_ptr<math::PxPoint>& position,
                                       const std::shared_ptr<math::PxRect>& cameraBounds) {
    const math::PxPoint& at = position ? *position : point()->set(0, 0);
    if (!cameraBounds) {
        const auto size = PxGraphicsHost::gameSize();
        rect()->set(0, 0, size.first, size.second);
    }
    const math::PxRect& cull = cameraBounds ? *cameraBounds : *rect();
    // dispose leaves bounds null, so an item used again takes a new rectangle here.
    if (!bounds) bounds = math::PxRect::get();

    const std::size_t n = newVertices.size();
    const std::size_t oldLength = vertices.size();
    // Read before the new vertices go in: it is the number that index 0 of this set must map to.
    // With 4 vertices already present, index 2 becomes 6.
    const auto k = get_numVertices();
    for (std::size_t i = 0; i < n; i += 2) {
        const double x = at.x + newVertices[i];
        const double y = at.y + (i + 1 < n ? newVertices[i + 1] : 0.0);
        vertices.push_back(x);
        vertices.push_back(y);
        // The first vertex restarts the box at zero size, so the previous set's box has no
        // influence on this culling test.
        if (i == 0)
            bounds->set(x, y, 0, 0);
        else
            inflateBounds(*bounds, x, y);
    }

    // The comparisons are strict, so a set that only touches an edge is dropped: with a cull area
    // from 0 to 640, one starting at x 640 does not overlap.
    const bool overlaps = n > 0 && bounds->x + bounds->width > cull.x && bounds->x < cull.x + cull.width &&
                          bounds->y + bounds->height > cull.y && bounds->y < cull.y + cull.height;
    if (!overlaps) {
        // The vertices went in only to measure the box. Cutting them off again restores the batch,
        // as no other list or counter has changed yet.
        vertices.resize(oldLength);
    } else {
        uvtData.insert(uvtData.end(), newUvtData.begin(), newUvtData.end());
        for (const std::int32_t index : newIndices) indices.push_back(index + k);
        if (colored) {
            const std::size_t count = (n + 1) / 2;
            // Vertices without a given colour get 0, which keeps one colour per vertex so that the
            // next set's colours line up.
            for (std::size_t i = 0; i < count; ++i)
                colors.push_back(newColors && i < newColors->size() ? (*newColors)[i] : 0u);
            colorsPosition += static_cast<std::int32_t>(count);
        }
        // An odd count gets a 0 for its missing y, so the position follows the list rather than n.
        verticesPosition += static_cast<std::int32_t>(vertices.size() - oldLength);
        indicesPosition += static_cast<std::int32_t>(newIndices.size());
    }

    // This has to come last, because at and cull refer to these objects, and a pooled object may
    // be handed out again.
    if (position) position->putWeak();
    if (cameraBounds) cameraBounds->putWeak();
}

math::PxRect& PxDrawTrianglesItem::inflateBounds(math::PxRect& box, double x, double y) {
    if (x < box.x) {
        // Width grows by the distance the left edge moves, so the right edge stays put: x 10,
        // width 5 and a point at 4 give x 4, width 11.
        box.width += box.x - x;
        box.x = x;
    }
    if (y < box.y) {
        box.height += box.y - y;
        box.y = y;
    }
    if (x > box.x + box.width) box.width = x - box.x;
    if (y > box.y + box.height) box.height = y - box.y;
    return box;
}

void PxDrawTrianglesItem::addQuad(const frames::PxFrame& frame, const kit::Matrix& matrix,
                                  const kit::ColorTransform* transform) {
    if (!frame.frame || !frame.uv) return;
    const std::int32_t p = verticesPosition;
    const std::int32_t q = indicesPosition;
    const std::int32_t c = colorsPosition;
    const std::int32_t k = get_numVertices();
    const double w = frame.frame->width;
    const double h = frame.frame->height;
    const math::PxRect& uv = *frame.uv;
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // The width and height of uv serve as the right and bottom texture edges, not as sizes, so
    // nothing is added to x or y.
    const double uvs[4][2] = {{uv.x, uv.y}, {uv.width, uv.y}, {uv.width, uv.height}, {uv.x, uv.height}};
    for (std::int32_t i = 0; i < 4; ++i) {
        const double x = corners[i][0];
        const double y = corners[i][1];
        setAt(vertices, p + 2 * i, matrix.a * x + matrix.c * y + matrix.tx);
        setAt(vertices, p + 2 * i + 1, matrix.b * x + matrix.d * y + matrix.ty);
        setAt(uvtData, p + 2 * i, uvs[i][0]);
        setAt(uvtData, p + 2 * i + 1, uvs[i][1]);
    }
    // With k = 4 the quad's indices are 4, 5, 6 and 6, 7, 4.
    const std::int32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (std::int32_t i = 0; i < 6; ++i) setAt(indices, q + i, k + order[i]);
    if (colored) {
        const kit::ColorTransform identity;
        const kit::ColorTransform& t = transform ? *transform : identity;
        // Half alpha with full colour packs to 0x80FFFFFF.
        const std::uint32_t argb = channel(t.alphaMultiplier) << 24 | channel(t.redMultiplier) << 16 |
                                   channel(t.greenMultiplier) << 8 | channel(t.blueMultiplier);
        for (std::int32_t i = 0; i < 4; ++i) setAt(colors, c + i, argb);
        colorsPosition += 4;
    }
    verticesPosition += 8;
    indicesPosition += 6;
}

void PxDrawTrianglesItem::render(IPxDrawTarget& camera) {
    if (!PxGraphicsHost::isRenderTile() || get_numTriangles() <= 0 || !graphics) return;
    const bool smooth = camera.get_antialiasing() || antialiasing;
    kit::Graphics& canvas = camera.get_canvasGraphics();
    canvas.beginBitmapFill(graphics->get_bitmap(), nullptr, true, smooth);
    // The lists are passed whole, without a count, so they may hold nothing but this batch.
    canvas.drawTriangles(vertices, &indices, &uvtData, kit::TriangleCulling::NONE,
                         colored ? &colors : nullptr, blending);
    canvas.endFill();
    ++PxTilesheet::_DRAWCALLS;
}

void PxDrawTrianglesItem::reset() {
    PxDrawBaseItem::reset();
    // Leftover entries would be drawn again and would raise get_numVertices, shifting the indices
    // of the next batch.
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = indicesPosition = colorsPosition = 0;
}

void PxDrawTrianglesItem::dispose() {
    PxDrawBaseItem::dispose();
    vertices = {};
    indices = {};
    uvtData = {};
    colors = {};
    if (bounds) bounds->put();
    bounds = nullptr;
}

}  // namespace pxe::graphics::tile

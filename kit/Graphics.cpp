// Vector drawing: turns fills, outlines, tile batches and triangles into retained items.
#include "kit/Graphics.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/Int32.hpp"
#include "kit/detail/GraphicsData.hpp"
#include "kit/detail/TileQuads.hpp"

namespace kit {

using detail::GraphicsData;
using detail::ShapeItem;

namespace {

// A NaN alpha counts as opaque, and it has to be caught first because std::clamp would pass NaN
// on. Clamping to 0..1 keeps the scaled value within one byte, and the mask drops whatever the
// caller left in the colour's top byte. Colour 0xFF8000 with alpha 0.2 gives 51, hence 0x33FF8000.
std::uint32_t argb(std::uint32_t rgb, double alpha) {
    double a = std::clamp(std::isnan(alpha) ? 1.0 : alpha, 0.0, 1.0);
    return (static_cast<std::uint32_t>(roundInt32(a * 255.0)) << 24) | (rgb & 0x00FFFFFFu);
}

// Shoelace sum. The modulo joins the last point to the first, so polygons are passed without
// repeating their first point. The unit square (0,0), (1,0), (1,1), (0,1) gives +1, and the
// reverse order gives -1.
double signedArea(const std::vector<Point>& poly) {
    double s = 0.0;
    for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
        const Point& p = poly[i];
        const Point& q = poly[(i + 1) % n];
        s += p.x * q.y - q.x * p.y;
    }
    return s * 0.5;
}

// Outline pieces all wind the same way, so that the non-zero rule fills their union.
void addPositive(std::vector<std::vector<Point>>& out, std::vector<Point> poly) {
    double area = signedArea(poly);
    // A piece without area would paint nothing, and one with an infinite or NaN area has no usable
    // winding, so both are dropped here. Callers can therefore pass degenerate wedges and quads
    // without testing them.
    if (area == 0.0 || !std::isfinite(area)) return;
    if (area < 0.0) std::reverse(poly.begin(), poly.end());
    out.push_back(std::move(poly));
}

// Segments for an ellipse arc: enough that the polygon stays within a small fraction of a pixel at the
// scales the game uses (up to 4 screen pixels per unit); a multiple of 8 keeps the shape symmetric.
int arcSegments(double rx, double ry) {
    double r = std::max(std::fabs(rx), std::fabs(ry));
    if (!std::isfinite(r)) return 8;
    // The cap at 128 comes before the integer conversion so that huge radii cannot overflow it. A
    // radius of 10 gives 20 * 8 = 160 segments; the result runs from 32 to 1024.
    return std::clamp(ceilInt32(std::min(r * 2.0, 128.0)), 4, 128) * 8;
}

// The points start at (cx + rx, cy), and the last one stops a step short of the first: users of
// the polygon close it themselves.
std::vector<Point> ellipsePoints(double cx, double cy, double rx, double ry) {
    int n = arcSegments(rx, ry);
    std::vector<Point> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double t = 2.0 * std::numbers::pi * i / n;
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return pts;
}

}  // namespace

Graphics::Graphics() : _data(std::make_unique<GraphicsData>()) {}
Graphics::~Graphics() = default;

void Graphics::clear() {
    // Both vectors are taken out before the data is reset, since the reset would free them. The
    // tile number buffers are emptied but keep their capacity, so a drawing that is cleared and
    // redrawn often can fill them again through drawTiles without allocating.
    auto spare = std::move(_data->spareNumbers);
    auto items = std::move(_data->items);
    for (auto& item : items)
        if (auto tiles = std::get_if<detail::TilesItem>(&item)) {
            tiles->data.clear();
            spare.push_back(std::move(tiles->data));
        }
    items.clear();
    *_data = GraphicsData();
    _data->items = std::move(items);
    _data->spareNumbers = std::move(spare);
}

// Counts items, not visible content: after a lone beginFill this is false although bounds() is
// still an empty rectangle.
bool Graphics::empty() const {
    return _data->items.empty();
}

// The item is appended at once with no contours, and later drawing calls fill it in. It is
// remembered by index because a pointer would break when the item list grows. Resetting openStroke
// makes the next outline start its own item after this fill.
void Graphics::beginFill(std::uint32_t color, double alpha) {
    endFill();
    ShapeItem item;
    item.color = argb(color, alpha);
    _data->items.emplace_back(std::move(item));
    _data->openFill = static_cast<std::ptrdiff_t>(_data->items.size()) - 1;
    _data->openStroke = -1;
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix, bool repeat,
                               bool smooth) {
    endFill();
    ShapeItem item;
    item.color = 0xFFFFFFFFu;
    item.bitmap = std::move(bitmap);
    if (matrix) item.bitmapMatrix = *matrix;
    item.repeat = repeat;
    item.smooth = smooth;
    _data->items.emplace_back(std::move(item));
    _data->openFill = static_cast<std::ptrdiff_t>(_data->items.size()) - 1;
    _data->openStroke = -1;
}

// Nothing is added here: the contours are already in the item, and forgetting its index is enough
// to stop further ones going in.
void Graphics::endFill() {
    _data->openFill = -1;
    _data->contourOpen = false;
}

void Graphics::lineStyle(double thickness, std::uint32_t color, double alpha, bool, LineScaleMode scaleMode,
                         CapsStyle caps, JointStyle joints, double miterLimit) {
    auto& l = _data->line;
    _data->openStroke = -1;
    _data->polyline.clear();
    // The polyline restarts at the pen, so the first segment in the new style begins with a cap
    // and not with a joint to a segment of the old style.
    _data->polyline.push_back(_data->pen);
    if (std::isnan(thickness)) {
        l.active = false;
        return;
    }
    l.active = true;
    // Negative values become 1 as well, so half the thickness is positive wherever the outline
    // helpers use it.
    l.thickness = thickness <= 0.0 ? 1.0 : thickness;  // 0 is a hairline
    l.color = argb(color, alpha);
    l.scaleMode = static_cast<int>(scaleMode);
    l.caps = static_cast<int>(caps);
    l.joints = static_cast<int>(joints);
    l.miterLimit = miterLimit;
}

namespace {

// The outline item taking segments: the last item when it is the open outline, else a new one at the end.
ShapeItem& strokeItem(GraphicsData& g) {
    if (g.openStroke < 0 || g.openStroke != static_cast<std::ptrdiff_t>(g.items.size()) - 1) {
        ShapeItem item;
        item.color = g.line.color;
        item.stroke = true;
        g.items.emplace_back(std::move(item));
        g.openStroke = static_cast<std::ptrdiff_t>(g.items.size()) - 1;
    }
    return std::get<ShapeItem>(g.items[static_cast<std::size_t>(g.openStroke)]);
}

void addJoint(GraphicsData& g, ShapeItem& s, const Point& prev, const Point& at, const Point& next) {
    double h = g.line.thickness * 0.5;
    if (g.line.joints == static_cast<int>(JointStyle::ROUND)) {
        addPositive(s.contours, ellipsePoints(at.x, at.y, h, h));
        return;
    }
    // Bevel (mitres are drawn bevelled): the wedge between the two segment ends on each side.
    auto normal = [h](const Point& a, const Point& b) {
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len == 0.0) return Point{0, 0};
        return Point{-dy / len * h, dx / len * h};
    };
    // For (0,0), (10,0), (10,10) and thickness 4, n1 is (0,2) and n2 is (-2,0). The second wedge
    // (10,0), (10,-2), (12,0) fills the notch outside the corner; the first falls inside the bend,
    // where the segments already overlap.
    Point n1 = normal(prev, at), n2 = normal(at, next);
    addPositive(s.contours, {at, {at.x + n1.x, at.y + n1.y}, {at.x + n2.x, at.y + n2.y}});
    addPositive(s.contours, {at, {at.x - n1.x, at.y - n1.y}, {at.x - n2.x, at.y - n2.y}});
}

// Square caps are made in strokeSegment by lengthening the quad, so only round ones need a piece
// of their own.
void addCap(GraphicsData& g, ShapeItem& s, const Point& at) {
    if (g.line.caps != static_cast<int>(CapsStyle::ROUND)) return;
    double h = g.line.thickness * 0.5;
    addPositive(s.contours, ellipsePoints(at.x, at.y, h, h));
}

// One outline segment, with the joint at its start when the polyline already had a segment.
void strokeSegment(GraphicsData& g, const Point& from, const Point& to) {
    if (!g.line.active) return;
    ShapeItem& s = strokeItem(g);
    auto& pl = g.polyline;
    // A segment that does not continue from the last recorded point starts a new polyline, and so
    // gets a cap instead of a joint.
    if (pl.empty() || pl.back().x != from.x || pl.back().y != from.y) pl = {from};
    if (pl.size() >= 2)
        addJoint(g, s, pl[pl.size() - 2], from, to);
    else
        addCap(g, s, from);
    double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
    // A segment of no length has no direction and gets no quad, but its round caps still draw a
    // dot.
    if (len > 0.0) {
        double h = g.line.thickness * 0.5;
        double nx = -dy / len * h, ny = dx / len * h;
        double ex = 0.0, ey = 0.0;  // square caps reach half the thickness past each end
        if (g.line.caps == static_cast<int>(CapsStyle::SQUARE)) ex = dx / len * h, ey = dy / len * h;
        // From (0,0) to (10,0) with thickness 4 and square caps, the normal is (0,2) and the
        // extension (2,0), giving the corners (-2,2), (12,2), (12,-2), (-2,-2).
        addPositive(s.contours, {{from.x + nx - ex, from.y + ny - ey},
                                 {to.x + nx + ex, to.y + ny + ey},
                                 {to.x - nx + ex, to.y - ny + ey},
                                 {from.x - nx - ex, from.y - ny - ey}});
    }
    addCap(g, s, to);
    pl.push_back(to);
}

}  // namespace

// Only the pen moves; the fill gets a new contour when lineTo follows, so repeated moves leave no
// one-point contours behind.
void Graphics::moveTo(double x, double y) {
    auto& g = *_data;
    g.pen = {x, y};
    g.contourStart = g.pen;
    g.contourOpen = false;
    g.polyline = {g.pen};
}

void Graphics::lineTo(double x, double y) {
    auto& g = *_data;
    Point to{x, y};
    if (g.openFill >= 0) {
        auto& fill = std::get<ShapeItem>(g.items[static_cast<std::size_t>(g.openFill)]);
        if (!g.contourOpen) {
            // A contour begins lazily with the pen position, which may come from moveTo, an
            // earlier line or the first point of a closed shape.
            fill.contours.push_back({g.pen});
            g.contourOpen = true;
        }
        fill.contours.back().push_back(to);
    }
    // This must come after the fill is updated: it may append an outline item, which can move the
    // list and invalidate the fill reference.
    strokeSegment(g, g.pen, to);
    g.pen = to;
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    // A copy, because each lineTo below moves the pen while the formula still needs the original
    // start.
    Point p0 = _data->pen;
    // The length of the two control legs is never less than that of the curve, so it sets the step
    // count at about one per unit. Legs of 50 and 50 give 100 steps; the limits are 4 and 256.
    double span = std::hypot(cx - p0.x, cy - p0.y) + std::hypot(x - cx, y - cy);
    int n = std::isfinite(span) ? std::clamp(ceilInt32(std::min(span, 256.0)), 4, 256) : 4;
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1.0 - t;
        lineTo(u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y);
    }
}

namespace {

// A closed shape: a contour of the open fill and a closed outline; the pen ends at its first point.
void closedShape(GraphicsData& g, const std::vector<Point>& pts) {
    if (pts.empty()) return;
    if (g.openFill >= 0)
        std::get<ShapeItem>(g.items[static_cast<std::size_t>(g.openFill)]).contours.push_back(pts);
    g.contourOpen = false;
    if (g.line.active && pts.size() >= 2) {
        // Starting afresh keeps the shape from being joined to whatever line was drawn before it.
        g.polyline = {pts[0]};
        for (std::size_t i = 1; i < pts.size(); ++i) strokeSegment(g, pts[i - 1], pts[i]);
        strokeSegment(g, pts.back(), pts[0]);
        // The first segment was drawn before its predecessor was known, so the joint at the first
        // point is added once the closing segment exists.
        ShapeItem& s = strokeItem(g);
        addJoint(g, s, pts.back(), pts[0], pts[1]);
    }
    g.pen = pts[0];
    g.contourStart = pts[0];
    g.polyline = {pts[0]};
}

}  // namespace

void Graphics::drawRect(double x, double y, double width, double height) {
    closedShape(*_data, {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}});
}

void Graphics::drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                             double ellipseHeight) {
    if (std::isnan(ellipseHeight)) ellipseHeight = ellipseWidth;
    // Radii are half the corner ellipse, but at most half the side: for width 100, an ellipse
    // width of 20 gives 10 and one of 300 gives 50.
    double rx = std::min(std::fabs(ellipseWidth) * 0.5, std::fabs(width) * 0.5);
    double ry = std::min(std::fabs(ellipseHeight) * 0.5, std::fabs(height) * 0.5);
    // Written as negated comparisons so that a NaN radius also falls back to the plain rectangle.
    if (!(rx > 0.0) || !(ry > 0.0)) {
        drawRect(x, y, width, height);
        return;
    }
    // Exact, as arcSegments returns a multiple of 8. The inclusive loop below emits both ends of
    // each corner, and joining one corner's end to the next one's start makes the straight sides.
    // Radius 10 gives 40 steps and 4 * 41 = 164 points.
    int quarter = arcSegments(rx, ry) / 4;
    std::vector<Point> pts;
    // Corner centres clockwise from the top-right; each corner sweeps a quarter turn.
    const double cxs[4] = {x + width - rx, x + width - rx, x + rx, x + rx};
    const double cys[4] = {y + ry, y + height - ry, y + height - ry, y + ry};
    for (int k = 0; k < 4; ++k) {
        double start = -std::numbers::pi / 2 + k * std::numbers::pi / 2;
        for (int i = 0; i <= quarter; ++i) {
            double t = start + (std::numbers::pi / 2) * i / quarter;
            pts.push_back({cxs[k] + rx * std::cos(t), cys[k] + ry * std::sin(t)});
        }
    }
    closedShape(*_data, pts);
}

void Graphics::drawCircle(double x, double y, double radius) {
    closedShape(*_data, ellipsePoints(x, y, radius, radius));
}

// Takes the corner of the enclosing box, not the centre: (10, 20, 30, 40) is centred on (25, 40)
// with radii 15 and 20.
void Graphics::drawEllipse(double x, double y, double width, double height) {
    closedShape(*_data, ellipsePoints(x + width * 0.5, y + height * 0.5, width * 0.5, height * 0.5));
}

void Graphics::drawTiles(const Tilesheet& sheet, const std::vector<double>& data, bool smooth, int flags,
                         int count) {
    auto& g = *_data;
    g.openStroke = -1;
    detail::TilesItem item;
    if (!g.spareNumbers.empty()) {
        item.data = std::move(g.spareNumbers.back());
        g.spareNumbers.pop_back();
    }
    item.bitmap = sheet.bitmap();
    item.runs = sheet.texelRuns();
    std::size_t n = count < 0 ? data.size() : std::min(data.size(), static_cast<std::size_t>(count));
    // The numbers are copied, so the caller may reuse its vector right after the call; a count
    // beyond the data has been cut to its size.
    item.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    item.flags = flags;
    item.smooth = smooth || (flags & Tilesheet::TILE_SMOOTH) != 0;
    if (!(flags & Tilesheet::TILE_RECT))
        for (int i = 0; i < sheet.tileCount(); ++i)
            item.tiles.push_back({sheet.tileRect(i), sheet.tileCentre(i)});
    g.items.emplace_back(std::move(item));
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices,
                             const std::vector<double>* uvtData, TriangleCulling culling,
                             const std::vector<std::uint32_t>* colors, int blendBits) {
    auto& g = *_data;
    if (g.openFill < 0) return;  // triangles are drawn with the current fill only
    // A reference into the item list, so everything needed from the fill is copied before the new
    // item is appended.
    const auto& fill = std::get<ShapeItem>(g.items[static_cast<std::size_t>(g.openFill)]);
    detail::TrianglesItem item;
    item.vertices = vertices;
    if (indices) {
        item.indices = *indices;
    } else {
        // Without indices each three vertices in turn form a triangle: 14 numbers are 7 vertices,
        // giving 0-1-2 and 3-4-5, with the last vertex unused.
        for (int i = 0; i + 2 < static_cast<int>(vertices.size() / 2); i += 3)
            item.indices.insert(item.indices.end(), {i, i + 1, i + 2});
    }
    if (uvtData) item.uv = *uvtData;
    if (colors) item.colors = *colors;
    item.culling = static_cast<int>(culling);
    item.blendBits = blendBits;
    item.bitmap = fill.bitmap;
    item.color = fill.color;
    item.bitmapMatrix = fill.bitmapMatrix;
    item.repeat = fill.repeat;
    item.smooth = fill.smooth;
    g.openStroke = -1;
    g.items.emplace_back(std::move(item));
}

Rectangle Graphics::bounds() const {
    // The box starts inside out, so the first point sets all four sides. In grow the old bound is
    // the first argument, which makes std::min and std::max keep it when a coordinate is NaN.
    double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
    auto grow = [&](double x, double y) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    };
    for (const auto& it : _data->items) {
        if (auto s = std::get_if<ShapeItem>(&it)) {
            for (const auto& c : s->contours)
                for (const auto& p : c) grow(p.x, p.y);
        } else if (auto tiles = std::get_if<detail::TilesItem>(&it)) {
            std::size_t i = 0;
            detail::TileQuad q;
            while (i < tiles->data.size()) {
                // The loop relies on readTileQuad moving i forward even when it returns false;
                // otherwise it would never end.
                if (!detail::readTileQuad(*tiles, i, q)) continue;
                Rectangle box = q.matrix.transformRect({0, 0, q.source.width, q.source.height});
                grow(box.x, box.y);
                grow(box.right(), box.bottom());
            }
        } else if (auto tri = std::get_if<detail::TrianglesItem>(&it)) {
            for (std::size_t i = 0; i + 1 < tri->vertices.size(); i += 2)
                grow(tri->vertices[i], tri->vertices[i + 1]);
        }
    }
    // Still inside out means no point was seen. A single point passes and gives a box of zero size
    // at its place.
    if (!(r >= l) || !(b >= t)) return {};
    return {l, t, r - l, b - t};
}

}  // namespace kit

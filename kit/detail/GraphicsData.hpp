// The retained drawing of a Graphics object: fills and outlines as polygons, tile batches and triangles.
#pragma once
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit::detail {

// A filled area (a fill or an outline turned into polygons), filled with the non-zero rule.
struct ShapeItem {
    std::vector<std::vector<Point>> contours;
    std::uint32_t color = 0;             // ARGB, alpha from the style's alpha
    std::shared_ptr<BitmapData> bitmap;  // a bitmap fill, when set
    Matrix bitmapMatrix;
    bool repeat = true;
    bool smooth = false;
    bool stroke = false;
};

struct TileRect {
    Rectangle rect;
    Point centre;
};

class TexelRuns;

struct TilesItem {
    std::shared_ptr<BitmapData> bitmap;
    std::shared_ptr<TexelRuns> runs;  // the sheet's, shared with every batch drawn from it
    std::vector<TileRect> tiles;      // the sheet's numbered tiles, when the flags use ids
    std::vector<double> data;
    int flags = 0;
    bool smooth = false;
};

struct TrianglesItem {
    std::vector<double> vertices;
    std::vector<int> indices;
    std::vector<double> uv;
    std::vector<std::uint32_t> colors;
    int culling = 0;
    int blendBits = 0;
    std::shared_ptr<BitmapData> bitmap;  // else a solid colour
    std::uint32_t color = 0;
    Matrix bitmapMatrix;
    bool repeat = true;
    bool smooth = false;
};

using Item = std::variant<ShapeItem, TilesItem, TrianglesItem>;

struct LineStyle {
    bool active = false;
    double thickness = 1.0;
    std::uint32_t color = 0xFF000000u;
    int scaleMode = 0;  // LineScaleMode
    int caps = 0;       // CapsStyle
    int joints = 0;     // JointStyle
    double miterLimit = 3.0;
};

struct GraphicsData {
    std::vector<Item> items;
    // The fill being built (index into items) and the outline item taking segments, or -1.
    std::ptrdiff_t openFill = -1;
    std::ptrdiff_t openStroke = -1;
    LineStyle line;
    // The pen and the start of the current outline.
    Point pen;
    Point contourStart;
    bool contourOpen = false;
    // The current stroke polyline, kept so that joints can be drawn.
    std::vector<Point> polyline;
    // Number lists of cleared tile batches, reused so that a redraw every frame allocates nothing.
    std::vector<std::vector<double>> spareNumbers;
};

}  // namespace kit::detail

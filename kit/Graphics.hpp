// Vector drawing of a Sprite or Shape: a retained list of fills, strokes, tile batches and triangles, drawn
// by the kit's renderer whenever the owner is rendered.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/BlendMode.hpp"
#include "kit/Tilesheet.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };
enum class CapsStyle { ROUND, NONE, SQUARE };
enum class JointStyle { ROUND, MITER, BEVEL };
enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };

namespace detail {
struct GraphicsData;
}

class Graphics {
public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Drops every command and the current styles.
    void clear();

    // Starts a solid fill (color 0xRRGGBB, alpha 0..1); a fill in progress is closed first.
    void beginFill(std::uint32_t color, double alpha = 1.0);
    // Starts a fill of the bitmap seen through matrix (bitmap pixels to local units; identity when null).
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmap, const Matrix* matrix = nullptr, bool repeat = true,
                         bool smooth = false);
    // Closes the current fill: each open outline is closed back to its start and filled (non-zero rule).
    void endFill();
    // A thickness of NaN (the default) ends outlining; 0 draws one-pixel hairlines. Outlines are drawn as
    // polygons in local units, with round caps and joints unless told otherwise.
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), std::uint32_t color = 0,
                   double alpha = 1.0, bool pixelHinting = false, LineScaleMode scaleMode = LineScaleMode::NORMAL,
                   CapsStyle caps = CapsStyle::ROUND, JointStyle joints = JointStyle::ROUND, double miterLimit = 3.0);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A quadratic curve from the pen through control point (cx, cy) to (x, y).
    void curveTo(double cx, double cy, double x, double y);

    void drawRect(double x, double y, double width, double height);
    // ellipseHeight NaN means the same as ellipseWidth.
    void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    // Batched quads from the sheet (layout and flags: Tilesheet). count is the number of doubles to read
    // (-1: all of data); an incomplete last quad is ignored. Smoothing is on when smooth is true or flags hold
    // TILE_SMOOTH. The sheet's bitmap is read when the owner is rendered, so later changes to it show.
    void drawTiles(const Tilesheet& sheet, const std::vector<double>& data, bool smooth = false, int flags = 0,
                   int count = -1);
    // Textured triangles of the current bitmap fill (uvtData in 0..1 across the bitmap), optionally tinted per
    // vertex (ARGB colours multiply the texture) and blended by tile blend bits. Without a bitmap fill they
    // are filled with the current solid fill, if any.
    void drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices = nullptr,
                       const std::vector<double>* uvtData = nullptr, TriangleCulling culling = TriangleCulling::NONE,
                       const std::vector<std::uint32_t>* colors = nullptr, int blendBits = 0);

    // The local box around everything drawn (outlines included); empty when nothing is.
    Rectangle bounds() const;
    bool empty() const;

    // The retained commands, read by the renderer.
    const detail::GraphicsData& data() const { return *_data; }

private:
    std::unique_ptr<detail::GraphicsData> _data;
};

}  // namespace kit

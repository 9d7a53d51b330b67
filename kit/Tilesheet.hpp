// A tile sheet: a shared bitmap (read live when drawn) and optional numbered tile rectangles, drawn in
// batches by Graphics::drawTiles.
#pragma once
#include <memory>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

namespace detail {
class TexelRuns;
}

class Tilesheet {
public:
    // Flag bits of drawTiles. Per quad the numbers are, in this order:
    //   x, y                                   always
    //   rx, ry, rw, rh                         with TILE_RECT (source rectangle in the sheet's pixels), else
    //   tile id                                the index of a rectangle added with addTileRect
    //   ox, oy                                 with TILE_RECT and TILE_ORIGIN (the point placed at x, y)
    //   a, b, c, d                             with TILE_TRANS_2x2 (TILE_SCALE and TILE_ROTATION are then
    //   unread) scale                                  with TILE_SCALE, when TILE_TRANS_2x2 is not set
    //   rotation                               with TILE_ROTATION (radians), when TILE_TRANS_2x2 is not set
    //   red, green, blue multipliers           with TILE_RGB
    //   alpha multiplier                       with TILE_ALPHA
    // So 56 (ALPHA | TRANS_2x2 | RECT) reads 11 numbers per quad and 60 (adding RGB) reads 14.
    static constexpr int TILE_SCALE = 0x0001;
    static constexpr int TILE_ROTATION = 0x0002;
    static constexpr int TILE_RGB = 0x0004;
    static constexpr int TILE_ALPHA = 0x0008;
    static constexpr int TILE_TRANS_2x2 = 0x0010;
    static constexpr int TILE_RECT = 0x0020;
    static constexpr int TILE_ORIGIN = 0x0040;
    static constexpr int TILE_SMOOTH = 0x1000;
    static constexpr int TILE_BLEND_NORMAL = 0x00000;
    static constexpr int TILE_BLEND_ADD = 0x10000;
    static constexpr int TILE_BLEND_MULTIPLY = 0x20000;
    static constexpr int TILE_BLEND_SCREEN = 0x40000;
    static constexpr int TILE_BLEND_SUBTRACT = 0x80000;
    static constexpr int TILE_BLEND_MASK = 0xF0000;

    // Numbers one quad takes with these flags.
    static int quadSize(int flags);

    explicit Tilesheet(std::shared_ptr<BitmapData> bitmap);
    virtual ~Tilesheet() = default;

    const std::shared_ptr<BitmapData>& bitmap() const { return _bitmap; }

    // Registers a numbered tile; centre is the point of the tile (relative to its corner) placed at the
    // quad's x, y ((0, 0) when null). Returns its id.
    int addTileRect(const Rectangle& rect, const Point* centre = nullptr);
    int tileCount() const { return static_cast<int>(_tiles.size()); }
    const Rectangle& tileRect(int id) const { return _tiles[static_cast<std::size_t>(id)].rect; }
    const Point& tileCentre(int id) const { return _tiles[static_cast<std::size_t>(id)].centre; }
    // What the renderer keeps about the bitmap's texels between frames.
    const std::shared_ptr<detail::TexelRuns>& texelRuns() const { return _runs; }

private:
    struct Tile {
        Rectangle rect;
        Point centre;
    };
    std::shared_ptr<BitmapData> _bitmap;
    std::vector<Tile> _tiles;
    std::shared_ptr<detail::TexelRuns> _runs;
};

}  // namespace kit

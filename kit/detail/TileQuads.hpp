// Reading one quad of a drawTiles number list according to its flags.
#pragma once
#include <cmath>
#include <cstddef>

#include "kit/Tilesheet.hpp"
#include "kit/detail/GraphicsData.hpp"

namespace kit::detail {

struct TileQuad {
    Matrix matrix;   // sheet-rectangle-local units to the graphics' local units
    Rectangle source;
    double red = 1.0, green = 1.0, blue = 1.0, alpha = 1.0;
};

// Reads the quad starting at data[i] and advances i; false when no whole quad is left or its tile id is
// unknown (the quad is then skipped, i still advances).
inline bool readTileQuad(const TilesItem& item, std::size_t& i, TileQuad& q) {
    const int f = item.flags;
    const std::size_t size = static_cast<std::size_t>(Tilesheet::quadSize(f));
    if (i + size > item.data.size()) {
        i = item.data.size();
        return false;
    }
    const double* p = item.data.data() + i;
    i += size;
    double x = *p++, y = *p++;
    double ox = 0.0, oy = 0.0;
    if (f & Tilesheet::TILE_RECT) {
        q.source = {p[0], p[1], p[2], p[3]};
        p += 4;
        if (f & Tilesheet::TILE_ORIGIN) {
            ox = p[0];
            oy = p[1];
            p += 2;
        }
    } else {
        double id = *p++;
        if (!(id >= 0.0) || id >= double(item.tiles.size())) return false;
        const TileRect& t = item.tiles[static_cast<std::size_t>(id)];
        q.source = t.rect;
        ox = t.centre.x;
        oy = t.centre.y;
    }
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    if (f & Tilesheet::TILE_TRANS_2x2) {
        a = p[0];
        b = p[1];
        c = p[2];
        d = p[3];
        p += 4;
    } else {
        double s = 1.0, r = 0.0;
        if (f & Tilesheet::TILE_SCALE) s = *p++;
        if (f & Tilesheet::TILE_ROTATION) r = *p++;
        double cs = r == 0.0 ? 1.0 : std::cos(r), sn = r == 0.0 ? 0.0 : std::sin(r);
        a = s * cs;
        b = s * sn;
        c = -s * sn;
        d = s * cs;
    }
    q.red = q.green = q.blue = q.alpha = 1.0;
    if (f & Tilesheet::TILE_RGB) {
        q.red = p[0];
        q.green = p[1];
        q.blue = p[2];
        p += 3;
    }
    if (f & Tilesheet::TILE_ALPHA) q.alpha = *p;
    // The origin (ox, oy) of the rectangle lands on (x, y).
    q.matrix = Matrix(a, b, c, d, x - (a * ox + c * oy), y - (b * ox + d * oy));
    return true;
}

}  // namespace kit::detail

// The tile sheet and the per-quad size of each flag combination.
#include "kit/Tilesheet.hpp"

#include "kit/detail/TexelRuns.hpp"

namespace kit {

int Tilesheet::quadSize(int flags) {
    int n = 2;                                                           // x, y
    n += (flags & TILE_RECT) ? 4 + ((flags & TILE_ORIGIN) ? 2 : 0) : 1;  // rectangle (and origin), or tile id
    if (flags & TILE_TRANS_2x2) {
        n += 4;
    } else {
        if (flags & TILE_SCALE) n += 1;
        if (flags & TILE_ROTATION) n += 1;
    }
    if (flags & TILE_RGB) n += 3;
    if (flags & TILE_ALPHA) n += 1;
    return n;
}

Tilesheet::Tilesheet(std::shared_ptr<BitmapData> bitmap)
    : _bitmap(std::move(bitmap)), _runs(std::make_shared<detail::TexelRuns>()) {}

int Tilesheet::addTileRect(const Rectangle& rect, const Point* centre) {
    _tiles.push_back({rect, centre ? *centre : Point{}});
    return static_cast<int>(_tiles.size()) - 1;
}

}  // namespace kit

// CollisionArray: the level's solid-cell grid.
#include "game/helpers/CollisionArray.hpp"

#include <cmath>

#include "game/Reg.hpp"
#include "kit/Int32.hpp"

namespace helpers {

CollisionArray::CollisionArray(const pxe::tile::PxBaseTilemap& tilemap)
    : _array(tilemap.getData(true)), w(tilemap.widthInTiles), h(tilemap.heightInTiles) {}

// Cells whose index falls outside the stored data read as open, so callers need no bounds check of
// their own.
bool CollisionArray::isSolid(std::int32_t column, std::int32_t row) const {
    const std::int64_t index = indexOf(column, row);
    if (index < 0 || index >= static_cast<std::int64_t>(_array.size())) return false;
    return _array[static_cast<std::size_t>(index)] > 0;
}

bool CollisionArray::isPointInSolid(double x, double y) const {
    return isSolid(kit::toInt32(x / Reg::TILE_WIDTH), kit::toInt32(y / Reg::TILE_HEIGHT));
}

bool CollisionArray::isBoxInSolid(double x, double y, double width, double height) const {
    const auto first = [](double edge, double size) { return kit::floorInt32(edge / size); };
    // Takes the largest double below the far edge, so a box that merely touches a cell does not
    // count as inside it. With 16-pixel tiles, x 16 and width 16 end at 32, which gives column 1
    // and not 2.
    const auto last = [](double edge, double size) {
        return kit::floorInt32(std::nextafter(edge, 0.0) / size);
    };
    const double tw = Reg::TILE_WIDTH, th = Reg::TILE_HEIGHT;
    for (auto column = first(x, tw); column <= last(x + width, tw); ++column)
        for (auto row = first(y, th); row <= last(y + height, th); ++row)
            if (isSolid(column, row)) return true;
    return false;
}

// A negative index is ignored, while one past the end grows the grid with open cells: with 100
// cells stored, index 105 makes 106, and 100 to 104 read as open. w and h stay as they were.
void CollisionArray::setSolid(std::int32_t column, std::int32_t row, bool solid) {
    const std::int64_t index = indexOf(column, row);
    if (index < 0) return;
    if (index >= static_cast<std::int64_t>(_array.size()))
        _array.resize(static_cast<std::size_t>(index) + 1, 0);
    _array[static_cast<std::size_t>(index)] = solid ? 1 : 0;
}

}  // namespace helpers

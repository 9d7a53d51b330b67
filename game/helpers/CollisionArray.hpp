// CollisionArray: the level's solid-cell grid, one cell per tile of the main tile map, copied when the level
// is built; doors and breakable walls write into it, level objects read it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tile/PxBaseTilemap.hpp"

namespace helpers {

// A cell (column, row) is the entry at column + row × w; only that flat index is bounded, so a column
// outside 0..w − 1 lands in a neighbouring row.
class CollisionArray {
public:
    // 1 for each tile that collides on some side, else 0; later changes of the map are not seen.
    explicit CollisionArray(const pxe::tile::PxBaseTilemap& tilemap);

    // An index that is negative or past the end reads as empty.
    bool isSolid(std::int32_t column, std::int32_t row) const;
    // World pixels; the cell by truncation toward zero, so −16 < x < 0 is column 0.
    bool isPointInSolid(double x, double y) const;
    // Whether the box covers a solid cell, the cells by flooring; its far edges are exclusive, so a box
    // standing on a floor touches the floor's row without being in it.
    bool isBoxInSolid(double x, double y, double width, double height) const;
    // Past the end the grid grows with empty cells up to the index; a negative index changes nothing.
    void setSolid(std::int32_t column, std::int32_t row, bool solid = true);

    std::vector<std::int32_t> _array;
    std::int32_t w = 0;
    // Stored; the queries do not use it.
    std::int32_t h = 0;

private:
    std::int64_t indexOf(std::int32_t column, std::int32_t row) const {
        return static_cast<std::int64_t>(column) + static_cast<std::int64_t>(row) * w;
    }
};

}  // namespace helpers

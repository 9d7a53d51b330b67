// A level from rows of text: '#' is a wall (tile 1), '.' empty (tile 0); in a Blocks grid 'R' is marker 17
// (rebounding) and 'I' marker 33 (ice). As a tile map for the solid-cell grid, or as the CSV cells of a map
// file's tile layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tile/PxTilemap.hpp"
#include "kit/BitmapData.hpp"

namespace testsupport {

// A tile map of the rows, 16-pixel tiles.
inline std::shared_ptr<pxe::tile::PxTilemap> tilemapOf(const std::vector<std::string>& rows) {
    std::vector<std::int32_t> cells;
    for (const auto& row : rows)
        for (char c : row) cells.push_back(c == '#' ? 1 : 0);
    auto map = std::make_shared<pxe::tile::PxTilemap>();
    const auto width = static_cast<std::int32_t>(rows.front().size());
    map->loadMapFromArray(cells, width, static_cast<std::int32_t>(rows.size()),
                          std::make_shared<kit::BitmapData>(32, 16, true, 0xFF808080), 16, 16);
    return map;
}

// The rows as CSV cells, row after row.
inline std::string csvOf(const std::vector<std::string>& rows) {
    std::string csv;
    for (const auto& row : rows)
        for (char c : row) {
            if (!csv.empty()) csv += ",";
            csv += c == '#' ? "1" : c == 'R' ? "17" : c == 'I' ? "33" : "0";
        }
    return csv;
}

}  // namespace testsupport

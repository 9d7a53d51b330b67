// Runs of clear, opaque and partly transparent texels along the rows of a tile sheet's bitmap, found once
// per row and kept until the bitmap changes, so that plain quads copy opaque spans and skip clear ones
// without looking at each texel's alpha.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "kit/BitmapData.hpp"

namespace kit::detail {

class TexelRuns {
public:
    enum Kind : std::uint8_t { CLEAR, OPAQUE, PARTIAL };
    struct Run {
        std::int32_t start, end;  // texel columns [start, end)
        Kind kind;
    };

    // Forgets every row found unless the bitmap is the one (same pixels, size, kind and version) they
    // were found on.
    void follow(const BitmapData& bitmap);
    // The runs covering row y (0 <= y < the bitmap's height) from left to right, found on first use.
    std::span<const Run> row(int y) {
        if (!_found[static_cast<std::size_t>(y)]) find(y);
        return _rows[static_cast<std::size_t>(y)];
    }
    // The index in row(y) of the run holding texel x (0 <= x < the bitmap's width), once the row is found.
    std::int32_t runAt(int y, int x) const {
        return _runOf[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
                      static_cast<std::size_t>(x)];
    }

private:
    void find(int y);

    const std::uint32_t* _pixels = nullptr;
    int _width = 0, _height = 0;
    bool _opaque = false;
    std::uint64_t _version = 0;
    std::vector<std::vector<Run>> _rows;
    std::vector<std::uint8_t> _found;
    std::vector<std::int32_t> _runOf;  // per texel
};

}  // namespace kit::detail

// Texel runs of a sheet's rows, found lazily.
#include "kit/detail/TexelRuns.hpp"

namespace kit::detail {

// Sorts texels by alpha into runs, one row at a time on demand. follow scans nothing: it records
// the bitmap and marks rows unfound, and find later reads through that kept pointer, so follow
// must come first after a bitmap change.
void TexelRuns::follow(const BitmapData& bitmap) {
    const bool opaque = !bitmap.transparent();
    if (bitmap.data() == _pixels && bitmap.width() == _width && bitmap.height() == _height &&
        opaque == _opaque && bitmap.version() == _version)
        return;
    _pixels = bitmap.data();
    _width = bitmap.width();
    _height = bitmap.height();
    _opaque = opaque;
    _version = bitmap.version();
    _rows.resize(static_cast<std::size_t>(_height));
    // assign also zeroes flags already set, which resize would keep; stale run lists may stay, as
    // find clears them.
    _found.assign(static_cast<std::size_t>(_height), 0);
    _runOf.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
}

void TexelRuns::find(int y) {
    auto& runs = _rows[static_cast<std::size_t>(y)];
    _found[static_cast<std::size_t>(y)] = 1;
    runs.clear();
    const std::uint32_t* p = _pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
    for (std::int32_t x = 0; x < _width; ++x) {
        // An opaque bitmap's top byte is ignored, making its row one run.
        const std::uint32_t a = _opaque ? 0xFF : p[x] >> 24;
        const Kind kind = a == 0 ? CLEAR : a == 0xFF ? OPAQUE : PARTIAL;
        if (!runs.empty() && runs.back().kind == kind)
            runs.back().end = x + 1;
        else
            runs.push_back({x, x + 1, kind});
        // Alphas 0, 0, 255, 128 give runs [0, 2), [2, 3), [3, 4) and indices 0, 0, 1, 2.
        _runOf[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] =
            static_cast<std::int32_t>(runs.size() - 1);
    }
}

}  // namespace kit::detail

// The enlargement's pixel arithmetic and its row writer: whole runs of window pixels per picture pixel, four
// pixels a store.
#include "kit/detail/Upscale.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit::detail {
namespace {

// floor(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One window row from one picture row: picture pixel i repeated runs[i] times; width is the sum of the runs.
void writeRow(const std::uint32_t* source, const int* runs, int count, std::uint32_t* row, int width) {
    int x = 0;
    int i = 0;
#if defined(__SSE2__)
    // Eight pixels a step, written past the run and then over by the next run, until too near the end.
    for (; i < count && x + 8 <= width; ++i) {
        const int run = runs[i];
        const __m128i v = _mm_set1_epi32(static_cast<int>(source[i]));
        auto* at = reinterpret_cast<__m128i*>(row + x);
        if (run <= 8) {
            _mm_storeu_si128(at, v);
            _mm_storeu_si128(at + 1, v);
        } else {
            int k = 0;
            for (; k + 4 <= run; k += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + k), v);
            if (k < run) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + run - 4), v);
        }
        x += run;
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t v = source[i];
        for (int k = 0; k < runs[i]; ++k) row[x++] = v;
    }
}

}  // namespace

UpscaleAxis UpscaleAxis::of(int windowSize, int viewStart, int viewSize, int pictureSize) {
    UpscaleAxis axis;
    if (windowSize <= 0 || viewSize <= 0 || pictureSize <= 0) return axis;
    const auto shows = [&](std::int64_t pixel) {
        return floorDiv((2 * (pixel - viewStart) + 1) * pictureSize, 2 * std::int64_t(viewSize));
    };
    axis.first = shows(0);
    axis.runs.assign(static_cast<std::size_t>(shows(windowSize - 1) - axis.first + 1), 0);
    for (int pixel = 0; pixel < windowSize; ++pixel)
        ++axis.runs[static_cast<std::size_t>(shows(pixel) - axis.first)];
    axis.scale = double(pictureSize) / double(viewSize);
    axis.translate = -double(viewStart) * axis.scale - double(axis.first);
    return axis;
}

Matrix upscaleMatrix(const UpscaleAxis& x, const UpscaleAxis& y) {
    return Matrix(x.scale, 0, 0, y.scale, x.translate, y.translate);
}

void upscale(const BitmapData& drawn, const UpscaleAxis& x, const UpscaleAxis& y, std::uint32_t* target,
             std::ptrdiff_t pitch) {
    if (drawn.width() != x.drawn() || drawn.height() != y.drawn()) return;
    int width = 0;
    for (int run : x.runs) width += run;
    const std::size_t rowBytes = std::size_t(width) * sizeof(std::uint32_t);
    std::uint32_t* row = target;
    for (int j = 0; j < y.drawn(); ++j) {
        const int run = y.runs[static_cast<std::size_t>(j)];
        if (run == 0) continue;
        writeRow(drawn.data() + std::ptrdiff_t(j) * drawn.width(), x.runs.data(), x.drawn(), row, width);
        for (int k = 1; k < run; ++k) std::memcpy(row + k * pitch, row, rowBytes);
        row += run * pitch;
    }
}

}  // namespace kit::detail

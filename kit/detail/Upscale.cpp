// The enlargement's pixel arithmetic and its row writer: whole runs of window pixels per picture pixel, four
// pixels a store.
#include "kit/detail/Upscale.hpp"

#include <algorithm>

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

// Broadcasts picture pixel i over the STORES * 4 window pixels from starts[i] on, for i below end; each run
// (at most STORES * 4 long) is finished there, and the next pixel's stores overwrite the excess.
template <int STORES>
void writeRuns(const std::uint32_t* source, const int* starts, int end, std::uint32_t* row) {
#if defined(__SSE2__)
    for (int i = 0; i < end; ++i) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(source[i]));
        std::uint32_t* at = row + starts[i];
        for (int k = 0; k < STORES; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4 * k), v);
    }
#else
    (void)source, (void)starts, (void)end, (void)row;
#endif
}

// The window column each run of a row starts at, and how the row is written.
struct RowPlan {
    std::vector<int> starts;  // one more than the runs: the last is the row's width
    int stores = 0;           // 4-pixel stores per picture pixel in the fast loop; 0 for none
    int fastEnd = 0;          // the picture pixels from here on are written one window pixel at a time

    explicit RowPlan(const std::vector<int>& runs) : starts(runs.size() + 1, 0) {
        int longest = 0;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            starts[i + 1] = starts[i] + runs[i];
            longest = std::max(longest, runs[i]);
        }
#if defined(__SSE2__)
        stores = longest <= 4 ? 1 : longest <= 8 ? 2 : longest <= 16 ? 4 : 0;
#endif
        const int width = starts.back();
        while (stores > 0 && fastEnd < int(runs.size()) && starts[std::size_t(fastEnd)] + stores * 4 <= width)
            ++fastEnd;
    }
};

// One window row from one picture row.
void writeRow(const std::uint32_t* source, const RowPlan& plan, std::uint32_t* row) {
    switch (plan.stores) {
        case 1:
            writeRuns<1>(source, plan.starts.data(), plan.fastEnd, row);
            break;
        case 2:
            writeRuns<2>(source, plan.starts.data(), plan.fastEnd, row);
            break;
        case 4:
            writeRuns<4>(source, plan.starts.data(), plan.fastEnd, row);
            break;
        default:
            break;
    }
    const int count = int(plan.starts.size()) - 1;
    for (int i = plan.fastEnd; i < count; ++i)
        for (int x = plan.starts[std::size_t(i)]; x < plan.starts[std::size_t(i) + 1]; ++x)
            row[x] = source[i];
}

// Copies a row to the window with streaming stores: the window's pixels are written once a frame and not
// read back, so they need not pass through the cache (nor be read into it before being written).
void streamRow(const std::uint32_t* from, std::uint32_t* to, int width) {
    int x = 0;
#if defined(__SSE2__)
    for (; x < width && (reinterpret_cast<std::uintptr_t>(to + x) & 15) != 0; ++x) to[x] = from[x];
    for (; x + 4 <= width; x += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + x),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
#endif
    for (; x < width; ++x) to[x] = from[x];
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
             std::ptrdiff_t pitch, std::vector<std::uint32_t>& scratch) {
    if (drawn.width() != x.drawn() || drawn.height() != y.drawn()) return;
    const RowPlan plan(x.runs);
    const int width = plan.starts.back();
    scratch.resize(std::size_t(width));
    std::uint32_t* row = target;
    for (int j = 0; j < y.drawn(); ++j) {
        const int run = y.runs[static_cast<std::size_t>(j)];
        if (run == 0) continue;
        // The window row is built once in the cache, then written to each window row that shows it.
        writeRow(drawn.data() + std::ptrdiff_t(j) * drawn.width(), plan, scratch.data());
        for (int k = 0; k < run; ++k) streamRow(scratch.data(), row + k * pitch, width);
        row += run * pitch;
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace kit::detail

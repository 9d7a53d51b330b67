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

// Broadcasts picture pixel i over the STORES * 4 window pixels from starts[i] on, for i from begin below
// end; each run (at most STORES * 4 long) is finished there, and the next pixel's stores overwrite the
// excess.
template <int STORES>
void writeRuns(const std::uint32_t* source, const int* starts, int begin, int end, std::uint32_t* row) {
#if defined(__SSE2__)
    for (int i = begin; i < end; ++i) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(source[i]));
        std::uint32_t* at = row + starts[i];
        for (int k = 0; k < STORES; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4 * k), v);
    }
#else
    (void)source, (void)starts, (void)begin, (void)end, (void)row;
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

// The window pixels of picture pixels [from, to) of one picture row, at their places in the window row (the
// fast loop may write past them).
void writeRow(const std::uint32_t* source, const RowPlan& plan, std::uint32_t* row, int from, int to) {
    const int fastTo = std::min(to, plan.fastEnd);
    switch (plan.stores) {
        case 1:
            writeRuns<1>(source, plan.starts.data(), from, fastTo, row);
            break;
        case 2:
            writeRuns<2>(source, plan.starts.data(), from, fastTo, row);
            break;
        case 4:
            writeRuns<4>(source, plan.starts.data(), from, fastTo, row);
            break;
        default:
            break;
    }
    for (int i = std::max(from, plan.fastEnd); i < to; ++i)
        for (int x = plan.starts[std::size_t(i)]; x < plan.starts[std::size_t(i) + 1]; ++x)
            row[x] = source[i];
}

// The first of n pixels where a and b differ (n when none does).
int firstDifference(const std::uint32_t* a, const std::uint32_t* b, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        if (_mm_movemask_epi8(same) != 0xFFFF) break;
    }
#endif
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// One past the last of n pixels where a and b differ (0 when none does).
int lastDifference(const std::uint32_t* a, const std::uint32_t* b, int n) {
#if defined(__SSE2__)
    for (; n >= 4; n -= 4) {
        const __m128i same = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n - 4)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n - 4)));
        if (_mm_movemask_epi8(same) != 0xFFFF) break;
    }
#endif
    while (n > 0 && a[n - 1] == b[n - 1]) --n;
    return n;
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
        writeRow(drawn.data() + std::ptrdiff_t(j) * drawn.width(), plan, scratch.data(), 0, drawn.width());
        for (int k = 0; k < run; ++k) streamRow(scratch.data(), row + k * pitch, width);
        row += run * pitch;
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void upscaleChanges(const BitmapData& drawn, std::vector<std::uint32_t>& shown, const UpscaleAxis& x,
                    const UpscaleAxis& y, std::uint32_t* target, std::ptrdiff_t pitch,
                    std::vector<std::uint32_t>& scratch) {
    if (drawn.width() != x.drawn() || drawn.height() != y.drawn() ||
        shown.size() != std::size_t(drawn.width()) * std::size_t(drawn.height()))
        return;
    const RowPlan plan(x.runs);
    scratch.resize(std::size_t(plan.starts.back()));
    const int width = drawn.width();
    std::uint32_t* row = target;
    for (int j = 0; j < y.drawn(); ++j) {
        const int run = y.runs[static_cast<std::size_t>(j)];
        const std::uint32_t* now = drawn.data() + std::ptrdiff_t(j) * width;
        std::uint32_t* was = shown.data() + std::ptrdiff_t(j) * width;
        const int from = firstDifference(now, was, width);
        if (from < width) {
            const int to = from + lastDifference(now + from, was + from, width - from);
            if (run > 0) {
                writeRow(now, plan, scratch.data(), from, to);
                const int a = plan.starts[std::size_t(from)], b = plan.starts[std::size_t(to)];
                for (int k = 0; k < run; ++k) streamRow(scratch.data() + a, row + k * pitch + a, b - a);
            }
            std::copy(now + from, now + to, was + from);
        }
        row += run * pitch;
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace kit::detail

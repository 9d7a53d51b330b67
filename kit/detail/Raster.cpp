// The pixel pipeline: colour transforms, blend modes and the quad, polygon and triangle rasterisers.
#include "kit/detail/Raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__)
#define PIKON_RASTER_AVX2 1  // eight-lane loops in functions built for AVX2, run where the processor has it
#include <immintrin.h>
#endif

#include "kit/Int32.hpp"
#include "kit/detail/TexelRuns.hpp"

namespace kit::detail {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

// Sub-pixel precision of every edge: 1/256 pixel.
constexpr int kSub = 256;
constexpr int kHalf = kSub / 2;
// Coordinates beyond this many pixels from the origin are not drawn (far outside any bitmap).
constexpr double kMaxCoord = 1 << 28;

i64 floorDiv(i128 n, i128 d) {  // d > 0
    i128 q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return static_cast<i64>(q);
}
i64 ceilDiv(i128 n, i128 d) {  // d > 0
    i128 q = n / d;
    if ((n % d != 0) && (n > 0)) ++q;
    return static_cast<i64>(q);
}

bool snap(double v, i64& out) {
    if (!(std::fabs(v) < kMaxCoord)) return false;
    double t = v * kSub;  // rounded half away from zero
    out = static_cast<i64>(t + (t >= 0 ? 0.5 : -0.5));
    return true;
}

// The first pixel whose centre is at or right of fixed coordinate x (|x| < 2^37, so 64 bits suffice).
i64 firstCentreAtOrAfter(i64 x) {
    i64 n = x - kHalf;
    i64 q = n / kSub;
    if (n % kSub != 0 && n > 0) ++q;
    return q;
}

std::uint32_t channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint32_t>(v);
}

// A colour transform prepared for the per-pixel loops.
struct ColorOp {
    enum Kind { NONE, ALPHA, FULL } kind = NONE;
    std::uint32_t alpha256 = 256;  // alpha multiplier in 1/256 (ALPHA)
    float mul[4] = {1, 1, 1, 1};   // r, g, b, a
    float off[4] = {0, 0, 0, 0};

    explicit ColorOp(const ColorTransform& ct) {
        mul[0] = float(ct.redMultiplier);
        mul[1] = float(ct.greenMultiplier);
        mul[2] = float(ct.blueMultiplier);
        mul[3] = float(ct.alphaMultiplier);
        off[0] = float(ct.redOffset);
        off[1] = float(ct.greenOffset);
        off[2] = float(ct.blueOffset);
        off[3] = float(ct.alphaOffset);
        bool rgbSame = ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 &&
                       ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
        if (rgbSame && ct.alphaMultiplier == 1) {
            kind = NONE;
        } else if (rgbSame && ct.alphaMultiplier >= 0 && ct.alphaMultiplier < 1) {
            kind = ALPHA;
            alpha256 = static_cast<std::uint32_t>(ct.alphaMultiplier * 256.0 + 0.5);
        } else {
            kind = FULL;
        }
    }
    // Nothing of a source can show through it.
    bool invisible() const {
        return kind == ALPHA ? alpha256 == 0 : (kind == FULL && mul[3] <= 0 && off[3] <= 0);
    }

    std::uint32_t apply(std::uint32_t p) const {
        switch (kind) {
            case NONE:
                return p;
            case ALPHA:
                return withAlpha(p, ((p >> 24) * alpha256 + 128) >> 8);
            default: {
                std::uint32_t a = channel(float(p >> 24) * mul[3] + off[3]);
                std::uint32_t r = channel(float((p >> 16) & 0xFF) * mul[0] + off[0]);
                std::uint32_t g = channel(float((p >> 8) & 0xFF) * mul[1] + off[1]);
                std::uint32_t b = channel(float(p & 0xFF) * mul[2] + off[2]);
                return (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
};

// src over an opaque dst with src alpha a (1..254): two channels per multiply.
inline std::uint32_t lerpOpaque(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    std::uint32_t w = a + (a >> 7);  // 0..256
    std::uint32_t iw = 256 - w;
    std::uint32_t rb = (((s & 0x00FF00FFu) * w + (d & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    std::uint32_t g = (((s & 0x0000FF00u) * w + (d & 0x0000FF00u) * iw) >> 8) & 0x0000FF00u;
    return 0xFF000000u | rb | g;
}

// Composites src onto every pixel of a span, skipping invisible source pixels. fetch(k) gives the source
// pixel for the k-th target pixel, before the colour transform.
// Every blend keeps an alpha of 0xFF at 0xFF, so an opaque target stays opaque without extra work.
template <typename Fetch>
inline void blendSpan(std::uint32_t* dst, int n, const Fetch& fetch, const ColorOp& color, BlendMode mode) {
    if (mode == BlendMode::NORMAL && color.kind != ColorOp::FULL) {
        const bool alphaOnly = color.kind == ColorOp::ALPHA;
        const std::uint32_t a256 = color.alpha256;
        for (int k = 0; k < n; ++k) {
            std::uint32_t p = fetch(k);
            std::uint32_t a = p >> 24;
            if (alphaOnly) a = (a * a256 + 128) >> 8;
            if (a == 0) continue;
            std::uint32_t d = dst[k];
            if (a == 255)
                dst[k] = p;
            else if ((d >> 24) == 255)
                dst[k] = lerpOpaque(p, d, a);
            else
                dst[k] = blendOver(withAlpha(p, a), d);
        }
    } else {
        for (int k = 0; k < n; ++k) {
            std::uint32_t p = color.apply(fetch(k));
            if ((p >> 24) == 0) continue;
            dst[k] = blendPixel(p, dst[k], mode);
        }
    }
}

// Blend modes that draw as NORMAL.
BlendMode effective(BlendMode m) {
    switch (m) {
        case BlendMode::ADD:
        case BlendMode::MULTIPLY:
        case BlendMode::SCREEN:
        case BlendMode::SUBTRACT:
            return m;
        default:
            return BlendMode::NORMAL;
    }
}

// A convex polygon of up to 4 snapped corners, walked row by row as spans of covered pixel centres.
struct ConvexEdges {
    struct Edge {
        i64 a, b;  // E(X, Y) = a X + b Y + c
        i128 c;
        int bias;  // 0 when a centre on the edge is inside (left and top edges), else 1
    };
    Edge edges[4];
    int count = 0;
    i64 minY = 0, maxY = 0;

    // false for a degenerate polygon.
    bool set(const i64* xsIn, const i64* ysIn, int n) {
        i128 area = 0;
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            area += static_cast<i128>(xsIn[i]) * ysIn[j] - static_cast<i128>(xsIn[j]) * ysIn[i];
        }
        if (area == 0) return false;
        // Wind the corners so that the inside is where every edge function is positive.
        i64 xs[4], ys[4];
        for (int i = 0; i < n; ++i) {
            int k = area > 0 ? i : n - 1 - i;
            xs[i] = xsIn[k];
            ys[i] = ysIn[k];
        }
        count = 0;
        minY = maxY = ys[0];
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            i64 dx = xs[j] - xs[i], dy = ys[j] - ys[i];
            minY = std::min(minY, ys[i]);
            maxY = std::max(maxY, ys[i]);
            if (dx == 0 && dy == 0) continue;
            Edge e;
            e.a = -dy;
            e.b = dx;
            e.c = static_cast<i128>(dy) * xs[i] - static_cast<i128>(dx) * ys[i];
            e.bias = (e.a > 0 || (e.a == 0 && e.b > 0)) ? 0 : 1;
            edges[count++] = e;
        }
        return true;
    }

    // Pixel rows whose centres may be covered, and the covered span of one row ([x0, x1), empty when x1 <=
    // x0).
    i64 firstRow() const { return firstCentreAtOrAfter(minY); }
    i64 endRow() const { return firstCentreAtOrAfter(maxY); }
    void span(i64 py, i64& x0, i64& x1) const {
        i128 yc = static_cast<i128>(py) * kSub + kHalf;
        for (int i = 0; i < count; ++i) {
            const Edge& e = edges[i];
            // a (256 px + 128) + b yc + c >= bias
            i128 r = static_cast<i128>(e.bias) - static_cast<i128>(e.a) * kHalf -
                     static_cast<i128>(e.b) * yc - e.c;
            if (e.a > 0) {
                x0 = std::max(x0, ceilDiv(r, static_cast<i128>(e.a) * kSub));
            } else if (e.a < 0) {
                // px <= floor(r / (256 a)) with a < 0, i.e. floor(-r / (256 |a|))
                x1 = std::min(x1, floorDiv(-r, static_cast<i128>(-e.a) * kSub) + 1);
            } else if (r > 0) {
                x1 = x0;  // the row lies outside this horizontal edge
            }
        }
    }
};

// The texel grid a quad samples: the source rectangle's pixels, clamped so that sampling never leaves it.
struct SourceWindow {
    double rx, ry;
    i64 x0, y0, x1, y1;  // texel range of the rectangle [x0, x1) x [y0, y1), may reach outside the texture
    bool valid = false;

    SourceWindow(const Rectangle& r) : rx(r.x), ry(r.y) {
        if (!(r.width > 0) || !(r.height > 0) || !std::isfinite(r.x) || !std::isfinite(r.y) ||
            !std::isfinite(r.width) || !std::isfinite(r.height) || std::fabs(r.x) > kMaxCoord ||
            std::fabs(r.y) > kMaxCoord || r.width > kMaxCoord || r.height > kMaxCoord)
            return;
        x0 = static_cast<i64>(std::floor(r.x));
        y0 = static_cast<i64>(std::floor(r.y));
        x1 = static_cast<i64>(std::ceil(r.x + r.width));
        y1 = static_cast<i64>(std::ceil(r.y + r.height));
        valid = x1 > x0 && y1 > y0;
    }
    i64 texelX(double u) const { return clampFloor(rx + u, x0, x1); }
    i64 texelY(double v) const { return clampFloor(ry + v, y0, y1); }
    // floor(v) limited to [lo, hi - 1]; NaN gives lo.
    static i64 clampFloor(double v, i64 lo, i64 hi) {
        if (!(v >= double(lo))) return lo;
        if (v >= double(hi)) return hi - 1;
        i64 t = static_cast<i64>(v);
        return t - (double(t) > v);
    }
};

inline std::uint32_t texel(const Texture& t, i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return 0;
    std::uint32_t p = t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                               static_cast<std::size_t>(x)];
    return t.opaque ? (p | 0xFF000000u) : p;
}

// Bilinear sample at texture position (x, y) (texel centres at +0.5), clamped to the window; averaged in
// premultiplied form so that transparent texels do not darken the edges.
std::uint32_t bilinear(const Texture& t, const SourceWindow& w, double x, double y) {
    x -= 0.5;
    y -= 0.5;
    x = std::clamp(x, double(w.x0), double(w.x1 - 1));
    y = std::clamp(y, double(w.y0), double(w.y1 - 1));
    i64 ix = static_cast<i64>(std::floor(x)), iy = static_cast<i64>(std::floor(y));
    double fx = x - double(ix), fy = y - double(iy);
    i64 ix1 = std::min(ix + 1, w.x1 - 1), iy1 = std::min(iy + 1, w.y1 - 1);
    std::uint32_t p[4] = {texel(t, ix, iy), texel(t, ix1, iy), texel(t, ix, iy1), texel(t, ix1, iy1)};
    double wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    double a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        double pa = double(p[i] >> 24) * wt[i];
        a += pa;
        r += double((p[i] >> 16) & 0xFF) * pa;
        g += double((p[i] >> 8) & 0xFF) * pa;
        b += double(p[i] & 0xFF) * pa;
    }
    if (a <= 0.0) return 0;
    auto c = [](double v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    return (c(a) << 24) | (c(r / a) << 16) | (c(g / a) << 8) | c(b / a);
}

// The per-thread scratch tables belong to no object and live as long as their thread, so they take their
// memory from the C heap itself, past any replacement of operator new: a program that copies its heap and
// puts it back (the replay tools' snapshots) would otherwise hand a table's block to another owner.
template <class T>
struct ScratchAllocator {
    using value_type = T;
    ScratchAllocator() = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::malloc(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    friend bool operator==(const ScratchAllocator&, const ScratchAllocator&) { return true; }
};
template <class T>
using Scratch = std::vector<T, ScratchAllocator<T>>;

// Per-thread scratch of the axis-aligned path: runs of target columns that show one texel.
struct Run {
    std::int32_t texel;  // -1: outside the texture
    std::int32_t length;
};
Scratch<Run>& runTable() {
    thread_local Scratch<Run> table;
    return table;
}
Scratch<std::int32_t>& columnTable() {
    thread_local Scratch<std::int32_t> table;
    return table;
}
// The column table of a tinted quad, counted from its first texel.
Scratch<std::int32_t>& shiftedColumnTable() {
    thread_local Scratch<std::int32_t> table;
    return table;
}
Scratch<std::uint32_t>& sourceRowTable() {
    thread_local Scratch<std::uint32_t> table;
    return table;
}
Scratch<std::int32_t>& rowTable() {
    thread_local Scratch<std::int32_t> table;
    return table;
}

// out[k] = floor(base + k step) limited to [lo, hi - 1]. The window lies within +-2^29 and covered pixels
// map inside it (give or take a snapping step), so the values fit 32 bits and truncation is safe. Two
// entries per SSE2 step, with the very operations (and roundings) of the plain loop that finishes the table.
void texelTable(std::int32_t* out, int count, double base, double step, i64 lo, i64 hi) {
    const std::int32_t l = static_cast<std::int32_t>(lo), h = static_cast<std::int32_t>(hi - 1);
    const double dl = double(l), dh = double(h);
    int k = 0;
#if defined(__SSE2__)
    const __m128d vb = _mm_set1_pd(base), vs = _mm_set1_pd(step), vl = _mm_set1_pd(dl), vh = _mm_set1_pd(dh);
    const __m128d two = _mm_set1_pd(2.0);
    __m128d kv = _mm_set_pd(1.0, 0.0);
    for (; k + 2 <= count; k += 2, kv = _mm_add_pd(kv, two)) {
        __m128d v = _mm_add_pd(vb, _mm_mul_pd(kv, vs));
        v = _mm_max_pd(v, vl);  // the second operand when unordered: NaN becomes lo
        v = _mm_min_pd(v, vh);
        const __m128i t = _mm_cvttpd_epi32(v);
        const __m128i above = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), v));  // -1 where t > v
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k),
                         _mm_add_epi32(t, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0))));
    }
#endif
    for (; k < count; ++k) {
        double v = base + double(k) * step;
        v = v > dl ? v : dl;  // NaN becomes lo
        v = v < dh ? v : dh;
        std::int32_t t = static_cast<std::int32_t>(v);
        out[k] = t - (double(t) > v);
    }
}
Scratch<std::uint16_t>& pairTable() {
    thread_local Scratch<std::uint16_t> table;
    return table;
}

// A short row copy (a tile row is 32 pixels at zoom 2), inline rather than through memmove.
inline void copyPixels(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
#endif
    for (; i < n; ++i) d[i] = s[i];
}

// One texel composited over two neighbouring pixels; false when it was not fully opaque.
inline bool pairOver(std::uint32_t* d, std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) {
        d[0] = p;
        d[1] = p;
        return true;
    }
    if (a != 0) {
        d[0] = (d[0] >> 24) == 255 ? lerpOpaque(p, d[0], a) : blendOver(p, d[0]);
        d[1] = (d[1] >> 24) == 255 ? lerpOpaque(p, d[1], a) : blendOver(p, d[1]);
    }
    return false;
}

// count consecutive texels, each written over two pixels (NORMAL blend); true when all were opaque.
// Four opaque texels at a time become eight pixels in two 16-byte stores.
inline bool doubleTexels(std::uint32_t* d, const std::uint32_t* s, int count, std::uint32_t opaqueMask) {
    bool opaque = true;
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(opaqueMask));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), mask);
        __m128i full = _mm_cmpeq_epi32(_mm_and_si128(p, alpha), alpha);
        const int bits = _mm_movemask_epi8(full);
        if (bits == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i), _mm_unpacklo_epi32(p, p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i + 4), _mm_unpackhi_epi32(p, p));
        } else if (bits == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alpha),
                                                                  _mm_setzero_si128())) == 0xFFFF) {
            opaque = false;  // four transparent texels: nothing to draw
        } else {
            for (int k = 0; k < 4; ++k) opaque &= pairOver(d + 2 * (i + k), s[i + k] | opaqueMask);
        }
    }
#endif
    for (; i < count; ++i) opaque &= pairOver(d + 2 * i, s[i] | opaqueMask);
    return opaque;
}

// A source pixel over a pixel of an opaque target (every destination alpha 0xFF). Quads whose columns all
// come in pairs blend partly transparent texels with lerpOpaque, any other layout with blendPixel.
inline void overOpaque(std::uint32_t* d, std::uint32_t p, bool lerp) {
    const std::uint32_t a = p >> 24;
    if (a == 255)
        *d = p;
    else if (a != 0)
        *d = lerp ? lerpOpaque(p, *d, a) : blendPixel(p, *d, BlendMode::NORMAL);
}

#if defined(__SSE2__)
// lerpOpaque on four pixels at once, channel by channel in 16-bit lanes (every product stays below 2^16).
inline __m128i lerpOpaque4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(s, 24);
    __m128i w = _mm_add_epi32(a, _mm_srli_epi32(a, 7));  // 0..256
    w = _mm_or_si128(w, _mm_slli_epi32(w, 16));          // in both halves of each pixel's lanes
    const __m128i wLo = _mm_unpacklo_epi32(w, w), wHi = _mm_unpackhi_epi32(w, w);
    const __m128i full = _mm_set1_epi16(256);
    auto half = [&](__m128i sv, __m128i dv, __m128i wv) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sv, wv), _mm_mullo_epi16(dv, _mm_sub_epi16(full, wv))), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), wLo);
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), wHi);
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

// blendPixel's NORMAL blend over an opaque destination on four pixels, mul255(s, a) + mul255(d, 255 - a) per
// channel in 16-bit lanes, in two halves: the source's, which any number of destinations can share, and the
// destination's.
inline __m128i mul255x8(__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
struct SourceHalf {
    __m128i lo, hi;        // mul255(s, a) of pixels 0-1 and 2-3
    __m128i invLo, invHi;  // 255 - a in the same lanes
};
inline SourceHalf sourceHalf(__m128i s) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i aLo = _mm_unpacklo_epi32(a, a), aHi = _mm_unpackhi_epi32(a, a);
    const __m128i max = _mm_set1_epi16(255);
    return {mul255x8(_mm_unpacklo_epi8(s, zero), aLo), mul255x8(_mm_unpackhi_epi8(s, zero), aHi),
            _mm_sub_epi16(max, aLo), _mm_sub_epi16(max, aHi)};
}
inline __m128i mixWith(const SourceHalf& h, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(h.lo, mul255x8(_mm_unpacklo_epi8(d, zero), h.invLo));
    const __m128i hi = _mm_add_epi16(h.hi, mul255x8(_mm_unpackhi_epi8(d, zero), h.invHi));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}
inline __m128i mixOpaque4(__m128i s, __m128i d) {
    return mixWith(sourceHalf(s), d);
}

// Four source pixels onto four destination pixels of an opaque target: a plain store when all four are
// opaque, nothing when all are clear, a select when each is one or the other (sprite edges), else the
// vector blend.
struct Group {
    enum Kind { OPAQUE, CLEAR, CUTOUT, MIXED } kind;
    __m128i opaque;  // lanes whose pixel is opaque (CUTOUT)
};
inline Group classify(__m128i p) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i a = _mm_and_si128(p, alpha);
    const __m128i full = _mm_cmpeq_epi32(a, alpha);
    const int fullBits = _mm_movemask_epi8(full);
    if (fullBits == 0xFFFF) return {Group::OPAQUE, full};
    const int clearBits = _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128()));
    if (clearBits == 0xFFFF) return {Group::CLEAR, full};
    return {(fullBits | clearBits) == 0xFFFF ? Group::CUTOUT : Group::MIXED, full};
}
inline void put4(std::uint32_t* d, __m128i p, const Group& g, bool lerp) {
    __m128i* v = reinterpret_cast<__m128i*>(d);
    switch (g.kind) {
        case Group::OPAQUE:
            _mm_storeu_si128(v, p);
            break;
        case Group::CUTOUT:
            _mm_storeu_si128(
                v, _mm_or_si128(_mm_and_si128(g.opaque, p), _mm_andnot_si128(g.opaque, _mm_loadu_si128(v))));
            break;
        case Group::MIXED:
            _mm_storeu_si128(v,
                             lerp ? lerpOpaque4(p, _mm_loadu_si128(v)) : mixOpaque4(p, _mm_loadu_si128(v)));
            break;
        case Group::CLEAR:
            break;
    }
}
#endif

// The target rows one source row lands on, written in the same pass (two at zoom 2; d1 may be null).
struct RowPair {
    std::uint32_t* d0;
    std::uint32_t* d1;
    bool lerp;  // the blend of partly transparent texels (see overOpaque)
};

// How the target columns of a quad pick their texels (col[k] for column k): the next texel each column
// (zoom 1), each texel over two columns (zoom 2) rising or falling (flipped), starting on the first or the
// second column of a pair (the quad's sub-pixel offset), or any other layout.
enum class Layout { GATHER, ONE, UP_EVEN, UP_ODD, DOWN_EVEN, DOWN_ODD };

// Calls f.template operator()<L>() with the layout L that `layout` names, so a loop specialised per layout is
// chosen once for a whole run of columns.
template <typename F>
[[gnu::always_inline]] inline void withLayout(Layout layout, F&& f) {
    switch (layout) {
        case Layout::ONE:
            return f.template operator()<Layout::ONE>();
        case Layout::UP_EVEN:
            return f.template operator()<Layout::UP_EVEN>();
        case Layout::UP_ODD:
            return f.template operator()<Layout::UP_ODD>();
        case Layout::DOWN_EVEN:
            return f.template operator()<Layout::DOWN_EVEN>();
        case Layout::DOWN_ODD:
            return f.template operator()<Layout::DOWN_ODD>();
        case Layout::GATHER:
            return f.template operator()<Layout::GATHER>();
    }
}

// Whether col[k] is c + k for every k (one), else c + dir ((k + odd) / 2); four columns per SSE2 step.
bool columnsFollow(const std::int32_t* col, int n, std::int32_t c, std::int32_t dir, int odd, bool one) {
    auto at = [=](int k) { return one ? c + k : c + dir * ((k + odd) >> 1); };
#if defined(__SSE2__)
    if (n >= 4) {
        __m128i expect = _mm_set_epi32(at(3), at(2), at(1), at(0));
        const __m128i step = _mm_set1_epi32(one ? 4 : 2 * dir);
        __m128i diff = _mm_setzero_si128();
        int k = 0;
        for (; k + 4 <= n; k += 4, expect = _mm_add_epi32(expect, step))
            diff = _mm_or_si128(
                diff, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(col + k)), expect));
        if (k < n)
            diff = _mm_or_si128(diff,
                                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(col + n - 4)),
                                              _mm_set_epi32(at(n - 1), at(n - 2), at(n - 3), at(n - 4))));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(diff, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    bool ok = true;
    for (int k = 0; k < n; ++k) ok &= col[k] == at(k);
    return ok;
}

Layout columnLayout(const std::int32_t* col, int n) {
    if (n < 3) return Layout::GATHER;
    const std::int32_t c = col[0];
    const std::int32_t d01 = col[1] - c, d12 = col[2] - col[1];
    if (d01 == 1 && d12 == 1) return columnsFollow(col, n, c, 1, 0, true) ? Layout::ONE : Layout::GATHER;
    // Zoom 2: col[k] = c + dir ((k + odd) / 2).
    const int odd = d01 != 0;
    const std::int32_t dir = odd ? d01 : d12;
    if (dir != 1 && dir != -1) return Layout::GATHER;
    if (!columnsFollow(col, n, c, dir, odd, false)) return Layout::GATHER;
    return dir > 0 ? (odd ? Layout::UP_ODD : Layout::UP_EVEN) : (odd ? Layout::DOWN_ODD : Layout::DOWN_EVEN);
}

#if defined(__SSE2__)
inline __m128i load2(const std::uint32_t* s) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
}

// The texels of target columns k .. k + 3 when column k starts the layout's phase (any k for ONE and
// GATHER), read without touching any texel the columns do not show.
template <Layout L>
inline __m128i fetch4(const std::uint32_t* s, const std::int32_t* col, int k) {
    const std::int32_t t = col[k];
    if constexpr (L == Layout::ONE) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + t));
    } else if constexpr (L == Layout::UP_EVEN) {  // t t t+1 t+1
        const __m128i x = load2(s + t);
        return _mm_unpacklo_epi32(x, x);
    } else if constexpr (L == Layout::UP_ODD) {  // t t+1 t+1 t+2
        return _mm_unpacklo_epi32(load2(s + t), load2(s + t + 1));
    } else if constexpr (L == Layout::DOWN_EVEN) {  // t t t-1 t-1
        return _mm_shuffle_epi32(load2(s + t - 1), _MM_SHUFFLE(0, 0, 1, 1));
    } else if constexpr (L == Layout::DOWN_ODD) {  // t t-1 t-1 t-2
        return _mm_shuffle_epi32(_mm_unpacklo_epi32(load2(s + t - 1), load2(s + t - 2)),
                                 _MM_SHUFFLE(1, 3, 0, 2));
    } else {
        return _mm_set_epi32(static_cast<int>(s[col[k + 3]]), static_cast<int>(s[col[k + 2]]),
                             static_cast<int>(s[col[k + 1]]), static_cast<int>(s[col[k]]));
    }
}
#endif

// n target columns, column k showing texel col[k] of the source row, onto an opaque target, in groups of
// four columns. A last partial group is redone as the last four columns with the lanes already written
// made clear, which every kind of group leaves untouched.
template <Layout L>
inline void rowOverOpaque(RowPair rows, const std::uint32_t* s, const std::int32_t* col, int n,
                          std::uint32_t opaqueMask) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(opaqueMask));
    for (; k + 4 <= n; k += 4) {
        const __m128i p = _mm_or_si128(fetch4<L>(s, col, k), mask);
        const Group g = classify(p);
        if (g.kind == Group::CLEAR) continue;
        put4(rows.d0 + k, p, g, rows.lerp);
        if (rows.d1) put4(rows.d1 + k, p, g, rows.lerp);
    }
    if (k < n && n >= 4) {
        const int last = n - 4, done = k - last;  // lanes 0 .. done - 1 are written
        const __m128i keep = _mm_cmpgt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(done - 1));
        const __m128i p = _mm_and_si128(_mm_or_si128(fetch4<Layout::GATHER>(s, col + last, 0), mask), keep);
        const Group g = classify(p);
        if (g.kind != Group::CLEAR) {
            put4(rows.d0 + last, p, g, rows.lerp);
            if (rows.d1) put4(rows.d1 + last, p, g, rows.lerp);
        }
        return;
    }
#endif
    for (; k < n; ++k) {
        const std::uint32_t p = s[col[k]] | opaqueMask;
        overOpaque(rows.d0 + k, p, rows.lerp);
        if (rows.d1) overOpaque(rows.d1 + k, p, rows.lerp);
    }
}

#if defined(__SSE2__)
// The same layout with column k starting it: at zoom 2 the phase of a column flips with its parity.
constexpr Layout phaseAt(Layout l, bool flip) {
    switch (l) {
        case Layout::UP_EVEN:
            return flip ? Layout::UP_ODD : Layout::UP_EVEN;
        case Layout::UP_ODD:
            return flip ? Layout::UP_EVEN : Layout::UP_ODD;
        case Layout::DOWN_EVEN:
            return flip ? Layout::DOWN_ODD : Layout::DOWN_EVEN;
        case Layout::DOWN_ODD:
            return flip ? Layout::DOWN_EVEN : Layout::DOWN_ODD;
        default:
            return l;
    }
}

// Columns [k, k1) of opaque texels, four at a time from k in layout L, the last group redone in the
// phase of column k1 - 4 (writing the same pixels twice changes nothing).
template <Layout L>
inline void opaqueGroups(RowPair rows, const std::uint32_t* s, const std::int32_t* col, int k, int k1,
                         __m128i mask) {
    for (; k + 4 <= k1; k += 4) {
        const __m128i p = _mm_or_si128(fetch4<L>(s, col, k), mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.d0 + k), p);
        if (rows.d1) _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.d1 + k), p);
    }
}

// Columns [k0, k1) of the quad's n columns (layout L from column 0), all showing opaque texels.
template <Layout L>
inline void opaqueSpan(RowPair rows, const std::uint32_t* s, const std::int32_t* col, int k0, int k1,
                       __m128i mask) {
    if (k1 - k0 < 4) {
        const std::uint32_t m = static_cast<std::uint32_t>(_mm_cvtsi128_si32(mask));
        for (int k = k0; k < k1; ++k) {
            rows.d0[k] = s[col[k]] | m;
            if (rows.d1) rows.d1[k] = s[col[k]] | m;
        }
        return;
    }
    if (k0 & 1)
        opaqueGroups<phaseAt(L, true)>(rows, s, col, k0, k1, mask);
    else
        opaqueGroups<L>(rows, s, col, k0, k1, mask);
    if ((k1 - k0) % 4 != 0) {
        if ((k1 - 4) & 1)
            opaqueGroups<phaseAt(L, true)>(rows, s, col, k1 - 4, k1, mask);
        else
            opaqueGroups<L>(rows, s, col, k1 - 4, k1, mask);
    }
}

// Columns [k0, k1) of the quad's n columns holding partly transparent texels (maybe with opaque or clear
// ones), in classified groups; a last partial group is redone as four columns with every lane outside
// what is left made clear, which every kind of group leaves untouched.
inline void mixedSpan(RowPair rows, const std::uint32_t* s, const std::int32_t* col, int n, int k0, int k1,
                      __m128i mask) {
    int k = k0;
    for (; k + 4 <= k1; k += 4) {
        const __m128i p = _mm_or_si128(fetch4<Layout::GATHER>(s, col, k), mask);
        const Group g = classify(p);
        if (g.kind == Group::CLEAR) continue;
        put4(rows.d0 + k, p, g, rows.lerp);
        if (rows.d1) put4(rows.d1 + k, p, g, rows.lerp);
    }
    if (k == k1) return;
    if (n < 4) {
        const std::uint32_t m = static_cast<std::uint32_t>(_mm_cvtsi128_si32(mask));
        for (; k < k1; ++k) {
            overOpaque(rows.d0 + k, s[col[k]] | m, rows.lerp);
            if (rows.d1) overOpaque(rows.d1 + k, s[col[k]] | m, rows.lerp);
        }
        return;
    }
    const int g0 = std::max(k1 - 4, 0);
    const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    const __m128i keep = _mm_and_si128(_mm_cmpgt_epi32(lane, _mm_set1_epi32(k - g0 - 1)),
                                       _mm_cmplt_epi32(lane, _mm_set1_epi32(k1 - g0)));
    const __m128i p = _mm_and_si128(_mm_or_si128(fetch4<Layout::GATHER>(s, col, g0), mask), keep);
    const Group g = classify(p);
    if (g.kind == Group::CLEAR) return;
    put4(rows.d0 + g0, p, g, rows.lerp);
    if (rows.d1) put4(rows.d1 + g0, p, g, rows.lerp);
}

// Both target rows of a pass get the same four pixels.
inline void store4(RowPair rows, int k, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.d0 + k), v);
    if (rows.d1) _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.d1 + k), v);
}

// Texels t, t + 1, t + 2, t + 3 (falling: t, t - 1, t - 2, t - 3) in that order.
template <bool Down>
inline __m128i texels4(const std::uint32_t* s, std::int32_t t) {
    if constexpr (Down)
        return _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + t - 3)),
                                 _MM_SHUFFLE(0, 1, 2, 3));
    else
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + t));
}

// count opaque texels from texel t on, rising or falling, each over two columns from column k on: the
// texels are read in place rather than through the column table, four texels (eight columns) a step, a
// last partial step redone as the last four texels (rewriting opaque pixels changes nothing).
template <bool Down>
inline void doubledOpaque(RowPair rows, const std::uint32_t* s, std::int32_t t, int k, int count,
                          __m128i mask) {
    constexpr std::int32_t dir = Down ? -1 : 1;
    if (count >= 4) {
        auto four = [&](int i) {
            const __m128i p = _mm_or_si128(texels4<Down>(s, t + dir * i), mask);
            store4(rows, k + 2 * i, _mm_unpacklo_epi32(p, p));
            store4(rows, k + 2 * i + 4, _mm_unpackhi_epi32(p, p));
        };
        int i = 0;
        for (; i + 4 <= count; i += 4) four(i);
        if (i < count) four(count - 4);
        return;
    }
    if (count >= 2) {
        __m128i p;
        if constexpr (Down)
            p = _mm_shuffle_epi32(load2(s + t - 1), _MM_SHUFFLE(0, 0, 1, 1));
        else
            p = _mm_unpacklo_epi32(load2(s + t), load2(s + t));
        store4(rows, k, _mm_or_si128(p, mask));
        k += 4;
        t += 2 * dir;
        count -= 2;
    }
    if (count == 1) {
        const __m128i p = _mm_or_si128(_mm_set1_epi32(static_cast<int>(s[t])), mask);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rows.d0 + k), p);
        if (rows.d1) _mm_storel_epi64(reinterpret_cast<__m128i*>(rows.d1 + k), p);
    }
}

// Columns [k0, k1) of opaque texels at zoom 2 (layout L rising or falling, column k showing texel
// c + dir ((k + odd) / 2)): a lone column at either end, the whole pairs between them in place.
template <Layout L>
inline void doubledSpan(RowPair rows, const std::uint32_t* s, std::int32_t c, int k0, int k1,
                        std::uint32_t opaqueMask, __m128i mask) {
    constexpr bool down = L == Layout::DOWN_EVEN || L == Layout::DOWN_ODD;
    constexpr int odd = L == Layout::UP_ODD || L == Layout::DOWN_ODD;
    constexpr std::int32_t dir = down ? -1 : 1;
    auto texelOf = [c](int k) { return c + dir * ((k + odd) >> 1); };
    if ((k0 + odd) & 1) {
        const std::uint32_t p = s[texelOf(k0)] | opaqueMask;
        rows.d0[k0] = p;
        if (rows.d1) rows.d1[k0] = p;
        ++k0;
    }
    if (k1 > k0 && ((k1 + odd) & 1)) {
        --k1;
        const std::uint32_t p = s[texelOf(k1)] | opaqueMask;
        rows.d0[k1] = p;
        if (rows.d1) rows.d1[k1] = p;
    }
    if (k1 > k0) doubledOpaque<down>(rows, s, texelOf(k0), k0, (k1 - k0) / 2, mask);
}

// The rows of a plain quad in layout L (not GATHER) through the sheet's runs of each source row: clear runs
// are skipped, opaque runs stored, the rest blended. Each source row's runs are walked once for the (one or
// two) target rows showing it; what every row shares is kept in locals, out of reach of the pixel stores.
template <Layout L>
void rowsByRuns(const Surface& target, const Texture& tex, i64 px0, i64 py0, int n, int rowsCount,
                const std::int32_t* col, const std::int32_t* rowOf, bool lerp) {
    constexpr bool down = L == Layout::DOWN_EVEN || L == Layout::DOWN_ODD;
    constexpr int odd = L == Layout::UP_ODD || L == Layout::DOWN_ODD;
    const std::int32_t c = col[0], cLast = col[n - 1];
    const std::int32_t lo = down ? cLast : c, hi = (down ? c : cLast) + 1;
    // The first column showing texel t (or where it would be).
    auto firstColumn = [c](std::int32_t t) -> std::int64_t {
        if constexpr (L == Layout::ONE) return std::int64_t(t) - c;
        if constexpr (down) return 2 * (std::int64_t(c) - t) - odd;
        return 2 * (std::int64_t(t) - c) - odd;
    };
    const std::uint32_t opaqueMask = tex.opaque ? 0xFF000000u : 0u;
    const __m128i mask = _mm_set1_epi32(static_cast<int>(opaqueMask));
    const std::ptrdiff_t stride = target.width;
    std::uint32_t* const origin = target.pixels + py0 * stride + px0;
    TexelRuns& table = *tex.runs;
    const int height = tex.height;
    const std::size_t width = static_cast<std::size_t>(tex.width);
    for (int r = 0; r < rowsCount;) {
        const std::int32_t ty = rowOf[r];
        int same = 1;
        while (r + same < rowsCount && rowOf[r + same] == ty) ++same;
        if (ty < 0 || ty >= height) {
            r += same;
            continue;
        }
        const std::uint32_t* s = tex.pixels + static_cast<std::size_t>(ty) * width;
        const TexelRuns::Run* const firstRun = table.row(ty).data() + table.runAt(ty, lo);
        for (int k = 0; k < same; k += 2) {
            std::uint32_t* d0 = origin + (r + k) * stride;
            const RowPair rows{d0, k + 1 < same ? d0 + stride : nullptr, lerp};
            // The last run of a row reaches the sheet's right edge, at or beyond hi.
            for (const TexelRuns::Run* run = firstRun;; ++run) {
                const std::int32_t start = run->start, end = run->end;
                const TexelRuns::Kind kind = run->kind;
                if (kind != TexelRuns::CLEAR) {
                    const std::int32_t a = std::max(start, lo), b = std::min(end, hi);
                    const std::int64_t from = down ? firstColumn(b - 1) : firstColumn(a);
                    const std::int64_t to = down ? firstColumn(a - 1) : firstColumn(b);
                    const int k0 = static_cast<int>(std::max<std::int64_t>(from, 0));
                    const int k1 = static_cast<int>(std::min<std::int64_t>(to, n));
                    if (k1 > k0) {
                        if (kind == TexelRuns::PARTIAL)
                            mixedSpan(rows, s, col, n, k0, k1, mask);
                        else if constexpr (L == Layout::ONE)
                            opaqueSpan<L>(rows, s, col, k0, k1, mask);
                        else
                            doubledSpan<L>(rows, s, c, k0, k1, opaqueMask, mask);
                    }
                }
                if (end >= hi) break;
            }
        }
        r += same;
    }
}
#endif

// The rows of a plain quad with one column layout: each source row is read once for every target row that
// shows it, two rows written per pass.
template <Layout L>
void plainRows(const Surface& target, const Texture& tex, i64 px0, i64 py0, int n, int rowsCount,
               const std::int32_t* col, const std::int32_t* rowOf, bool lerp) {
#if defined(__SSE2__)
    if constexpr (L != Layout::GATHER) {
        if (tex.runs) return rowsByRuns<L>(target, tex, px0, py0, n, rowsCount, col, rowOf, lerp);
    }
#endif
    const std::uint32_t opaqueMask = tex.opaque ? 0xFF000000u : 0u;
    for (int r = 0; r < rowsCount;) {
        const std::int32_t ty = rowOf[r];
        int same = 1;
        while (r + same < rowsCount && rowOf[r + same] == ty) ++same;
        if (ty >= 0 && ty < tex.height) {
            const std::uint32_t* srow =
                tex.pixels + static_cast<std::size_t>(ty) * static_cast<std::size_t>(tex.width);
            for (int k = 0; k < same; k += 2) {
                std::uint32_t* d0 = target.pixels + (py0 + r + k) * target.width + px0;
                rowOverOpaque<L>({d0, k + 1 < same ? d0 + target.width : nullptr, lerp}, srow, col, n,
                                 opaqueMask);
            }
        }
        r += same;
    }
}

// Nearest sampling of a plain (NORMAL, untinted) quad onto an opaque target, four columns at a time; at
// zoom 1 and 2 (flipped or not, at any offset) the texels of four columns come from one or two plain reads,
// at any other scale column by column. Every column must lie inside the texture.
void plainOverOpaque(const Surface& target, const Texture& tex, i64 px0, i64 py0, int n, int rowsCount,
                     const std::int32_t* col, const std::int32_t* rowOf) {
    const Layout layout = columnLayout(col, n);
    bool allPairs = n % 2 == 0;  // every texel over exactly two columns
    if (layout == Layout::ONE || layout == Layout::UP_ODD || layout == Layout::DOWN_ODD)
        allPairs = false;  // the first texel shows on one column
    else if (layout == Layout::GATHER)
        for (int k = 0; allPairs && k < n; k += 2)
            allPairs = col[k] == col[k + 1] && (k == 0 || col[k] != col[k - 1]);
    withLayout(layout,
               [&]<Layout L>() { plainRows<L>(target, tex, px0, py0, n, rowsCount, col, rowOf, allPairs); });
}

#if defined(__SSE2__)
// mixOpaque4 of the same four source pixels over two rows of destination pixels (d1 may be null), such as
// the two target rows of a source row at zoom 2.
[[gnu::always_inline]] inline void mixOpaque4Rows(__m128i s, std::uint32_t* d0, std::uint32_t* d1) {
    const SourceHalf h = sourceHalf(s);
    __m128i* v0 = reinterpret_cast<__m128i*>(d0);
    _mm_storeu_si128(v0, mixWith(h, _mm_loadu_si128(v0)));
    if (!d1) return;
    __m128i* v1 = reinterpret_cast<__m128i*>(d1);
    _mm_storeu_si128(v1, mixWith(h, _mm_loadu_si128(v1)));
}

// color.apply(s[i] | opaqueMask) for count texels into out; a fade (the alpha multiplied alone) four texels
// at a time, with apply's very rounding: ((a * alpha256 + 128) >> 8, every product below 2^16). True when
// every texel came out partly transparent (no alpha of 0 or 255).
bool tintTexels(const std::uint32_t* s, int count, std::uint32_t* out, const ColorOp& color,
                std::uint32_t opaqueMask) {
    int i = 0;
    __m128i ends = _mm_setzero_si128();  // lanes that came out clear or opaque
    if (color.kind == ColorOp::ALPHA) {
        const __m128i mask = _mm_set1_epi32(static_cast<int>(opaqueMask));
        const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
        const __m128i alpha256 = _mm_set1_epi32(static_cast<int>(color.alpha256));
        const __m128i half = _mm_set1_epi32(128);
        for (; i + 4 <= count; i += 4) {
            const __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), mask);
            const __m128i a =
                _mm_srli_epi32(_mm_add_epi32(_mm_mullo_epi16(_mm_srli_epi32(p, 24), alpha256), half), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_or_si128(_mm_and_si128(p, rgb), _mm_slli_epi32(a, 24)));
            ends = _mm_or_si128(ends, _mm_or_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()),
                                                   _mm_cmpeq_epi32(a, _mm_set1_epi32(255))));
        }
    }
    bool partial = _mm_movemask_epi8(ends) == 0;
    for (; i < count; ++i) {
        out[i] = color.apply(s[i] | opaqueMask);
        const std::uint32_t a = out[i] >> 24;
        partial &= a != 0 && a != 255;
    }
    return partial;
}

#if defined(PIKON_RASTER_AVX2)
bool& wideAllowed() {
    static bool allowed = true;
    return allowed;
}
bool wideVectors() {
    static const bool present = __builtin_cpu_supports("avx2");
    return present && wideAllowed();
}

[[gnu::target("avx2")]] inline __m256i mul255x16(__m256i x, __m256i y) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// mixWith on eight destination pixels: the same arithmetic, lane for lane.
[[gnu::target("avx2")]] inline void mix8(__m256i lo, __m256i hi, __m256i invLo, __m256i invHi,
                                         std::uint32_t* d) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i* v = reinterpret_cast<__m256i*>(d);
    const __m256i dv = _mm256_loadu_si256(v);
    const __m256i l = _mm256_add_epi16(lo, mul255x16(_mm256_unpacklo_epi8(dv, zero), invLo));
    const __m256i h = _mm256_add_epi16(hi, mul255x16(_mm256_unpackhi_epi8(dv, zero), invHi));
    _mm256_storeu_si256(
        v, _mm256_or_si256(_mm256_packus_epi16(l, h), _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
}

// mixOpaque4Rows on eight source pixels: the source's half (sourceHalf) once, for both rows.
[[gnu::target("avx2")]] inline void mixOpaque8Rows(__m256i s, std::uint32_t* d0, std::uint32_t* d1) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = _mm256_srli_epi32(s, 24);
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    const __m256i aLo = _mm256_unpacklo_epi32(a, a), aHi = _mm256_unpackhi_epi32(a, a);
    const __m256i max = _mm256_set1_epi16(255);
    const __m256i lo = mul255x16(_mm256_unpacklo_epi8(s, zero), aLo);
    const __m256i hi = mul255x16(_mm256_unpackhi_epi8(s, zero), aHi);
    const __m256i invLo = _mm256_sub_epi16(max, aLo), invHi = _mm256_sub_epi16(max, aHi);
    mix8(lo, hi, invLo, invHi, d0);
    if (d1) mix8(lo, hi, invLo, invHi, d1);
}

[[gnu::target("avx2")]] inline __m256i load4(const std::uint32_t* p) {
    return _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
[[gnu::target("avx2")]] inline __m256i load8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// fetch4 for eight columns; s may be read up to seven texels before and after what the columns show.
template <Layout L>
[[gnu::target("avx2")]] inline __m256i fetch8(const std::uint32_t* s, const std::int32_t* col, int k) {
    const std::int32_t t = col[k];
    if constexpr (L == Layout::ONE) {
        return load8(s + t);
    } else if constexpr (L == Layout::UP_EVEN) {
        return _mm256_permutevar8x32_epi32(load4(s + t), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
    } else if constexpr (L == Layout::UP_ODD) {
        return _mm256_permutevar8x32_epi32(load8(s + t), _mm256_setr_epi32(0, 1, 1, 2, 2, 3, 3, 4));
    } else if constexpr (L == Layout::DOWN_EVEN) {
        return _mm256_permutevar8x32_epi32(load4(s + t - 3), _mm256_setr_epi32(3, 3, 2, 2, 1, 1, 0, 0));
    } else if constexpr (L == Layout::DOWN_ODD) {
        return _mm256_permutevar8x32_epi32(load8(s + t - 7), _mm256_setr_epi32(7, 6, 6, 5, 5, 4, 4, 3));
    } else {
        return _mm256_setr_epi32(static_cast<int>(s[col[k]]), static_cast<int>(s[col[k + 1]]),
                                 static_cast<int>(s[col[k + 2]]), static_cast<int>(s[col[k + 3]]),
                                 static_cast<int>(s[col[k + 4]]), static_cast<int>(s[col[k + 5]]),
                                 static_cast<int>(s[col[k + 6]]), static_cast<int>(s[col[k + 7]]));
    }
}

// The groups of eight of tintedRows' columns over one or two target rows (d1 may be null); returns the
// columns done. Opaque groups are stored, clear ones skipped, any other blended (which gives an opaque
// source pixel itself and keeps the destination under a clear one, so cut-out groups come out as a select
// would leave them).
template <Layout L>
[[gnu::target("avx2")]] int tintedGroups8(const std::uint32_t* tinted, const std::int32_t* col, int n,
                                          std::uint32_t* d0, std::uint32_t* d1, bool blendAll) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i s = fetch8<L>(tinted, col, k);
        if (!blendAll) {
            const __m256i a = _mm256_and_si256(s, alpha);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_setzero_si256())) == -1) continue;
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alpha)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d0 + k), s);
                if (d1) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d1 + k), s);
                continue;
            }
        }
        mixOpaque8Rows(s, d0 + k, d1 ? d1 + k : nullptr);
    }
    return k;
}
#endif

// Columns [start, start + count) of a tinted quad that follow one layout from their first on.
struct Stretch {
    int start, count;
    Layout layout;
};

// How many of the n columns from col[0] on follow the layout that their first three suggest (columnLayout's
// rule); l receives it (GATHER when they suggest none).
int followed(const std::int32_t* col, int n, Layout& l) {
    l = Layout::GATHER;
    if (n < 3) return n;
    const std::int32_t c = col[0], d01 = col[1] - c, d12 = col[2] - col[1];
    const bool one = d01 == 1 && d12 == 1;
    const int odd = d01 != 0;
    const std::int32_t dir = odd ? d01 : d12;
    if (!one && dir != 1 && dir != -1) return n;
    int k = 1;
    while (k < n && col[k] == (one ? c + k : c + dir * ((k + odd) >> 1))) ++k;
    l = one       ? Layout::ONE
        : dir > 0 ? (odd ? Layout::UP_ODD : Layout::UP_EVEN)
                  : (odd ? Layout::DOWN_ODD : Layout::DOWN_EVEN);
    return k;
}

// The quad's columns as stretches of one layout each: a quad grown by a pixel to close a seam keeps its
// zoom 2 layout on either side of the one texel that shows once or three times. Stretches shorter than 16
// columns are gathered; a quad of more than 8 stretches (no zoom of 1 or 2) is gathered whole.
void splitLayouts(const std::int32_t* col, int n, Scratch<Stretch>& out) {
    out.clear();
    for (int k = 0; k < n;) {
        Layout l;
        const int count = followed(col + k, n - k, l);
        const bool alone = l != Layout::GATHER && count >= 16;
        const int taken = alone ? count : 1;
        if (!alone && !out.empty() && out.back().layout == Layout::GATHER)
            out.back().count += taken;
        else
            out.push_back({k, taken, alone ? l : Layout::GATHER});
        k += taken;
        if (out.size() > 8) {
            out.assign(1, {0, n, Layout::GATHER});
            return;
        }
    }
}
Scratch<Stretch>& stretchTable() {
    thread_local Scratch<Stretch> table;
    return table;
}

// n columns of one or two target rows (d1 may be null) in layout L, column k showing tinted[col[k]], four
// columns a step (eight with wide vectors), with blendPixel's exact rounding. The last few are blended as the
// last four columns, reaching back into the before columns left of these (already drawn), with every lane
// not left to do made clear, which blends to the destination as it stands.
template <Layout L>
void tintedSpan(const std::uint32_t* tinted, const std::int32_t* col, int n, int before, std::uint32_t* d0,
                std::uint32_t* d1, bool blendAll, [[maybe_unused]] bool wide) {
    int k = 0;
#if defined(PIKON_RASTER_AVX2)
    if (wide) k = tintedGroups8<L>(tinted, col, n, d0, d1, blendAll);
#endif
    if (blendAll)
        for (; k + 4 <= n; k += 4) mixOpaque4Rows(fetch4<L>(tinted, col, k), d0 + k, d1 ? d1 + k : nullptr);
    for (; k + 4 <= n; k += 4) {
        const __m128i s = fetch4<L>(tinted, col, k);
        const Group g = classify(s);
        if (g.kind == Group::MIXED) {
            mixOpaque4Rows(s, d0 + k, d1 ? d1 + k : nullptr);
        } else if (g.kind != Group::CLEAR) {
            put4(d0 + k, s, g, false);
            if (d1) put4(d1 + k, s, g, false);
        }
    }
    if (k < n && n + before >= 4) {
        const int g0 = n - 4;  // below 0 when the group reaches back
        const __m128i keep = _mm_cmpgt_epi32(_mm_set_epi32(3, 2, 1, 0), _mm_set1_epi32(k - g0 - 1));
        const __m128i s = _mm_and_si128(fetch4<Layout::GATHER>(tinted, col + g0, 0), keep);
        mixOpaque4Rows(s, d0 + g0, d1 ? d1 + g0 : nullptr);
        return;
    }
    for (; k < n; ++k) {
        overOpaque(d0 + k, tinted[col[k]], false);
        if (d1) overOpaque(d1 + k, tinted[col[k]], false);
    }
}

// Nearest sampling of a faded or tinted quad (NORMAL blend) whose columns all lie inside the texture onto an
// opaque target, such as a translucent full-screen backdrop: the texels a source row shows are coloured once
// (col[k] is column k's texel less the first of them), then blended over the target rows showing that
// source row, two rows per pass, each stretch of columns with its texels read as its layout places them.
void tintedRows(const Surface& target, const Texture& tex, i64 px0, i64 py0, int rowsCount,
                const std::int32_t* col, std::int32_t first, int texels, const std::int32_t* rowOf,
                const ColorOp& color, const Scratch<Stretch>& stretches) {
    // Seven texels of room on either side for the eight-lane reads.
    auto& table = sourceRowTable();
    table.resize(static_cast<std::size_t>(texels) + 16);
    std::uint32_t* const tinted = table.data() + 8;
    const std::uint32_t opaqueMask = tex.opaque ? 0xFF000000u : 0u;
    const std::ptrdiff_t stride = target.width;
#if defined(PIKON_RASTER_AVX2)
    const bool wide = wideVectors();
#else
    const bool wide = false;
#endif
    for (int r = 0; r < rowsCount;) {
        const std::int32_t ty = rowOf[r];
        int same = 1;
        while (r + same < rowsCount && rowOf[r + same] == ty) ++same;
        if (ty < 0 || ty >= tex.height) {
            r += same;
            continue;
        }
        // A row of partly transparent texels only (a faded backdrop) blends every group of columns without
        // sorting them first.
        const bool blendAll = tintTexels(
            tex.pixels + static_cast<std::size_t>(ty) * static_cast<std::size_t>(tex.width) + first, texels,
            tinted, color, opaqueMask);
        for (int j = 0; j < same; j += 2) {
            std::uint32_t* row0 = target.pixels + (py0 + r + j) * stride + px0;
            std::uint32_t* row1 = j + 1 < same ? row0 + stride : nullptr;
            for (const Stretch& st : stretches) {
                const std::int32_t* c = col + st.start;
                std::uint32_t* d0 = row0 + st.start;
                std::uint32_t* d1 = row1 ? row1 + st.start : nullptr;
                withLayout(st.layout, [&]<Layout L>() {
                    tintedSpan<L>(tinted, c, st.count, st.start, d0, d1, blendAll, wide);
                });
            }
        }
        r += same;
    }
}

// tintedRows, when the texels the quad's columns show are no more than twice its columns (a quad drawn much
// smaller than its source takes the path below); false when it did not draw.
bool tintedOverOpaque(const Surface& target, const Texture& tex, i64 px0, i64 py0, int n, int rowsCount,
                      const std::int32_t* col, const std::int32_t* rowOf, const ColorOp& color) {
    const std::int32_t first = std::min(col[0], col[n - 1]);
    const int texels = std::max(col[0], col[n - 1]) - first + 1;
    if (texels > 2 * n) return false;
    auto& shifted = shiftedColumnTable();
    shifted.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) shifted[static_cast<std::size_t>(k)] = col[k] - first;
    auto& stretches = stretchTable();
    splitLayouts(shifted.data(), n, stretches);
    tintedRows(target, tex, px0, py0, rowsCount, shifted.data(), first, texels, rowOf, color, stretches);
    return true;
}

// Nearest sampling of a faded or tinted quad (NORMAL blend) onto an opaque target, such as a translucent
// full-screen backdrop: the texels of a source row are coloured once into a row of target columns, which is
// then blended over the target rows showing that source row, two rows per pass and four pixels a step,
// with blendPixel's exact rounding.
void fadedOverOpaque(const Surface& target, const Texture& tex, i64 px0, i64 py0, i64 py1, int n,
                     const Scratch<Run>& runs, const std::int32_t* rowOf, const ColorOp& color,
                     std::uint32_t opaqueMask) {
    auto& table = sourceRowTable();
    table.resize(static_cast<std::size_t>(n));
    std::uint32_t* row = table.data();
    const int rowsCount = static_cast<int>(py1 - py0);
    for (int r = 0; r < rowsCount;) {
        const std::int32_t ty = rowOf[r];
        int same = 1;
        while (r + same < rowsCount && rowOf[r + same] == ty) ++same;
        if (ty >= 0 && ty < tex.height) {
            const std::uint32_t* srow = tex.pixels + static_cast<std::size_t>(ty) * tex.width;
            std::uint32_t* p = row;
            for (const auto& run : runs) {
                const std::uint32_t c = run.texel < 0 ? 0u : color.apply(srow[run.texel] | opaqueMask);
                for (int q = 0; q < run.length; ++q) p[q] = c;
                p += run.length;
            }
            for (int j = 0; j < same; j += 2) {
                std::uint32_t* d0 = target.pixels + (py0 + r + j) * target.width + px0;
                std::uint32_t* d1 = j + 1 < same ? d0 + target.width : nullptr;
                int k = 0;
                for (; k + 4 <= n; k += 4) {
                    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
                    const Group g = classify(s);
                    if (g.kind == Group::MIXED) {
                        mixOpaque4Rows(s, d0 + k, d1 ? d1 + k : nullptr);
                    } else {
                        put4(d0 + k, s, g, false);
                        if (d1) put4(d1 + k, s, g, false);
                    }
                }
                for (; k < n; ++k) {
                    overOpaque(d0 + k, row[k], false);
                    if (d1) overOpaque(d1 + k, row[k], false);
                }
            }
        }
        r += same;
    }
}
#endif

// Axis-aligned quads (b = c = 0): spans and texel columns are computed once for the whole quad.
void drawAxisAligned(const Surface& target, const Clip& clip, const DrawState& st, const Texture& tex,
                     const SourceWindow& win, double w, double h, const ColorOp& color, BlendMode mode) {
    const Matrix& m = st.matrix;
    i64 xa, xb, ya, yb;
    if (!snap(m.tx, xa) || !snap(m.tx + m.a * w, xb) || !snap(m.ty, ya) || !snap(m.ty + m.d * h, yb)) return;
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    i64 px0 = std::max<i64>(firstCentreAtOrAfter(xa), clip.x0);
    i64 px1 = std::min<i64>(firstCentreAtOrAfter(xb), clip.x1);
    i64 py0 = std::max<i64>(firstCentreAtOrAfter(ya), clip.y0);
    i64 py1 = std::min<i64>(firstCentreAtOrAfter(yb), clip.y1);
    if (px1 <= px0 || py1 <= py0) return;
    const int n = static_cast<int>(px1 - px0);
    const double invA = 1.0 / m.a;

    if (st.smooth) {
        for (i64 py = py0; py < py1; ++py) {
            double v = (double(py) + 0.5 - m.ty) / m.d;
            std::uint32_t* dst = target.pixels + py * target.width + px0;
            blendSpan(
                dst, n,
                [&](int k) {
                    double u = (double(px0 + k) + 0.5 - m.tx) * invA;
                    return bilinear(tex, win, win.rx + u, win.ry + v);
                },
                color, mode);
        }
        return;
    }

    // Nearest sampling: target columns fall into runs that show one texel each (2 columns at zoom 2);
    // the runs are found once per quad and reused on every row, and each texel is coloured once per run.
    // Texel column of every target column and texel row of every target row.
    auto& columns = columnTable();
    columns.resize(static_cast<std::size_t>(n));
    const std::int32_t* col = columns.data();
    texelTable(columns.data(), n, win.rx + (double(px0) + 0.5 - m.tx) * invA, invA, win.x0, win.x1);
    const int rowsCount = static_cast<int>(py1 - py0);
    auto& rowTexels = rowTable();
    rowTexels.resize(static_cast<std::size_t>(rowsCount));
    const std::int32_t* rowOf = rowTexels.data();
    const double invD = 1.0 / m.d;
    texelTable(rowTexels.data(), rowsCount, win.ry + (double(py0) + 0.5 - m.ty) * invD, invD, win.y0, win.y1);
    const bool plain = mode == BlendMode::NORMAL && color.kind == ColorOp::NONE;
    if (plain && !target.transparent && col[0] >= 0 && col[n - 1] < tex.width && col[n - 1] >= 0 &&
        col[0] < tex.width) {
        plainOverOpaque(target, tex, px0, py0, n, rowsCount, col, rowOf);
        return;
    }
#if defined(__SSE2__)
    if (!plain && !target.transparent && mode == BlendMode::NORMAL && col[0] >= 0 && col[n - 1] < tex.width &&
        col[n - 1] >= 0 && col[0] < tex.width &&
        tintedOverOpaque(target, tex, px0, py0, n, rowsCount, col, rowOf, color))
        return;
#endif
    auto& runs = runTable();
    runs.clear();
    for (int k = 0; k < n; ++k) {
        i64 tx = col[k];
        std::int32_t t = (tx >= 0 && tx < tex.width) ? static_cast<std::int32_t>(tx) : -1;
        if (!runs.empty() && runs.back().texel == t)
            ++runs.back().length;
        else
            runs.push_back({t, 1});
    }
    const std::uint32_t opaqueMask = tex.opaque ? 0xFF000000u : 0u;
#if defined(__SSE2__)
    if (!plain && !target.transparent && mode == BlendMode::NORMAL) {
        fadedOverOpaque(target, tex, px0, py0, py1, n, runs, rowOf, color, opaqueMask);
        return;
    }
#endif
    bool allPairs = true;  // every run is two columns wide and inside the texture
    for (const auto& r : runs) allPairs &= r.length == 2 && r.texel >= 0;
    // The texels of the pairs, as plain offsets the row loop can keep apart from the pixels it writes.
    auto& pairTexels = pairTable();
    if (allPairs) {
        pairTexels.resize(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
            pairTexels[i] = static_cast<std::uint16_t>(runs[i].texel);
    }
    allPairs &= tex.width <= 65536;
    // The common case at zoom 2: consecutive texels, each doubled.
    bool doubledRow = allPairs && !runs.empty();
    for (std::size_t i = 1; doubledRow && i < runs.size(); ++i)
        doubledRow = runs[i].texel == runs[i - 1].texel + 1;

    i64 lastTy = -1;
    const std::uint32_t* lastRow = nullptr;
    for (i64 py = py0; py < py1; ++py) {
        i64 ty = rowOf[py - py0];
        if (ty < 0 || ty >= tex.height) continue;
        std::uint32_t* dst = target.pixels + py * target.width + px0;
        // A row showing the same texels as the row above, where that row came out fully opaque, is a copy.
        if (ty == lastTy && lastRow) {
            copyPixels(dst, lastRow, n);
            lastRow = dst;
            continue;
        }
        const std::uint32_t* srow = tex.pixels + ty * tex.width;
        bool opaqueRow = true;
        if (plain && doubledRow) {
            opaqueRow = doubleTexels(dst, srow + runs[0].texel, static_cast<int>(runs.size()), opaqueMask);
        } else if (plain && allPairs) {
            std::uint32_t* __restrict d = dst;
            const std::uint16_t* texels = pairTexels.data();
            const std::size_t count = pairTexels.size();
            for (std::size_t i = 0; i < count; ++i, d += 2)
                opaqueRow &= pairOver(d, srow[texels[i]] | opaqueMask);
        } else {
            std::uint32_t* d = dst;
            for (const auto& r : runs) {
                if (r.texel < 0) {
                    opaqueRow = false;
                    d += r.length;
                    continue;
                }
                std::uint32_t p = color.apply(srow[r.texel] | opaqueMask);
                std::uint32_t a = p >> 24;
                if (a == 255 && mode == BlendMode::NORMAL) {
                    std::fill(d, d + r.length, p);
                } else {
                    opaqueRow = false;
                    if (a != 0)
                        for (int q = 0; q < r.length; ++q) d[q] = blendPixel(p, d[q], mode);
                }
                d += r.length;
            }
        }
        lastTy = ty;
        lastRow = opaqueRow ? dst : nullptr;
    }
}

}  // namespace

void allowWideVectors(bool allowed) {
#if defined(PIKON_RASTER_AVX2)
    wideAllowed() = allowed;
#else
    (void)allowed;
#endif
}

std::uint32_t blendOver(std::uint32_t src, std::uint32_t dst) {
    return blendPixel(src, dst, BlendMode::NORMAL);
}

std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode mode) {
    std::uint32_t sa = src >> 24;
    std::uint32_t da = dst >> 24;
    mode = effective(mode);
    if (mode == BlendMode::NORMAL && sa == 255) return src;
    if (sa == 0) return dst;
    if (da == 255) {
        // Over an opaque destination, channel by channel on 0..255 integers.
        auto mix = [&](int shift) -> std::uint32_t {
            std::uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
            std::uint32_t out;
            switch (mode) {
                case BlendMode::ADD:
                    out = std::min<std::uint32_t>(255, d + mul255(s, sa));
                    break;
                case BlendMode::SUBTRACT: {
                    std::uint32_t t = mul255(s, sa);
                    out = d > t ? d - t : 0;
                    break;
                }
                case BlendMode::MULTIPLY: {
                    std::uint32_t m = mul255(s, d);
                    out = mul255(m, sa) + mul255(d, 255 - sa);
                    break;
                }
                case BlendMode::SCREEN:
                    out = d + mul255(mul255(s, sa), 255 - d);
                    break;
                default:
                    out = mul255(s, sa) + mul255(d, 255 - sa);
                    break;
            }
            return std::min<std::uint32_t>(out, 255) << shift;
        };
        return 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
    // General case in premultiplied form (0..1).
    double as = sa / 255.0, ad = da / 255.0;
    double ao;
    switch (mode) {
        case BlendMode::ADD:
            ao = std::min(1.0, as + ad);
            break;
        case BlendMode::SUBTRACT:
            ao = ad;
            break;
        default:
            ao = as + ad - as * ad;
            break;
    }
    if (ao <= 0.0) return 0;
    auto mix = [&](int shift) -> std::uint32_t {
        double s = ((src >> shift) & 0xFF) / 255.0 * as, d = ((dst >> shift) & 0xFF) / 255.0 * ad;
        double o;
        switch (mode) {
            case BlendMode::ADD:
                o = std::min(1.0, s + d);
                break;
            case BlendMode::SUBTRACT:
                o = std::max(0.0, d - s);
                break;
            case BlendMode::MULTIPLY:
                o = s * d + s * (1 - ad) + d * (1 - as);
                break;
            case BlendMode::SCREEN:
                o = s + d - s * d;
                break;
            default:
                o = s + d * (1 - as);
                break;
        }
        return static_cast<std::uint32_t>(std::clamp(o / ao * 255.0 + 0.5, 0.0, 255.0)) << shift;
    };
    std::uint32_t a = static_cast<std::uint32_t>(std::clamp(ao * 255.0 + 0.5, 0.0, 255.0));
    return (a << 24) | mix(16) | mix(8) | mix(0);
}

Clip Clip::fromRect(const Rectangle& r) {
    i64 xa = 0, xb = 0, ya = 0, yb = 0;
    if (!(r.width > 0) || !(r.height > 0)) return {};
    auto bound = [](double v) { return std::clamp(v, -kMaxCoord / 2, kMaxCoord / 2); };
    if (!snap(bound(r.x), xa) || !snap(bound(r.right()), xb) || !snap(bound(r.y), ya) ||
        !snap(bound(r.bottom()), yb))
        return {};
    return {static_cast<int>(firstCentreAtOrAfter(xa)), static_cast<int>(firstCentreAtOrAfter(ya)),
            static_cast<int>(firstCentreAtOrAfter(xb)), static_cast<int>(firstCentreAtOrAfter(yb))};
}

Clip Clip::intersect(const Clip& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void drawQuad(const Surface& target, const Clip& clipIn, const DrawState& st, const Texture& tex,
              const Rectangle& sourceRect) {
    Clip clip = clipIn.intersect(Clip::whole(target));
    if (clip.empty() || !tex.pixels || tex.width <= 0 || tex.height <= 0) return;
    SourceWindow win(sourceRect);
    if (!win.valid) return;
    ColorOp color(st.color);
    if (color.invisible()) return;
    BlendMode mode = effective(st.blend);
    const Matrix& m = st.matrix;
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty))
        return;
    const double w = sourceRect.width, h = sourceRect.height;
    if (m.b == 0.0 && m.c == 0.0) {
        if (m.a == 0.0 || m.d == 0.0) return;
        drawAxisAligned(target, clip, st, tex, win, w, h, color, mode);
        return;
    }

    // Any other affine quad: exact edge functions on snapped corners, texels through the inverse matrix.
    const Point local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    i64 xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        Point p = m.transformPoint(local[i]);
        if (!snap(p.x, xs[i]) || !snap(p.y, ys[i])) return;
    }
    ConvexEdges edges;
    if (!edges.set(xs, ys, 4)) return;
    Matrix inv = m;
    inv.invert();
    i64 row0 = std::max<i64>(edges.firstRow(), clip.y0), row1 = std::min<i64>(edges.endRow(), clip.y1);
    for (i64 py = row0; py < row1; ++py) {
        i64 x0 = clip.x0, x1 = clip.x1;
        edges.span(py, x0, x1);
        if (x1 <= x0) continue;
        const double cy = double(py) + 0.5;
        const double u0 = inv.c * cy + inv.tx, v0 = inv.d * cy + inv.ty;
        std::uint32_t* dst = target.pixels + py * target.width + x0;
        if (st.smooth) {
            blendSpan(
                dst, static_cast<int>(x1 - x0),
                [&](int k) {
                    double cx = double(x0 + k) + 0.5;
                    return bilinear(tex, win, win.rx + inv.a * cx + u0, win.ry + inv.b * cx + v0);
                },
                color, mode);
        } else {
            blendSpan(
                dst, static_cast<int>(x1 - x0),
                [&](int k) {
                    double cx = double(x0 + k) + 0.5;
                    return texel(tex, win.texelX(inv.a * cx + u0), win.texelY(inv.b * cx + v0));
                },
                color, mode);
        }
    }
}

namespace {

struct Crossing {
    i64 x;  // first pixel at or right of the crossing
    int winding;
};

// Source of a fill's colour at a target pixel.
struct PaintSampler {
    const Paint& paint;
    ColorOp color;
    bool solid;
    std::uint32_t solidColor;
    Matrix toTexture;  // target pixels to texture pixels
    SourceWindow win;

    PaintSampler(const Paint& p, const DrawState& st)
        : paint(p),
          color(st.color),
          solid(!p.texture.pixels),
          win(Rectangle(0, 0, p.texture.width, p.texture.height)) {
        solidColor = p.color;
        toTexture = p.textureMatrix;
        toTexture.concat(st.matrix);
        toTexture.invert();
    }
    std::uint32_t at(double cx, double cy, bool smooth) const {
        double x = toTexture.a * cx + toTexture.c * cy + toTexture.tx;
        double y = toTexture.b * cx + toTexture.d * cy + toTexture.ty;
        const Texture& t = paint.texture;
        if (paint.repeat) {
            x = x - std::floor(x / t.width) * t.width;
            y = y - std::floor(y / t.height) * t.height;
        }
        if (smooth) return bilinear(t, win, x, y);
        i64 ix = static_cast<i64>(std::floor(x)), iy = static_cast<i64>(std::floor(y));
        if (!paint.repeat && (ix < 0 || iy < 0 || ix >= t.width || iy >= t.height)) return 0;
        return texel(t, std::clamp<i64>(ix, 0, t.width - 1), std::clamp<i64>(iy, 0, t.height - 1));
    }
};

// n pixels of one colour: sixteen per step in four stores (a background row is 832 pixels).
inline void fillPixels(std::uint32_t* d, int n, std::uint32_t c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 16 <= n; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 12), v);
    }
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
#endif
    for (; i < n; ++i) d[i] = c;
}

void fillSpan(const Surface& target, i64 py, i64 x0, i64 x1, const PaintSampler& ps, BlendMode mode,
              bool smooth) {
    std::uint32_t* dst = target.pixels + py * target.width + x0;
    const int n = static_cast<int>(x1 - x0);
    if (ps.solid) {
        std::uint32_t c = ps.color.apply(ps.solidColor);
        if (mode == BlendMode::NORMAL && (c >> 24) == 255) {
            fillPixels(dst, n, c);
            return;
        }
        ColorOp none{ColorTransform()};
        blendSpan(
            dst, n, [c](int) { return c; }, none, mode);
        return;
    }
    const double cy = double(py) + 0.5;
    blendSpan(
        dst, n, [&](int k) { return ps.at(double(x0 + k) + 0.5, cy, smooth); }, ps.color, mode);
}

}  // namespace

void fillPolygons(const Surface& target, const Clip& clipIn, const DrawState& st,
                  const std::vector<std::vector<Point>>& contours, const Paint& paint) {
    Clip clip = clipIn.intersect(Clip::whole(target));
    if (clip.empty()) return;
    if (paint.texture.pixels && (paint.texture.width <= 0 || paint.texture.height <= 0)) return;
    PaintSampler ps(paint, st);
    if (ps.color.invisible()) return;
    if (ps.solid && (paint.color >> 24) == 0 && ps.color.kind != ColorOp::FULL) return;
    BlendMode mode = effective(st.blend);

    struct Edge {
        i64 x0, y0, x1, y1;  // y0 < y1
        int winding;
    };
    std::vector<Edge> edges;
    i64 minY = std::numeric_limits<i64>::max(), maxY = std::numeric_limits<i64>::min();
    for (const auto& c : contours) {
        if (c.size() < 2) continue;
        std::vector<std::pair<i64, i64>> pts;
        pts.reserve(c.size());
        bool ok = true;
        for (const auto& p : c) {
            Point q = st.matrix.transformPoint(p);
            i64 x, y;
            if (!snap(q.x, x) || !snap(q.y, y)) {
                ok = false;
                break;
            }
            pts.emplace_back(x, y);
        }
        if (!ok) continue;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            auto [xa, ya] = pts[i];
            auto [xb, yb] = pts[(i + 1) % pts.size()];
            if (ya == yb) continue;
            if (ya < yb)
                edges.push_back({xa, ya, xb, yb, 1});
            else
                edges.push_back({xb, yb, xa, ya, -1});
            minY = std::min(minY, std::min(ya, yb));
            maxY = std::max(maxY, std::max(ya, yb));
        }
    }
    if (edges.empty()) return;
    i64 row0 = std::max<i64>(firstCentreAtOrAfter(minY), clip.y0);
    i64 row1 = std::min<i64>(firstCentreAtOrAfter(maxY), clip.y1);
    std::vector<Crossing> xs;
    for (i64 py = row0; py < row1; ++py) {
        const i64 yc = py * kSub + kHalf;
        xs.clear();
        for (const auto& e : edges) {
            if (yc < e.y0 || yc >= e.y1) continue;  // top end in, bottom end out
            // x at yc = x0 + (yc - y0)(x1 - x0)/(y1 - y0); first centre at or after it.
            i128 d = e.y1 - e.y0;
            i128 num = static_cast<i128>(e.x0) * d + static_cast<i128>(yc - e.y0) * (e.x1 - e.x0);
            xs.push_back({ceilDiv(num - kHalf * d, d * kSub), e.winding});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += xs[i].winding;
            if (winding == 0) continue;
            i64 x0 = std::max<i64>(xs[i].x, clip.x0), x1 = std::min<i64>(xs[i + 1].x, clip.x1);
            if (x1 > x0) fillSpan(target, py, x0, x1, ps, mode, st.smooth);
        }
    }
}

bool fillHides(const Clip& clip, const DrawState& st, const std::vector<std::vector<Point>>& contours,
               const Paint& paint, const Clip& area) {
    if (paint.texture.pixels || effective(st.blend) != BlendMode::NORMAL || contours.size() != 1)
        return false;
    if ((ColorOp(st.color).apply(paint.color) >> 24) != 255) return false;
    const auto& c = contours.front();
    if (c.size() != 4) return false;
    i64 xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        Point q = st.matrix.transformPoint(c[static_cast<std::size_t>(i)]);
        if (!snap(q.x, xs[i]) || !snap(q.y, ys[i])) return false;
    }
    // Either winding of an axis-aligned rectangle: sides alternate between vertical and horizontal.
    const bool rect = (xs[0] == xs[1] && ys[1] == ys[2] && xs[2] == xs[3] && ys[3] == ys[0]) ||
                      (ys[0] == ys[1] && xs[1] == xs[2] && ys[2] == ys[3] && xs[3] == xs[0]);
    if (!rect) return false;
    const i64 x0 = firstCentreAtOrAfter(std::min(xs[0], xs[2])),
              x1 = firstCentreAtOrAfter(std::max(xs[0], xs[2]));
    const i64 y0 = firstCentreAtOrAfter(std::min(ys[0], ys[2])),
              y1 = firstCentreAtOrAfter(std::max(ys[0], ys[2]));
    if (area.empty()) return false;
    return x0 <= area.x0 && y0 <= area.y0 && x1 >= area.x1 && y1 >= area.y1 && clip.x0 <= area.x0 &&
           clip.y0 <= area.y0 && clip.x1 >= area.x1 && clip.y1 >= area.y1;
}

void drawTriangles(const Surface& target, const Clip& clipIn, const DrawState& st, const Paint& paint,
                   const std::vector<double>& vertices, const std::vector<int>& indices,
                   const std::vector<double>& uv, const std::vector<std::uint32_t>& colors, int culling) {
    Clip clip = clipIn.intersect(Clip::whole(target));
    if (clip.empty()) return;
    const std::size_t nv = vertices.size() / 2;
    const bool textured = paint.texture.pixels && paint.texture.width > 0 && paint.texture.height > 0;
    if (!textured || uv.size() < nv * 2) {
        // Untextured: each triangle filled with the paint.
        std::vector<std::vector<Point>> tris;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            std::vector<Point> t;
            for (int k = 0; k < 3; ++k) {
                int idx = indices[i + k];
                if (idx < 0 || static_cast<std::size_t>(idx) >= nv) break;
                t.push_back({vertices[2 * idx], vertices[2 * idx + 1]});
            }
            if (t.size() == 3) tris.push_back(std::move(t));
        }
        for (const auto& t : tris) fillPolygons(target, clip, st, {t}, paint);
        return;
    }
    ColorOp color(st.color);
    BlendMode mode = effective(st.blend);
    SourceWindow win(Rectangle(0, 0, paint.texture.width, paint.texture.height));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        int id[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            id[k] = indices[i + k];
            if (id[k] < 0 || static_cast<std::size_t>(id[k]) >= nv) ok = false;
        }
        if (!ok) continue;
        Point p[3];
        i64 xs[3], ys[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = st.matrix.transformPoint({vertices[2 * id[k]], vertices[2 * id[k] + 1]});
            if (!snap(p[k].x, xs[k]) || !snap(p[k].y, ys[k])) ok = false;
        }
        if (!ok) continue;
        double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (area == 0.0) continue;
        if (culling == 1 && area > 0) continue;  // POSITIVE
        if (culling == 2 && area < 0) continue;  // NEGATIVE
        ConvexEdges edges;
        if (!edges.set(xs, ys, 3)) continue;
        i64 row0 = std::max<i64>(edges.firstRow(), clip.y0), row1 = std::min<i64>(edges.endRow(), clip.y1);
        for (i64 py = row0; py < row1; ++py) {
            i64 x0 = clip.x0, x1 = clip.x1;
            edges.span(py, x0, x1);
            if (x1 <= x0) continue;
            const double cy = double(py) + 0.5;
            blendSpan(
                target.pixels + py * target.width + x0, static_cast<int>(x1 - x0),
                [&](int k) {
                    double cx = double(x0 + k) + 0.5;
                    // Barycentric weights of the pixel centre.
                    double l1 =
                        ((cx - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (cy - p[0].y)) / area;
                    double l2 =
                        ((p[1].x - p[0].x) * (cy - p[0].y) - (cx - p[0].x) * (p[1].y - p[0].y)) / area;
                    double l0 = 1.0 - l1 - l2;
                    double u = l0 * uv[2 * id[0]] + l1 * uv[2 * id[1]] + l2 * uv[2 * id[2]];
                    double v = l0 * uv[2 * id[0] + 1] + l1 * uv[2 * id[1] + 1] + l2 * uv[2 * id[2] + 1];
                    double tx = u * paint.texture.width, ty = v * paint.texture.height;
                    if (paint.repeat) {
                        tx -= std::floor(tx / paint.texture.width) * paint.texture.width;
                        ty -= std::floor(ty / paint.texture.height) * paint.texture.height;
                    }
                    std::uint32_t s = st.smooth ? bilinear(paint.texture, win, tx, ty)
                                                : texel(paint.texture, win.texelX(tx), win.texelY(ty));
                    if (colors.size() >= nv) {
                        // Vertex colours multiply the texel, channel by channel.
                        double ch[4] = {0, 0, 0, 0};
                        for (int c = 0; c < 4; ++c) {
                            int sh = 24 - 8 * c;
                            ch[c] = l0 * ((colors[id[0]] >> sh) & 0xFF) +
                                    l1 * ((colors[id[1]] >> sh) & 0xFF) + l2 * ((colors[id[2]] >> sh) & 0xFF);
                        }
                        std::uint32_t out = 0;
                        for (int c = 0; c < 4; ++c) {
                            int sh = 24 - 8 * c;
                            double v2 = ((s >> sh) & 0xFF) * ch[c] / 255.0;
                            out |= static_cast<std::uint32_t>(std::clamp(v2, 0.0, 255.0)) << sh;
                        }
                        s = out;
                    }
                    return s;
                },
                color, mode);
        }
    }
}

}  // namespace kit::detail

// Axis-aligned tile quads, whatever path the compositor takes for them, against a plain pixel-by-pixel
// raster of the same rules: random sheets of opaque, clear and partly transparent texels, random quads at
// zoom 1, 2 and 4, flipped or not, at sub-pixel offsets, cut by every edge of the target and reaching
// outside the sheet, plain, faded or tinted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"
#include "kit/detail/Raster.hpp"

namespace {

using u32 = std::uint32_t;

constexpr int W = 67, H = 41;  // odd sizes so that quads are cut at every edge and offset

struct Quad {
    double x, y;       // in canvas units, multiples of 1/8 so that every coordinate is exact
    int rx, ry, w, h;  // source rectangle, may reach outside the sheet
    double a, d;       // scale of the quad (negative: flipped)
    double alpha;
    double red = 1, green = 1, blue = 1;  // multipliers of a tinted quad
};

u32 mul255(u32 a, u32 b) {
    u32 t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Source alpha a (1..254) over an opaque destination: exact per channel, or the pair rule (weights in
// 1/256) that quads showing every texel on exactly two columns use.
u32 over(u32 s, u32 d, u32 a, bool pairs) {
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const u32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        u32 c;
        if (pairs) {
            const u32 w = a + (a >> 7);
            c = (sc * w + dc * (256 - w)) >> 8;
        } else {
            c = mul255(sc, a) + mul255(dc, 255 - a);
        }
        out |= std::min<u32>(c, 255) << shift;
    }
    return out;
}

// A colour multiplier applied to one channel, in single precision and truncated.
u32 channel(u32 c, double multiplier) {
    const float v = float(c) * float(multiplier);
    return !(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<u32>(v);
}

// Covered pixels of one axis: centres inside [min, max) of the edges snapped to 1/256 pixel.
void coveredRange(double from, double to, int size, int& first, int& end) {
    const double lo = std::round(std::min(from, to) * 256), hi = std::round(std::max(from, to) * 256);
    first = std::max(0, static_cast<int>(std::ceil((lo - 128) / 256)));
    end = std::min(size, static_cast<int>(std::ceil((hi - 128) / 256)));
}

// The texel a pixel centre shows: nearest, clamped to the source rectangle.
int texelOf(double centre, double origin, double scale, int r, int size) {
    return std::clamp(static_cast<int>(std::floor(r + (centre - origin) / scale)), r, r + size - 1);
}

void referenceQuad(std::vector<u32>& target, const kit::BitmapData& sheet, const Quad& q, double zoom) {
    const double tx = q.x * zoom, ty = q.y * zoom, sa = q.a * zoom, sd = q.d * zoom;
    int x0, x1, y0, y1;
    coveredRange(tx, tx + sa * q.w, W, x0, x1);
    coveredRange(ty, ty + sd * q.h, H, y0, y1);
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<int> cols;
    for (int px = x0; px < x1; ++px) cols.push_back(texelOf(px + 0.5, tx, sa, q.rx, q.w));
    const bool tinted = q.red != 1.0 || q.green != 1.0 || q.blue != 1.0;
    const bool plain = q.alpha == 1.0 && !tinted;
    bool pairs = plain && cols.size() % 2 == 0;
    for (std::size_t k = 0; pairs && k < cols.size(); k += 2)
        pairs = cols[k] == cols[k + 1] && (k == 0 || cols[k] != cols[k - 1]) && cols[k] >= 0 &&
                cols[k] < sheet.width();
    const u32 a256 = static_cast<u32>(q.alpha * 256.0 + 0.5);
    for (int py = y0; py < y1; ++py) {
        const int ty0 = texelOf(py + 0.5, ty, sd, q.ry, q.h);
        if (ty0 < 0 || ty0 >= sheet.height()) continue;
        for (int px = x0; px < x1; ++px) {
            u32 s = sheet.getPixel32(cols[static_cast<std::size_t>(px - x0)], ty0);  // 0 outside
            u32 a = s >> 24;
            if (tinted) {
                a = channel(a, q.alpha);
                s = a << 24 | channel((s >> 16) & 0xFF, q.red) << 16 |
                    channel((s >> 8) & 0xFF, q.green) << 8 | channel(s & 0xFF, q.blue);
            } else if (!plain) {
                a = (a * a256 + 128) >> 8;
            }
            u32& d = target[static_cast<std::size_t>(py * W + px)];
            if (a == 255)
                d = s;
            else if (a != 0)
                d = over(s, d, a, pairs);
        }
    }
}

TEST(QuadRaster, EveryPathMatchesThePixelByPixelReference) {
    std::mt19937 rng(20261214);
    std::mt19937 tintRng(20261215);  // apart, so that the other scenes stay as they were
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int scene = 0; scene < 60; ++scene) {
        const int sw = pick(3, 24), sh = pick(2, 12);
        const bool transparentSheet = scene % 5 != 4;
        auto sheet = std::make_shared<kit::BitmapData>(sw, sh, transparentSheet, 0);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const int kind = pick(0, 9);  // mostly opaque or clear, as sprites are
                const u32 alpha = kind < 4 ? 0xFF : kind < 7 ? 0 : static_cast<u32>(pick(1, 254));
                sheet->setPixel32(x, y, alpha << 24 | static_cast<u32>(pick(0, 0xFFFFFF)));
            }
        kit::Tilesheet tiles(sheet);
        const double zoom = scene % 3 == 0 ? 1.0 : 2.0;
        const bool tintedScene = scene % 4 == 1;  // every quad with colour multipliers
        std::vector<Quad> quads;
        std::vector<double> data;
        for (int i = 0; i < 40; ++i) {
            Quad q;
            q.x = pick(-20 * 8, static_cast<int>(W / zoom + 4) * 8) / 8.0;
            q.y = pick(-20 * 8, static_cast<int>(H / zoom + 4) * 8) / 8.0;
            q.rx = pick(-1, sw - 1);
            q.ry = pick(-1, sh - 1);
            q.w = pick(1, sw + 1 - std::max(q.rx, 0));
            q.h = pick(1, sh + 1 - std::max(q.ry, 0));
            const double scales[] = {1, -1, 1, -1, 2, -2};
            q.a = scales[pick(0, 5)];
            q.d = scales[pick(0, 5)];
            q.alpha = pick(0, 5) == 0 ? pick(1, 255) / 256.0 : 1.0;
            if (tintedScene) {
                const double multipliers[] = {0, 0.3, 0.5, 0.8, 1, 1.25, 2};
                auto multiplier = [&] {
                    return multipliers[std::uniform_int_distribution<int>(0, 6)(tintRng)];
                };
                q.red = multiplier();
                q.green = multiplier();
                q.blue = multiplier();
            }
            quads.push_back(q);
            // The origin is the rectangle's corner, so a flipped quad reaches left of (up from) x, y.
            data.insert(data.end(),
                        {q.x, q.y, double(q.rx), double(q.ry), double(q.w), double(q.h), q.a, 0, 0, q.d});
            if (tintedScene) data.insert(data.end(), {q.red, q.green, q.blue});
            data.push_back(q.alpha);
        }
        auto root = std::make_shared<kit::Sprite>();
        auto canvas = std::make_shared<kit::Sprite>();
        canvas->setScaleX(zoom);
        canvas->setScaleY(zoom);
        root->addChild(canvas);
        canvas->graphics().drawTiles(tiles, data, false, tintedScene ? 60 : 56,
                                     static_cast<int>(data.size()));

        std::vector<u32> expected(W * H);
        for (auto& p : expected) p = 0xFF000000u | static_cast<u32>(pick(0, 0xFFFFFF));
        // The same opaque pixels on an opaque target (vector paths, with and without the processor's widest
        // vectors) and on a transparent one (per pixel).
        kit::BitmapData opaque(W, H, false, 0), narrow(W, H, false, 0), transparent(W, H, true, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (kit::BitmapData* b : {&opaque, &narrow, &transparent})
                    b->setPixel32(x, y, expected[static_cast<std::size_t>(y * W + x)]);
        for (const auto& q : quads) referenceQuad(expected, *sheet, q, zoom);
        kit::Renderer::render(*root, opaque);
        kit::detail::allowWideVectors(false);
        kit::Renderer::render(*root, narrow);
        kit::detail::allowWideVectors(true);
        kit::Renderer::render(*root, transparent);
        for (const kit::BitmapData* got : {&opaque, &narrow, &transparent}) {
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (got->getPixel32(x, y) != expected[static_cast<std::size_t>(y * W + x)] &&
                        wrong++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(wrong, 0) << "scene " << scene
                                << (got == &opaque   ? " (opaque target)"
                                    : got == &narrow ? " (opaque target, four lanes)"
                                                     : " (transparent)")
                                << ", first at " << firstX << ", " << firstY;
        }
    }
}

// Faded quads at scales that are not whole (a zoom-2 tile grown by a pixel to close a seam, flipped or not,
// and others) are drawn on an opaque target, with and without the widest vectors, as the per-pixel path
// draws them on a transparent one.
TEST(QuadRaster, FadedQuadsAtUnevenScalesMatchThePerPixelPath) {
    const double scales[] = {129.0 / 64, -129.0 / 64, 65.0 / 32, 2.5, 1 + 1.0 / 64, -3};
    std::mt19937 rng(5402);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto sheet = std::make_shared<kit::BitmapData>(64, 8, true, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            const int kind = pick(0, 9);
            const u32 alpha = kind < 6 ? 0xFF : kind < 8 ? 0 : static_cast<u32>(pick(1, 254));
            sheet->setPixel32(x, y, alpha << 24 | static_cast<u32>(pick(0, 0xFFFFFF)));
        }
    kit::Tilesheet tiles(sheet);
    constexpr int TW = 301, TH = 37;
    for (const double scale : scales) {
        std::vector<double> data;
        for (int i = 0; i < 12; ++i) {
            const int rx = pick(0, 20), w = pick(20, 64 - rx);
            const double x = pick(-40 * 8, TW * 8) / 8.0, y = pick(-8 * 8, TH * 8) / 8.0;
            const double alpha = i % 3 == 0 ? 0.4 : i % 3 == 1 ? 0.6 : 1.0;
            const double tint = i % 3 == 2 ? 0.5 : 1.0;  // the third tinted
            const int ry = pick(0, 4), h = pick(1, 4);
            data.insert(data.end(), {x, y, double(rx), double(ry), double(w), double(h), scale, 0, 0,
                                     std::fabs(scale), tint, 1.0, tint, alpha});
        }
        auto root = std::make_shared<kit::Sprite>();
        root->graphics().drawTiles(tiles, data, false, 60, static_cast<int>(data.size()));
        kit::BitmapData opaque(TW, TH, false, 0), narrow(TW, TH, false, 0), transparent(TW, TH, true, 0);
        for (int py = 0; py < TH; ++py)
            for (int px = 0; px < TW; ++px) {
                const u32 p = 0xFF000000u | static_cast<u32>(pick(0, 0xFFFFFF));
                for (kit::BitmapData* b : {&opaque, &narrow, &transparent}) b->setPixel32(px, py, p);
            }
        kit::Renderer::render(*root, opaque);
        kit::detail::allowWideVectors(false);
        kit::Renderer::render(*root, narrow);
        kit::detail::allowWideVectors(true);
        kit::Renderer::render(*root, transparent);
        for (const kit::BitmapData* got : {&opaque, &narrow}) {
            int wrong = 0, first = -1;
            for (int i = 0; i < TW * TH; ++i)
                if (got->data()[i] != transparent.data()[i] && wrong++ == 0) first = i;
            EXPECT_EQ(wrong, 0) << "scale " << scale << (got == &narrow ? ", four lanes" : "")
                                << ": first at " << first % TW << ", " << first / TW;
        }
    }
}

}  // namespace

namespace {

// The sheet's texels are read live: a change to its bitmap between two frames shows on the second, whether
// it makes clear texels opaque, opaque ones clear or partly transparent.
TEST(QuadRaster, ChangesToTheSheetShowOnTheNextFrame) {
    auto sheet = std::make_shared<kit::BitmapData>(8, 2, true, 0);
    sheet->fillRect(kit::Rectangle(0, 0, 4, 2), 0xFF00FF00u);
    kit::Tilesheet tiles(sheet);
    auto root = std::make_shared<kit::Sprite>();
    auto canvas = std::make_shared<kit::Sprite>();
    canvas->setScaleX(2);
    canvas->setScaleY(2);
    root->addChild(canvas);
    const std::vector<double> quad = {1, 1, 0, 0, 8, 2, 1, 0, 0, 1, 1};
    canvas->graphics().drawTiles(tiles, quad, false, 56, static_cast<int>(quad.size()));
    auto render = [&] {
        kit::BitmapData target(20, 8, false, 0xFF000000u);
        kit::Renderer::render(*root, target);
        return std::vector<u32>{target.getPixel32(2, 2), target.getPixel32(10, 2), target.getPixel32(12, 4)};
    };
    EXPECT_EQ(render(), (std::vector<u32>{0xFF00FF00u, 0xFF000000u, 0xFF000000u}));
    sheet->setPixel32(0, 0, 0);            // opaque to clear
    sheet->setPixel32(4, 0, 0xFFFF0000u);  // clear to opaque
    sheet->setPixel32(5, 1, 0x80FFFFFFu);  // clear to half
    EXPECT_EQ(render(), (std::vector<u32>{0xFF000000u, 0xFFFF0000u, 0xFF808080u}));
}

}  // namespace

// The CPU bitmap: pixel access, rectangle fills and copies, channel copies, draws and colour transforms.
#include "kit/BitmapData.hpp"

#include <algorithm>
#include <cstring>

#include "kit/DisplayObject.hpp"
#include "kit/Renderer.hpp"
#include "kit/detail/PixelRect.hpp"
#include "kit/detail/Raster.hpp"

namespace kit {

using detail::PixelRect;

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _transparent(transparent) {
    // Done before the fill, so an opaque bitmap starts with full alpha everywhere.
    if (!transparent) fillColor |= 0xFF000000u;
    // Both sides are widened before multiplying, so a large area does not overflow int.
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), fillColor);
}

// Pixels lie row by row: in a bitmap 10 wide, (3, 2) is element 2 * 10 + 3 = 23. The bounds check
// comes first because x = 10 would otherwise read the start of the next row.
std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
}

std::uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0x00FFFFFFu; }

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    if (!_transparent) argb |= 0xFF000000u;
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] = argb;
    ++_version;
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint32_t& p =
        _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
    // Keeping the old alpha also keeps an opaque bitmap opaque, so nothing needs forcing here.
    p = (p & 0xFF000000u) | (rgb & 0x00FFFFFFu);
    ++_version;
}

// A rectangle wholly outside changes nothing and leaves the version alone, so caches stay valid.
void BitmapData::fillRect(const Rectangle& rect, std::uint32_t argb) {
    PixelRect r = PixelRect::from(rect).intersect(PixelRect::of(_width, _height));
    if (r.empty()) return;
    if (!_transparent) argb |= 0xFF000000u;
    for (std::int64_t y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = _pixels.data() + y * _width;
        std::fill(row + r.x0, row + r.x1, argb);
    }
    ++_version;
}

// Everything is clipped in source coordinates, with fixed offsets leading to the destination and
// the alpha bitmap. The offsets are taken before clipping, so cutting the left or top edge moves
// the target too: source x -2 copied to 5 gives dx = 7, and after clipping to 0 the first column
// lands at 7, not 5.
void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                            const BitmapData* alphaBitmapData, const Point* alphaPoint, bool mergeAlpha) {
    PixelRect src = PixelRect::from(sourceRect);
    std::int64_t dx = std::int64_t(toInt32(destPoint.x)) - src.x0;  // source to destination offset
    std::int64_t dy = std::int64_t(toInt32(destPoint.y)) - src.y0;
    std::int64_t ax = 0, ay = 0;  // source to alpha-bitmap offset
    if (alphaBitmapData && alphaPoint) {
        ax = std::int64_t(toInt32(alphaPoint->x)) - src.x0;
        ay = std::int64_t(toInt32(alphaPoint->y)) - src.y0;
    } else if (alphaBitmapData) {
        ax = -src.x0;
        ay = -src.y0;
    }
    src = src.intersect(PixelRect::of(source._width, source._height));
    // The destination's bounds moved into source coordinates: with a width of 100 and dx = 95,
    // only source columns below 5 remain, landing at 95 to 99.
    src = src.intersect(PixelRect::of(_width, _height).shifted(-dx, -dy));
    if (alphaBitmapData)
        src = src.intersect(PixelRect::of(alphaBitmapData->_width, alphaBitmapData->_height).shifted(-ax, -ay));
    if (src.empty()) return;

    // Copying a bitmap onto itself with overlapping areas: work from a copy of the source rows.
    std::vector<std::uint32_t> scratch;
    const std::uint32_t* sp = source._pixels.data();
    std::int64_t sstride = source._width;
    if (&source == this) {
        scratch.resize(static_cast<std::size_t>(src.width() * src.height()));
        for (std::int64_t y = src.y0; y < src.y1; ++y)
            std::memcpy(scratch.data() + (y - src.y0) * src.width(), sp + y * sstride + src.x0,
                        static_cast<std::size_t>(src.width()) * 4);
        // Shifted back so that the loop below can go on using source coordinates: at (x0, y0) the
        // offsets cancel out to the first scratch pixel.
        sp = scratch.data() - src.y0 * src.width() - src.x0;
        sstride = src.width();
    }
    const bool srcOpaque = !source._transparent;
    for (std::int64_t y = src.y0; y < src.y1; ++y) {
        const std::uint32_t* s = sp + y * sstride;
        std::uint32_t* d = _pixels.data() + (y + dy) * _width + dx;
        const std::uint32_t* am = alphaBitmapData ? alphaBitmapData->_pixels.data() + (y + ay) * alphaBitmapData->_width + ax
                                                  : nullptr;
        for (std::int64_t x = src.x0; x < src.x1; ++x) {
            std::uint32_t p = s[x];
            // Must come before the mask, which scales this alpha.
            if (srcOpaque) p |= 0xFF000000u;
            if (am) p = detail::withAlpha(p, detail::mul255((p >> 24), am[x] >> 24));
            if (mergeAlpha)
                d[x] = detail::blendOver(p, d[x]);
            else
                d[x] = p;
            // Last, since both the mask and a plain copy can leave a lower alpha. In an opaque
            // destination even a pixel masked to alpha 0 ends up at 0xFF.
            if (!_transparent) d[x] |= 0xFF000000u;
        }
    }
    ++_version;
}

void BitmapData::copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                             std::uint32_t sourceChannel, std::uint32_t destChannel) {
    // Accepts exactly one channel bit; a combination such as RED | GREEN (3) gives -1 and the
    // whole copy is skipped.
    auto shiftOf = [](std::uint32_t ch) -> int {
        switch (ch) {
            case BitmapDataChannel::RED: return 16;
            case BitmapDataChannel::GREEN: return 8;
            case BitmapDataChannel::BLUE: return 0;
            case BitmapDataChannel::ALPHA: return 24;
            default: return -1;
        }
    };
    int ss = shiftOf(sourceChannel), ds = shiftOf(destChannel);
    if (ss < 0 || ds < 0) return;
    // An opaque bitmap's alpha is fixed at 0xFF, so there is nothing to write.
    if (ds == 24 && !_transparent) return;
    PixelRect src = PixelRect::from(sourceRect);
    std::int64_t dx = std::int64_t(toInt32(destPoint.x)) - src.x0;
    std::int64_t dy = std::int64_t(toInt32(destPoint.y)) - src.y0;
    src = src.intersect(PixelRect::of(source._width, source._height));
    src = src.intersect(PixelRect::of(_width, _height).shifted(-dx, -dy));
    if (src.empty()) return;
    std::vector<std::uint32_t> copy;
    const BitmapData* from = &source;
    std::vector<std::uint32_t> const* fromPixels = &source._pixels;
    // Copying within one bitmap reads from a snapshot, or overlapping areas would read values
    // already overwritten.
    if (from == this) {
        copy = _pixels;
        fromPixels = &copy;
    }
    for (std::int64_t y = src.y0; y < src.y1; ++y) {
        for (std::int64_t x = src.x0; x < src.x1; ++x) {
            std::uint32_t sp = (*fromPixels)[static_cast<std::size_t>(y * source._width + x)];
            if (!source._transparent) sp |= 0xFF000000u;
            std::uint32_t v = (sp >> ss) & 0xFF;
            std::uint32_t& d = _pixels[static_cast<std::size_t>((y + dy) * _width + x + dx)];
            // Clears the target byte, then puts v in: 0xFF112233 with v = 0x80 into green (ds = 8)
            // becomes 0xFF118033.
            d = (d & ~(0xFFu << ds)) | (v << ds);
        }
    }
    ++_version;
}

void BitmapData::draw(const BitmapData& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    if (_disposed || source._width == 0 || source._height == 0) return;
    detail::Surface target = detail::Surface::of(*this);
    detail::Clip clip = detail::Clip::whole(target);
    if (clipRect) clip = clip.intersect(detail::Clip::fromRect(*clipRect));
    detail::DrawState state;
    state.matrix = matrix ? *matrix : Matrix();
    if (colorTransform) state.color = *colorTransform;
    state.blend = blendMode;
    state.smooth = smoothing;
    // Declared outside the if below, since from points into it until drawBitmap is done.
    std::shared_ptr<BitmapData> keep;  // drawing a bitmap into itself reads from a copy
    const BitmapData* from = &source;
    if (from == this) {
        keep = clone();
        from = keep.get();
    }
    detail::drawBitmap(target, clip, state, *from, from->rect());
    ++_version;
}

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const Rectangle* clipRect, bool smoothing) {
    if (_disposed) return;
    Renderer::render(source, *this, matrix, colorTransform, blendMode, clipRect, smoothing);
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& transform) {
    PixelRect r = PixelRect::from(rect).intersect(PixelRect::of(_width, _height));
    if (r.empty()) return;
    for (std::int64_t y = r.y0; y < r.y1; ++y) {
        std::uint32_t* row = _pixels.data() + y * _width;
        for (std::int64_t x = r.x0; x < r.x1; ++x) {
            std::uint32_t p = transform.apply(row[x]);
            // The transform may lower alpha, so it is forced after, not before.
            if (!_transparent) p |= 0xFF000000u;
            row[x] = p;
        }
    }
    ++_version;
}

// The result covers the clipped area only: a rectangle at x -1, 3 wide and 1 high, gives 2 pixels,
// 8 bytes. Callers must not work out the length from the rectangle they passed. A pixel 0x80FF0010
// becomes 80 FF 00 10.
std::vector<std::uint8_t> BitmapData::getPixels(const Rectangle& rect) const {
    PixelRect r = PixelRect::from(rect).intersect(PixelRect::of(_width, _height));
    std::vector<std::uint8_t> out;
    if (r.empty()) return out;
    out.reserve(static_cast<std::size_t>(r.width() * r.height() * 4));
    for (std::int64_t y = r.y0; y < r.y1; ++y) {
        for (std::int64_t x = r.x0; x < r.x1; ++x) {
            std::uint32_t p = _pixels[static_cast<std::size_t>(y * _width + x)];
            out.push_back(std::uint8_t(p >> 24));
            out.push_back(std::uint8_t(p >> 16));
            out.push_back(std::uint8_t(p >> 8));
            out.push_back(std::uint8_t(p));
        }
    }
    return out;
}

// The bytes fill the clipped area, not the rectangle as passed. Data laid out for a rectangle that
// sticks out would therefore be read with its rows out of step.
std::size_t BitmapData::setPixels(const Rectangle& rect, std::span<const std::uint8_t> bytes) {
    PixelRect r = PixelRect::from(rect).intersect(PixelRect::of(_width, _height));
    if (r.empty()) return 0;
    std::size_t i = 0;
    for (std::int64_t y = r.y0; y < r.y1; ++y) {
        for (std::int64_t x = r.x0; x < r.x1; ++x) {
            // With 10 bytes, two pixels are written and 8 is returned; pixels past that point keep
            // their old values.
            if (i + 4 > bytes.size()) {
                ++_version;
                return i;
            }
            std::uint32_t p = (std::uint32_t(bytes[i]) << 24) | (std::uint32_t(bytes[i + 1]) << 16) |
                              (std::uint32_t(bytes[i + 2]) << 8) | std::uint32_t(bytes[i + 3]);
            if (!_transparent) p |= 0xFF000000u;
            _pixels[static_cast<std::size_t>(y * _width + x)] = p;
            i += 4;
        }
    }
    ++_version;
    return i;
}

// The copy's version counts from 0 rather than from this bitmap's, so versions say nothing when
// compared across bitmaps.
std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto copy = std::make_shared<BitmapData>(_width, _height, _transparent, 0);
    copy->_pixels = _pixels;
    copy->_disposed = _disposed;
    return copy;
}

void BitmapData::dispose() {
    _pixels.clear();
    _pixels.shrink_to_fit();
    // The size must go to 0 together with the pixels: the bounds checks and clipping rely on it to
    // keep every access out of the emptied vector.
    _width = _height = 0;
    _disposed = true;
    ++_version;
}

}  // namespace kit

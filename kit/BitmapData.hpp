// A CPU bitmap of 32-bit ARGB pixels (0xAARRGGBB, not premultiplied) and the pixel operations on it.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kit/BlendMode.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

class DisplayObject;

// Channel bits for copyChannel.
struct BitmapDataChannel {
    static constexpr std::uint32_t RED = 1;
    static constexpr std::uint32_t GREEN = 2;
    static constexpr std::uint32_t BLUE = 4;
    static constexpr std::uint32_t ALPHA = 8;
};

// Rectangles passed to the operations are in pixels: x and y are truncated toward zero (kit::toInt32),
// width and height likewise, and every rectangle is clipped to the bitmaps it touches. Reads outside the
// bitmap give 0; writes outside are ignored. A bitmap that is not transparent keeps every alpha at 0xFF.
// Bitmaps are shared through std::shared_ptr; a disposed bitmap stays a valid 0 x 0 bitmap.
class BitmapData {
public:
    // Sizes below 0 count as 0; fillColor fills every pixel (alpha forced to 0xFF when not transparent).
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    Rectangle rect() const { return {0.0, 0.0, double(_width), double(_height)}; }
    bool transparent() const { return _transparent; }
    bool disposed() const { return _disposed; }

    // RGB (alpha dropped) / ARGB of a pixel; 0 outside.
    std::uint32_t getPixel(int x, int y) const;
    std::uint32_t getPixel32(int x, int y) const;
    // setPixel keeps the pixel's alpha and replaces its RGB; setPixel32 replaces all four channels.
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);

    // Sets every pixel of the rectangle to the colour, without blending.
    void fillRect(const Rectangle& rect, std::uint32_t argb);

    // Copies source pixels to destPoint. With an alpha bitmap, each copied pixel's alpha is multiplied by the
    // alpha bitmap's alpha at the matching spot (alphaPoint locates sourceRect's corner in it; (0, 0) when
    // null). With mergeAlpha the source is composited over the destination, else it replaces it.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    const BitmapData* alphaBitmapData = nullptr, const Point* alphaPoint = nullptr,
                    bool mergeAlpha = false);
    // Copies one channel (a BitmapDataChannel bit) of the source into one channel of this bitmap.
    void copyChannel(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                     std::uint32_t sourceChannel, std::uint32_t destChannel);

    // Composites the source through matrix (identity when null), colour transform and blend mode, only
    // inside clipRect (the whole bitmap when null). Nearest sampling unless smoothing (bitmap sources; a
    // display object's bitmaps use their own smoothing). A display object source is drawn with its children
    // but without its own position, scale, rotation, alpha, colour transform, blend mode and visibility.
    void draw(const BitmapData& source, const Matrix* matrix = nullptr, const ColorTransform* colorTransform = nullptr,
              BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr, bool smoothing = false);
    void draw(const DisplayObject& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, BlendMode blendMode = BlendMode::NORMAL,
              const Rectangle* clipRect = nullptr, bool smoothing = false);

    // Applies the transform to every pixel of the rectangle.
    void colorTransform(const Rectangle& rect, const ColorTransform& transform);

    // The rectangle's pixels, row by row, 4 bytes each in the order alpha, red, green, blue.
    std::vector<std::uint8_t> getPixels(const Rectangle& rect) const;
    // Writes pixels in the getPixels layout into the rectangle, row by row; stops where the bytes run out
    // (a trailing partial pixel is ignored). Returns the number of bytes used.
    std::size_t setPixels(const Rectangle& rect, std::span<const std::uint8_t> bytes);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels; the bitmap becomes 0 x 0 and drawing it does nothing.
    void dispose();
    // The pixels are always drawable here, so these do nothing.
    void lock() {}
    void unlock() {}
    void dumpBits() {}

    // Direct access for the kit's renderers and the window: width() * height() pixels, row by row.
    std::uint32_t* data() { return _pixels.data(); }
    const std::uint32_t* data() const { return _pixels.data(); }
    // Raised by every change of the pixels, so that a cache (a window texture) can tell it is stale.
    std::uint64_t version() const { return _version; }
    void markChanged() { ++_version; }

private:
    int _width = 0;
    int _height = 0;
    bool _transparent = true;
    bool _disposed = false;
    std::uint64_t _version = 0;
    std::vector<std::uint32_t> _pixels;
};

}  // namespace kit

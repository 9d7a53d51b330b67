// The bitmap display object.
#include "kit/Bitmap.hpp"

namespace kit {

Bitmap::Bitmap(std::shared_ptr<BitmapData> bitmapData, PixelSnapping snapping, bool smoothing)
    : _bitmapData(std::move(bitmapData)), _snapping(snapping), _smoothing(smoothing) {}

Bitmap::~Bitmap() = default;

// Follows the current bitmap's size, so a disposed one gives 0 x 0; with no bitmap the rectangle
// is a default one.
Rectangle Bitmap::contentBounds() const {
    if (!_bitmapData) return {};
    return _bitmapData->rect();
}

}  // namespace kit

// A leaf display object that shows a shared BitmapData at its origin.
#pragma once
#include <memory>

#include "kit/BitmapData.hpp"
#include "kit/DisplayObject.hpp"

namespace kit {

enum class PixelSnapping { NEVER, AUTO, ALWAYS };

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> bitmapData = nullptr, PixelSnapping snapping = PixelSnapping::AUTO,
                    bool smoothing = false);
    ~Bitmap() override;

    // A reference to the member itself: after setBitmapData it shows the new bitmap, so copy the
    // pointer to keep the old one.
    const std::shared_ptr<BitmapData>& bitmapData() const { return _bitmapData; }
    // Null is allowed and leaves nothing to show.
    void setBitmapData(std::shared_ptr<BitmapData> b) { _bitmapData = std::move(b); }
    bool smoothing() const { return _smoothing; }
    void setSmoothing(bool v) { _smoothing = v; }
    PixelSnapping pixelSnapping() const { return _snapping; }
    void setPixelSnapping(PixelSnapping s) { _snapping = s; }

    Rectangle contentBounds() const override;

private:
    // Shared, so a change to its pixels shows in every Bitmap that holds it.
    std::shared_ptr<BitmapData> _bitmapData;
    PixelSnapping _snapping;
    bool _smoothing;
};

}  // namespace kit

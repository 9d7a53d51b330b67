// CompletionListScrollBar: the handle's size and place.
#include "engine/system/debug/completion/CompletionListScrollBar.hpp"

#include <algorithm>

namespace pxe::system::debug::completion {

// Stacks a handle over a fixed background and shows the list's position through the handle's
// height and offset. The bar height stored here is what updateHandle measures everything against.
std::shared_ptr<CompletionListScrollBar> CompletionListScrollBar::create(std::int32_t x, std::int32_t y,
                                                                         std::int32_t width,
                                                                         std::int32_t height) {
    auto bar = std::make_shared<CompletionListScrollBar>();
    bar->setX(x);
    bar->setY(y);
    bar->_barHeight = height;
    bar->addChild(
        std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(width, height, true, BG_COLOR)));
    bar->handle =
        std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(width, 1, true, HANDLE_COLOR));
    bar->addChild(bar->handle);
    return bar;
}

void CompletionListScrollBar::updateHandle(std::int32_t first, std::int32_t count, std::int32_t rows) {
    const double h = _barHeight;
    if (count <= 0) {
        // Nothing to scroll through: a full bar, where the division by the count would give no number.
        handle->setScaleY(h);
        handle->setY(0);
        return;
    }
    // Each item gets an equal share of the bar: at height 100 with 20 items and 5 rows the handle
    // is 100 / 20 * 5 = 25 high.
    const double scale = std::min(h / count * rows, h);
    handle->setScaleY(scale);
    // In the same bar, first 15 puts the top at 75; a larger first stays at 75, so the handle
    // never runs past the end.
    handle->setY(std::min(std::max(h / count * first, 0.0), h - scale));
}

}  // namespace pxe::system::debug::completion

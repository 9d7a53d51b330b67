// CompletionListScrollBar: the thin bar beside the completion list showing which part of the items is seen.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/Bitmap.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::debug::completion {

class CompletionListScrollBar : public kit::Sprite {
public:
    static constexpr std::uint32_t BG_COLOR = 0xFF444444;
    static constexpr std::uint32_t HANDLE_COLOR = 0xFF222222;

    static std::shared_ptr<CompletionListScrollBar> create(std::int32_t x, std::int32_t y, std::int32_t width,
                                                           std::int32_t height);

    // Sizes and places the handle for rows visible items of count, the first of them at index first. With no
    // items the handle fills the bar from its top.
    void updateHandle(std::int32_t first, std::int32_t count, std::int32_t rows);

    // 1 pixel high, stretched to its height.
    std::shared_ptr<kit::Bitmap> handle;

private:
    std::int32_t _barHeight = 0;
};

}  // namespace pxe::system::debug::completion

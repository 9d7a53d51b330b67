// CompletionListEntry: one row of the completion list: a label over a normal or highlighted background.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Sprite.hpp"
#include "kit/TextField.hpp"

namespace pxe::system::debug::completion {

class CompletionListEntry : public kit::Sprite {
public:
    static constexpr std::int32_t WIDTH = 150;
    static constexpr std::int32_t HEIGHT = 20;
    static constexpr std::uint32_t COLOR_NORMAL = 0xFF5F5F5F;
    static constexpr std::uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
    static constexpr std::int32_t GUTTER = 4;

    static std::shared_ptr<CompletionListEntry> create();
    // The two backgrounds, made once and shared by every row.
    static void initBitmapDatas();

    // A label wider than the row is cut at WIDTH and keeps that width for later texts.
    void setItem(const std::string& text);
    bool set_selected(bool value);
    bool get_selected() const { return selected; }

    static inline std::shared_ptr<kit::BitmapData> normalBitmapData;
    static inline std::shared_ptr<kit::BitmapData> highlightBitmapData;

    bool selected = false;
    std::shared_ptr<kit::Bitmap> background;
    std::shared_ptr<kit::TextField> label;
};

}  // namespace pxe::system::debug::completion

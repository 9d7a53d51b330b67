// DebuggerUtil: the text fields of the debug overlay, one line in the debugger font.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/BitmapData.hpp"
#include "kit/TextField.hpp"

namespace pxe::system::debug {

class DebuggerUtil {
public:
    DebuggerUtil() = delete;

    // A new field prepared by initTextField.
    static std::shared_ptr<kit::TextField> createTextField(double x = 0, double y = 0,
                                                           std::uint32_t color = 0xFFFFFFFF,
                                                           double size = 12);
    // Single line, not selectable, auto-sized to the left, in the debugger font at size pixels; the colour's
    // top byte becomes the field's alpha (0xFF opaque). Returns the same field.
    static std::shared_ptr<kit::TextField> initTextField(const std::shared_ptr<kit::TextField>& textField,
                                                         double x = 0, double y = 0,
                                                         std::uint32_t color = 0xFFFFFFFF, double size = 12);
    // Icons are used at their own size.
    static std::shared_ptr<kit::BitmapData> fixSize(const std::shared_ptr<kit::BitmapData>& image) {
        return image;
    }
};

}  // namespace pxe::system::debug

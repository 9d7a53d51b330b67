// PxHorizontalAlign: where the game area sits across the window under the scale modes.
#pragma once
#include <string_view>

namespace pxe::util {

enum class PxHorizontalAlign { LEFT, CENTER, RIGHT };

inline std::string_view toString(PxHorizontalAlign align) {
    switch (align) {
        case PxHorizontalAlign::LEFT:
            return "LEFT";
        case PxHorizontalAlign::CENTER:
            return "CENTER";
        case PxHorizontalAlign::RIGHT:
            return "RIGHT";
    }
    return "";
}

}  // namespace pxe::util

// PxVerticalAlign: where the game area sits down the window under the scale modes.
#pragma once
#include <string_view>

namespace pxe::util {

enum class PxVerticalAlign { TOP, CENTER, BOTTOM };

inline std::string_view toString(PxVerticalAlign align) {
    switch (align) {
        case PxVerticalAlign::TOP:
            return "TOP";
        case PxVerticalAlign::CENTER:
            return "CENTER";
        case PxVerticalAlign::BOTTOM:
            return "BOTTOM";
    }
    return "";
}

}  // namespace pxe::util

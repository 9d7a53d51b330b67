// PxAxes: which axes an operation acts on (screen centring, camera shake).
#pragma once
#include <string_view>

namespace pxe::util {

enum class PxAxes { X, Y, XY };

inline std::string_view toString(PxAxes axes) {
    switch (axes) {
        case PxAxes::X:
            return "X";
        case PxAxes::Y:
            return "Y";
        case PxAxes::XY:
            return "XY";
    }
    return "";
}

}  // namespace pxe::util

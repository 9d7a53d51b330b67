// The blend modes of display objects and bitmap draws; the kit composites NORMAL, ADD, MULTIPLY, SCREEN and
// SUBTRACT, and draws every other mode as NORMAL.
#pragma once

namespace kit {

enum class BlendMode {
    NORMAL,
    LAYER,
    MULTIPLY,
    SCREEN,
    LIGHTEN,
    DARKEN,
    DIFFERENCE,
    ADD,
    SUBTRACT,
    INVERT,
    ALPHA,
    ERASE,
    OVERLAY,
    HARDLIGHT,
    SHADER,
};

}  // namespace kit

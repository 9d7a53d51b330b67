// The CPU compositor: renders a display tree (transforms, alpha, colour transforms, clips, blend modes) into
// a bitmap.
#pragma once
#include "kit/BitmapData.hpp"
#include "kit/BlendMode.hpp"
#include "kit/DisplayObject.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

class Renderer {
public:
    // Composites root and its descendants over target. The root's own position, scale, rotation, alpha,
    // colour transform, blend mode, scroll rectangle and visibility are replaced by the arguments (matrix
    // identity when null, no colour transform, NORMAL, the whole target); its descendants use their own.
    // smoothing forces smoothed sampling of every bitmap and tile batch. Items hidden under a later opaque
    // fill of the whole clip are skipped.
    static void render(const DisplayObject& root, BitmapData& target, const Matrix* matrix = nullptr,
                       const ColorTransform* colorTransform = nullptr,
                       BlendMode blendMode = BlendMode::NORMAL, const Rectangle* clipRect = nullptr,
                       bool smoothing = false);
    // Fills the whole target with background (ARGB), then renders root over it as render does (through
    // matrix, identity when null). Whatever an opaque fill of the whole target hides, that fill included, is
    // never drawn.
    static void renderOver(std::uint32_t background, const DisplayObject& root, BitmapData& target,
                           const Matrix* matrix = nullptr);
};

}  // namespace kit

// The debug overlay's embedded icons as bitmap classes: each instance made with (0, 0) is a fresh copy of
// its image under "pxe/images/debugger/".
#pragma once

#include <memory>

#include "engine/graphics/PxGraphic.hpp"

namespace pxe::system::debug {

using BitmapClass = std::shared_ptr<const graphics::PxBitmapClass>;

// 10 x 10: the window's resize grip.
const BitmapClass& GraphicWindowHandle();
// 8 x 8: the window's close cross.
const BitmapClass& GraphicCloseButton();
// 11 x 11: the pointer tool's plus.
const BitmapClass& GraphicCursorCross();
// 11 x 11: the mover tool's plus with arrowheads.
const BitmapClass& GraphicMoverTool();
// 11 x 11: the tools window's pencil.
const BitmapClass& GraphicInteractive();
// 11 x 11: an eraser block; embedded, used by no tool.
const BitmapClass& GraphicEraserTool();

}  // namespace pxe::system::debug

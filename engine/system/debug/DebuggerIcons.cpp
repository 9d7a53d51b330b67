// The debug overlay's icons, read from the embedded PNGs.
#include "engine/system/debug/DebuggerIcons.hpp"

#include <string>

#include "engine/system/PxAssets.hpp"

namespace pxe::system::debug {
namespace {
// Without the asset (an engine built without its images) the icon is a transparent image of its size,
// so that layouts stay the same.
BitmapClass icon(const std::string& name, int width, int height) {
    const std::string id = "pxe/images/debugger/" + name + ".png";
    return std::make_shared<const graphics::PxBitmapClass>(
        graphics::PxBitmapClass{name, [id, width, height](std::int32_t, std::int32_t) {
                                    if (auto bitmap = PxAssets::getBitmapData(id)) return bitmap;
                                    return std::make_shared<kit::BitmapData>(width, height, true, 0);
                                }});
}
}  // namespace

const BitmapClass& GraphicWindowHandle() {
    static const BitmapClass c = icon("windowHandle", 10, 10);
    return c;
}
const BitmapClass& GraphicCloseButton() {
    static const BitmapClass c = icon("closeButton", 8, 8);
    return c;
}
const BitmapClass& GraphicCursorCross() {
    static const BitmapClass c = icon("cursorCross", 11, 11);
    return c;
}
const BitmapClass& GraphicMoverTool() {
    static const BitmapClass c = icon("moverTool", 11, 11);
    return c;
}
const BitmapClass& GraphicInteractive() {
    static const BitmapClass c = icon("interactive", 11, 11);
    return c;
}
const BitmapClass& GraphicEraserTool() {
    static const BitmapClass c = icon("eraserTool", 11, 11);
    return c;
}

}  // namespace pxe::system::debug

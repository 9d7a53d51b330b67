// DebuggerUtil: text field preparation for the debug overlay.
#include "engine/system/debug/DebuggerUtil.hpp"

#include "engine/system/PxAssets.hpp"

namespace pxe::system::debug {

// Makes single-line text fields with a common look for the overlay. Creation hands a new field
// straight to the preparing method, which callers can also run on a field of their own.
std::shared_ptr<kit::TextField> DebuggerUtil::createTextField(double x, double y, std::uint32_t color,
                                                              double size) {
    return initTextField(std::make_shared<kit::TextField>(), x, y, color, size);
}

std::shared_ptr<kit::TextField> DebuggerUtil::initTextField(const std::shared_ptr<kit::TextField>& textField,
                                                            double x, double y, std::uint32_t color,
                                                            double size) {
    // A null field comes straight back, so the caller must expect null in that case.
    if (!textField) return textField;
    textField->setX(x);
    textField->setY(y);
    textField->setMultiline(false);
    textField->setWordWrap(false);
    textField->setEmbedFonts(true);
    textField->setSelectable(false);
    // The colour is split: the low 24 bits go to the format, the top byte to the alpha on the next
    // line. 0x80FF0000 gives 0xFF0000 at 128 / 255, about 0.5.
    textField->setDefaultTextFormat(kit::TextFormat(PxAssets::FONT_DEBUGGER, size, color & 0xFFFFFF));
    textField->setAlpha(static_cast<double>(color >> 24) / 255.0);
    textField->setAutoSize(kit::TextFieldAutoSize::LEFT);
    return textField;
}

}  // namespace pxe::system::debug

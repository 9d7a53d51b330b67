// PxSubState: its background colour, closing through the parent, drawing and destruction.
#include "engine/PxSubState.hpp"

#include <cstdint>

#include "engine/PxG.hpp"

namespace pxe {

// Gives a sub-state its own background sprite and colour, and routes closing through the parent,
// which does the swap in its own tryUpdate. The parent link is weak, so it must be locked before
// use.
PxSubState::PxSubState(util::PxColor bgColor) {
    _bgSprite = std::make_shared<system::PxBGSprite>();
    PxSubState::set_bgColor(bgColor);
}

void PxSubState::close() {
    const auto parent = _parentState.lock();
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

util::PxColor PxSubState::set_bgColor(util::PxColor color) {
    if (PxG::renderTile && _bgSprite)
        _bgSprite->pixels->setPixel32(0, 0, static_cast<std::uint32_t>(static_cast<std::int32_t>(color)));
    return _bgColor = color;
}

// The background goes first, so the members and any nested sub-state cover it.
void PxSubState::draw() {
    if (const auto background = _bgSprite) background->draw();
    PxState::draw();
}

void PxSubState::destroy() {
    PxState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState.reset();
    _bgSprite = nullptr;
}

}  // namespace pxe

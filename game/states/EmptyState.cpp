// The empty state: one flat fill over the game area.
#include "game/states/EmptyState.hpp"

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"

namespace states {

// Draws a flat rectangle straight into the game's display list, outside the state's own members,
// so destroy has to take it out again itself.
void EmptyState::create() {
    _fill = std::make_shared<kit::Shape>();
    _fill->graphics().beginFill(FILL_COLOR);
    _fill->graphics().drawRect(0, 0, pxe::PxG::width * pxe::PxG::initialZoom,
                               pxe::PxG::height * pxe::PxG::initialZoom);
    _fill->graphics().endFill();
    const auto& game = pxe::PxG::game;
    // Inserting at the input container's index puts the fill directly beneath that container.
    game->addChildAt(_fill, game->getChildIndex(game->_inputContainer));
}

void EmptyState::destroy() {
    if (_fill) {
        if (const auto parent = _fill->parent()) parent->removeChild(_fill);
        _fill = nullptr;
    }
    PxState::destroy();
}

}  // namespace states

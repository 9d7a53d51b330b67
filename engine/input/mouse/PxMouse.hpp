// PxMouse: the mouse manager as the input front end and the replay controls see it (PxG::mouse).
#pragma once

#include <memory>

#include "engine/input/IPxInputManager.hpp"
#include "kit/Sprite.hpp"

namespace pxe::input::mouse {

// Holds only what the engine loop calls. The mouse package fills in position, buttons, wheel and cursor.
class PxMouse : public IPxInputManager {
public:
    // cursorContainer: the root game object's input layer, which holds the cursor image.
    explicit PxMouse(std::shared_ptr<kit::Sprite> cursorContainer_)
        : cursorContainer(std::move(cursorContainer_)) {}

    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}

    std::shared_ptr<kit::Sprite> cursorContainer;
    // Whether the platform cursor is shown instead of the manager's own.
    bool useSystemCursor = false;
};

}  // namespace pxe::input::mouse

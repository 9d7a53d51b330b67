// PxSubState: a state opened over another one and drawn above it on a background colour.
#pragma once

#include <functional>
#include <memory>

#include "engine/PxState.hpp"
#include "engine/system/PxBGSprite.hpp"

namespace pxe {

class PxSubState : public PxState {
public:
    // bgColor: ARGB painted over every camera's view under the members; 0 shows nothing.
    explicit PxSubState(util::PxColor bgColor = 0);

    // Asks the parent to close this sub-state; nothing unless this is the parent's open sub-state.
    void close();

    util::PxColor get_bgColor() const override { return _bgColor; }
    // Writes the colour, alpha included, into the background's single pixel.
    util::PxColor set_bgColor(util::PxColor color) override;

    // The background, then the state's own drawing.
    void draw() override;
    void destroy() override;

    // Called each time the sub-state is opened, and each time it is closed or replaced.
    std::function<void()> openCallback;
    std::function<void()> closeCallback;
    std::shared_ptr<system::PxBGSprite> _bgSprite;
    // The state that opened it; not owned.
    std::weak_ptr<PxState> _parentState;
    util::PxColor _bgColor = 0;
    bool _created = false;
};

}  // namespace pxe

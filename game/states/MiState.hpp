// MiState: the studio splash: the studio image, then the engine logo, two seconds each, then the title
// screen; no input shortens it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/PxState.hpp"
#include "engine/util/PxTimer.hpp"

namespace states {

class MiState : public pxe::PxState {
public:
    static constexpr double LOGO_TIME = 2;    // seconds each image is shown
    static constexpr double FADE_TIME = 0.2;  // seconds of the fade in from black

    void create() override;
    void update(double elapsed) override;
    // Shows the next image and starts the timer again, or requests the title screen after the last one.
    void onTimerUp(pxe::util::PxTimer& timer);

    // Shown in this order: the studio image, then the engine logo.
    std::vector<std::shared_ptr<pxe::PxSprite>> _logos;
    std::shared_ptr<pxe::PxSprite> _miLogo;
    std::shared_ptr<pxe::PxSprite> _hfLogo;
    // Index in _logos of the next image to show.
    std::int32_t _current = 1;
    std::shared_ptr<pxe::util::PxTimer> _timer;
};

}  // namespace states

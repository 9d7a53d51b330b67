// PxSplash: the engine's splash state: the logo drawn in five coloured parts with the engine's name and a
// jingle, faded out before the game's first state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxState.hpp"
#include "kit/Graphics.hpp"
#include "kit/Sprite.hpp"
#include "kit/TextField.hpp"

namespace pxe::system {

// Runs with a variable time step, without auto-pause and with the keyboard off; restores all three at its
// end. Its sprite and text sit on the stage itself, outside the game object.
class PxSplash : public PxState {
public:
    explicit PxSplash(std::int32_t maxSize = 0) : PxState(maxSize) {}

    // The state to switch to when the splash ends; the game object sets it before making the splash.
    static inline PxStateType nextState;

    // What the splash needs of the sound package, which installs it: the sound front end loading and playing
    // a sound asset by id. While it is unset, the splash is silent.
    struct Services {
        std::function<void(const std::string& assetId)> playSound;
    };
    static inline Services services;

    void create() override;
    // width, height: the window; the logo is centred and scaled like the game object.
    void onResize(std::int32_t width, std::int32_t height) override;
    void destroy() override;

    // Draws the next part of the logo and colours the text with it; the fifth starts the 3-second fade-out
    // of logo and text.
    void timerCallback();
    // The fade is over: settings back, display objects off the stage, on to nextState.
    void onComplete();

    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

    std::shared_ptr<kit::Sprite> _sprite;
    // _sprite's graphics.
    kit::Graphics* _gfx = nullptr;
    std::shared_ptr<kit::TextField> _text;
    // Seconds from create at which each part is drawn.
    std::vector<double> _times;
    // 0xRRGGBB text colour per part.
    std::vector<std::uint32_t> _colors;
    std::vector<std::function<void()>> _functions;
    std::int32_t _curPart = 0;
    std::int32_t _cachedBgColor = 0;
    bool _cachedTimestep = true;
    bool _cachedAutoPause = true;
};

}  // namespace pxe::system

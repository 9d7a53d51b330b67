// PxSoundTray: the volume overlay that drops in at the top of the window when the volume or mute changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/Bitmap.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::ui {

// A translucent panel with the caption "VOLUME" and ten bars of rising height, the lit ones up to the
// current volume. It runs on real time, so it keeps working while the game is paused for lost focus; when
// it has slid out of view it saves the volume and mute flag to the engine store.
class PxSoundTray : public kit::Sprite {
public:
    // Centred, above the top edge, invisible.
    PxSoundTray();

    // Shows the tray for one second with the current volume; beeps unless silent.
    virtual void show(bool silent = false);
    // elapsed: real milliseconds since the last frame. Counts down, then slides up at twice the game
    // height per second; once out of view, hides and saves the settings.
    virtual void update(double elapsed);
    // Scales the tray and centres it on the stage.
    virtual void screenCenter();

    // From show until the tray has slid out of view.
    bool active = false;

protected:
    // Seconds left before the tray slides away.
    double _timer = 0;
    // The ten bars, left to right.
    std::vector<std::shared_ptr<kit::Bitmap>> _bars;
    // The panel's unscaled width, pixels.
    std::int32_t _width = 80;
    double _defaultScale = 2.0;
};

}  // namespace pxe::system::ui

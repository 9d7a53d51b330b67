// SaveNotice: the band at the foot of the game's window that tells a failed save (Reg::saveFailures), shown
// at a calm moment and hidden while a level is in play.
#pragma once

#include <memory>
#include <string>

#include "kit/EventDispatcher.hpp"
#include "kit/Sprite.hpp"

namespace kit {
class Shape;
class TextField;
}  // namespace kit

namespace helpers {

// Drawn by the kit over the whole game, at the game's own scale; it reads the game and changes nothing in it.
class SaveNotice : public kit::Sprite {
public:
    // Seconds a notice stays up, counted only while it shows: two lines read at leisure.
    static constexpr double SHOWN_SECONDS = 6;
    // Game pixels: the band's height at the foot of the game area.
    static constexpr double BAND_HEIGHT = 24;

    // Hidden; once on the stage it advances at every frame.
    SaveNotice();

    // One frame of frameSeconds: at a calm moment, the notice showing counts down, or the next waiting one
    // shows; in play the notice hides, keeping what is left of its time for the next calm moment.
    void advance(double frameSeconds);
    // The notice's text while it shows; empty while none does.
    std::string shownText() const;
    // No level in play: another state runs, or the level's state shows an overlay (the level's start or end,
    // the pause box).
    static bool calm();

private:
    // At the foot of the game area, one game pixel to a game pixel.
    void place();

    std::shared_ptr<kit::Shape> _band;
    std::shared_ptr<kit::TextField> _text;
    double _left = 0;
    kit::EventDispatcher::ListenerId _frameListener = 0;
};

}  // namespace helpers

// Translation of SDL key and game-controller data into the kit's numbering (SDL back end only).
#pragma once
#include <SDL.h>

#include "kit/detail/InputTranslation.hpp"

namespace kit::detail {

KeyInfo translateKey(const SDL_Keysym& key);

PadModel modelForController(SDL_GameControllerType type);
// Number of axes reported for a game controller of any model.
inline constexpr int CONTROLLER_AXES = 6;
int rawButtonFor(PadModel model, SDL_GameControllerButton button);
int axisIndexFor(PadModel model, SDL_GameControllerAxis axis);
double axisValueFor(SDL_GameControllerAxis axis, Sint16 raw);
// A plain joystick axis (-32768..32767) as -1..1.
double joystickAxisValue(Sint16 raw);

}  // namespace kit::detail

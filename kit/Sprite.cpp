// The sprite: a container with its own graphics.
#include "kit/Sprite.hpp"

namespace kit {

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

}  // namespace kit

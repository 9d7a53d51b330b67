// PxDebugger: the root of the debug overlay; this game never creates one.
#pragma once

#include "kit/Sprite.hpp"

namespace pxe::system::debug {

// Marks the overlay's display tree: a press on anything inside one is not a press in the game world.
class PxDebugger : public kit::Sprite {};

}  // namespace pxe::system::debug

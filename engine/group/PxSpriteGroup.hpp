// PxSpriteGroup: the sprite group of plain sprites.
#pragma once

#include "engine/PxSprite.hpp"
#include "engine/group/PxTypedSpriteGroup.hpp"

namespace pxe::group {

using PxSpriteGroup = PxTypedSpriteGroup<PxSprite>;

}  // namespace pxe::group

// The texts the unlock screen and the unlock overlay share.
#pragma once

#include <memory>

#include "engine/text/PxText.hpp"
#include "game/enums/Unlocks.hpp"

namespace states::detail {

struct UnlockTexts {
    std::shared_ptr<pxe::text::PxText> title;    // size 16 at y 32
    std::shared_ptr<pxe::text::PxText> message;  // size 8, 16 px below the title, half the screen wide
};

// Both texts centred on the screen (text centred too), not yet added; the unlock counts as seen from here on.
UnlockTexts makeUnlockTexts(enums::Unlocks unlock);

}  // namespace states::detail

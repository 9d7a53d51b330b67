// LevelEndSubState: "Level Complete!" rises into the middle of the screen, the screen fills with pink, and
// the next level is loaded.
#pragma once

#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/tweens/PxTween.hpp"

namespace states {

// The pink is the colour the next level's start overlay begins with. It never closes: the next state
// replaces the play state and it.
class LevelEndSubState : public pxe::PxSubState {
public:
    explicit LevelEndSubState(pxe::util::PxColor bgColor = 0);

    void create() override;
    // The title has arrived: the pink cover fades in over 1 s.
    void fadeOut(pxe::tweens::PxTween& tween);
    // The screen is pink: the catalogue moves on.
    void finishUp(pxe::tweens::PxTween& tween);

    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::PxSprite> _screenCover;
    bool _fadingOut = false;
};

}  // namespace states

// LevelStartSubState: the level's label drops in letter by letter while a pink cover fades away, then flies
// out again; the overlay that opens a fresh level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/util/signal/PxSignal.hpp"

namespace states {

// Has no input of its own. The play state's close action destroys it.
class LevelStartSubState : public pxe::PxSubState {
public:
    explicit LevelStartSubState(pxe::util::PxColor bgColor = 0);

    // One size-16 text per character of text, on a centred row at y 112 whose neighbours overlap by 4
    // pixels; not yet added anywhere. Shared with the world-end overlay.
    static std::vector<std::shared_ptr<pxe::text::PxText>> layOutLetters(const std::string& text);

    void create() override;
    // Drops every letter from y -20 onto its place, 0.05 s apart; each flies back up 2.5 s after landing.
    void tweenInLetters();
    // First call (the last letter landed): the cover fades; second (it flew out): the tweens end, close.
    void fadeOut(pxe::tweens::PxTween& tween);
    void finishUp(pxe::tweens::PxTween& tween);

    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::PxSprite> _screenCover;
    bool _fadingOut = false;
    std::vector<std::shared_ptr<pxe::text::PxText>> _letters;
    // Dispatched when the cover has faded away: play may begin.
    pxe::util::signal::PxSignal0 sigAlmostDone;
    std::vector<std::shared_ptr<pxe::tweens::PxTween>> _letterTweens;
};

}  // namespace states

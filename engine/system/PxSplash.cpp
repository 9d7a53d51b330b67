// PxSplash: the logo parts on their timers, the text, the fade-out and the hand-over to the first state.
#include "engine/system/PxSplash.hpp"

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "engine/util/PxTimer.hpp"
#include "kit/Stage.hpp"
#include "kit/TextFormat.hpp"

namespace pxe::system {

namespace {
// Shows the logo part by part before the game's first state. create saves and changes global
// settings, puts sprite and text on the stage and starts one timer per part; the timers run
// timerCallback, which advances _curPart, and the last part starts the fade. The end of the fade
// runs onComplete, which restores the settings and switches to nextState.
constexpr const char* ENGINE_NAME = "Corvane";
}  // namespace

void PxSplash::create() {
    _cachedBgColor = PxG::cameras->get_bgColor();
    PxG::cameras->set_bgColor(util::PxColor::BLACK);
    _cachedTimestep = PxG::fixedTimestep;
    PxG::fixedTimestep = false;
    _cachedAutoPause = PxG::autoPause;
    PxG::autoPause = false;
    if (PxG::keys) PxG::keys->enabled = false;

    // Times, colours and functions run in parallel: entry i of each belongs to part i.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    _functions = {[this] { drawGreen(); }, [this] { drawYellow(); }, [this] { drawRed(); },
                  [this] { drawBlue(); }, [this] { drawLightBlue(); }};

    const std::weak_ptr<PxSplash> weakSelf = std::static_pointer_cast<PxSplash>(shared_from_this());
    for (const double time : _times) {
        std::make_shared<util::PxTimer>()->start(time, [weakSelf](util::PxTimer&) {
            if (const auto splash = weakSelf.lock()) splash->timerCallback();
        });
    }

    kit::Stage* stage = PxG::get_stage();
    _sprite = std::make_shared<kit::Sprite>();
    if (stage) stage->addChild(_sprite);
    _gfx = &_sprite->graphics();

    _text = std::make_shared<kit::TextField>();
    _text->setSelectable(false);
    _text->setEmbedFonts(true);
    kit::TextFormat format(PxAssets::FONT_DEFAULT, 16, 0xFFFFFF);
    format.align = kit::TextFormatAlign::CENTER;
    _text->setDefaultTextFormat(format);
    _text->setText(ENGINE_NAME);
    if (stage) stage->addChild(_text);

    // Needs sprite and text in place, as onResize returns early without them.
    if (stage) onResize(stage->stageWidth(), stage->stageHeight());
    if (services.playSound) services.playSound("pxe/sounds/pxe.ogg");
}

// The part drawn depends on how many calls came before, not on which timer fired. After destroy
// the function list is empty, so a late timer returns here before touching _text.
void PxSplash::timerCallback() {
    if (_curPart < 0 || _curPart >= static_cast<std::int32_t>(_functions.size())) return;
    const auto part = static_cast<std::size_t>(_curPart);
    _functions[part]();
    kit::TextFormat format = _text->defaultTextFormat();
    format.color = _colors[part];
    _text->setDefaultTextFormat(format);
    _text->setText(ENGINE_NAME);
    ++_curPart;
    // Has to equal the number of parts. The fifth timer fires at 0.636 seconds, so the splash ends
    // after about 3.6 seconds.
    if (_curPart == 5) {
        const std::weak_ptr<PxSplash> weakSelf = std::static_pointer_cast<PxSplash>(shared_from_this());
        const tweens::TweenCallback done = [weakSelf](tweens::PxTween&) {
            if (const auto splash = weakSelf.lock()) splash->onComplete();
        };
        // Only this tween carries the callback, so that onComplete runs once although two objects
        // fade.
        tweens::PxTween::tween(_sprite, {{"alpha", 0}}, 3.0,
                               {.onComplete = done, .ease = tweens::PxEase::quadOut});
        tweens::PxTween::tween(_text, {{"alpha", 0}}, 3.0, {.ease = tweens::PxEase::quadOut});
    }
}

void PxSplash::onComplete() {
    // The settings return before the switch, so that the next state starts with the game's own
    // values. The keyboard is simply enabled, whatever its state was before.
    PxG::cameras->set_bgColor(_cachedBgColor);
    PxG::fixedTimestep = _cachedTimestep;
    PxG::autoPause = _cachedAutoPause;
    if (PxG::keys) PxG::keys->enabled = true;
    if (kit::Stage* stage = PxG::get_stage()) {
        stage->removeChild(_sprite);
        stage->removeChild(_text);
    }
    if (nextState) {
        auto next = nextState();
        next->_type = nextState;
        PxG::switchState(next);
    }
    if (PxG::game) PxG::game->_gameJustStarted = true;
}

void PxSplash::onResize(std::int32_t width, std::int32_t height) {
    if (!_sprite || !_text || !PxG::game) return;
    const double sx = PxG::game->scaleX();
    const double sy = PxG::game->scaleY();
    _sprite->setX(width / 2.0);
    _sprite->setY(height / 2.0 - 20 * sy);
    // Divided by sx because the scale below multiplies it again: at width 800 and scale 2 the
    // field is 400 wide and covers 800, which keeps the text centred in the window.
    _text->setWidth(width / sx);
    _text->setX(0);
    _text->setY(_sprite->y() + 80 * sy);
    for (kit::DisplayObject* object :
         {static_cast<kit::DisplayObject*>(_sprite.get()), static_cast<kit::DisplayObject*>(_text.get())}) {
        object->setScaleX(sx);
        object->setScaleY(sy);
    }
}

void PxSplash::destroy() {
    _sprite = nullptr;
    // Points into the sprite's graphics, so it must not outlive _sprite; the draw methods test it.
    _gfx = nullptr;
    _text = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    PxState::destroy();
}

// The parts are the engine logo's, centred on the sprite's origin.
void PxSplash::drawGreen() {
    // The part index, 0 here to 4 in drawLightBlue, follows the order of _functions and _colors.
    if (_gfx) PxAssets::drawLogoPart(*_gfx, 0, -50, -50);
}

void PxSplash::drawYellow() {
    if (_gfx) PxAssets::drawLogoPart(*_gfx, 1, -50, -50);
}

void PxSplash::drawRed() {
    if (_gfx) PxAssets::drawLogoPart(*_gfx, 2, -50, -50);
}

void PxSplash::drawBlue() {
    if (_gfx) PxAssets::drawLogoPart(*_gfx, 3, -50, -50);
}

void PxSplash::drawLightBlue() {
    if (_gfx) PxAssets::drawLogoPart(*_gfx, 4, -50, -50);
}

}  // namespace pxe::system

// SaveNotice: the band's look, its place over the game area and when it shows.
#include "game/helpers/SaveNotice.hpp"

#include "engine/PxG.hpp"
#include "engine/PxState.hpp"
#include "engine/PxSubState.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "game/Reg.hpp"
#include "game/helpers/SaveFailures.hpp"
#include "game/states/IPlayWorld.hpp"
#include "kit/Event.hpp"
#include "kit/Shape.hpp"
#include "kit/Stage.hpp"
#include "kit/TextField.hpp"
#include "kit/TextFormat.hpp"

namespace helpers {

using pxe::PxG;

SaveNotice::SaveNotice() {
    // The band is drawn once at this width; 416 stands in while the game has no width yet, and
    // place() later only scales the result.
    const double width = PxG::width > 0 ? PxG::width : 416;
    _band = std::make_shared<kit::Shape>();
    _band->graphics().beginFill(0x000000, 0.8);
    _band->graphics().drawRect(0, 0, width, BAND_HEIGHT);
    _band->graphics().endFill();
    addChild(_band);
    _text = std::make_shared<kit::TextField>();
    _text->setWidth(width);
    _text->setHeight(BAND_HEIGHT);
    _text->setMultiline(true);
    _text->setSelectable(false);
    kit::TextFormat format(pxe::system::PxAssets::FONT_DEFAULT, 8, 0xFFFFFF);
    format.align = kit::TextFormatAlign::CENTER;
    _text->setDefaultTextFormat(format);
    _text->setY(2);
    addChild(_text);
    setVisible(false);
    addEventListener(kit::Event::ADDED_TO_STAGE, [this](kit::Event&) {
        kit::Stage* stage = kit::Stage::current();
        // A listener id already held means the frame listener is registered, so a second one would
        // make the notice's time run twice as fast.
        if (!stage || _frameListener) return;
        // Taken here because weak_from_this() yields nothing during construction; being weak, it
        // lets the stage's listener outlive the band without keeping it alive.
        std::weak_ptr<kit::DisplayObject> self = weak_from_this();
        _frameListener = stage->addEventListener(kit::Event::ENTER_FRAME, [self, stage](kit::Event&) {
            if (const auto held = self.lock())
                static_cast<SaveNotice&>(*held).advance(1 / stage->frameRate());
        });
    });
    addEventListener(kit::Event::REMOVED_FROM_STAGE, [this](kit::Event&) {
        if (kit::Stage* stage = kit::Stage::current(); stage && _frameListener)
            stage->removeEventListener(kit::Event::ENTER_FRAME, _frameListener);
        // Zeroed so that adding the band to a stage again registers a new frame listener.
        _frameListener = 0;
        setVisible(false);
    });
}

// Outside a play world every moment is calm; inside one, only while the current state has a
// substate open.
bool SaveNotice::calm() {
    if (!states::playWorld()) return true;
    const auto state = PxG::get_state();
    return state && state->subState;
}

// Time runs down only in calm frames, so a notice cut short by play returns later with the same
// text and its remaining seconds.
void SaveNotice::advance(double frameSeconds) {
    if (!calm()) {
        setVisible(false);
        return;
    }
    if (_left <= 0) {
        const auto& failures = Reg::saveFailures;
        if (!failures || !failures->waiting()) {
            setVisible(false);
            return;
        }
        // Taking the text marks it as told, hence only once the band is about to show it.
        _text->setText(failures->takeNext());
        _left = SHOWN_SECONDS;
    }
    place();
    setVisible(true);
    _left -= frameSeconds;
}

std::string SaveNotice::shownText() const {
    // The field keeps its last text after the band hides, so visibility decides.
    return visible() ? _text->text() : "";
}

void SaveNotice::place() {
    const auto mode = PxG::get_scaleMode();
    if (!mode || PxG::width <= 0 || PxG::height <= 0) return;
    // With a game width of 416 and a gameSize x of 832, scaleX is 2.
    const double scaleX = mode->gameSize->x / PxG::width;
    const double scaleY = mode->gameSize->y / PxG::height;
    setScaleX(scaleX);
    setScaleY(scaleY);
    setX(mode->offset->x);
    // The band's height is subtracted in game units before scaling, which puts its lower edge on
    // the game area's bottom.
    setY(mode->offset->y + (PxG::height - BAND_HEIGHT) * scaleY);
}

}  // namespace helpers

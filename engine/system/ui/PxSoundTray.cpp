// PxSoundTray: building the panel, showing the volume, sliding away and saving the settings.
#include "engine/system/ui/PxSoundTray.hpp"

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/util/PxSave.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Int32.hpp"
#include "kit/Stage.hpp"
#include "kit/TextField.hpp"
#include "kit/TextFormat.hpp"

namespace pxe::system::ui {

// Builds the panel once and parks it above the window; show and update then only move, light and
// hide it. show restarts the countdown and reads the volume from the sound front end, and update,
// called once per frame, waits, slides and at the end stores the settings. Since update does not
// test active itself, the caller should do so.
PxSoundTray::PxSoundTray() {
    addChild(std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(_width, 30, true, 0x7F000000)));

    auto text = std::make_shared<kit::TextField>();
    text->setWidth(_width);
    text->setHeight(30);
    text->setMultiline(true);
    text->setWordWrap(true);
    text->setSelectable(false);
    text->setEmbedFonts(true);
    kit::TextFormat format(PxAssets::FONT_DEFAULT, 10, 0xFFFFFF);
    format.align = kit::TextFormatAlign::CENTER;
    text->setDefaultTextFormat(format);
    text->setText("VOLUME");
    text->setY(16);
    addChild(text);

    for (int i = 0; i < 10; ++i) {
        auto bar =
            std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(4, i + 1, false, 0xFFFFFFFF));
        bar->setX(10 + 6 * i);
        // Top plus height is 14 - i + i + 1 = 15 for each bar, so they share a baseline.
        bar->setY(14 - i);
        addChild(bar);
        _bars.push_back(bar);
    }

    // Sets the scale, so it comes before height() is read to park the tray.
    screenCenter();
    setY(-height());
    setVisible(false);
}

void PxSoundTray::show(bool silent) {
    const auto frontEnd = PxG::sound;
    if (!silent && frontEnd) {
        if (const auto beep = PxAssets::getSound("pxe/sounds/beep")) {
            if (const auto sound = frontEnd->load(beep)) sound->play();
        }
    }
    _timer = 1;
    setY(0);
    setVisible(true);
    active = true;

    // Volume 0.7 gives 7 and lights bars 0 to 6; muted lights none, no front end all ten.
    const std::int32_t level = !frontEnd         ? 10
                               : frontEnd->muted ? 0
                                                 : kit::roundInt32(frontEnd->get_volume() * 10);
    for (std::size_t i = 0; i < _bars.size(); ++i)
        _bars[i]->setAlpha(static_cast<std::int32_t>(i) < level ? 1.0 : 0.5);
}

void PxSoundTray::update(double elapsed) {
    if (_timer > 0) {
        _timer -= elapsed / 1000;
        return;
    }
    const double hidden = -height();
    // At 16 ms and a game height of 240 this moves 7.68 pixels.
    if (y() > hidden) setY(y() - PxG::height * (elapsed / 1000) * 2);
    if (y() > hidden) return;

    setVisible(false);
    active = false;
    // Reached only after the slide, so several quick volume changes cost one write.
    const auto frontEnd = PxG::sound;
    const auto save = frontEnd && frontEnd->engineSave ? frontEnd->engineSave() : nullptr;
    if (!save || !save->data) return;
    save->data->set("mute", frontEnd->muted);
    save->data->set("volume", frontEnd->get_volume());
    save->flush();
}

void PxSoundTray::screenCenter() {
    setScaleX(_defaultScale);
    setScaleY(_defaultScale);
    const kit::Stage* stage = PxG::get_stage();
    const double stageWidth = stage ? stage->stageWidth() : 0;
    const double gameX = PxG::game ? PxG::game->x() : 0;
    // The tray's x counts from the game object, so its position is taken off: a stage of 832 gives
    // (832 - 160) / 2 = 336 before that.
    setX((stageWidth - _width * _defaultScale) / 2 - gameX);
}

}  // namespace pxe::system::ui

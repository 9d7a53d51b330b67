// BaseScaleMode: measuring the window, the scale and offset arithmetic, and placing the game object.
#include "engine/system/scaleModes/BaseScaleMode.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "kit/Int32.hpp"
#include "kit/Stage.hpp"

namespace pxe::system::scaleModes {

BaseScaleMode::BaseScaleMode()
    : deviceSize(math::PxPoint::get()),
      gameSize(math::PxPoint::get()),
      scale(math::PxPoint::get()),
      offset(math::PxPoint::get()) {}

// The order matters: the scale divides by PxG::width and PxG::height, so these return to their
// initial values first; the offsets need both sizes, and the position needs the offsets.
void BaseScaleMode::onMeasure(std::int32_t width, std::int32_t height) {
    PxG::width = PxG::initialWidth;
    PxG::height = PxG::initialHeight;
    updateGameSize(width, height);
    updateDeviceSize(width, height);
    updateScaleOffset();
    updateGamePosition();
}

// The game takes the whole window here, so with equal device and game sizes every alignment gives
// an offset of 0.
void BaseScaleMode::updateGameSize(std::int32_t width, std::int32_t height) {
    gameSize->set(width, height);
}

void BaseScaleMode::updateDeviceSize(std::int32_t width, std::int32_t height) {
    deviceSize->set(width, height);
}

void BaseScaleMode::updateScaleOffset() {
    // Window pixels per zoomed game pixel: a game size of 1920 over a width of 1280 at zoom 1
    // gives 1.5.
    scale->x = gameSize->x / (PxG::width * PxG::initialZoom);
    scale->y = gameSize->y / (PxG::height * PxG::initialZoom);
    updateOffsetX();
    updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
    switch (_horizontalAlign) {
        case util::PxHorizontalAlign::LEFT:
            offset->x = 0;
            break;
        case util::PxHorizontalAlign::CENTER:
            // Rounded up to a whole pixel: a device width of 1921 and a game width of 1280 leave
            // 641, half of which is 320.5, so the offset is 321.
            offset->x = kit::toInt32(std::ceil((deviceSize->x - gameSize->x) * 0.5));
            break;
        case util::PxHorizontalAlign::RIGHT:
            offset->x = deviceSize->x - gameSize->x;
            break;
    }
}

void BaseScaleMode::updateOffsetY() {
    switch (_verticalAlign) {
        case util::PxVerticalAlign::TOP:
            offset->y = 0;
            break;
        case util::PxVerticalAlign::CENTER:
            offset->y = kit::toInt32(std::ceil((deviceSize->y - gameSize->y) * 0.5));
            break;
        case util::PxVerticalAlign::BOTTOM:
            offset->y = deviceSize->y - gameSize->y;
            break;
    }
}

void BaseScaleMode::updateGamePosition() {
    // Runs before the game check, so the stage learns the picture even while there is no game
    // object to move.
    updateStagePicture();
    const auto& game = PxG::game;
    if (!game) return;
    game->setX(offset->x);
    game->setY(offset->y);
}

void BaseScaleMode::updateStagePicture() const {
    kit::Stage* stage = PxG::get_stage();
    if (!stage) return;
    kit::StagePicture picture;
    picture.x = kit::toInt32(offset->x);
    picture.y = kit::toInt32(offset->y);
    picture.width = kit::toInt32(gameSize->x);
    picture.height = kit::toInt32(gameSize->y);
    // The picture is never larger than the area it is shown in: with 1280 game pixels at zoom 1,
    // an area 1920 wide gives 1280 and one 960 wide gives 960.
    picture.pictureWidth = std::min(picture.width, kit::roundInt32(PxG::width * PxG::initialZoom));
    picture.pictureHeight = std::min(picture.height, kit::roundInt32(PxG::height * PxG::initialZoom));
    if (picture.enlarges()) {
        stage->setPicture(picture);
    } else {
        // Clears a picture set by an earlier measure, which would otherwise stay in force.
        stage->setPicture(std::nullopt);
    }
}

// Works from the sizes of the last measure; the scale and the vertical offset do not depend on
// this alignment and are kept.
util::PxHorizontalAlign BaseScaleMode::set_horizontalAlign(util::PxHorizontalAlign value) {
    _horizontalAlign = value;
    updateOffsetX();
    updateGamePosition();
    return value;
}

util::PxVerticalAlign BaseScaleMode::set_verticalAlign(util::PxVerticalAlign value) {
    _verticalAlign = value;
    updateOffsetY();
    updateGamePosition();
    return value;
}

}  // namespace pxe::system::scaleModes

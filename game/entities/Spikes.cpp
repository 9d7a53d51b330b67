// Spikes: a strip of spikes against a floor, ceiling or wall.
#include "game/entities/Spikes.hpp"

#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/Reg.hpp"
#include "game/helpers/QEL.hpp"
#include "game/states/IPlayWorld.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
constexpr std::int32_t FRAME_LENGTH = 16;  // pixels of one source frame along the strip
constexpr std::int32_t FRAMES = 2;
constexpr std::int32_t HUG = Reg::TILE_WIDTH - Spikes::DEPTH;  // 6: from the cell's edge to a wall or floor
}  // namespace

Spikes::Spikes(double x_, double y_, std::int32_t width_, std::int32_t height_) : QelSprite(x_, y_) {
    const std::int32_t column = kit::toInt32(x / Reg::TILE_WIDTH);
    const std::int32_t row = kit::toInt32(y / Reg::TILE_HEIGHT);
    _type = height_ >= width_ ? 1 : 0;
    if (height_ == width_ && tileAt(column, row + 1)) _type = 0;

    if (_type == 1) {
        loadGraphic(helpers::QEL::loadTiledAnimatedGraphicVertical(DEPTH, height_, IMAGE_VERTICAL, FRAMES,
                                                                   DEPTH, FRAME_LENGTH),
                    true, DEPTH, height_);
    } else {
        const std::int32_t columns = width_ / FRAME_LENGTH;
        loadGraphic(helpers::QEL::loadTiledAnimatedGraphicHorizontal(width_, DEPTH, IMAGE, FRAMES,
                                                                     FRAME_LENGTH, DEPTH),
                    true, FRAME_LENGTH * columns, DEPTH);
        // Frames hold whole source frames; the hitbox covers the strip as placed.
        setSize(width_, DEPTH);
    }
    animation->add("default", std::vector<std::int32_t>{0, 1}, 1, true);
    animation->play("default");

    if (_type == 1) {
        if (tileAt(column + 1, row)) {
            set_flipX(true);
            set_x(x + HUG);
        }
    } else if (tileAt(column, row - 1)) {
        set_flipY(true);
    } else {
        set_y(y + HUG);
    }
    setFixedValues();
}

bool Spikes::tileAt(std::int32_t column, std::int32_t row) const {
    auto* const world = states::playWorld();
    return world && world->mainTileAt(column, row) > 0;
}

}  // namespace entities

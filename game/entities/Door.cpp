// Door: a switch-driven solid cell.
#include "game/entities/Door.hpp"

#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "engine/util/PxColor.hpp"
#include "game/Reg.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/QEL.hpp"
#include "game/states/IPlayWorld.hpp"

namespace entities {

namespace {
// Keeps three things in step for one cell: isOpen, canCollide and the cell's entry in the world's
// solid grid. A flick picks open() or close() from isOpen; each plays its animation, sets both
// flags, shakes the camera and then updates the grid through markCell(). The colour only selects
// which pair of frames is used.
constexpr std::int32_t FRAME_SIZE = 16;
constexpr std::int32_t FPS = 30;
constexpr std::int32_t PARTICLES = 5;
}  // namespace

Door::Door(double x_, double y_, const std::string& switchID, bool open_) : Switchable(x_, y_, switchID) {
    sticky = true;
    // Must be set before loadGraphics(), which picks the first frame from it.
    isOpen = open_;
    loadGraphics();
    set_immovable(true);
    canCollide = !open_;

    _emitter = std::make_shared<pxe::effects::PxTypedEmitter>();
    _emitter->makeParticles(2, 2, pxe::util::PxColor::WHITE, PARTICLES);
    _emitter->lifespan.set(0.2, 0.3);
    _emitter->setPosition(x, y);
    // Takes the size from the loaded picture, so the particles start anywhere over the door; the
    // graphic has to be loaded first.
    _emitter->setSize(width, height);
    _emitter->launchMode = pxe::effects::PxEmitterMode::SQUARE;
    _emitter->velocity.set(5, 30, 8, 40);  // px/s: x 5..8, y 30..40

    // Writes the starting state into the grid, so a door built open also clears its cell.
    markCell(!open_);
    setFixedValues();
}

void Door::loadGraphics() {
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    // Each colour has two neighbouring frames, closed then open: colour offset 2 gives 4 for
    // closed and 5 for open.
    const std::int32_t closed = 2 * _colorOffset;
    animation->add("open", std::vector<std::int32_t>{closed, closed + 1}, FPS, false);
    animation->add("close", std::vector<std::int32_t>{closed + 1, closed}, FPS, false);
    // Sets the resting frame without playing anything, so a door that is recoloured while open
    // still looks open.
    animation->set_frameIndex(closed + (isOpen ? 1 : 0));
}

void Door::setColorOffset(std::int32_t colorOffset) {
    _colorOffset = colorOffset;
    loadGraphics();
}

void Door::handleFlick(std::shared_ptr<virtuals::Switch> flicked) {
    if (isOpen)
        close();
    else
        open();
    Switchable::handleFlick(flicked);
}

void Door::open() {
    animation->play("open");
    canCollide = false;
    isOpen = true;
    _emitter->start(true);
    helpers::QEL::shakeCamera();
    markCell(false);
}

void Door::close() {
    animation->play("close");
    canCollide = true;
    isOpen = false;
    helpers::QEL::shakeCamera();
    markCell(true);
}

void Door::markCell(bool solid) {
    auto* const world = states::playWorld();
    // Without a play world or its grid the door still works, but no cell is marked.
    if (!world || !world->solidCells()) return;
    const auto& cell = get_tileCoords();
    world->solidCells()->setSolid(cell.x, cell.y, solid);
}

void Door::destroy() {
    if (_emitter) _emitter->destroy();
    Switchable::destroy();
}

}  // namespace entities

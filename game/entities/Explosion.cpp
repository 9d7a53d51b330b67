// Explosion: a flash with sound and a camera shake.
#include "game/entities/Explosion.hpp"

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "game/Reg.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/SoundBank.hpp"
#include "kit/Int32.hpp"

namespace entities {

namespace {
// Runs one blast from detonate() to the end of its animation, where the finish callback kills the
// sprite and leaves it ready for the next call. The sound and the shake are skipped when there is
// no sound bank or camera.
constexpr std::int32_t FRAME_SIZE = 16;
constexpr double SHAKE_INTENSITY = 0.03;  // of the camera size
constexpr double SHAKE_SECONDS = 0.1;
}  // namespace

Explosion::Explosion(double x_, double y_, const std::optional<pxe::graphics::PxGraphicSource>& picture)
    : PxSprite(x_, y_, picture) {
    loadGraphic(IMAGE, true, FRAME_SIZE, FRAME_SIZE);
    // Four frames at 16 per second last a quarter of a second, longer than the shake.
    animation->add("default", {0, 1, 2, 3}, 16, false);
    animation->finishCallback = [this](const std::string& name) { animDone(name); };
    // Half of the 16 pixel frame, so detonate(100, 50) covers 92 to 108 across and 42 to 58 down.
    offset->set(kit::toInt32(width / 2), kit::toInt32(height / 2));
}

void Explosion::detonate(double x_, double y_) {
    reset(x_, y_);
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::explosion, true);
    if (pxe::PxG::camera) pxe::PxG::camera->shake(SHAKE_INTENSITY, SHAKE_SECONDS);
    animation->play("default");
}

void Explosion::animDone(const std::string& name) {
    if (name == "default") kill();
}

}  // namespace entities

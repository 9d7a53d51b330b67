// BigCoin: the level's optional emblem.
#include "game/entities/BigCoin.hpp"

#include <cstdint>
#include <vector>

#include "engine/animation/PxAnimationController.hpp"
#include "game/Reg.hpp"
#include "game/enums/Sounds.hpp"
#include "game/helpers/SoundBank.hpp"

namespace entities {

namespace {
constexpr std::int32_t FRAME_WIDTH = 16;
constexpr std::int32_t FRAME_HEIGHT = 14;
}  // namespace

BigCoin::BigCoin(double x_, double y_) : Collectible(x_, y_) {
    loadGraphic(IMAGE, true, FRAME_WIDTH, FRAME_HEIGHT);
    // Four frames at 8 a second: one full turn every half second.
    animation->add("default", std::vector<std::int32_t>{0, 1, 2, 3}, 8, true);
    animation->play("default");
    setSize(FRAME_WIDTH, FRAME_HEIGHT);
    setFixedValues();
}

void BigCoin::collect() {
    // The sound is asked for before the base class collects the coin. Without a sound bank the
    // coin is still collected, only silently.
    if (Reg::soundBank) Reg::soundBank->playSound(enums::Sounds::select, true);
    Collectible::collect();
}

}  // namespace entities

// SpikeBlock: a block with spikes that come and go.
#include "game/entities/SpikeBlock.hpp"

#include "engine/tweens/PxTween.hpp"
#include "game/Reg.hpp"

namespace entities {

namespace {
constexpr double SLIDE_SECONDS = 0.02;
constexpr double INSIDE = 1;  // px below the block's top while in
}  // namespace

SpikeBlock::SpikeBlock(double x_, double y_, double interval) : TimedBlock(x_, y_, interval) {
    loadGraphic(IMAGE);
    _spikes = std::make_shared<Spikes>(x, y, Reg::TILE_WIDTH, Spikes::DEPTH);
    _spikes->set_y(y + INSIDE);
    // Sunk into the block they hurt nobody: a player landing on the block sinks a pixel or two into it
    // before being pushed out, and would otherwise meet the hidden spikes.
    _spikes->canCollide = false;
    setFixedValues();
    startTimer();
}

void SpikeBlock::tick(std::int32_t) {
    const double target = _out ? y + INSIDE : y - Spikes::DEPTH;
    pxe::tweens::PxTween::tween(_spikes, {{"y", target}}, SLIDE_SECONDS,
                                {.type = pxe::tweens::PxTween::ONESHOT});
    _out = !_out;
    _spikes->canCollide = _out;
}

}  // namespace entities

// SpikeBlock: a solid block whose spikes pop out of its top and sink back in, one interval each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/entities/Spikes.hpp"
#include "game/entities/virtual/TimedBlock.hpp"

namespace entities {

class SpikeBlock : public virtuals::TimedBlock {
public:
    static inline const std::string IMAGE = "assets/images/spikeblock.png";

    // interval: seconds the spikes stay in, then out, then in…; counted from the first update.
    SpikeBlock(double x, double y, double interval);

    // Slides the spikes out onto the top, or back into the block, in 0.02 s.
    void tick(std::int32_t n) override;

    // A 16 x 10 strip, hidden inside the block while in.
    std::shared_ptr<Spikes> _spikes;
    bool _out = false;
};

}  // namespace entities

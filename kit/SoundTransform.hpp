// Volume and pan of a playing sound.
#pragma once

namespace kit {

struct SoundTransform {
    double volume = 1.0;  // 0 silent .. 1 full
    double pan = 0.0;     // -1 left .. 1 right
};

}  // namespace kit

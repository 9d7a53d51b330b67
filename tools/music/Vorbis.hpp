// Ogg Vorbis through libvorbis: mono 16-bit samples to file bytes and back.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace music {

inline constexpr int OGG_SERIAL =
    0x50696B6F;                         // a fixed stream serial, so the same samples give the same bytes
inline constexpr float QUALITY = 0.2f;  // libvorbis VBR quality -0.1..1 (oggenc -q 2: about 64 kbit/s mono)

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // the first channel
};

/// Ogg Vorbis bytes of 44.1 kHz mono samples at the given quality. Throws std::runtime_error if libvorbis
/// refuses.
std::vector<unsigned char> encodeVorbis(const std::vector<std::int16_t>& pcm, float quality = QUALITY);

/// The samples of Ogg Vorbis bytes. Throws std::runtime_error for bytes that are not a Vorbis stream.
Decoded decodeVorbis(const std::vector<unsigned char>& bytes);

}  // namespace music

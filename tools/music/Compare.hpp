// How close a decoded track stays to the samples it was made from, for files another libvorbis encoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace music {

/// Nothing when decoded (a codec's output) plays reference within the codec's loss, else a sentence on
/// what differs. Vorbis codes by spectrum rather than waveform, so band energies of short frames are
/// compared: the overall level, the mean over every cell that holds sound, and each loud cell.
std::optional<std::string> compareDecoded(const std::vector<std::int16_t>& reference,
                                          const std::vector<std::int16_t>& decoded);

}  // namespace music

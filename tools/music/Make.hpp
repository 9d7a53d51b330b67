// Writes each score's track as Ogg Vorbis, or checks the committed tracks against fresh renders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace music {

/// Every NAME.txt under scores makes NAME.ogg under music. Writes the tracks whose bytes would change, or
/// with check compares instead: a track passes with the bytes this libvorbis makes, or else when its
/// decoded samples play the fresh render within compareDecoded's tolerance. A score or a track's name held
/// by anything that does not lead to a regular file (a pipe, a device) is a fault and left as it is. Returns
/// one line per fault; progress goes to log.
std::vector<std::string> makeTracks(const std::filesystem::path& scores, const std::filesystem::path& music,
                                    bool check, std::vector<std::string>& log);

}  // namespace music

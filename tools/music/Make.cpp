// The tool's one pass over the scores folder.
#include "tools/music/Make.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "kit/Files.hpp"
#include "tools/music/Compare.hpp"
#include "tools/music/Tracker.hpp"
#include "tools/music/Vorbis.hpp"

namespace music {
namespace {

// A score is a few kilobytes and a track under a megabyte; anything near these limits is neither.
constexpr std::size_t MAX_SCORE_BYTES = 1 << 20;
constexpr std::size_t MAX_TRACK_BYTES = 64 << 20;

bool sameBytes(const std::string& text, const std::vector<unsigned char>& bytes) {
    return std::equal(text.begin(), text.end(), bytes.begin(), bytes.end(),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Nothing when the committed track matches the fresh render, else how it differs.
std::optional<std::string> checkTrack(const std::vector<std::int16_t>& pcm,
                                      const std::vector<unsigned char>& fresh,
                                      const std::filesystem::path& target, std::vector<std::string>& log) {
    if (!kit::entryExists(target)) return "missing";
    std::string why;
    const auto text = kit::readRegularFile(target, MAX_TRACK_BYTES, why);
    if (!text) return "cannot be read: " + why;
    if (sameBytes(*text, fresh)) return std::nullopt;
    const std::vector<unsigned char> committed(text->begin(), text->end());
    Decoded decoded;
    try {
        decoded = decodeVorbis(committed);
    } catch (const std::runtime_error& error) {
        return std::string(error.what());
    }
    if (decoded.rate != RATE || decoded.channels != 1) {
        return std::to_string(decoded.rate) + " Hz, " + std::to_string(decoded.channels) +
               " channel(s); the score makes 44100 Hz mono";
    }
    auto problem = compareDecoded(pcm, decoded.samples);
    if (!problem)
        log.push_back("note: " + target.string() +
                      ": other bytes than this libvorbis writes, but it "
                      "plays the score within tolerance");
    return problem;
}

}  // namespace

std::vector<std::string> makeTracks(const std::filesystem::path& scores, const std::filesystem::path& music,
                                    bool check, std::vector<std::string>& log) {
    // Sorted by name; an entry that is no regular file is named when it is read.
    std::vector<std::filesystem::path> sources;
    for (const auto& name : kit::listFolder(scores).value_or(std::vector<std::string>{}))
        if (std::filesystem::path(name).extension() == ".txt") sources.push_back(scores / name);
    std::vector<std::string> errors;
    if (sources.empty()) errors.push_back(scores.string() + ": no .txt scores");
    for (const auto& source : sources) {
        std::string why;
        const auto text = kit::readRegularFile(source, MAX_SCORE_BYTES, why);
        if (!text) {
            errors.push_back(source.string() + ": cannot be read: " + why);
            continue;
        }
        std::vector<std::int16_t> pcm;
        try {
            pcm = render(parseScore(*text, source.string()));
        } catch (const ScoreError& error) {
            errors.push_back(error.what());
            continue;
        }
        const auto target = music / source.filename().replace_extension(".ogg");
        const auto fresh = encodeVorbis(pcm);
        if (check) {
            if (auto problem = checkTrack(pcm, fresh, target, log)) {
                errors.push_back(target.string() + ": " + *problem + "; regenerate with pikon_music");
            }
            continue;
        }
        // What holds the track's name is read only when it leads to a regular file, and only then replaced;
        // a pipe or a device stays, named.
        const bool present = kit::entryExists(target);
        const auto current = present ? kit::readRegularFile(target, MAX_TRACK_BYTES, why) : std::nullopt;
        if (current && sameBytes(*current, fresh)) continue;
        std::string error;
        if (present && !current)
            errors.push_back(target.string() + ": cannot be read: " + why + "; not replaced");
        else if (!kit::writeFileAtomically(
                     target, {reinterpret_cast<const char*>(fresh.data()), fresh.size()}, error))
            errors.push_back(target.string() + ": cannot be written: " + error);
        else
            log.push_back("wrote " + target.string());
    }
    return errors;
}

}  // namespace music

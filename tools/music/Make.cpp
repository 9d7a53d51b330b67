// The tool's one pass over the scores folder.
#include "tools/music/Make.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tools/music/Compare.hpp"
#include "tools/music/Tracker.hpp"
#include "tools/music/Vorbis.hpp"

namespace music {
namespace {

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path& path) {
    auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Nothing when the committed track matches the fresh render, else how it differs.
std::optional<std::string> checkTrack(const std::vector<std::int16_t>& pcm,
                                      const std::vector<unsigned char>& fresh,
                                      const std::filesystem::path& target, std::vector<std::string>& log) {
    if (!std::filesystem::exists(target)) return "missing";
    const auto committed = readBytes(target);
    if (committed == fresh) return std::nullopt;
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
    std::vector<std::filesystem::path> sources;
    if (std::filesystem::is_directory(scores)) {
        for (const auto& entry : std::filesystem::directory_iterator(scores)) {
            if (entry.path().extension() == ".txt") sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> errors;
    if (sources.empty()) errors.push_back(scores.string() + ": no .txt scores");
    for (const auto& source : sources) {
        std::vector<std::int16_t> pcm;
        try {
            pcm = render(parseScore(readText(source), source.string()));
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
        if (std::filesystem::exists(target) && readBytes(target) == fresh) continue;
        std::filesystem::create_directories(music);
        std::ofstream(target, std::ios::binary)
            .write(reinterpret_cast<const char*>(fresh.data()), static_cast<std::streamsize>(fresh.size()));
        log.push_back("wrote " + target.string());
    }
    return errors;
}

}  // namespace music

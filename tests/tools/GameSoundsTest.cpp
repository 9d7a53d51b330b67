// The game's sixteen effects and five music tracks: embedded under the ids the game asks for, in the stated
// formats, lengths and levels, and the tracks loop without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "kit/Assets.hpp"
#include "pikon_assets.hpp"
#include "tools/music/Vorbis.hpp"

namespace {

// Peak and RMS are in dB relative to a full scale of 32767, so 0 is the loudest; mean stays in raw
// sample units.
struct Levels {
    double peakDb, rmsDb, mean;
};

// One pass gathers the largest magnitude, the sum of squares and the plain sum. A peak of 29204
// gives 20 * log10(29204 / 32767), about -1.0; silence gives minus infinity.
Levels levels(const std::vector<std::int16_t>& samples) {
    double peak = 0.0, energy = 0.0, sum = 0.0;
    for (auto s : samples) {
        peak = std::max(peak, std::abs(double(s)));
        energy += double(s) * s;
        sum += s;
    }
    // Energy is already squared, hence a factor of 10 where the peak takes 20: a constant 3277
    // comes out at about -20 dB in both.
    return {20.0 * std::log10(peak / 32767.0),
            10.0 * std::log10(energy / samples.size() / (32767.0 * 32767.0)), sum / samples.size()};
}

// Little-endian, as RIFF stores numbers: bytes 44 AC 00 00 (hex) read as 44100. The caller must
// make sure that four bytes exist at that offset.
std::uint32_t u32(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t u16(std::span<const unsigned char> b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

TEST(GameSounds, EffectsAreMono16BitWavAt44100HzShortAndPeakAtMinus1Dbfs) {
    kit::Assets::registerLibrary(pikon_assets_files());
    for (const char* name : {"jump", "land", "stick", "throw", "miss", "kill", "goal", "bounce", "explosion",
                             "pop", "bubble", "barrierphase", "crack", "blip", "select", "titlesound"}) {
        const std::string id = std::string("assets/sounds/") + name + ".wav";
        SCOPED_TRACE(id);
        ASSERT_TRUE(kit::Assets::exists(id, kit::AssetType::Sound));
        auto wav = kit::Assets::getBytes(id);
        // Covers the fixed-offset header reads below, the last of which ends at byte 43. An ASSERT
        // that fails leaves the whole test, so later names go unchecked.
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wav.data()), 4), "RIFF");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wav.data() + 8), 8), "WAVEfmt ");
        EXPECT_EQ(u16(wav, 20), 1);       // PCM
        EXPECT_EQ(u16(wav, 22), 1);       // channels
        EXPECT_EQ(u32(wav, 24), 44100u);  // sample rate
        EXPECT_EQ(u16(wav, 34), 16);      // bits
        // The sample data is taken to start at byte 44, which holds only when no other chunk sits
        // before "data".
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(wav.data() + 36), 4), "data");
        const std::size_t count = u32(wav, 40) / 2;
        // Keeps the copy below within the file, and also refuses trailing chunks and an odd data
        // size, since count is rounded down.
        ASSERT_EQ(44 + count * 2, wav.size());
        std::vector<std::int16_t> samples(count);
        std::memcpy(samples.data(), wav.data() + 44, count * 2);
        EXPECT_GT(count, 0u);
        EXPECT_LT(count, 44100u * 3 / 2);  // under 1.5 s
        EXPECT_NEAR(levels(samples).peakDb, -1.0, 0.01);
    }
}

TEST(GameSounds, TracksAreMonoVorbisOfLoopLengthAtOneLoudnessAndJoinWithoutAClick) {
    kit::Assets::registerLibrary(pikon_assets_files());
    for (const char* name :
         {"TrialOfSpikes", "ArcadeJam", "DontFallOffTheClouds", "EightBitNinjas", "RadioKid"}) {
        const std::string id = std::string("assets/music/") + name + ".ogg";
        SCOPED_TRACE(id);
        ASSERT_TRUE(kit::Assets::exists(id, kit::AssetType::Music));
        auto bytes = kit::Assets::getBytes(id);
        // Levels are measured on the decoded samples, because lossy coding can shift peaks from
        // those of the source.
        const auto track = music::decodeVorbis({bytes.begin(), bytes.end()});
        EXPECT_EQ(track.rate, 44100);
        EXPECT_EQ(track.channels, 1);
        // 45 s is 1984500 samples at one channel. Being fatal, this also guarantees that the first
        // and last samples compared below exist.
        ASSERT_GE(track.samples.size(), 45u * 44100);
        EXPECT_LE(track.samples.size(), 120u * 44100);
        const Levels level = levels(track.samples);
        // The peak is only a ceiling here; the RMS is what is held to a target, about 5193 in
        // sample units.
        EXPECT_LE(level.peakDb, -1.0);
        EXPECT_NEAR(level.rmsDb, -16.0, 0.25);
        EXPECT_LT(std::abs(level.mean), 33.0);  // no offset (0.1 % of full scale) to thump at start and stop
        // the loop's last sample runs into its first like any two neighbours: no step above 3 % of full scale
        EXPECT_LE(std::abs(track.samples.back() - track.samples.front()), 983);
    }
}

}  // namespace

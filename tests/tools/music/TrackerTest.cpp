// The music tracker: score errors, when and how notes sound, the loop's wrap-round, the level and Vorbis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/music/Make.hpp"
#include "tools/music/Tracker.hpp"
#include "tools/music/Vorbis.hpp"

namespace {

using music::parseScore;
using music::RATE;

// tempo 120 with 4 steps per beat: a step is 0.125 s (5512.5 samples), a bar 2 s
const std::string PRELUDE =
    "tempo 120\n"
    "instrument tone wave=sine attack=0 release=0 volume=0.5\n"
    "instrument kick wave=triangle frequency=100 hold=0.05 release=0 volume=0.5\n"
    "channel lead tone\n"
    "drums kit\n"
    "drum k kick\n";

// One bar of 16 steps: first, then rest fifteen times. bar("C4") is a C4 followed by fifteen
// silent steps.
std::string bar(const std::string& first, const std::string& rest = ".") {
    std::string out = first;
    for (int i = 1; i < 16; ++i) out += " " + rest;
    return out;
}

// Shared by the parse and the render faults. The tests compare the whole message, so a changed
// wording or line number fails them.
struct ErrorCase {
    std::string text;
    std::string message;  // after "t.txt"
};

TEST(MusicScore, EachFaultNamesFileLineAndCause) {
    const std::string a = "pattern a\nlead " + bar("C4") + "\norder a\n";
    const ErrorCase cases[] = {
        {"tempo 120\nswing 3\n", ":2: unknown statement 'swing'"},
        {"tempo fast\n", ":1: tempo = 'fast' is not a number"},
        {"tempo 1000\n", ":1: tempo = 1000 is outside 20 to 400"},
        {"steps_per_beat 2.5\n", ":1: steps_per_beat = 2.5 is not a whole number"},
        {"instrument x wave=pulse\n", ":1: unknown wave 'pulse' (known: square, triangle, saw, sine, noise)"},
        {"instrument x sustian=1\n", ":1: instrument x: unknown key 'sustian'"},
        {"instrument x sustain=2\n", ":1: sustain = 2 is outside 0 to 1"},
        {"instrument x volume=0.1 volume=0.2\n", ":1: instrument x: volume given twice"},
        {"instrument x loud\n", ":1: instrument x: 'loud' is not key=value"},
        {"channel order tone\n", ":1: channel name 'order' is a statement word"},
        {PRELUDE + "pattern a\nlead C4 - - -\n",
         ":8: pattern a, channel lead: 4 steps, not whole bars of 16"},
        {PRELUDE + "pattern a\nlead " + bar("C4") + "\nkit " + bar("k") + " | " + bar("k") + "\n",
         ":9: pattern a, channel kit: 32 steps, the pattern's other channels have 16"},
        {PRELUDE + "pattern a\nlead " + bar("H4") + "\n",
         ":8: pattern a, channel lead: 'H4' is not a note, '-' or '.'"},
        {PRELUDE + "pattern a\nkit " + bar("x") + "\n",
         ":8: pattern a, channel kit: 'x' is not a drum or '.'"},
        {PRELUDE + "pattern a\nbass " + bar("C2") + "\n", ":8: pattern a: unknown channel 'bass'"},
        {PRELUDE + "pattern a\norder a\n", ":8: pattern a has no steps"},
        {PRELUDE + a + "order b\n", ": order names unknown pattern 'b'"},
        {PRELUDE + "order a+x\n",
         ":7: order entry 'a+x' is not PATTERN, PATTERN+N or PATTERN-N (N up to 24)"},
        {PRELUDE, ": no order"},
        {PRELUDE + "channel bass organ\n" + a, ": channel bass plays unknown instrument 'organ'"},
        {PRELUDE + "drum t tone\n" + a, ": drum t: instrument tone has no frequency"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseScore(c.text, "t.txt");
            ADD_FAILURE() << "no error";
        } catch (const music::ScoreError& error) {
            EXPECT_EQ(std::string(error.what()), "t.txt" + c.message);
        }
    }
}

TEST(MusicScore, RenderFaultsNameTheScore) {
    // These scores parse without error and fail only when rendered. Whether a leading '-' holds
    // anything depends on the pattern played before it, so it can't be judged from the pattern
    // alone. The step in that message counts from 1.
    const ErrorCase cases[] = {
        {PRELUDE + "pattern a\nlead " + bar("-") + "\norder a\n",
         ": pattern a, channel lead, step 1: '-' holds no note"},
        {PRELUDE + "pattern a\nlead " + bar(".") + "\norder a\n", ": the mix is silent"},
        // one short click in two seconds of silence cannot reach the loudness without passing the peak limit
        {PRELUDE + "pattern a\nkit " + bar("k") + "\norder a\n",
         ": at -16.00 dBFS RMS the mix peaks at 5.14 dBFS, above -1.50; quieten its loudest voices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            music::render(parseScore(c.text, "t.txt"));
            ADD_FAILURE() << "no error";
        } catch (const music::ScoreError& error) {
            EXPECT_EQ(std::string(error.what()), "t.txt" + c.message);
        }
    }
}

TEST(MusicScore, NoteNamesGiveMidiNumbers) {
    // The number is 12 * (octave + 1) plus the semitone within the octave: A4 is 60 + 9 = 69, B8
    // is 108 + 11 = 119. A sharp and the flat of the next note agree. Anything but a capital
    // letter A to G, an optional sign and one octave digit from 0 to 8 gives -1.
    const std::pair<const char*, int> rows[] = {
        {"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Db4", 61}, {"Bb3", 58}, {"C0", 12}, {"B8", 119},
        {"H4", -1}, {"C9", -1}, {"C", -1},   {"c4", -1},  {"C#", -1},  {"C44", -1}};
    for (auto [token, number] : rows) EXPECT_EQ(music::noteNumber(token), number) << token;
}

TEST(MusicTracker, NotesStartHoldAndPitchAsTheStepsSay) {
    // two bars: a held A4, silence, a C5 tied across the pattern's end, a transposed pass, drum hits
    const auto score = parseScore(PRELUDE +
                                      "pattern a\n"
                                      "lead A4 - - . . . . . . . . . . . C5 -\n"
                                      "kit  k . . . . . . . k . . . . . . .\n"
                                      "pattern b\n"
                                      "lead - - . . . . . . . . . . . . . .\n"
                                      "order a b a+12\n",
                                  "t.txt");
    struct Row {
        double frequency;
        long start, hold;
    };
    // A step is not a whole number of samples, so each boundary is rounded from its distance to
    // the loop's start and a hold is the difference of two rounded boundaries. Steps 32 to 35 run
    // from 176400 to 192938, a hold of 16538. Adding up rounded steps instead would drift away
    // from the beat.
    const double step = 5512.5;
    // The notes are expected channel by channel, the lead's through all three passes and then the
    // drums', not sorted by time. The third pass begins at step 32, so its C5 on step 14 starts at
    // step 46, and a+12 doubles its frequency. A drum's hold is the instrument's 0.05 s, 2205
    // samples, whatever the step length.
    const Row expected[] = {
        {440.0, 0, std::lround(3 * step)},
        {523.2511, std::lround(14 * step), std::lround(18 * step) - std::lround(14 * step)},  // tied into b
        {880.0, std::lround(32 * step), std::lround(35 * step) - std::lround(32 * step)},     // a+12
        {1046.5023, std::lround(46 * step),
         std::lround(48 * step) - std::lround(46 * step)},  // cut by the loop end
        {100.0, 0, 2205},
        {100.0, std::lround(8 * step), 2205},
        {100.0, std::lround(32 * step), 2205},
        {100.0, std::lround(40 * step), 2205},  // drums keep their pitch and hold
    };
    const auto notes = music::notesOf(score);
    // The counts have to agree before the loop indexes expected by the position in notes.
    ASSERT_EQ(notes.size(), std::size(expected));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(notes[i].frequency, expected[i].frequency, 1e-3);
        EXPECT_EQ(notes[i].start, expected[i].start);
        EXPECT_EQ(notes[i].hold, expected[i].hold);
    }
    EXPECT_EQ(music::loopLength(score), 3 * 16 * step);
}

TEST(MusicTracker, ANoteSoundsAtItsPitchForItsSteps) {
    const auto score =
        parseScore(PRELUDE + "pattern a\nlead . . . . A4 - - - . . . . . . . .\norder a\n", "t.txt");
    // The mix is tested here before levelling, so the peak can be compared with the instrument's
    // volume directly.
    const auto out = music::mix(score);
    const long on = std::lround(4 * 5512.5), off = std::lround(8 * 5512.5);
    long crossings = 0;
    double inside = 0.0, outside = 0.0;
    // Starts at 1 because each sample is compared with the one before it. The conditional picks
    // which of the two peaks to update: inside for samples from on up to but not including off,
    // outside for the rest.
    for (long i = 1; i < static_cast<long>(out.size()); ++i) {
        // Counts only rises from below zero, one per cycle, so stretches of silence add nothing.
        if (out[i - 1] < 0 && out[i] >= 0) ++crossings;
        (i >= on && i < off ? inside : outside) =
            std::max(i >= on && i < off ? inside : outside, std::abs(out[i]));
    }
    EXPECT_EQ(crossings, 220);  // 440 Hz for 0.5 s
    EXPECT_NEAR(inside, 0.5, 0.001);
    // With a release of 0 nothing may ring on after the last step, so the silence is exactly zero
    // and not merely quiet.
    EXPECT_EQ(outside, 0.0);
}

TEST(MusicTracker, ANoteRingingPastTheLoopEndContinuesAtItsStart) {
    // a long release on the last step: without the wrap the start would be silent and the join a step
    const std::string text =
        "tempo 120\n"
        "instrument pad wave=triangle attack=0.01 release=0.5 volume=0.5\n"
        "channel lead pad\n"
        "pattern a\nlead . . . . . . . . . . . . . . . A3\norder a\n";
    const auto out = music::mix(parseScore(text, "t.txt"));
    // The A3 starts on step 15 of 16, sample 82688 of 88200, and is held to the loop's end. Its
    // whole release of 22050 samples therefore lands at the start of the buffer.
    const long release = std::lround(0.5 * RATE), loopEnd = static_cast<long>(out.size());
    double head = 0.0;
    for (long i = 0; i < release; ++i) head = std::max(head, std::abs(out[i]));
    EXPECT_GT(head, 0.2);
    EXPECT_LT(std::abs(out[0] - out[loopEnd - 1]), 0.01);  // 220 Hz at 0.5: a step of 0.01 per sample at most
    // Between the end of the wrapped release and the note's own start nothing sounds. The margin
    // of 6000 samples is a little more than one step of 5512.5, so the range ends before the note
    // begins.
    for (long i = release + 1; i < loopEnd - 6000; ++i) ASSERT_EQ(out[i], 0.0) << i;
}

TEST(MusicTracker, ALoopRenderedAloneEqualsTheMiddleOfThreePassesInARow) {
    // what makes the loop seamless: notes ringing over the end, a pulse wave with an offset, a noise drum
    const std::string head =
        "tempo 120\n"
        "instrument thin wave=square duty=0.125 release=0.3 volume=0.4\n"
        "instrument pad wave=triangle attack=0.01 release=0.8 volume=0.3\n"
        "instrument hat wave=noise frequency=20000 hold=0.02 release=0.1 volume=0.05\n"
        "channel pulse thin\nchannel lead pad\ndrums kit\ndrum h hat\n"
        "pattern a\n"
        "pulse C3 - - - - - - - - - - - E3 - - -\n"
        "lead  . . . . G4 - . . . . . . . . C5 -\n"
        "kit   h . . h . . h . . h . . h . . h\n";
    // The middle pass of three has a neighbour on both sides, just as a loop has when it repeats,
    // so it shows what a single rendered pass has to contain, ringing notes included.
    const auto once = music::render(parseScore(head + "order a\n", "t.txt"));
    const auto thrice = music::render(parseScore(head + "order a a a\n", "t.txt"));
    ASSERT_EQ(thrice.size(), 3 * once.size());
    long mean = 0;
    for (std::size_t i = 0; i < once.size(); ++i) {
        // once.size() skips the first pass. One unit of difference is allowed because the two
        // mixes are levelled and rounded to whole samples separately.
        ASSERT_LE(std::abs(once[i] - thrice[once.size() + i]), 1) << i;
        mean += once[i];
    }
    // A square wave with a duty of 0.125 spends unequal time high and low, so its average is far
    // from zero unless it is corrected.
    EXPECT_LT(std::abs(mean / static_cast<long>(once.size())), 10);  // the pulse's offset is gone
}

TEST(MusicTracker, RenderIsLevelledAndRepeatable) {
    const auto score = parseScore(PRELUDE +
                                      "pattern a\nlead A4 - - - C5 - - - E5 - - - . . . .\n"
                                      "kit  k . . . k . . . k . . . k . . .\norder a a+3\n",
                                  "t.txt");
    const auto pcm = music::render(score);
    double energy = 0.0;
    for (auto s : pcm) energy += double(s) * s;
    // The mean square relative to a full scale of 32767, in decibels; 10 and not 20 times the
    // logarithm because the energy is already squared.
    EXPECT_NEAR(10.0 * std::log10(energy / pcm.size() / (32767.0 * 32767.0)), music::TARGET_RMS_DB, 0.01);
    EXPECT_EQ(pcm, music::render(score));
}

// Makes no claim about how the tracks sound: it requires that each real score in the source tree
// parses and renders, and that nothing left over from the first rendering, such as the state of a
// noise voice, changes the second.
TEST(MusicTracker, EveryTrackRendersTheSameSamplesTwice) {
    for (const char* name :
         {"ArcadeJam", "DontFallOffTheClouds", "EightBitNinjas", "RadioKid", "TrialOfSpikes"}) {
        SCOPED_TRACE(name);
        const auto path =
            std::filesystem::path(PIKON_SOURCE_DIR) / "tools/music/scores" / (std::string(name) + ".txt");
        std::ifstream in(path);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto score = parseScore(text, path.string());
        EXPECT_EQ(music::render(score), music::render(score));
    }
}

TEST(MusicVorbis, EncodesMonoTracksThatDecodeToTheSameLengthAndRepeat) {
    std::vector<std::int16_t> pcm(RATE / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
    const auto bytes = music::encodeVorbis(pcm);
    // Equal bytes mean that nothing that varies from call to call, such as a random Ogg stream
    // serial number, may get into the file.
    EXPECT_EQ(bytes, music::encodeVorbis(pcm));
    const auto decoded = music::decodeVorbis(bytes);
    EXPECT_EQ(decoded.rate, RATE);
    EXPECT_EQ(decoded.channels, 1);
    // Vorbis is lossy, so the samples themselves are not compared. The length has to be exact: a
    // few samples more or less would break the loop's join.
    EXPECT_EQ(decoded.samples.size(), pcm.size());
    // The right first four bytes are not enough; a stream that ends inside its header has to
    // throw.
    EXPECT_THROW(music::decodeVorbis({'O', 'g', 'g', 'S', 0, 0}), std::runtime_error);
}

// Gives each test its own directory with a scores folder and runs the track maker on it. The music
// folder is not created, so a test starts with its track missing.
class MusicCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path so that tests running at the same time don't share
        // files. Removing the directory first clears what an aborted run may have left.
        dir = std::filesystem::temp_directory_path() /
              ("music_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scores");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Overwrites the score. The melody has to fill 16 steps like the bass and the drums, or the
    // parser refuses the pattern for unequal lengths.
    void writeScore(const std::string& melody) {
        // The stream is a temporary, so the file is flushed and closed at the end of the statement
        // and is complete when the next call reads it.
        std::ofstream(dir / "scores/tune.txt")
            << "tempo 140\n"
               "instrument lead wave=square duty=0.25 decay=0.1 sustain=0.5 release=0.05 volume=0.3 "
               "lowpass=6000\n"
               "instrument bass wave=triangle release=0.03 volume=0.4\n"
               "instrument hat wave=noise frequency=20000 hold=0.01 release=0.03 volume=0.1\n"
               "channel lead lead\nchannel bass bass\ndrums kit\ndrum h hat\n"
               "pattern a\nlead "
            << melody
            << "\nbass C3 - . C3 . . G2 - C3 - . C3 . . G2 -\n"
               "kit  h . h . h . h . h . h . h . h .\n"
               "order a a a a\n";
    }
    std::vector<std::string> check() {
        // Emptied first, so that log holds only what the latest check wrote.
        log.clear();
        return music::makeTracks(dir / "scores", dir / "music", true, log);
    }

    std::filesystem::path dir;
    std::vector<std::string> log;
};

TEST_F(MusicCheck, FollowsTheScore) {
    const std::string melody = "C5 - E5 - G5 - C6 - - - G5 - E5 - . .";
    writeScore(melody);
    const auto target = (dir / "music/tune.ogg").string();
    EXPECT_EQ(check(), std::vector<std::string>{target + ": missing; regenerate with pikon_music"});
    // With false the track is written instead of compared, and the check after it finds it in
    // place.
    EXPECT_EQ(music::makeTracks(dir / "scores", dir / "music", false, log), std::vector<std::string>{});
    EXPECT_EQ(check(), std::vector<std::string>{});
    // A track that matches its score exactly leaves no note in the log; the one encoded at another
    // quality below passes too, but leaves one.
    EXPECT_TRUE(log.empty());

    // another encoder's bytes (here another quality) pass while they play the score within tolerance
    const auto pcm = music::render(parseScore(
        std::string(std::istreambuf_iterator<char>(std::ifstream(dir / "scores/tune.txt").rdbuf()), {}),
        "x"));
    const auto other = music::encodeVorbis(pcm, 0.5f);
    // Replaces the track behind the tool's back. The temporary stream closes the file before the
    // check opens it.
    std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(other.data()), other.size());
    EXPECT_EQ(check(), std::vector<std::string>{});
    ASSERT_EQ(log.size(), 1u);

    // one note a tone higher in each of the four passes
    writeScore("C5 - E5 - A5 - C6 - - - G5 - E5 - . .");
    auto errors = check();
    ASSERT_EQ(errors.size(), 1u);
    // Which of the two comparisons reports the change first is left open, but there must be
    // exactly one error for the track.
    EXPECT_TRUE(errors[0].starts_with(target + ": a loud band differs") ||
                errors[0].starts_with(target + ": spectrum differs"))
        << errors[0];

    // The text begins like an Ogg page, but the decoder can't read it. The check has to turn that
    // into an error for this track and not let the exception out.
    std::ofstream(target, std::ios::binary) << "OggS but not really";
    EXPECT_EQ(check(),
              std::vector<std::string>{target + ": not an Ogg Vorbis stream; regenerate with pikon_music"});
}

}  // namespace

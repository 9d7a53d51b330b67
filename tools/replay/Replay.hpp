// Replay: a level's label and the inputs held in each update step, and its small text form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace replay {

// Inputs held in one step, one bit each.
enum Input : std::uint8_t {
    JUMP = 1,
    WEAPON = 2,
    RESET = 4,
    LEFT = 8,
    RIGHT = 16,
    UP = 32,
    DOWN = 64,
};
using Held = std::uint8_t;

// The text's names of the inputs, in bit order.
inline constexpr const char* INPUT_NAMES[] = {"jump", "weapon", "reset", "left", "right", "up", "down"};

// The map no level of the catalogue uses (one object of every type): a replay names it "sampler" as its
// level, and it is played in the first level's place, with world 1's look.
inline constexpr const char* SAMPLER = "sampler";
inline constexpr const char* SAMPLER_MAP = "assets/data/sampler.tmx";
inline constexpr const char* SAMPLER_SLOT = "1-1";

struct Replay {
    // The catalogue's label of the level: "1-1" … "5-5", or SAMPLER.
    std::string level;
    // What is held in each update step, from the first step of the level on.
    std::vector<Held> steps;
    // The line of the level label in the text it was read from (errors in playing the level name it); 0
    // when not read from a text.
    int levelLine = 0;
};

// A malformed replay text: the message names the source and the line.
struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An hour of steps one per line is under 10 MB, and no line of the form passes 50 bytes: anything larger
// is no replay, and is refused before it costs time or memory.
inline constexpr std::size_t MAX_FILE_BYTES = 64 << 20;
inline constexpr std::size_t MAX_LINE_BYTES = 4096;

// The text form:
//   pikon-replay 1
//   level 1-1
//   30 right            COUNT then the held inputs joined by '+', or '-' for none
//   1 right+jump
// Blank lines and lines starting with '#' are ignored. The level is one of the game's: worlds 1 to 4 of 25
// levels, the bonus world 5 of 5, or SAMPLER. source names the text in errors. A line longer than
// MAX_LINE_BYTES is an error.
Replay parse(const std::string& text, const std::string& source = "replay");
// The replay in that file; a ReplayError naming the file when it is missing, no regular file (a folder, a
// device), larger than MAX_FILE_BYTES or unreadable, or when its text is malformed.
Replay load(const std::filesystem::path& file);
// The text form, each run of equal steps on one line.
std::string format(const Replay& replay);
// "right+jump", "-" for nothing.
std::string heldName(Held held);
// Where a level's label sits in the catalogue: world and level counted from 0 ("2-7" gives {1, 6}). Throws
// std::runtime_error for a text that is no label like 1-1.
std::pair<std::int32_t, std::int32_t> indicesOf(const std::string& level);

}  // namespace replay

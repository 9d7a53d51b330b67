// Replay: reading and writing the run-length text form.
#include "tools/replay/Replay.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "kit/Files.hpp"

namespace replay {

namespace {

// parse compares this with a line's two words joined by one space, so it must stay two words with
// a single space between them.
constexpr const char* MAGIC = "pikon-replay 1";
// A replay longer than an hour of play is not a replay of one level.
constexpr std::uint64_t MAX_STEPS = 60 * 60 * 60;

[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    throw ReplayError(source + ":" + std::to_string(line) + ": " + what);
}

// Splits the word at each '+' and sets one bit per name: "right+jump" gives 16 | 1 = 17. Order and
// repeats make no difference.
Held heldOf(const std::string& word, const std::string& source, int line) {
    if (word == "-") return 0;
    Held held = 0;
    std::size_t start = 0;
    // The bound includes word.size() so that a trailing '+' leaves an empty last name, which is
    // refused: in "jump+" the second pass starts at 5, the word's size.
    while (start <= word.size()) {
        const auto end = std::min(word.find('+', start), word.size());
        const std::string name = word.substr(start, end - start);
        bool known = false;
        for (int bit = 0; bit < 7; ++bit) {
            if (name == INPUT_NAMES[bit]) {
                held = static_cast<Held>(held | (1u << bit));
                known = true;
            }
        }
        if (!known) fail(source, line, "unknown input '" + name + "'");
        start = end + 1;
    }
    return held;
}

bool isLevelLabel(const std::string& label) {
    const auto dash = label.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= label.size()) return false;
    for (std::size_t i = 0; i < label.size(); ++i)
        if (i != dash && (label[i] < '0' || label[i] > '9')) return false;
    // At most five characters leaves each number three digits or fewer, so std::stoi in
    // isGameLevel cannot overflow.
    return label.size() <= 5;
}

// The catalogue's worlds: 1 to 4 of 25 levels each, then the bonus world 5 of 5.
bool isGameLevel(const std::string& label) {
    // Needs a label that passed isLevelLabel: std::stoi throws where there are no digits.
    const auto dash = label.find('-');
    const int world = std::stoi(label.substr(0, dash)), level = std::stoi(label.substr(dash + 1));
    return world >= 1 && world <= 5 && level >= 1 && level <= (world == 5 ? 5 : 25);
}

}  // namespace

std::string heldName(Held held) {
    if (held == 0) return "-";
    std::string name;
    // Names come out in bit order, whatever order was parsed: 17 gives "jump+right".
    for (int bit = 0; bit < 7; ++bit) {
        if ((held & (1u << bit)) == 0) continue;
        if (!name.empty()) name += '+';
        name += INPUT_NAMES[bit];
    }
    return name;
}

std::pair<std::int32_t, std::int32_t> indicesOf(const std::string& level) {
    const auto dash = level.find('-');
    try {
        // Thrown into the handler below, so that a missing dash ends in the same error as
        // std::stoi's invalid_argument and out_of_range, both of them logic errors.
        if (dash == std::string::npos) throw std::invalid_argument(level);
        return {std::stoi(level.substr(0, dash)) - 1, std::stoi(level.substr(dash + 1)) - 1};
    } catch (const std::logic_error&) {
        throw std::runtime_error("'" + level + "' is not a level label like 1-1");
    }
}

Replay parse(const std::string& text, const std::string& source) {
    Replay replay;
    int line = 0;
    bool sawMagic = false;
    // A final newline adds no extra line, because start then equals the text's size. An empty text
    // skips the loop and leaves line at 0.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineEnd = std::min(text.find('\n', start), text.size());
        ++line;
        // Measured before it is copied, so that a line of hundreds of megabytes costs nothing.
        if (lineEnd - start > MAX_LINE_BYTES)
            fail(source, line, "a line longer than " + std::to_string(MAX_LINE_BYTES) + " bytes");
        std::string raw = text.substr(start, lineEnd - start);
        start = lineEnd + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        std::istringstream words(raw);
        std::string first, second, extra;
        // A missing word leaves its string empty, which the checks below report.
        words >> first >> second;
        if (words >> extra) fail(source, line, "too many words");
        if (!sawMagic) {
            if (first + " " + second != MAGIC) fail(source, line, std::string("expected '") + MAGIC + "'");
            sawMagic = true;
            continue;
        }
        if (first == "level") {
            if (!replay.level.empty()) fail(source, line, "a second level line");
            if (second == SAMPLER) {
                replay.level = second;
                replay.levelLine = line;
                continue;
            }
            // The form is checked before the range, since isGameLevel converts the digits
            // unguarded.
            if (!isLevelLabel(second)) fail(source, line, "level '" + second + "' is not WORLD-LEVEL");
            if (!isGameLevel(second))
                fail(source, line,
                     "no level " + second +
                         " in the game (worlds 1 to 4 have levels 1 to 25, world 5 has 1 to 5)");
            replay.level = second;
            replay.levelLine = line;
            continue;
        }
        std::uint64_t count = 0;
        // For an unsigned count from_chars takes no sign and reports overflow as an error. The
        // test of end refuses leftovers, as in "30x".
        const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), count);
        if (error != std::errc() || end != first.data() + first.size() || count == 0)
            fail(source, line, "expected a step count, found '" + first + "'");
        if (second.empty()) fail(source, line, "no inputs after the count");
        // Subtracting keeps a huge count from wrapping a sum; the stored steps never exceed
        // MAX_STEPS, so the difference cannot wrap either. With 215990 of 216000 steps stored, a
        // count of 10 passes and 11 fails.
        if (count > MAX_STEPS - replay.steps.size()) fail(source, line, "more than an hour of steps");
        replay.steps.insert(replay.steps.end(), count, heldOf(second, source, line));
    }
    // Checked after the loop, as a text of only comments and blank lines never reaches the test
    // inside it.
    if (!sawMagic) fail(source, line, std::string("empty; expected '") + MAGIC + "'");
    if (replay.level.empty()) fail(source, line, "no level line");
    return replay;
}

Replay load(const std::filesystem::path& file) {
    const std::string name = file.string();
    if (!kit::entryExists(file)) throw ReplayError(name + ": no such file");
    if (!kit::isRegularFile(file))
        throw ReplayError(name + ": not a regular file (a folder, a device or a link that leads nowhere)");
    // The size limit goes into the read itself, and an empty result stands for both failures named
    // below.
    const auto text = kit::readRegularFile(file, MAX_FILE_BYTES);
    if (!text)
        throw ReplayError(name + ": cannot be read, or larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                          " MiB");
    return parse(*text, name);
}

std::string format(const Replay& replay) {
    std::string text = std::string(MAGIC) + "\nlevel " + replay.level + "\n";
    // i marks the start of a run and j the first step that differs, so steps 16, 16, 17 become "2
    // right" and "1 jump+right". j always passes i, so no count is 0, which parse would refuse.
    for (std::size_t i = 0; i < replay.steps.size();) {
        std::size_t j = i;
        while (j < replay.steps.size() && replay.steps[j] == replay.steps[i]) ++j;
        text += std::to_string(j - i) + " " + heldName(replay.steps[i]) + "\n";
        i = j;
    }
    return text;
}

}  // namespace replay

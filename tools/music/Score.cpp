// Reads the text form of a score (see README.md): one statement per line, ';' starts a comment.
#include "tools/music/Score.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace music {
namespace {

// Reads a score's text in one pass, top to bottom, throwing at the first fault. parseScore splits
// each line into words and acts on the first: a statement word changes the score, while another
// word must name a channel and gives its steps in the pattern now open. One Reader carries the
// file name and current line so that helpers can raise located errors. Channels, drum tokens and
// bar size must stand above the pattern lines that use them, because steps are checked as they are
// read. Instrument names and order entries are resolved only at the end, by checkScore.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Where errors are reported from. parseScore advances line before it looks at a line; 0 means the
// fault belongs to no single line, and fail then leaves the number out.
struct Reader {
    std::string file;
    int line = 0;

    [[noreturn]] void fail(const std::string& message) const {
        throw ScoreError(file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message);
    }

    // Accepts the text only if it is a number from first to last character, so "12x" fails on the
    // end check. from_chars also reads "inf" and "nan"; the finite test is needed because a NaN
    // would slip through both range comparisons below.
    double number(const std::string& key, const std::string& text, double low, double high) const {
        double value = 0.0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
            fail(key + " = '" + text + "' is not a number");
        }
        if (value < low || value > high) {
            std::ostringstream range;
            range << key << " = " << text << " is outside " << low << " to " << high;
            fail(range.str());
        }
        return value;
    }
};

// Half of this, 22050 Hz, is the upper bound for the frequency keys. Tracker.hpp holds its own
// RATE of the same value, so a change to one has to be made to both.
constexpr double kRate = 44100.0;

Wave waveNamed(const Reader& r, const std::string& name) {
    static const std::map<std::string, Wave> waves{{"square", Wave::Square},
                                                   {"triangle", Wave::Triangle},
                                                   {"saw", Wave::Saw},
                                                   {"sine", Wave::Sine},
                                                   {"noise", Wave::Noise}};
    auto it = waves.find(name);
    if (it == waves.end()) r.fail("unknown wave '" + name + "' (known: square, triangle, saw, sine, noise)");
    return it->second;
}

// Words from the third on are key=value pairs in any order; a key that is not given keeps the
// default from Instrument.
Instrument readInstrument(const Reader& r, const std::vector<std::string>& w) {
    if (w.size() < 2) r.fail("instrument without a name");
    Instrument in;
    in.name = w[1];
    // key -> (low, high, field); the bounds keep a typo from rendering for minutes or folding past Nyquist
    struct Field {
        // The setters capture the local instrument by reference, which is why the table is built
        // anew on each call and must not outlive it.
        double low, high;
        std::function<void(double)> set;
    };
    // Keys for which 0 means "off" allow 0. frequency starts at 1 instead, so a given frequency is
    // always a real pitch. seed starts at 1 because xorshift never leaves a state of 0; its upper
    // bound is the largest 32-bit value, which a double holds exactly.
    const std::map<std::string, Field> fields{
        {"frequency", {1, kRate / 2, [&](double v) { in.frequency = v; }}},
        {"frequency_end", {0, kRate / 2, [&](double v) { in.frequencyEnd = v; }}},
        {"hold", {0, 10, [&](double v) { in.hold = v; }}},
        {"duty", {0.01, 0.99, [&](double v) { in.duty = v; }}},
        {"duty_end", {0, 0.99, [&](double v) { in.dutyEnd = v; }}},
        {"attack", {0, 10, [&](double v) { in.attack = v; }}},
        {"decay", {0, 10, [&](double v) { in.decay = v; }}},
        {"sustain", {0, 1, [&](double v) { in.sustain = v; }}},
        {"release", {0, 10, [&](double v) { in.release = v; }}},
        {"volume", {0, 4, [&](double v) { in.volume = v; }}},
        {"vibrato_depth", {0, 12, [&](double v) { in.vibratoDepth = v; }}},
        {"vibrato_rate", {0, 100, [&](double v) { in.vibratoRate = v; }}},
        {"vibrato_delay", {0, 10, [&](double v) { in.vibratoDelay = v; }}},
        {"lowpass", {0, kRate / 2, [&](double v) { in.lowpass = v; }}},
        {"seed", {1, 4294967295.0, [&](double v) { in.seed = static_cast<std::uint32_t>(v); }}},
    };
    // Without this a repeated key would silently overwrite the earlier value.
    std::set<std::string> seen;
    for (std::size_t i = 2; i < w.size(); ++i) {
        auto eq = w[i].find('=');
        if (eq == std::string::npos) r.fail("instrument " + in.name + ": '" + w[i] + "' is not key=value");
        std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        if (!seen.insert(key).second) r.fail("instrument " + in.name + ": " + key + " given twice");
        // The one key whose value is a word, so it is taken before the table of numeric keys is
        // searched.
        if (key == "wave") {
            in.wave = waveNamed(r, value);
            continue;
        }
        auto it = fields.find(key);
        if (it == fields.end()) r.fail("instrument " + in.name + ": unknown key '" + key + "'");
        it->second.set(r.number(key, value, it->second.low, it->second.high));
    }
    return in;
}

// w is the whole statement, keyword included, hence the size of 2. "4.0" passes and "4.5" does
// not. The range is checked before the cast, so the value fits an int.
int wholeNumber(const Reader& r, const std::string& key, const std::vector<std::string>& w, int low,
                int high) {
    if (w.size() != 2) r.fail(key + " takes one number");
    double v = r.number(key, w[1], low, high);
    if (v != std::floor(v)) r.fail(key + " = " + w[1] + " is not a whole number");
    return static_cast<int>(v);
}

// Splits at the first sign: "verse-3" gives pattern "verse" moved by -3, and "verse" alone gives
// 0. An order entry therefore cannot name a pattern that has a sign in its name.
OrderEntry orderEntry(const Reader& r, const std::string& word) {
    auto sign = word.find_first_of("+-");
    if (sign == std::string::npos) return {word, 0};
    OrderEntry e{word.substr(0, sign), 0};
    std::string amount = word.substr(sign + 1);
    auto [end, ec] = std::from_chars(amount.data(), amount.data() + amount.size(), e.transpose);
    if (ec != std::errc{} || end != amount.data() + amount.size() || amount.empty() || e.transpose > 24) {
        r.fail("order entry '" + word + "' is not PATTERN, PATTERN+N or PATTERN-N (N up to 24)");
    }
    if (word[sign] == '-') e.transpose = -e.transpose;
    return e;
}

// Runs after the last line, so a channel or drum may name an instrument defined further down, and
// the order may come before its patterns.
void checkScore(Score& s, Reader& r) {
    r.line = 0;
    for (const auto& c : s.channels) {
        // A drum channel has an empty instrument name; its sounds are found through the drum
        // tokens instead.
        if (!c.drums && !s.instruments.count(c.instrument)) {
            r.fail("channel " + c.name + " plays unknown instrument '" + c.instrument + "'");
        }
    }
    for (const auto& [token, instrument] : s.drumTokens) {
        auto it = s.instruments.find(instrument);
        if (it == s.instruments.end())
            r.fail("drum " + token + " plays unknown instrument '" + instrument + "'");
        // A drum token carries no pitch, so notesOf takes the instrument's own frequency, and
        // renderNote divides by it when the pitch slides.
        if (it->second.frequency <= 0)
            r.fail("drum " + token + ": instrument " + instrument + " has no frequency");
    }
    if (s.order.empty()) r.fail("no order");
    for (const auto& e : s.order) {
        // The tracker looks patterns up with at(), which would otherwise throw std::out_of_range
        // rather than a ScoreError.
        if (!s.patterns.count(e.pattern)) r.fail("order names unknown pattern '" + e.pattern + "'");
    }
}

}  // namespace

// Letter, optional accidental, one octave digit 0 to 8. "F#3" is 5 + 1 + 12 * 4 = 54. The lowest
// result is "Cb0" at 11, so no valid note collides with the -1 for a bad token.
int noteNumber(std::string_view token) {
    // Semitones above C. Octaves turn over at C, which is why A and B have the largest values.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return -1;
    int n = base[token[0] - 'A'];
    std::size_t at = 1;
    if (token[at] == '#' || token[at] == 'b') n += token[at++] == '#' ? 1 : -1;
    // The length test comes first: for "C#" at is already 2, and reading token[at] would run past
    // the end.
    if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') return -1;
    return n + 12 * (token[at] - '0' + 1);
}

Score parseScore(std::string_view text, const std::string& file) {
    Score s;
    s.name = file;
    Reader r{file};
    // The pattern that channel lines go into, or null outside one. It points into s.patterns, and
    // a std::map does not move its elements when others are added.
    Pattern* open = nullptr;
    std::set<std::string> keywords{"tempo", "steps_per_beat", "beats_per_bar", "instrument", "channel",
                                   "drums", "drum",           "pattern",       "order"};
    std::istringstream in{std::string(text)};
    for (std::string raw; std::getline(in, raw);) {
        ++r.line;
        // Without a ';' find returns npos and substr keeps the whole line. Blank and comment lines
        // yield no words but have been counted already, so error lines stay right.
        auto w = words(raw.substr(0, raw.find(';')));
        if (w.empty()) continue;
        const std::string& head = w[0];
        if (!keywords.count(head)) {
            if (!open) r.fail("unknown statement '" + head + "'");
            auto channel = std::find_if(s.channels.begin(), s.channels.end(),
                                        [&](const Channel& c) { return c.name == head; });
            if (channel == s.channels.end())
                r.fail("pattern " + open->name + ": unknown channel '" + head + "'");
            if (open->lines.count(head))
                r.fail("pattern " + open->name + ": channel " + head + " given twice");
            std::vector<std::string> steps;
            for (std::size_t i = 1; i < w.size(); ++i) {
                const std::string& t = w[i];
                if (t == "|") continue;
                // A "-" passes here even as the first step, because the note it holds may have
                // begun in the pattern played before. Only notesOf, which walks the order, can
                // tell.
                bool known =
                    t == "." || (channel->drums ? s.drumTokens.count(t) > 0 : t == "-" || noteNumber(t) >= 0);
                if (!known)
                    r.fail("pattern " + open->name + ", channel " + head + ": '" + t + "' is not " +
                           (channel->drums ? "a drum or '.'" : "a note, '-' or '.'"));
                steps.push_back(t);
            }
            // Uses the bar size in force at this line. With the defaults a bar is 4 * 4 = 16
            // steps, so 32 steps pass and 20 fail. Both factors are at least 1, so the remainder
            // is defined.
            if (steps.empty() || steps.size() % s.stepsPerBar() != 0) {
                r.fail("pattern " + open->name + ", channel " + head + ": " + std::to_string(steps.size()) +
                       " steps, not whole bars of " + std::to_string(s.stepsPerBar()));
            }
            // The first channel line sets the pattern's length and later ones must match it; 0
            // means no line has been read yet.
            if (open->steps != 0 && static_cast<int>(steps.size()) != open->steps) {
                r.fail("pattern " + open->name + ", channel " + head + ": " + std::to_string(steps.size()) +
                       " steps, the pattern's other channels have " + std::to_string(open->steps));
            }
            open->steps = static_cast<int>(steps.size());
            open->lines[head] = std::move(steps);
            continue;
        }
        // A statement word ends the open pattern, which must have received at least one channel
        // line by then.
        if (open && open->steps == 0) r.fail("pattern " + open->name + " has no steps");
        open = nullptr;
        if (head == "tempo") {
            if (w.size() != 2) r.fail("tempo takes one number");
            s.tempo = r.number("tempo", w[1], 20, 400);
        } else if (head == "steps_per_beat" || head == "beats_per_bar") {
            (head == "steps_per_beat" ? s.stepsPerBeat : s.beatsPerBar) = wholeNumber(r, head, w, 1, 16);
        } else if (head == "instrument") {
            Instrument instrument = readInstrument(r, w);
            if (!s.instruments.emplace(instrument.name, instrument).second) {
                r.fail("instrument " + instrument.name + " defined twice");
            }
        } else if (head == "channel" || head == "drums") {
            if (w.size() != (head == "channel" ? 3u : 2u)) {
                r.fail(head == "channel" ? "channel takes a name and an instrument" : "drums takes a name");
            }
            // Such a channel could never be given steps, since its line in a pattern would be read
            // as a statement.
            if (keywords.count(w[1])) r.fail("channel name '" + w[1] + "' is a statement word");
            for (const auto& c : s.channels) {
                if (c.name == w[1]) r.fail("channel " + w[1] + " defined twice");
            }
            s.channels.push_back({w[1], head == "drums", head == "channel" ? w[2] : ""});
        } else if (head == "drum") {
            if (w.size() != 3) r.fail("drum takes a token and an instrument");
            // Pattern lines give these three a meaning of their own before drum tokens are
            // considered.
            if (w[1] == "." || w[1] == "-" || w[1] == "|") r.fail("drum token '" + w[1] + "' is reserved");
            if (!s.drumTokens.emplace(w[1], w[2]).second) r.fail("drum " + w[1] + " defined twice");
        } else if (head == "pattern") {
            if (w.size() != 2) r.fail("pattern takes a name");
            if (s.patterns.count(w[1])) r.fail("pattern " + w[1] + " defined twice");
            open = &s.patterns[w[1]];
            open->name = w[1];
        } else {
            // Entries are appended, so a long order can be spread over several order lines.
            for (std::size_t i = 1; i < w.size(); ++i) s.order.push_back(orderEntry(r, w[i]));
        }
    }
    // The last pattern in the file may have no statement after it to trigger the same check in the
    // loop.
    if (open && open->steps == 0) r.fail("pattern " + open->name + " has no steps");
    checkScore(s, r);
    return s;
}

}  // namespace music

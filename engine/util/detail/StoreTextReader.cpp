// The store text reader: values, strings, references, containers, dates and bytes, each bounded by the text.
#include "engine/util/detail/StoreTextReader.hpp"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace pxe::util::detail {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digit's value from 0 to 15, or -1 for any other character, which string() takes as "not an
// escape".
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal numbers are read in the C locale whatever the process locale is.
double parseDecimal(const std::string& text, bool& ok) {
    // Created on the first call and kept for the rest of the process, so later numbers reuse it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    double v = strtod_l(text.c_str(), &end, c);
    // Tells only that a number started: strtod_l stops at the first character that does not fit,
    // and what follows is ignored.
    ok = end != text.c_str();
    // The largest doubles print as 1.79769313486232e+308 in 15 digits, just past the range; they read back as
    // themselves instead of becoming infinite.
    if (std::isinf(v) && std::fabs(strtold_l(text.c_str(), nullptr, c)) <= 1.79769313486232e308L)
        v = std::copysign(std::numeric_limits<double>::max(), v);
    return v;
}

}  // namespace

// Both arguments are kept by address, so they must outlive the read. Spans are noted only for an
// array stored directly under this field of a string-keyed container at depth 1.
void StoreTextReader::capture(const std::string& field, std::vector<ElementSpan>& spans) {
    _captureField = &field;
    _spans = &spans;
}

// Reads one value at _pos by its one-character tag and returns its nesting height: 0 for plain
// values, dates and bytes, otherwise what the container or the reference reports. The container
// readers call back into it for each child, so the text is walked in a single pass.
int StoreTextReader::value(PxSaveValue& out) {
    if (_pos >= _s.size()) fail("Unexpected end of text at position " + std::to_string(_pos));
    // Charged before the tag is read, so even a one-character value counts towards the limit.
    addWeight(1);
    std::size_t at = _pos;
    char c = _s[_pos++];
    switch (c) {
        case 'n':
            out = nullptr;
            return 0;
        case 't':
            out = true;
            return 0;
        case 'f':
            out = false;
            return 0;
        case 'z':
            out = std::int32_t{0};
            return 0;
        case 'i':
            out = integer();
            return 0;
        case 'd':
            out = floating();
            return 0;
        case 'k':
            out = std::nan("");
            return 0;
        case 'm':
            out = -HUGE_VAL;
            return 0;
        case 'p':
            out = HUGE_VAL;
            return 0;
        case 'y':
        case 'R': {
            // Steps back onto the tag, since string() reads it itself to tell a new string from a
            // reference.
            --_pos;
            out = string();
            return 0;
        }
        case 'r':
            return reference(out);
        case 'o':
            return keyed<PxSaveRecord>(out, 'g', "Invalid object", "Invalid object key");
        case 'a':
            return array(out);
        case 'l':
            return list(out);
        case 'b':
            return keyed<PxSaveStringMap>(out, 'h', "Invalid StringMap", "Invalid StringMap key");
        case 'q':
            return intMap(out);
        case 'M':
            return objectMap(out);
        case 'v': {
            out = date();
            // Dates and bytes take a slot in _objects just as a reference counts them. They have
            // no children, so they are complete at once, with height 0.
            _objects.push_back({out, 1, 0, true});
            return 0;
        }
        case 's': {
            // Takes in the 1 already charged for the tag, so the entry's weight is 1 plus the
            // encoded length and a later reference is charged the same.
            std::size_t before = _weight - 1;
            out = bytes();
            _objects.push_back({out, _weight - before, 0, true});
            return 0;
        }
        case 'c':
        case 'C':
        case 'w':
        case 'j':
        case 'A':
        case 'B':
        case 'x':
            fail(std::string("Forbidden tag ") + c + " at position " + std::to_string(at) +
                 ": stores hold data only");
        default:
            fail(std::string("Invalid char ") + c + " at position " + std::to_string(at));
    }
}

void StoreTextReader::addWeight(std::size_t n) {
    // Compared by subtraction, so a huge n cannot wrap the sum around and slip under the limit.
    if (n > _maxWeight - _weight)
        fail("Store text too large: it would make more than " + std::to_string(_maxWeight) +
             " values and characters");
    _weight += n;
}

// An optional minus and decimal digits, ending at the first other character; without digits the
// result is 0.
std::int32_t StoreTextReader::integer() {
    std::size_t at = _pos;
    bool negative = !atEnd() && peek() == '-';
    if (negative) ++_pos;
    std::int64_t v = 0;
    while (!atEnd() && isDigit(peek())) {
        v = v * 10 + (peek() - '0');
        // Checked after each digit, so the 64-bit sum never overflows however many digits follow.
        // 2147483648 itself passes here because it is valid after a minus; the check below rejects
        // it without one.
        if (v > 2147483648LL) fail("Invalid integer at position " + std::to_string(at));
        ++_pos;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) fail("Invalid integer at position " + std::to_string(at));
    return static_cast<std::int32_t>(v);
}

double StoreTextReader::floating() {
    std::size_t start = _pos;
    while (!atEnd() && ((peek() >= '+' && peek() <= '9') || peek() == 'e' || peek() == 'E')) ++_pos;
    // The scan above takes every character from '+' to '9', which includes ',' and '/'. Those are
    // consumed too, but parsing stops at them; text that starts no number gives NaN.
    bool ok = false;
    double v = parseDecimal(std::string(_s.substr(start, _pos - start)), ok);
    return ok ? v : std::nan("");
}

std::size_t StoreTextReader::length(const char* message) {
    std::int32_t n = integer();
    if (n < 0 || atEnd() || peek() != ':') fail(message);
    ++_pos;
    // Checked against the remaining text before anyone cuts or reserves by this length, so a short
    // text cannot claim a huge size.
    if (static_cast<std::size_t>(n) > _s.size() - _pos) fail(message);
    return static_cast<std::size_t>(n);
}

// Reads a new string (y, length, colon, encoded characters) or a reference (R, index) to one read
// earlier. New strings are numbered from 0 in reading order, map keys included, so every one must
// be appended to _strings or later references shift.
std::string StoreTextReader::string() {
    if (atEnd()) fail("Unexpected end of text at position " + std::to_string(_pos));
    char c = _s[_pos++];
    if (c == 'R') {
        std::int32_t i = integer();
        if (i < 0 || static_cast<std::size_t>(i) >= _strings.size()) fail("Invalid string reference");
        const auto n = static_cast<std::size_t>(i);
        // The captured element uses a string defined before it began, so its span alone could not
        // be read back. Each such string is noted once, with its number.
        if (_element && n < _element->firstString) {
            const Keyed used{_strings[n], n};
            auto& borrowed = _element->borrowed;
            if (std::find(borrowed.begin(), borrowed.end(), used) == borrowed.end()) borrowed.push_back(used);
        }
        // A repeated string is charged again in full, as it is copied again: many short references
        // to one long string still reach the limit.
        addWeight(_strings[static_cast<std::size_t>(i)].size());
        return _strings[static_cast<std::size_t>(i)];
    }
    if (c != 'y') fail("Expected a string at position " + std::to_string(_pos - 1));
    std::size_t len = length("Invalid string length");
    std::string_view enc = _s.substr(_pos, len);
    _pos += len;
    addWeight(len);
    std::string out;
    out.reserve(len);
    for (std::size_t i = 0; i < enc.size(); ++i) {
        char ch = enc[i];
        // Only a percent sign with two hex digits after it is decoded: "%41" gives "A", while "%4"
        // at the end or "%zz" stays as written. A plain '+' becomes a space.
        if (ch == '%' && i + 2 < enc.size()) {
            int hi = hexValue(enc[i + 1]);
            int lo = hexValue(enc[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += ch == '+' ? ' ' : ch;
    }
    _strings.push_back(out);
    return out;
}

// Shares the earlier object instead of copying it. An object still being read is not complete and
// is refused, so a container cannot contain itself.
int StoreTextReader::reference(PxSaveValue& out) {
    std::int32_t i = integer();
    if (i < 0 || static_cast<std::size_t>(i) >= _objects.size() ||
        !_objects[static_cast<std::size_t>(i)].complete)
        fail("Invalid reference");
    if (_element) _element->objects = true;
    const auto& e = _objects[static_cast<std::size_t>(i)];
    // The shared object brings its own levels along: at depth d, one of height h reaches d + h,
    // although the text here shows no nesting.
    if (_depth + e.height > PxStoreText::MAX_DEPTH)
        fail("Store text nested deeper than " + std::to_string(PxStoreText::MAX_DEPTH) + " levels");
    // Charges the whole weight of the shared object, so nested references that double the content
    // at each level run into the limit.
    addWeight(e.weight);
    out = e.value;
    return e.height;
}

// Reads string keys, each followed by a value, up to the end tag; records and string maps differ
// only in that tag and the messages. Keys go through string(), so they can be references as well.
template <typename Map>
int StoreTextReader::keyed(PxSaveValue& out, char end, const char* message, const char* keyMessage) {
    auto map = std::make_shared<Map>();
    out = map;
    Enter enter(*this, out);
    for (;;) {
        if (atEnd()) fail(message);
        if (peek() == end) break;
        if (peek() != 'y' && peek() != 'R') fail(keyMessage);
        const std::size_t defined = _strings.size();
        std::string key = string();
        // The string count grows only when the key was newly defined, so keys given by reference
        // are not noted here.
        if (_element && _strings.size() > defined) _element->keys.push_back({key, defined});
        PxSaveValue v;
        // Set just before the value is read and taken by the sequence() call that the 'a' tag
        // leads to.
        _capturing = _spans && _depth == 1 && key == *_captureField && !atEnd() && peek() == 'a';
        enter.child(value(v));
        map->set(key, std::move(v));
    }
    ++_pos;
    return enter.done();
}

template <typename Items>
int StoreTextReader::sequence(PxSaveValue& out, Items& items, bool nullRuns, const char* message) {
    Enter enter(*this, out);
    // Taken and reset at once, so arrays nested inside the elements are not captured as well.
    const bool capturing = std::exchange(_capturing, false);
    for (;;) {
        if (atEnd()) fail(message);
        if (peek() == 'h') break;
        if (nullRuns && peek() == 'u') {
            ++_pos;
            std::int32_t n = integer();
            if (n < 0) fail("Invalid null run");
            // Charged before the resize: a few characters such as "u2000000000" could otherwise
            // ask for a huge allocation.
            addWeight(static_cast<std::size_t>(n));
            items.resize(items.size() + static_cast<std::size_t>(n));
            // A run stands for several elements: no span is noted for the array.
            if (capturing && _spans) {
                _spans->clear();
                _spans = nullptr;
            }
            continue;
        }
        PxSaveValue v;
        if (capturing && _spans) {
            ElementSpan& span = _spans->emplace_back();
            span.begin = _pos;
            span.firstString = _strings.size();
            // Holds the running total for now; the subtraction after the read turns it into the
            // element's own weight. A total of 40 before and 52 after leaves 12.
            span.weight = _weight;
            // While this is set, string(), reference() and keyed() record what the element depends
            // on. The pointer is into _spans, so it is cleared before the next element is
            // appended.
            _element = &span;
            enter.child(value(v));
            _element = nullptr;
            span.end = _pos;
            span.strings = _strings.size() - span.firstString;
            span.weight = _weight - span.weight;
        } else {
            enter.child(value(v));
        }
        items.push_back(std::move(v));
    }
    ++_pos;
    return enter.done();
}

int StoreTextReader::array(PxSaveValue& out) {
    auto a = std::make_shared<PxSaveArray>();
    out = a;
    return sequence(out, a->items, true, "Invalid array");
}

int StoreTextReader::list(PxSaveValue& out) {
    auto l = std::make_shared<PxSaveList>();
    out = l;
    return sequence(out, l->items, false, "Invalid list");
}

// Entries are a colon, an integer key and a value, up to 'h': ":3t:7nh" maps 3 to true and 7 to
// null.
int StoreTextReader::intMap(PxSaveValue& out) {
    auto m = std::make_shared<PxSaveIntMap>();
    out = m;
    Enter enter(*this, out);
    for (;;) {
        if (atEnd()) fail("Invalid IntMap format");
        char c = _s[_pos++];
        if (c == 'h') break;
        if (c != ':') fail("Invalid IntMap format");
        std::int32_t key = integer();
        PxSaveValue v;
        enter.child(value(v));
        m->set(key, std::move(v));
    }
    return enter.done();
}

// Keys may be any value, containers included, and count towards the height like the values.
// Entries are appended in text order without comparing keys.
int StoreTextReader::objectMap(PxSaveValue& out) {
    auto m = std::make_shared<PxSaveObjectMap>();
    out = m;
    Enter enter(*this, out);
    for (;;) {
        if (atEnd()) fail("Invalid ObjectMap");
        if (peek() == 'h') break;
        PxSaveValue k, v;
        enter.child(value(k));
        enter.child(value(v));
        m->entries.emplace_back(std::move(k), std::move(v));
    }
    ++_pos;
    return enter.done();
}

// Two forms: "YYYY-MM-DD hh:mm:ss", known by four digits and a dash, or a number of milliseconds.
PxSaveDate StoreTextReader::date() {
    std::string_view rest = _s.substr(_pos);
    if (rest.size() >= 5 && isDigit(rest[0]) && isDigit(rest[1]) && isDigit(rest[2]) && isDigit(rest[3]) &&
        rest[4] == '-') {
        static constexpr std::string_view PATTERN = "0000-00-00 00:00:00";
        if (rest.size() < PATTERN.size()) fail("Invalid date");
        for (std::size_t i = 0; i < PATTERN.size(); ++i) {
            // Each '0' in the pattern stands for any digit; the other characters must match
            // exactly.
            if (PATTERN[i] == '0' ? !isDigit(rest[i]) : rest[i] != PATTERN[i]) fail("Invalid date");
        }
        auto num = [&](std::size_t at, std::size_t n) {
            int v = 0;
            for (std::size_t i = 0; i < n; ++i) v = v * 10 + (rest[at + i] - '0');
            return v;
        };
        std::tm tm{};
        tm.tm_year = num(0, 4) - 1900;
        tm.tm_mon = num(5, 2) - 1;
        tm.tm_mday = num(8, 2);
        tm.tm_hour = num(11, 2);
        tm.tm_min = num(14, 2);
        tm.tm_sec = num(17, 2);
        // Lets mktime decide whether daylight saving applies. The text is taken as local time, so
        // the same text gives different milliseconds in different time zones.
        tm.tm_isdst = -1;
        _pos += PATTERN.size();
        return PxSaveDate{static_cast<double>(std::mktime(&tm)) * 1000.0};
    }
    double ms = floating();
    if (!std::isfinite(ms)) fail("Invalid date");
    return PxSaveDate{ms};
}

std::shared_ptr<PxSaveBytes> StoreTextReader::bytes() {
    std::size_t n = length("Invalid bytes length");
    // Four characters carry three bytes, and a rest of two or three carries one or two. A single
    // one left over has only six bits, too few for a byte.
    if (n % 4 == 1) fail("Invalid bytes length");
    std::string_view chars = _s.substr(_pos, n);
    _pos += n;
    auto out = std::make_shared<PxSaveBytes>();
    addWeight(n);
    out->data.reserve(n * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (char c : chars) {
        auto k = BYTES_ALPHABET.find(c);
        if (k == std::string_view::npos) fail("Invalid bytes");
        // Never more than 12 bits are pending, so the mask drops only bits already written. For
        // "TW" the values 19 and 22 give 19 * 64 + 22 = 1238; shifted right by the 4 bits left
        // over, that is the byte 77.
        acc = ((acc << 6) | static_cast<unsigned>(k)) & 0xFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->data.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace pxe::util::detail

// Writer and reader of the store text format.
#include "engine/util/PxStoreText.hpp"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace pxe::util {
namespace detail {

// A string and the number it was defined with.
struct Keyed {
    std::string text;
    std::size_t number;
    bool operator==(const Keyed&) const = default;
};

}  // namespace detail

namespace {

using detail::Keyed;

constexpr std::string_view BYTES_ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Letters, digits and ! ' ( ) * - . _ stay as they are; every other byte is escaped.
bool isPlain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

void appendDouble(std::string& out, double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.append(buf, res.ptr);
}

class Writer {
public:
    Writer() = default;
    // A text read after firstString strings were defined and depth containers were entered; the first pad
    // strings it would refer to are defined again instead (the same data, more definitions). Keys found in
    // lent are referred to there.
    Writer(std::size_t firstString, std::size_t pad, int depth,
           const std::unordered_map<std::string, std::size_t>* lent)
        : _lent(lent), _next(firstString), _first(firstString), _pad(pad), _depth(depth) {}

    std::string take() { return std::move(_out); }
    // What the reader counts against its budget for this text: values, string and byte characters.
    std::size_t readWeight() const { return _weight; }
    // Strings this text defines, and references it makes to them.
    std::size_t strings() const { return _next - _first; }
    std::size_t references() const { return _references; }
    const std::vector<Keyed>& borrowed() const { return _borrowed; }
    const std::vector<Keyed>& keys() const { return _keys; }

    // A record whose field holds an array written by elements(out, array, firstString, keys), which appends
    // the elements' texts to out and gives the strings they define and their read weight; keys are the keys
    // defined before the array.
    template <typename Elements>
    void recordWith(const PxSaveRecord& record, const std::string& field, Elements elements) {
        ++_weight;
        Nest nest(*this);
        _out += 'o';
        for (const auto& [k, e] : record.entries()) {
            string(k, true);
            const auto array = k == field ? e.asArray() : nullptr;
            if (!array) {
                value(e);
                continue;
            }
            Nest inner(*this);
            ++_weight;
            _out += 'a';
            const auto [strings, weight] = elements(_out, *array, _next, _keys);
            _next += strings;
            _weight += weight;
            _out += 'h';
        }
        _out += 'g';
    }

    void value(const PxSaveValue& v) {
        ++_weight;
        const auto& s = v.storage();
        switch (v.kind()) {
            case PxSaveKind::Null:
                _out += 'n';
                break;
            case PxSaveKind::Bool:
                _out += std::get<bool>(s) ? 't' : 'f';
                break;
            case PxSaveKind::Int:
                integer(std::get<std::int32_t>(s));
                break;
            case PxSaveKind::Float:
                floating(std::get<double>(s));
                break;
            case PxSaveKind::String:
                string(std::get<std::string>(s));
                break;
            case PxSaveKind::Array: {
                Nest nest(*this);
                _out += 'a';
                sequenceWithNullRuns(std::get<std::shared_ptr<PxSaveArray>>(s)->items);
                _out += 'h';
                break;
            }
            case PxSaveKind::Record:
                keyed(*std::get<std::shared_ptr<PxSaveRecord>>(s), 'o', 'g');
                break;
            case PxSaveKind::List: {
                Nest nest(*this);
                _out += 'l';
                for (const auto& e : std::get<std::shared_ptr<PxSaveList>>(s)->items) value(e);
                _out += 'h';
                break;
            }
            case PxSaveKind::StringMap:
                keyed(*std::get<std::shared_ptr<PxSaveStringMap>>(s), 'b', 'h');
                break;
            case PxSaveKind::IntMap: {
                Nest nest(*this);
                _out += 'q';
                for (const auto& [k, e] : std::get<std::shared_ptr<PxSaveIntMap>>(s)->entries()) {
                    _out += ':';
                    _out += std::to_string(k);
                    value(e);
                }
                _out += 'h';
                break;
            }
            case PxSaveKind::ObjectMap: {
                Nest nest(*this);
                _out += 'M';
                for (const auto& [k, e] : std::get<std::shared_ptr<PxSaveObjectMap>>(s)->entries) {
                    value(k);
                    value(e);
                }
                _out += 'h';
                break;
            }
            case PxSaveKind::Date: {
                double ms = std::get<PxSaveDate>(s).ms;
                if (!std::isfinite(ms))
                    throw PxStoreError("Cannot serialize a date that is not a finite time");
                _out += 'v';
                appendDouble(_out, ms);
                break;
            }
            case PxSaveKind::Bytes:
                bytes(std::get<std::shared_ptr<PxSaveBytes>>(s)->data);
                break;
        }
    }

private:
    // Counts container nesting; data deeper than the reader accepts (or containing itself) stops the write.
    struct Nest {
        explicit Nest(Writer& w_) : w(w_) {
            if (++w_._depth > PxStoreText::MAX_DEPTH)
                throw PxStoreError("Cannot serialize data nested deeper than " +
                                   std::to_string(PxStoreText::MAX_DEPTH) + " levels");
        }
        ~Nest() { --w._depth; }
        Writer& w;
    };

    // A record or a string map: each string key followed by its value, between the two tags.
    void keyed(const PxOrderedMap<std::string>& map, char open, char close) {
        Nest nest(*this);
        _out += open;
        for (const auto& [k, e] : map.entries()) {
            string(k, true);
            value(e);
        }
        _out += close;
    }

    void integer(std::int32_t v) {
        if (v == 0) {
            _out += 'z';
        } else {
            _out += 'i';
            _out += std::to_string(v);
        }
    }

    void floating(double v) {
        if (std::isnan(v)) {
            _out += 'k';
        } else if (std::isinf(v)) {
            _out += v < 0 ? 'm' : 'p';
        } else {
            _out += 'd';
            appendDouble(_out, v);
        }
    }

    void string(const std::string& s, bool key = false) {
        auto it = _strings.find(s);
        if (it == _strings.end() && key && _lent) {
            // A key defined before this text, whose number the caller keeps checking.
            if (auto lent = _lent->find(s); lent != _lent->end()) {
                _out += 'R';
                _out += std::to_string(lent->second);
                _weight += s.size();
                if (std::find(_borrowed.begin(), _borrowed.end(), Keyed{s, lent->second}) == _borrowed.end())
                    _borrowed.push_back({s, lent->second});
                return;
            }
        }
        if (it != _strings.end() && _pad == 0) {
            _out += 'R';
            _out += std::to_string(it->second);
            _weight += s.size();
            ++_references;
            return;
        }
        if (it == _strings.end()) {
            _strings.emplace(s, _next);
            if (key) _keys.push_back({s, _next});
        } else {
            --_pad;
        }
        ++_next;
        std::string enc;
        enc.reserve(s.size());
        static constexpr char HEX[] = "0123456789ABCDEF";
        for (unsigned char c : s) {
            if (isPlain(c)) {
                enc += static_cast<char>(c);
            } else {
                enc += '%';
                enc += HEX[c >> 4];
                enc += HEX[c & 15];
            }
        }
        _out += 'y';
        _out += std::to_string(enc.size());
        _out += ':';
        _out += enc;
        _weight += enc.size();
    }

    void sequenceWithNullRuns(const std::vector<PxSaveValue>& items) {
        std::size_t nulls = 0;
        auto flushNulls = [&] {
            _weight += nulls;
            if (nulls == 1) {
                _out += 'n';
            } else if (nulls > 1) {
                _out += 'u';
                _out += std::to_string(nulls);
            }
            nulls = 0;
        };
        for (const auto& e : items) {
            if (e.isNull()) {
                ++nulls;
                continue;
            }
            flushNulls();
            value(e);
        }
        flushNulls();
    }

    void bytes(const std::vector<std::uint8_t>& b) {
        std::size_t chars = (b.size() * 8 + 5) / 6;
        _weight += chars;
        _out += 's';
        _out += std::to_string(chars);
        _out += ':';
        std::size_t i = 0;
        for (; i + 3 <= b.size(); i += 3) {
            unsigned v = (unsigned{b[i]} << 16) | (unsigned{b[i + 1]} << 8) | b[i + 2];
            _out += BYTES_ALPHABET[v >> 18];
            _out += BYTES_ALPHABET[(v >> 12) & 63];
            _out += BYTES_ALPHABET[(v >> 6) & 63];
            _out += BYTES_ALPHABET[v & 63];
        }
        if (b.size() - i == 1) {
            unsigned v = b[i];
            _out += BYTES_ALPHABET[v >> 2];
            _out += BYTES_ALPHABET[(v & 3) << 4];
        } else if (b.size() - i == 2) {
            unsigned v = (unsigned{b[i]} << 8) | b[i + 1];
            _out += BYTES_ALPHABET[v >> 10];
            _out += BYTES_ALPHABET[(v >> 4) & 63];
            _out += BYTES_ALPHABET[(v & 15) << 2];
        }
    }

    std::string _out;
    std::unordered_map<std::string, std::size_t> _strings;
    // Keys defined before this text that it may refer to, and those it did; the keys it defined itself.
    const std::unordered_map<std::string, std::size_t>* _lent = nullptr;
    std::vector<Keyed> _borrowed, _keys;
    // The number the next string defined gets, from _first on.
    std::size_t _next = 0, _first = 0;
    std::size_t _pad = 0, _references = 0;
    int _depth = 0;
    std::size_t _weight = 0;
};

// Decimal numbers are read in the C locale whatever the process locale is.
double parseDecimal(const std::string& text, bool& ok) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    double v = strtod_l(text.c_str(), &end, c);
    ok = end != text.c_str();
    // The largest doubles print as 1.79769313486232e+308 in 15 digits, just past the range; they read back as
    // themselves instead of becoming infinite.
    if (std::isinf(v) && std::fabs(strtold_l(text.c_str(), nullptr, c)) <= 1.79769313486232e308L)
        v = std::copysign(std::numeric_limits<double>::max(), v);
    return v;
}

// Where one element of the captured array sits in the text, and what it needs of the strings before it.
struct ElementSpan {
    std::size_t begin = 0, end = 0, firstString = 0, strings = 0, weight = 0;
    // Strings before it that it refers to, and the keys it defines.
    std::vector<Keyed> borrowed, keys;
    // It refers to a container, which the cache's texts never do.
    bool objects = false;
};

class Reader {
public:
    explicit Reader(std::string_view text)
        : _s(text), _maxWeight(text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT) {}

    // While reading, notes the span of every element of the array in the top record's field.
    void capture(const std::string& field, std::vector<ElementSpan>& spans) {
        _captureField = &field;
        _spans = &spans;
    }

    // Reads one value into out and gives its height: 0 for a leaf, 1 + the tallest child for a container.
    int value(PxSaveValue& out) {
        if (_pos >= _s.size()) fail("Unexpected end of text at position " + std::to_string(_pos));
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
                _objects.push_back({out, 1, 0, true});
                return 0;
            }
            case 's': {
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

private:
    struct ObjectEntry {
        PxSaveValue value;
        std::size_t weight;  // values, string and byte characters it holds, itself included
        int height;
        bool complete;  // false while its contents are being read
    };

    // A container being read: pushed on the object table first, depth and budget checked.
    class Enter {
    public:
        Enter(Reader& r, PxSaveValue v) : _r(r), _index(r._objects.size()), _startWeight(r._weight - 1) {
            if (++r._depth > PxStoreText::MAX_DEPTH)
                r.fail("Store text nested deeper than " + std::to_string(PxStoreText::MAX_DEPTH) + " levels");
            r._objects.push_back({std::move(v), 0, 0, false});
        }
        ~Enter() { --_r._depth; }
        void child(int height) {
            if (height > _tallest) _tallest = height;
        }
        int done() {
            auto& e = _r._objects[_index];
            e.weight = _r._weight - _startWeight;
            e.height = _tallest + 1;
            e.complete = true;
            return e.height;
        }

    private:
        Reader& _r;
        std::size_t _index;
        std::size_t _startWeight;
        int _tallest = 0;
    };

    [[noreturn]] void fail(const std::string& message) { throw PxStoreError(message); }

    void addWeight(std::size_t n) {
        if (n > _maxWeight - _weight)
            fail("Store text too large: it would make more than " + std::to_string(_maxWeight) +
                 " values and characters");
        _weight += n;
    }

    bool atEnd() const { return _pos >= _s.size(); }
    char peek() const { return _s[_pos]; }

    // An optional "-" and decimal digits; no digits read as 0; beyond the 32-bit range the text is refused.
    std::int32_t integer() {
        std::size_t at = _pos;
        bool negative = !atEnd() && peek() == '-';
        if (negative) ++_pos;
        std::int64_t v = 0;
        while (!atEnd() && isDigit(peek())) {
            v = v * 10 + (peek() - '0');
            if (v > 2147483648LL) fail("Invalid integer at position " + std::to_string(at));
            ++_pos;
        }
        if (negative) v = -v;
        if (v > INT32_MAX) fail("Invalid integer at position " + std::to_string(at));
        return static_cast<std::int32_t>(v);
    }

    double floating() {
        std::size_t start = _pos;
        while (!atEnd() && ((peek() >= '+' && peek() <= '9') || peek() == 'e' || peek() == 'E')) ++_pos;
        bool ok = false;
        double v = parseDecimal(std::string(_s.substr(start, _pos - start)), ok);
        return ok ? v : std::nan("");
    }

    std::size_t length(const char* message) {
        std::int32_t n = integer();
        if (n < 0 || atEnd() || peek() != ':') fail(message);
        ++_pos;
        if (static_cast<std::size_t>(n) > _s.size() - _pos) fail(message);
        return static_cast<std::size_t>(n);
    }

    // "y" or "R"; any other value is no string.
    std::string string() {
        if (atEnd()) fail("Unexpected end of text at position " + std::to_string(_pos));
        char c = _s[_pos++];
        if (c == 'R') {
            std::int32_t i = integer();
            if (i < 0 || static_cast<std::size_t>(i) >= _strings.size()) fail("Invalid string reference");
            const auto n = static_cast<std::size_t>(i);
            if (_element && n < _element->firstString) {
                const Keyed used{_strings[n], n};
                auto& borrowed = _element->borrowed;
                if (std::find(borrowed.begin(), borrowed.end(), used) == borrowed.end())
                    borrowed.push_back(used);
            }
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

    // A back-reference to a finished container, date or bytes; one still being read would make a cycle.
    int reference(PxSaveValue& out) {
        std::int32_t i = integer();
        if (i < 0 || static_cast<std::size_t>(i) >= _objects.size() ||
            !_objects[static_cast<std::size_t>(i)].complete)
            fail("Invalid reference");
        if (_element) _element->objects = true;
        const auto& e = _objects[static_cast<std::size_t>(i)];
        if (_depth + e.height > PxStoreText::MAX_DEPTH)
            fail("Store text nested deeper than " + std::to_string(PxStoreText::MAX_DEPTH) + " levels");
        addWeight(e.weight);
        out = e.value;
        return e.height;
    }

    // A record or a string map: string keys, each followed by its value, up to the end tag.
    template <typename Map>
    int keyed(PxSaveValue& out, char end, const char* message, const char* keyMessage) {
        auto map = std::make_shared<Map>();
        out = map;
        Enter enter(*this, out);
        for (;;) {
            if (atEnd()) fail(message);
            if (peek() == end) break;
            if (peek() != 'y' && peek() != 'R') fail(keyMessage);
            const std::size_t defined = _strings.size();
            std::string key = string();
            if (_element && _strings.size() > defined) _element->keys.push_back({key, defined});
            PxSaveValue v;
            _capturing = _spans && _depth == 1 && key == *_captureField && !atEnd() && peek() == 'a';
            enter.child(value(v));
            map->set(key, std::move(v));
        }
        ++_pos;
        return enter.done();
    }

    template <typename Items>
    int sequence(PxSaveValue& out, Items& items, bool nullRuns, const char* message) {
        Enter enter(*this, out);
        const bool capturing = std::exchange(_capturing, false);
        for (;;) {
            if (atEnd()) fail(message);
            if (peek() == 'h') break;
            if (nullRuns && peek() == 'u') {
                ++_pos;
                std::int32_t n = integer();
                if (n < 0) fail("Invalid null run");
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
                span.weight = _weight;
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

    int array(PxSaveValue& out) {
        auto a = std::make_shared<PxSaveArray>();
        out = a;
        return sequence(out, a->items, true, "Invalid array");
    }

    int list(PxSaveValue& out) {
        auto l = std::make_shared<PxSaveList>();
        out = l;
        return sequence(out, l->items, false, "Invalid list");
    }

    int intMap(PxSaveValue& out) {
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

    int objectMap(PxSaveValue& out) {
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

    // Either a local "YYYY-MM-DD hh:mm:ss" or milliseconds since the epoch; only finite times are dates.
    PxSaveDate date() {
        std::string_view rest = _s.substr(_pos);
        if (rest.size() >= 5 && isDigit(rest[0]) && isDigit(rest[1]) && isDigit(rest[2]) &&
            isDigit(rest[3]) && rest[4] == '-') {
            static constexpr std::string_view PATTERN = "0000-00-00 00:00:00";
            if (rest.size() < PATTERN.size()) fail("Invalid date");
            for (std::size_t i = 0; i < PATTERN.size(); ++i) {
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
            tm.tm_isdst = -1;
            _pos += PATTERN.size();
            return PxSaveDate{static_cast<double>(std::mktime(&tm)) * 1000.0};
        }
        double ms = floating();
        if (!std::isfinite(ms)) fail("Invalid date");
        return PxSaveDate{ms};
    }

    std::shared_ptr<PxSaveBytes> bytes() {
        std::size_t n = length("Invalid bytes length");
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
            acc = ((acc << 6) | static_cast<unsigned>(k)) & 0xFFFF;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out->data.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
            }
        }
        return out;
    }

    std::string_view _s;
    std::size_t _pos = 0;
    std::size_t _weight = 0;
    std::size_t _maxWeight;
    int _depth = 0;
    std::vector<std::string> _strings;
    std::vector<ObjectEntry> _objects;
    const std::string* _captureField = nullptr;
    std::vector<ElementSpan>* _spans = nullptr;
    bool _capturing = false;
    // The element of the captured array being read.
    ElementSpan* _element = nullptr;
};

}  // namespace

std::string PxStoreText::write(const PxSaveValue& value) {
    Writer w;
    w.value(value);
    std::string text = w.take();
    // Strings written once and referred to many times read back far larger than their text.
    if (w.readWeight() > text.size() * WEIGHT_PER_CHAR + EXTRA_WEIGHT)
        throw PxStoreError("Cannot serialize data that would read back as more than " +
                           std::to_string(text.size() * WEIGHT_PER_CHAR + EXTRA_WEIGHT) +
                           " values and characters");
    return text;
}

PxSaveValue PxStoreText::read(std::string_view text) {
    Reader r(text);
    PxSaveValue v;
    r.value(v);
    return v;
}

std::shared_ptr<PxSaveRecord> PxStoreText::readRecord(std::string_view text) {
    auto rec = read(text).asRecord();
    if (!rec) throw PxStoreError("Store text does not hold a record");
    return rec;
}

}  // namespace pxe::util

namespace pxe::util {
namespace {

// Strings an element may define beyond what it needs, so that it can grow without moving the elements after
// it: a quarter more, at least this many.
constexpr std::size_t MIN_ROOM = 64;

using Keys = std::unordered_map<std::string, std::size_t>;

const void* containerOf(const PxSaveValue& value) {
    return std::visit(
        [](const auto& v) -> const void* {
            if constexpr (requires { v.get(); }) {
                return v.get();
            } else {
                return nullptr;
            }
        },
        value.storage());
}

}  // namespace

using detail::Keyed;

struct PxStoreTextCache::Part {
    PxSaveValue element;
    std::string text;
    // The number the element's first string gets when read, and how many strings it defines.
    std::size_t firstString = 0, strings = 0;
    std::size_t weight = 0;
    // Keys defined before it that it refers to, and the keys it defines.
    std::vector<Keyed> borrowed, keys;
};

PxStoreTextCache::PxStoreTextCache(std::string field) : _field(std::move(field)) {}

PxStoreTextCache::~PxStoreTextCache() = default;

void PxStoreTextCache::clear() {
    _parts.clear();
    _changed.clear();
}

void PxStoreTextCache::changed(const void* container) {
    _changed.push_back(container);
}

namespace {

// Whether a kept text still reads as its element where it now starts: the same container, unchanged, at the
// same string number, and the keys it borrows still have their numbers.
bool stillFits(const PxSaveValue& kept, const PxSaveValue& element, std::size_t keptFirst, std::size_t first,
               const std::vector<Keyed>& borrowed, const Keys& lent,
               const std::vector<const void*>& changed) {
    const void* container = containerOf(element);
    if (!container || keptFirst != first || containerOf(kept) != container ||
        std::find(changed.begin(), changed.end(), container) != changed.end())
        return false;
    return std::all_of(borrowed.begin(), borrowed.end(), [&lent](const Keyed& key) {
        const auto it = lent.find(key.text);
        return it != lent.end() && it->second == key.number;
    });
}

}  // namespace

std::string PxStoreTextCache::write(const PxSaveRecord& record) {
    std::vector<Part> parts;
    const auto elements = [&](std::string& out, const PxSaveArray& array, std::size_t first,
                              const std::vector<Keyed>& headKeys) {
        // Every element may refer to the keys defined before the array and in the first element, whose
        // numbers stay put while the first element keeps its shape.
        Keys lent;
        for (const auto& key : headKeys) lent.emplace(key.text, key.number);
        std::size_t weight = 0;
        const std::size_t start = first;
        for (std::size_t i = 0; i < array.items.size(); ++i) {
            const PxSaveValue& element = array.items[i];
            Part* old = i < _parts.size() ? &_parts[i] : nullptr;
            if (old &&
                stillFits(old->element, element, old->firstString, first, old->borrowed, lent, _changed)) {
                parts.push_back(std::move(*old));
            } else {
                const bool same = old && containerOf(old->element) == containerOf(element);
                parts.push_back(make(element, first, lent,
                                     same ? std::optional(old->firstString + old->strings) : std::nullopt));
            }
            if (i == 0)
                for (const auto& key : parts.back().keys) lent.emplace(key.text, key.number);
            out += parts.back().text;
            first += parts.back().strings;
            weight += parts.back().weight;
        }
        return std::pair{first - start, weight};
    };
    Writer w;
    try {
        w.recordWith(record, _field, elements);
    } catch (...) {
        clear();
        throw;
    }
    _parts = std::move(parts);
    _changed.clear();
    std::string text = w.take();
    if (w.readWeight() > text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT)
        throw PxStoreError(
            "Cannot serialize data that would read back as more than " +
            std::to_string(text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT) +
            " values and characters");
    return text;
}

PxStoreTextCache::Part PxStoreTextCache::make(const PxSaveValue& element, std::size_t first,
                                              const std::unordered_map<std::string, std::size_t>& lent,
                                              std::optional<std::size_t> end) const {
    // Elements sit in the record's array: two containers deep.
    const auto written = [&](std::size_t pad) {
        Writer w(first, pad, 2, &lent);
        w.value(element);
        Part part{element, {}, first, w.strings(), w.readWeight(), w.borrowed(), w.keys()};
        part.text = w.take();
        return std::pair{std::move(part), w.references()};
    };
    auto [part, references] = written(0);
    std::size_t pad = std::min(references, std::max(MIN_ROOM, part.strings / 4));
    // Ending where it ended before leaves every later element's numbers as they were.
    if (end && *end >= first + part.strings && *end - first - part.strings <= references)
        pad = *end - first - part.strings;
    return pad ? written(pad).first : std::move(part);
}

std::shared_ptr<PxSaveRecord> PxStoreTextCache::read(std::string_view text) {
    clear();
    std::vector<ElementSpan> spans;
    Reader r(text);
    r.capture(_field, spans);
    PxSaveValue value;
    r.value(value);
    auto record = value.asRecord();
    if (!record) throw PxStoreError("Store text does not hold a record");
    const auto array = record->getArray(_field);
    if (!array || spans.size() != array->items.size()) return record;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        ElementSpan& span = spans[i];
        // An element that refers to a container is written again at the next write.
        if (span.objects) {
            _parts.emplace_back();
            continue;
        }
        _parts.push_back({array->items[i], std::string(text.substr(span.begin, span.end - span.begin)),
                          span.firstString, span.strings, span.weight, std::move(span.borrowed),
                          std::move(span.keys)});
    }
    return record;
}

}  // namespace pxe::util

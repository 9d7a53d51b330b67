// Writer and reader of the store text format.
#include "engine/util/PxStoreText.hpp"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unordered_map>
#include <vector>

namespace pxe::util {
namespace {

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
    std::string take() { return std::move(_out); }
    // What the reader counts against its budget for this text: values, string and byte characters.
    std::size_t readWeight() const { return _weight; }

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
            string(k);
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

    void string(const std::string& s) {
        auto it = _strings.find(s);
        if (it != _strings.end()) {
            _out += 'R';
            _out += std::to_string(it->second);
            _weight += s.size();
            return;
        }
        _strings.emplace(s, _strings.size());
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

class Reader {
public:
    explicit Reader(std::string_view text)
        : _s(text), _maxWeight(text.size() * PxStoreText::WEIGHT_PER_CHAR + PxStoreText::EXTRA_WEIGHT) {}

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
            std::string key = string();
            PxSaveValue v;
            enter.child(value(v));
            map->set(key, std::move(v));
        }
        ++_pos;
        return enter.done();
    }

    template <typename Items>
    int sequence(PxSaveValue& out, Items& items, bool nullRuns, const char* message) {
        Enter enter(*this, out);
        for (;;) {
            if (atEnd()) fail(message);
            if (peek() == 'h') break;
            if (nullRuns && peek() == 'u') {
                ++_pos;
                std::int32_t n = integer();
                if (n < 0) fail("Invalid null run");
                addWeight(static_cast<std::size_t>(n));
                items.resize(items.size() + static_cast<std::size_t>(n));
                continue;
            }
            PxSaveValue v;
            enter.child(value(v));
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

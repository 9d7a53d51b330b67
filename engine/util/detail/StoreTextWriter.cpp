// The store text writer: values, escaped strings and their references, containers, null runs and bytes.
#include "engine/util/detail/StoreTextWriter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

namespace pxe::util::detail {
namespace {

// Letters, digits and ! ' ( ) * - . _ stay as they are; every other byte is escaped.
bool isPlain(unsigned char c) {
    // The percent sign is not in this set, so a literal one is written as %25 and cannot be
    // mistaken for the start of an escape.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
}

// Keeps 15 significant digits, so 0.1 + 0.2 is written as 0.3 and a difference beyond that is
// lost. Sign, digits, point and exponent fit well within the buffer, so the result's error code is
// not checked.
void appendDouble(std::string& out, double v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.append(buf, res.ptr);
}

}  // namespace

// Each call counts one value towards the read weight; nulls in an array bypass it and are counted
// by sequenceWithNullRuns. Containers are written out in full wherever they occur, so one that
// contains itself ends in Nest's depth error.
void StoreTextWriter::value(const PxSaveValue& v) {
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
            // Unlike an array, a list writes each null as its own tag.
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
            // The keys are bare numbers, outside string numbering and weight: a map of 5 to true
            // becomes q:5th.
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
            if (!std::isfinite(ms)) throw PxStoreError("Cannot serialize a date that is not a finite time");
            _out += 'v';
            appendDouble(_out, ms);
            break;
        }
        case PxSaveKind::Bytes:
            bytes(std::get<std::shared_ptr<PxSaveBytes>>(s)->data);
            break;
    }
}

void StoreTextWriter::keyed(const PxOrderedMap<std::string>& map, char open, char close) {
    Nest nest(*this);
    _out += open;
    for (const auto& [k, e] : map.entries()) {
        string(k, true);
        value(e);
    }
    _out += close;
}

void StoreTextWriter::integer(std::int32_t v) {
    if (v == 0) {
        _out += 'z';
    } else {
        _out += 'i';
        _out += std::to_string(v);
    }
}

void StoreTextWriter::floating(double v) {
    // NaN and the infinities have no digits to write, so each gets a tag of its own.
    if (std::isnan(v)) {
        _out += 'k';
    } else if (std::isinf(v)) {
        _out += v < 0 ? 'm' : 'p';
    } else {
        _out += 'd';
        appendDouble(_out, v);
    }
}

// Writes either a reference or a definition. Definitions are numbered in text order, so strings
// must be written in the order they will be read: from number 0, "hp" twice gives y2:hp and then
// R0.
void StoreTextWriter::string(const std::string& s, bool key) {
    auto it = _strings.find(s);
    if (it == _strings.end() && key && _lent) {
        // A key defined before this text, whose number the caller keeps checking.
        if (auto lent = _lent->find(s); lent != _lent->end()) {
            _out += 'R';
            _out += std::to_string(lent->second);
            _weight += s.size();
            // Each borrowed key is listed once, however often it is used. These uses stay out of
            // _references, which counts only references to strings this text defines.
            if (std::find(_borrowed.begin(), _borrowed.end(), Keyed{s, lent->second}) == _borrowed.end())
                _borrowed.push_back({s, lent->second});
            return;
        }
    }
    // While padding remains, a repeated string is defined again and uses up a number, but later
    // references keep its first one: with a pad of 1, "a" three times from number 0 gives y1:a,
    // y1:a, R0.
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
    // The bytes must be unsigned here: a negative char would index outside HEX when shifted.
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
    // The length is that of the escaped text: "A b" is written as y5:A%20b.
    _out += std::to_string(enc.size());
    _out += ':';
    _out += enc;
    _weight += enc.size();
}

void StoreTextWriter::sequenceWithNullRuns(const std::vector<PxSaveValue>& items) {
    std::size_t nulls = 0;
    auto flushNulls = [&] {
        // A run shortens the text but not the weight: three nulls and a true become u3t and count
        // as four.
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
    // Without this last flush, nulls at the end would be dropped and the array would come back
    // shorter.
    flushNulls();
}

void StoreTextWriter::bytes(const std::vector<std::uint8_t>& b) {
    // Six bits go into each character, rounded up without padding characters: 1, 2 or 3 bytes take
    // 2, 3 or 4. The count precedes the data, so it must match what the code below appends.
    std::size_t chars = (b.size() * 8 + 5) / 6;
    _weight += chars;
    _out += 's';
    _out += std::to_string(chars);
    _out += ':';
    std::size_t i = 0;
    for (; i + 3 <= b.size(); i += 3) {
        // Bytes 1, 2, 3 form 66051, which splits into the alphabet indices 0, 16, 8 and 3.
        unsigned v = (unsigned{b[i]} << 16) | (unsigned{b[i + 1]} << 8) | b[i + 2];
        _out += BYTES_ALPHABET[v >> 18];
        _out += BYTES_ALPHABET[(v >> 12) & 63];
        _out += BYTES_ALPHABET[(v >> 6) & 63];
        _out += BYTES_ALPHABET[v & 63];
    }
    // One or two leftover bytes are filled up with zero bits on the right: a single 255 gives the
    // indices 63 and 48.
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

}  // namespace pxe::util::detail

// PxStringUtil: formatting, class names, URL parts, CSV, small edits and the engine's number text rules.
#include "engine/util/PxStringUtil.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>
#include <variant>

#include "engine/math/PxMath.hpp"
#include "engine/util/detail/Regex.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Int32.hpp"
#include "kit/Png.hpp"

namespace pxe::util {
namespace {

// Space plus the control characters 9 to 13 (tab, line feed, vertical tab, form feed, carriage
// return). The codes are compared directly, so the current locale has no say in what the number
// readers skip.
bool isBlank(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whole seconds or minutes of a time, truncated toward zero; a sum of many long tries passes the int range.
// Beyond 64 bits (and for NaN) as kit::toInt32 gives.
std::int64_t truncate64(double v) {
    // Casting a double outside the 64-bit range is undefined in C++, so the range is tested before
    // the cast. NaN fails both comparisons and takes the other path as well.
    if (v > -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<std::int64_t>(v);
    return kit::toInt32(v);
}

// Changes ASCII letters only; other bytes, such as those of a multi-byte UTF-8 character, pass
// through as they are.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// The value 0 to 15 of a hex digit in either case, or -1 for other characters; callers use the
// sign as their "is a hex digit" test.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Empty pieces are kept, so positions in the list survive: "1,,2" gives "1", "" and "2", and an
// empty text gives one empty piece. The pieces are views into the caller's text and live no longer
// than it does.
std::vector<std::string_view> splitAtCommas(std::string_view s) {
    std::vector<std::string_view> pieces;
    for (;;) {
        std::size_t comma = s.find(',');
        pieces.push_back(s.substr(0, comma));
        if (comma == std::string_view::npos) return pieces;
        s.remove_prefix(comma + 1);
    }
}

// Percent escapes resolved; a "%" without two hex digits stays as it is.
std::string urlDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The decoded character goes straight to
            // the output and is not scanned again, so "%2541" becomes "%41" and stops there.
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

// Indexed by how many times formatBytes divided by 1024, so its loop limit of 5 must stay the last
// index here.
const char* const PxStringUtil::BYTE_UNITS[6] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};

std::string PxStringUtil::toText(double value) {
    char buffer[32];
    // Fifteen significant digits hide the binary rounding tail: 0.1 + 0.2 prints as 0.3, and a
    // whole number prints without a decimal point. The longest result, with sign, point and
    // three-digit exponent, fits well inside 32 characters.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

std::string PxStringUtil::toText(const LabelValuePair::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                return "null";
            else
                return toText(v);
        },
        value);
}

// Reads the number at the start and ignores what follows, so "12px" gives 12; no digits at all
// gives nullopt. The hex form counts only at the very first character: "0xFF" is 255, but " 0x10"
// and "-0x10" stop at the x and give 0. Digits accumulate in unsigned arithmetic, so a value too
// large wraps modulo 2^32 (4294967295 gives -1).
std::optional<std::int32_t> PxStringUtil::parseInt(std::string_view text) {
    std::uint32_t value = 0;
    bool digits = false;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (std::size_t i = 2; i < text.size() && hexValue(text[i]) >= 0; ++i, digits = true)
            value = value * 16 + static_cast<std::uint32_t>(hexValue(text[i]));
        if (!digits) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && isDigit(text[i]); ++i, digits = true)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (!digits) return std::nullopt;
    // Negating while still unsigned lets "-2147483648" reach the lowest 32-bit value without
    // signed overflow.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

double PxStringUtil::parseFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // The sign is left out of the range given to from_chars, which does not accept a leading plus;
    // it is applied to the result at the end.
    const std::size_t start = i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++intDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++fracDigits;
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, while "." or a
    // lone sign gives NaN.
    if (intDigits + fracDigits == 0) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t mantissaEnd = i;
    long exponent = 0;  // saturated: only its sign and rough size matter below
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        bool negativeExponent = false;
        if (e < text.size() && (text[e] == '-' || text[e] == '+')) negativeExponent = text[e++] == '-';
        // The e belongs to the number only when a digit follows it, with or without a sign
        // between. "2em" therefore reads as 2, because i stays at the end of the mantissa.
        if (e < text.size() && isDigit(text[e])) {
            for (; e < text.size() && isDigit(text[e]); ++e)
                exponent = std::min(exponent * 10 + (text[e] - '0'), 100000L);
            if (negativeExponent) exponent = -exponent;
            i = e;
        }
    }
    double value = 0;
    // from_chars reports overflow and underflow with the same error and leaves value untouched, so
    // the two have to be told apart by hand.
    if (std::from_chars(text.data() + start, text.data() + i, value).ec == std::errc::result_out_of_range) {
        // Beyond a double: infinity when the first significant digit sits above the units, else zero.
        std::string_view mantissa = text.substr(start, mantissaEnd - start);
        // A non-zero digit is sure to be found, since a mantissa of zeros would not have been out
        // of range.
        std::size_t first = mantissa.find_first_not_of("0.");
        // Counts the place of the first significant digit relative to the point. "1e400" has
        // magnitude 1, and 1 + 400 is above 0, so it is infinity; "0.001e-400" has first 4 and
        // intDigits 1, so magnitude -2, and -402 gives zero.
        long magnitude = first < intDigits ? static_cast<long>(intDigits - first)
                                           : -static_cast<long>(first - intDigits - 1);
        value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

std::string PxStringUtil::formatTicks(std::int32_t startTicks, std::int32_t endTicks) {
    // Both ends become doubles before the subtraction, which could overflow 32 bits. The order of
    // the ends does not matter: 1000 and 2500 give "1.5s" either way.
    double span = std::fabs(static_cast<double>(endTicks) - static_cast<double>(startTicks)) / 1000;
    return toText(span) + "s";
}

// Minutes are not carried into hours: 3725 seconds is "62:05". With showMS the hundredths follow,
// so 125.5 gives "2:05.50".
std::string PxStringUtil::formatTime(double seconds, bool showMS) {
    std::string text = std::to_string(truncate64(seconds / 60)) + ":";
    const std::int64_t whole = truncate64(seconds);
    const std::int64_t secs = whole % 60;
    if (secs < 10) text += "0";
    text += std::to_string(secs);
    if (showMS) {
        // Truncated rather than rounded, so 59.999 shows .99 and the hundredths cannot reach 100
        // without a carry into the seconds.
        std::int32_t hundredths = kit::toInt32((seconds - static_cast<double>(whole)) * 100);
        text += hundredths < 10 ? ".0" : ".";
        text += std::to_string(hundredths);
    }
    return text;
}

std::string PxStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    double absolute = std::fabs(amount);
    std::int32_t whole = kit::floorInt32(absolute);
    std::string text, separator;
    // Takes groups of three digits from the right: 1234567 yields "567", then "234,567", then
    // "1,234,567". The separator is still empty on the first pass, so none trails the last group.
    while (whole > 0) {
        if (!text.empty() && separator.empty()) separator = englishStyle ? "," : ".";
        std::string digits = std::to_string(whole % 1000);
        whole /= 1000;
        // Only a group with more digits to its left is padded: 1005 splits into 5 and 1, and the 5
        // must become "005".
        if (whole > 0) digits.insert(0, 3 - digits.size(), '0');
        text = digits + separator + text;
    }
    if (text.empty()) text = "0";
    if (showDecimal) {
        std::int32_t cents = kit::floorInt32(absolute * 100) - kit::floorInt32(absolute) * 100;
        text += englishStyle ? "." : ",";
        if (cents < 10) text += "0";
        text += std::to_string(cents);
    }
    // The digits were built from the absolute value, so the sign goes on last, in front of the
    // finished text.
    if (amount < 0) text = "-" + text;
    return text;
}

std::string PxStringUtil::formatBytes(double bytes, std::int32_t precision) {
    std::size_t unit = 0;
    // 1536 is divided once and gives 1.5 with "kB". Division stops at the last unit, so larger
    // amounts show as thousands of PB; a negative amount never enters the loop and stays in Bytes.
    while (bytes >= 1024 && unit < 5) {
        bytes /= 1024;
        ++unit;
    }
    return toText(math::PxMath::roundDecimal(bytes, precision)) + BYTE_UNITS[unit];
}

std::string PxStringUtil::htmlFormat(std::string_view text, std::int32_t size, std::string_view color,
                                     bool bold, bool italic, bool underlined) {
    std::string prefix = "<font size='" + std::to_string(size) + "' color='#" + std::string(color) + "'>";
    std::string suffix = "</font>";
    // Each enabled style wraps everything built so far, opening tag in front and closing tag
    // behind, which keeps the nesting valid: font innermost, then bold, italic and underline
    // outermost.
    if (bold) {
        prefix = "<b>" + prefix;
        suffix += "</b>";
    }
    if (italic) {
        prefix = "<i>" + prefix;
        suffix += "</i>";
    }
    if (underlined) {
        prefix = "<u>" + prefix;
        suffix += "</u>";
    }
    return prefix + std::string(text) + suffix;
}

std::string PxStringUtil::getDebugString(const std::vector<std::shared_ptr<LabelValuePair>>& pairs) {
    // debugPrecision is an optional hook for the number of decimals; when it is unset, 3 are used.
    // The loop below turns that into a factor, 1000 for 3, so 1.23456 shows as 1.235.
    const std::int32_t precision = debugPrecision ? debugPrecision() : 3;
    double m = 1;
    for (std::int32_t i = 0; i < precision; ++i) m *= 10;

    std::string text = "(";
    for (const auto& pair : pairs) {
        if (!pair) continue;
        text += pair->label + ": ";
        if (const double* number = std::get_if<double>(&pair->value))
            // Rounded in doubles, not through a 32-bit integer, so that large, infinite and NaN values
            // show as themselves instead of wrapped.
            text += toText(std::floor(*number * m + 0.5) / m);
        else
            text += toText(pair->value);
        text += " | ";
        // Called after the label and value have been read; the pair must not be used here past
        // this point.
        pair->put();
    }
    // Cuts two of the three characters of the last separator; the trimming below takes the
    // remaining space. With no pairs the text is just the opening bracket, and the result is "()".
    if (text.size() > 1) text.resize(text.size() - 2);
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first) + ")";
}

std::optional<std::string> PxStringUtil::getClassName(const std::type_info& type, bool simple) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer must release it with free, not
    // delete. The view taken from it below stays valid because this owner lives to the end of the
    // function.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // When demangling fails, the raw mangled name is used instead.
    std::string_view raw = status == 0 && demangled ? std::string_view(demangled.get()) : type.name();

    // Type-generic classes share one name, as their instances share one class.
    std::string name;
    int depth = 0;
    // Copies only what lies outside angle brackets and writes each "::" there as a dot, the extra
    // step of i skipping the second colon. A name such as a::Box<b::C>::Item becomes "a.Box.Item".
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '<')
            ++depth;
        else if (raw[i] == '>')
            --depth;
        else if (depth == 0 && raw.substr(i, 2) == "::")
            name += '.', ++i;
        else if (depth == 0)
            name += raw[i];
    }
    if (simple) {
        std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(0, dot + 1);
    }
    return name;
}

std::string PxStringUtil::getHost(std::string_view url) {
    static const detail::Regex hostRegex(
        R"(^(?:[a-z][a-z0-9+\-.]*://)?(?:[a-z0-9\-._~%!$&'()*+,;=]+@)?([a-z0-9\-._~%]{3,}|\[[a-f0-9:.]+\])?(?::[0-9]+)?)",
        true);
    auto groups = hostRegex.match(url);
    // Every part of the pattern is optional, so a match can succeed without a host; group 1 has to
    // be checked by itself.
    if (!groups || !(*groups)[1]) return "";
    // Decoding comes before lowering, so that capitals written as percent escapes are lowered too.
    return lowerCase(urlDecode(*(*groups)[1]));
}

std::string PxStringUtil::getDomain(std::string_view url) {
    static const detail::Regex localRegex(R"(^(?:localhost|[0-9.]+|\[[a-f0-9:.]+\])$)", true);
    static const detail::Regex domainRegex(R"(^(?:[a-z0-9\-]+\.)*([a-z0-9\-]+\.[a-z0-9\-]+)$)", true);
    std::string host = getHost(url);
    if (localRegex.test(host)) return "";
    // Group 1 holds the last two labels, so "cdn.play.example.com" gives "example.com"; a host of
    // one label does not match and gives an empty text.
    auto groups = domainRegex.match(host);
    if (!groups || !(*groups)[1]) return "";
    return lowerCase(*(*groups)[1]);
}

std::string PxStringUtil::arrayToCSV(std::span<const std::int32_t> data, std::int32_t width, bool invert) {
    std::string csv;
    if (width < 1) return csv;
    const std::size_t w = static_cast<std::size_t>(width);
    // Whole rows only: 7 values at width 3 make 2 rows, and the seventh is left out. The width
    // check above also keeps this from dividing by zero.
    const std::size_t height = data.size() / w;
    for (std::size_t row = 0; row < height; ++row) {
        for (std::size_t column = 0; column < w; ++column) {
            std::int32_t value = data[row * w + column];
            // Only 0 and 1 trade places; other values are written unchanged even with invert.
            if (invert && (value == 0 || value == 1)) value = 1 - value;
            if (column == 0) {
                if (row > 0) csv += '\n';
            } else {
                csv += ", ";
            }
            csv += std::to_string(value);
        }
    }
    return csv;
}

std::string PxStringUtil::bitmapToCSV(const kit::BitmapData& source, bool invert, std::int32_t scale,
                                      std::vector<std::int32_t>* colorMap) {
    std::shared_ptr<kit::BitmapData> scaled;
    const kit::BitmapData* bitmap = &source;
    // Each source pixel becomes a block of scale by scale pixels in a copy, so the CSV has scale
    // times as many rows and columns. A scale of 1 or less reads the source directly.
    if (scale > 1) {
        scaled = std::make_shared<kit::BitmapData>(source.width() * scale, source.height() * scale);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                std::uint32_t rgb = source.getPixel(x, y);
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) scaled->setPixel(x * scale + dx, y * scale + dy, rgb);
            }
        bitmap = scaled.get();
    }
    // The alpha bits are cleared in the caller's own vector, so that its entries compare equal to
    // plain RGB values; the caller sees the masked colours afterwards.
    if (colorMap)
        for (std::int32_t& entry : *colorMap) entry &= 0x00FFFFFF;

    std::string csv;
    for (int y = 0; y < bitmap->height(); ++y) {
        for (int x = 0; x < bitmap->width(); ++x) {
            const auto rgb = static_cast<std::int32_t>(bitmap->getPixel(x, y));
            std::int32_t value;
            if (colorMap) {
                // The cell is the index of the first equal entry, so a repeated colour never
                // yields its later index, and a colour not in the map gives -1. invert plays no
                // part when a map is given.
                auto it = std::find(colorMap->begin(), colorMap->end(), rgb);
                value = it == colorMap->end() ? -1 : static_cast<std::int32_t>(it - colorMap->begin());
            } else if (!invert) {
                // Without a map, black is 1 and every other colour 0; invert swaps the two.
                value = rgb == 0 ? 1 : 0;
            } else {
                value = rgb > 0 ? 1 : 0;
            }
            if (x == 0) {
                if (y > 0) csv += '\n';
            } else {
                csv += ", ";
            }
            csv += std::to_string(value);
        }
    }
    return csv;
}

std::string PxStringUtil::imageToCSV(std::string_view assetId, bool invert, std::int32_t scale,
                                     std::vector<std::int32_t>* colorMap) {
    // An unknown asset id and an image that fails to decode both give an empty text, and colorMap
    // is then left untouched.
    if (!kit::Assets::exists(assetId, kit::AssetType::Image)) return "";
    auto bitmap = kit::Png::decode(kit::Assets::getBytes(assetId));
    return bitmap ? bitmapToCSV(*bitmap, invert, scale, colorMap) : std::string();
}

bool PxStringUtil::contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

std::string PxStringUtil::remove(std::string_view s, std::string_view part) {
    // An empty part would be found at position 0 forever, without the text getting any shorter, so
    // the loop below would not end.
    if (part.empty()) return std::string(s);
    std::string out;
    // One pass from left to right; text joined by a removal is not searched again, so removing
    // "ab" from "aabb" leaves "ab".
    for (std::size_t at; (at = s.find(part)) != std::string_view::npos; s.remove_prefix(at + part.size()))
        out += s.substr(0, at);
    out += s;
    return out;
}

std::string PxStringUtil::insert(std::string_view s, std::int32_t position, std::string_view insertion) {
    // Negative positions become 0 before the cast, which would otherwise make them huge and insert
    // at the end. Positions past the end append.
    std::size_t at = std::min(static_cast<std::size_t>(std::max(position, 0)), s.size());
    return std::string(s.substr(0, at)) + std::string(insertion) + std::string(s.substr(at));
}

// Signs and decimal points go too: "-1.5" becomes "15".
std::string PxStringUtil::filterDigits(std::string_view s) {
    std::string out;
    for (char c : s)
        if (isDigit(c)) out += c;
    return out;
}

std::vector<std::string>& PxStringUtil::sortAlphabetically(std::vector<std::string>& list) {
    // Stable, so strings that differ only in case keep their given order. Comparing as unsigned
    // char puts bytes above 127 after ASCII whether or not plain char is signed.
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
        });
    });
    return list;
}

std::optional<std::vector<std::int32_t>> PxStringUtil::toIntArray(std::optional<std::string_view> s) {
    if (isNullOrEmpty(s)) return std::nullopt;
    std::vector<std::int32_t> values;
    // A piece without a number becomes 0 rather than being dropped, so indices match the text:
    // "1,,x3" gives 1, 0, 0.
    for (std::string_view piece : splitAtCommas(*s)) values.push_back(parseInt(piece).value_or(0));
    return values;
}

std::optional<std::vector<double>> PxStringUtil::toFloatArray(std::optional<std::string_view> s) {
    if (isNullOrEmpty(s)) return std::nullopt;
    std::vector<double> values;
    // Here a piece without a number becomes NaN, not 0: "1.5,,2" gives 1.5, NaN, 2.
    for (std::string_view piece : splitAtCommas(*s)) values.push_back(parseFloat(piece));
    return values;
}

}  // namespace pxe::util

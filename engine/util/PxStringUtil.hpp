// PxStringUtil: text formatting (times, money, bytes, debug texts), class names, URL parts, CSV and small
// edits.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace pxe::util {

class PxStringUtil {
public:
    // Number to text as everywhere in the engine: doubles as "%.15g" (2.0 gives "2"), integers in decimal.
    static std::string toText(double value);
    static std::string toText(std::int32_t value) { return std::to_string(value); }
    static std::string toText(bool value) { return value ? "true" : "false"; }
    static std::string toText(std::string_view value) { return std::string(value); }
    static std::string toText(const char* value) { return value ? std::string(value) : "null"; }
    static std::string toText(std::nullptr_t) { return "null"; }

    // Text to number: "0x"/"0X" then hex, else optional blanks, sign and decimal digits; stops at the first
    // character that does not fit; nullopt without digits. Beyond 32 bits the low 32 bits are kept.
    static std::optional<std::int32_t> parseInt(std::string_view text);
    // Optional blanks, sign, digits with an optional point, optional exponent; NaN when no number starts.
    static double parseFloat(std::string_view text);

    // |end - start| milliseconds as seconds, then "s": (1000, 2500) gives "1.5s".
    static std::string formatTicks(std::int32_t startTicks, std::int32_t endTicks);
    // "m:ss", with showMS "m:ss.hh" (hundredths truncated); minutes are not wrapped into hours.
    static std::string formatTime(double seconds, bool showMS = false);
    // The keys joined with ", ", in the map's own order.
    template <class Map>
    static std::string formatStringMap(const Map& map);
    // "1,234,567.89"; without englishStyle "1.234.567,89"; cents are cut, not rounded.
    static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
    // "1.43MB": the value divided by 1024 per unit up to PB, rounded to precision decimals.
    static std::string formatBytes(double bytes, std::int32_t precision = 2);
    static std::string htmlFormat(std::string_view text, std::int32_t size = 12,
                                  std::string_view color = "FFFFFF", bool bold = false, bool italic = false,
                                  bool underlined = false);

    // Qualified class name with "." between the namespace parts ("pxe.PxSprite"), template arguments
    // dropped; with simple only the last part; nullopt for a null object.
    static std::optional<std::string> getClassName(const std::type_info& type, bool simple = false);
    template <class T>
    static std::optional<std::string> getClassName(const T& object, bool simple = false);
    template <class T>
    static std::optional<std::string> getClassName(const std::shared_ptr<T>& object, bool simple = false);
    template <class T>
    static std::optional<std::string> getClassName(T* object, bool simple = false);
    static std::optional<std::string> getClassName(std::nullptr_t, bool = false) { return std::nullopt; }
    template <class A, class B>
    static bool sameClassName(const A& object1, const B& object2, bool simple = true) {
        return getClassName(object1, simple) == getClassName(object2, simple);
    }

    // The lower-cased, URL-decoded host of a url, or "" (also for hosts of fewer than three characters).
    static std::string getHost(std::string_view url);
    // The last two labels of a non-local, non-numeric host, or "".
    static std::string getDomain(std::string_view url);

    // Rows of width entries: ", " between entries, a line feed between rows; invert swaps 0 and 1.
    static std::string arrayToCSV(std::span<const std::int32_t> data, std::int32_t width,
                                  bool invert = false);

    static bool contains(std::string_view s, std::string_view part);
    static std::string remove(std::string_view s, std::string_view part);
    static std::string insert(std::string_view s, std::int32_t position, std::string_view insertion);
    static bool isNullOrEmpty(std::optional<std::string_view> s) { return !s || s->empty(); }
    static std::string filterDigits(std::string_view s);
    // Sorts in place ignoring case and returns the same list.
    static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);
    // Split at ","; each piece read by parseInt (0 when it has no digits); nullopt for null or "".
    static std::optional<std::vector<std::int32_t>> toIntArray(std::optional<std::string_view> s);
    // Split at ","; each piece read by parseFloat (NaN when no number starts); nullopt for null or "".
    static std::optional<std::vector<double>> toFloatArray(std::optional<std::string_view> s);

    static const char* const BYTE_UNITS[6];
};

template <class Map>
std::string PxStringUtil::formatStringMap(const Map& map) {
    std::string text;
    for (const auto& entry : map) text += std::string(entry.first) + ", ";
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

template <class T>
std::optional<std::string> PxStringUtil::getClassName(const T& object, bool simple) {
    return getClassName(typeid(object), simple);
}

template <class T>
std::optional<std::string> PxStringUtil::getClassName(const std::shared_ptr<T>& object, bool simple) {
    if (!object) return std::nullopt;
    return getClassName(typeid(*object), simple);
}

template <class T>
std::optional<std::string> PxStringUtil::getClassName(T* object, bool simple) {
    if (!object) return std::nullopt;
    return getClassName(typeid(*object), simple);
}

}  // namespace pxe::util

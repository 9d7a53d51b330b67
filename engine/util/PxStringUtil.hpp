// PxStringUtil: text formatting (times, money, bytes, debug texts), class names, URL parts, CSV and small
// edits.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/util/LabelValuePair.hpp"

namespace kit {
class BitmapData;
}

namespace pxe::util {

class PxStringUtil {
public:
    // Number to text as everywhere in the engine: doubles as "%.15g" (2.0 gives "2"), integers in decimal.
    static std::string toText(double value);
    static std::string toText(std::int32_t value) { return std::to_string(value); }
    static std::string toText(bool value) { return value ? "true" : "false"; }
    static std::string toText(std::string_view value) { return std::string(value); }
    static std::string toText(const char* value) { return value ? std::string(value) : "null"; }
    static std::string toText(const std::string& value) { return value; }
    static std::string toText(std::nullptr_t) { return "null"; }
    // A value of any type: null, a flag, a number or a text.
    static std::string toText(const LabelValuePair::Value& value);
    // An object through its own toString(); "null" for a null pointer.
    template <class P>
    requires requires(const P& p) { p->toString(); }
    static std::string toText(const P& object) {
        return object ? std::string(object->toString()) : std::string("null");
    }

    // Text to number: "0x"/"0X" then hex, else optional blanks, sign and decimal digits; stops at the first
    // character that does not fit; nullopt without digits. Beyond 32 bits the low 32 bits are kept.
    static std::optional<std::int32_t> parseInt(std::string_view text);
    // Optional blanks, sign, digits with an optional point, optional exponent; NaN when no number starts.
    static double parseFloat(std::string_view text);

    // |end - start| milliseconds as seconds, then "s": (1000, 2500) gives "1.5s".
    static std::string formatTicks(std::int32_t startTicks, std::int32_t endTicks);
    // "m:ss", with showMS "m:ss.hh" (hundredths truncated); minutes are not wrapped into hours.
    static std::string formatTime(double seconds, bool showMS = false);
    // The entries as text joined with ", "; "" for a null or empty list.
    template <class T>
    static std::string formatArray(const std::vector<T>& list);
    static std::string formatArray(std::nullptr_t) { return ""; }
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

    // "(label: value | label: value)", numbers rounded to debugPrecision decimals; every pair goes back to
    // its pool.
    static std::string getDebugString(const std::vector<std::shared_ptr<LabelValuePair>>& pairs);
    // Decimals of the numbers in debug texts: PxG.debugger.precision once the global access point installs
    // it, 3 while this is unset.
    static inline std::function<std::int32_t()> debugPrecision;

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

    // One entry per pixel (rows by line feeds): 1 for black and 0 for any other colour (swapped by invert),
    // or with a colorMap the index of the pixel's colour in it (-1 when missing). scale > 1 enlarges the
    // image first. The colorMap entries lose their alpha byte in place.
    static std::string bitmapToCSV(const kit::BitmapData& bitmap, bool invert = false, std::int32_t scale = 1,
                                   std::vector<std::int32_t>* colorMap = nullptr);
    // bitmapToCSV of an embedded image asset; "" when no such image exists.
    static std::string imageToCSV(std::string_view assetId, bool invert = false, std::int32_t scale = 1,
                                  std::vector<std::int32_t>* colorMap = nullptr);
    // bitmapToCSV of the bitmapData of a new T (a kit::Bitmap class); "" when it has none.
    template <class T>
    static std::string imageToCSV(bool invert = false, std::int32_t scale = 1,
                                  std::vector<std::int32_t>* colorMap = nullptr);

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

template <class T>
std::string PxStringUtil::formatArray(const std::vector<T>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) text += (i > 0 ? ", " : "") + toText(list[i]);
    return text;
}

template <class T>
std::string PxStringUtil::imageToCSV(bool invert, std::int32_t scale, std::vector<std::int32_t>* colorMap) {
    auto image = std::make_shared<T>();
    const auto& bitmap = image->bitmapData();
    return bitmap ? bitmapToCSV(*bitmap, invert, scale, colorMap) : std::string();
}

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

// PxColor: channel views, colour models, blending, harmonies and text forms of an ARGB colour.
#include "engine/util/PxColor.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/math/PxMath.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "engine/util/detail/Regex.hpp"
#include "kit/Int32.hpp"

namespace pxe::util {
namespace {

// round(v x 255) clamped; NaN gives 0 through the integer conversion.
std::int32_t floatToChannel(double v) {
    return PxColor::boundChannel(kit::roundInt32(v * 255));
}

// Derived values in getColorInfo: two decimals, written as numbers always are.
std::string rounded(double v) {
    return PxStringUtil::toText(math::PxMath::roundDecimal(v, 2));
}

bool isBlank(char c) {
    // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. Comparing
    // codes directly keeps the result independent of the C locale, and of whether char is signed.
    return c == ' ' || (c >= 9 && c <= 13);
}

const detail::Regex& colorRegex() {
    // Group 2 holds all the digits without the prefix, while group 3 only holds a repeated pair,
    // so fromString reads group 2. Whole pairs are required, three or four of them: "#FF8000"
    // matches and the short form "#F80" does not. The anchors reject extra text on either side, so
    // the caller trims blanks first. The object is built once, on the first call.
    static const detail::Regex regex("^(0x|#)(([A-F0-9]{2}){3,4})$", true);
    return regex;
}

}  // namespace

const std::unordered_map<std::string, PxColor>& PxColor::colorLookup() {
    // Built on the first call and then shared. The keys are upper case and the lookup is exact, so
    // a caller must convert its text first, as fromString does.
    static const std::unordered_map<std::string, PxColor> lookup{
        {"TRANSPARENT", TRANSPARENT},
        {"WHITE", WHITE},
        {"GRAY", GRAY},
        {"BLACK", BLACK},
        {"GREEN", GREEN},
        {"LIME", LIME},
        {"YELLOW", YELLOW},
        {"ORANGE", ORANGE},
        {"RED", RED},
        {"PURPLE", PURPLE},
        {"BLUE", BLUE},
        {"BROWN", BROWN},
        {"PINK", PINK},
        {"MAGENTA", MAGENTA},
        {"CYAN", CYAN},
    };
    return lookup;
}

PxColor PxColor::fromRGB(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
    // The temporary starts as 0x00000000 and setRGB overwrites all four channels. setRGB returns a
    // copy, so the result outlives the temporary.
    return PxColor().setRGB(red, green, blue, alpha);
}

PxColor PxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    return PxColor().setRGBFloat(red, green, blue, alpha);
}

PxColor PxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    return PxColor().setCMYK(cyan, magenta, yellow, black, alpha);
}

PxColor PxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    return PxColor().setHSB(hue, saturation, brightness, alpha);
}

PxColor PxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    return PxColor().setHSL(hue, saturation, lightness, alpha);
}

std::optional<PxColor> PxColor::fromString(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);

    // The hex form is tried first; text that doesn't match falls through to the name lookup.
    if (auto groups = colorRegex().match(text)) {
        const std::string& digits = *(*groups)[2];
        std::uint32_t value = 0;
        // from_chars accepts no "0x" prefix, which is why only the digits are passed. The target
        // is unsigned because eight digits can exceed the signed range, as FF000000 does, and a
        // signed parse would then fail and leave 0.
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        PxColor color(static_cast<std::int32_t>(value));
        // Six digits leave the top byte at 0, which would be fully transparent, so they are made
        // opaque: "#FF8000" parses to 0x00FF8000 and becomes 0xFFFF8000. Eight digits keep their
        // own alpha, even when it is 00.
        if (digits.size() == 6) color.set_alpha(255);
        return color;
    }

    std::string upper(text);
    // Converts ASCII letters only; other bytes stay as they are and simply find no name.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& lookup = colorLookup();
    // "transparent" yields a present value of 0x00000000, so callers must test the optional itself
    // and not the colour to detect failure.
    if (auto it = lookup.find(upper); it != lookup.end()) return it->second;
    return std::nullopt;
}

std::int32_t PxColor::setChannel(int shift, std::int32_t value) {
    // Clears the channel's byte and leaves the other three alone; for shift 16 the mask is
    // 0xFF00FFFF. The work is done unsigned because alpha reaches the sign bit at shift 24.
    // Clamping before the shift keeps a value such as 300 from spilling into the next channel.
    std::uint32_t bits = static_cast<std::uint32_t>(_value) & ~(0xFFu << shift);
    _value = static_cast<std::int32_t>(bits | (static_cast<std::uint32_t>(boundChannel(value)) << shift));
    return value;
}

std::int32_t PxColor::set_red(std::int32_t value) {
    return setChannel(16, value);
}
std::int32_t PxColor::set_green(std::int32_t value) {
    return setChannel(8, value);
}
std::int32_t PxColor::set_blue(std::int32_t value) {
    return setChannel(0, value);
}
std::int32_t PxColor::set_alpha(std::int32_t value) {
    return setChannel(24, value);
}

double PxColor::set_redFloat(double value) {
    setChannel(16, floatToChannel(value));
    return value;
}
double PxColor::set_greenFloat(double value) {
    setChannel(8, floatToChannel(value));
    return value;
}
double PxColor::set_blueFloat(double value) {
    setChannel(0, floatToChannel(value));
    return value;
}
double PxColor::set_alphaFloat(double value) {
    setChannel(24, floatToChannel(value));
    return value;
}

double PxColor::maxColor() const {
    return std::max({get_redFloat(), get_greenFloat(), get_blueFloat()});
}
double PxColor::minColor() const {
    return std::min({get_redFloat(), get_greenFloat(), get_blueFloat()});
}

double PxColor::get_hue() const {
    double r = get_redFloat(), g = get_greenFloat(), b = get_blueFloat();
    // Treats the three channels as directions 120 degrees apart and takes the angle of their sum.
    // Pure green gives atan2(1.73, -1), or 120 degrees; pure blue gives -120, which the next line
    // turns into 240. For greys both arguments are 0 and the hue is 0.
    double hue = std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / math::PxMath::PI;
    if (hue < 0) hue += 360;
    return hue == 0 ? 0 : hue;
}

double PxColor::get_saturation() const {
    // Black has brightness 0, so this is 0/0 and yields NaN.
    return (maxColor() - minColor()) / get_brightness();
}
double PxColor::get_brightness() const {
    return maxColor();
}
double PxColor::get_lightness() const {
    return (maxColor() + minColor()) / 2;
}
double PxColor::get_black() const {
    return 1 - get_brightness();
}
double PxColor::get_cyan() const {
    // Since black is 1 minus the largest channel, the numerator equals that largest channel minus
    // red. For red 128 and green 64 with no blue, cyan is 0, magenta 0.5 and yellow 1. The three
    // getters share this form.
    return (1 - get_redFloat() - get_black()) / get_brightness();
}
double PxColor::get_magenta() const {
    return (1 - get_greenFloat() - get_black()) / get_brightness();
}
double PxColor::get_yellow() const {
    return (1 - get_blueFloat() - get_black()) / get_brightness();
}

double PxColor::set_hue(double value) {
    // The getters are evaluated before setHSB writes anything, so they all describe the old
    // colour. The other model setters below rely on the same order.
    setHSB(value, get_saturation(), get_brightness(), get_alphaFloat());
    return value;
}
double PxColor::set_saturation(double value) {
    setHSB(get_hue(), value, get_brightness(), get_alphaFloat());
    return value;
}
double PxColor::set_brightness(double value) {
    setHSB(get_hue(), get_saturation(), value, get_alphaFloat());
    return value;
}
double PxColor::set_lightness(double value) {
    setHSL(get_hue(), get_saturation(), value, get_alphaFloat());
    return value;
}
double PxColor::set_cyan(double value) {
    // setCMYK would default alpha to 1, so the current alpha has to be passed for transparency to
    // survive.
    setCMYK(value, get_magenta(), get_yellow(), get_black(), get_alphaFloat());
    return value;
}
double PxColor::set_magenta(double value) {
    setCMYK(get_cyan(), value, get_yellow(), get_black(), get_alphaFloat());
    return value;
}
double PxColor::set_yellow(double value) {
    setCMYK(get_cyan(), get_magenta(), value, get_black(), get_alphaFloat());
    return value;
}
double PxColor::set_black(double value) {
    setCMYK(get_cyan(), get_magenta(), get_yellow(), value, get_alphaFloat());
    return value;
}

PxColor PxColor::setRGB(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha) {
    set_red(red);
    set_green(green);
    set_blue(blue);
    set_alpha(alpha);
    // Returns a copy: a further setter chained on the result changes that copy and not this
    // object.
    return *this;
}

PxColor PxColor::setRGBFloat(double red, double green, double blue, double alpha) {
    set_redFloat(red);
    set_greenFloat(green);
    set_blueFloat(blue);
    set_alphaFloat(alpha);
    return *this;
}

PxColor PxColor::setCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    // Black scales down what each ink leaves over. With cyan 0.5 and black 0.5, red is 0.5 x 0.5 =
    // 0.25, stored as 64.
    set_red(floatToChannel((1 - black) * (1 - cyan)));
    set_green(floatToChannel((1 - black) * (1 - magenta)));
    set_blue(floatToChannel((1 - black) * (1 - yellow)));
    set_alpha(floatToChannel(alpha));
    return *this;
}

PxColor PxColor::setHSB(double hue, double saturation, double brightness, double alpha) {
    // Chroma is the spread between the largest and smallest channel, and match is the smallest.
    // Brightness 0.8 with saturation 0.5 gives chroma 0.4 and match 0.4, so the channels run from
    // 0.4 to 0.8.
    double chroma = brightness * saturation;
    double match = brightness - chroma;
    return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

PxColor PxColor::setHSL(double hue, double saturation, double lightness, double alpha) {
    // Chroma is widest at lightness 0.5 and shrinks to 0 at black and white. Lightness 0.75 with
    // saturation 1 gives chroma 0.5 and match 0.5, so the channels run from 0.5 to 1, centred on
    // the lightness.
    double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
    double match = lightness - chroma / 2;
    return setHSChromaMatch(hue, saturation, chroma, match, alpha);
}

PxColor PxColor::setHSChromaMatch(double hue, double, double chroma, double match, double alpha) {
    // fmod folds 390 to 30 but keeps the sign of a negative hue, so callers that subtract from a
    // hue wrap it first.
    double h = std::fmod(hue, 360.0);
    double hueD = h / 60;
    double m = std::fmod(hueD, 2.0);
    // The middle channel rises and falls in turn across the 60-degree sectors. At hue 30, hueD and
    // m are 0.5 and mid lies halfway between match and top; at hue 60, m is 1 and mid equals top,
    // so neighbouring sectors meet without a jump.
    double mid = chroma * (1 - std::fabs(m - 1)) + match;
    double top = chroma + match;
    // The sector number decides which channel gets top, mid and match. Hue 210 has hueD 3.5,
    // sector 3: red is lowest and blue highest.
    switch (kit::toInt32(hueD)) {
        case 0:
            return setRGBFloat(top, mid, match, alpha);
        case 1:
            return setRGBFloat(mid, top, match, alpha);
        case 2:
            return setRGBFloat(match, top, mid, alpha);
        case 3:
            return setRGBFloat(match, mid, top, alpha);
        case 4:
            return setRGBFloat(mid, match, top, alpha);
        case 5:
            return setRGBFloat(top, match, mid, alpha);
        default:
            // Reached by a hue of -60 or less, which truncates to a negative sector. The colour,
            // alpha included, stays as it was.
            return *this;
    }
}

PxColor PxColor::interpolate(PxColor color1, PxColor color2, double factor) {
    // Halfway from 0 to 255 is 127.5 and gives 127. A factor outside 0 to 1 extrapolates, and
    // fromRGB then clamps each channel.
    auto mix = [factor](std::int32_t a, std::int32_t b) { return kit::toInt32(a + (b - a) * factor); };
    return fromRGB(mix(color1.get_red(), color2.get_red()), mix(color1.get_green(), color2.get_green()),
                   mix(color1.get_blue(), color2.get_blue()), mix(color1.get_alpha(), color2.get_alpha()));
}

std::vector<PxColor> PxColor::gradient(PxColor color1, PxColor color2, std::int32_t steps,
                                       const std::function<double(double)>& ease) {
    std::vector<PxColor> colors;
    // Must come before reserve, where a negative count would convert to a huge size.
    if (steps <= 0) return colors;
    colors.reserve(static_cast<std::size_t>(steps));
    for (std::int32_t i = 0; i < steps; ++i) {
        // Dividing by steps - 1 makes both ends exact: five steps use 0, 0.25, 0.5, 0.75 and 1.
        double factor = static_cast<double>(i) / (steps - 1);  // NaN for one step: one 0x00000000
        colors.push_back(interpolate(color1, color2, ease ? ease(factor) : factor));
    }
    return colors;
}

PxColor PxColor::multiply(PxColor lhs, PxColor rhs) {
    auto mul = [](std::int32_t a, std::int32_t b) {
        // Multiplies the channels as fractions, so 255 leaves the other operand unchanged and 0
        // gives 0; 128 with 128 is 64.25, stored as 64.
        return kit::roundInt32((a / 255.0) * (b / 255.0) * 255);
    };
    return fromRGB(mul(lhs.get_red(), rhs.get_red()), mul(lhs.get_green(), rhs.get_green()),
                   mul(lhs.get_blue(), rhs.get_blue()));
}

PxColor PxColor::add(PxColor lhs, PxColor rhs) {
    return fromRGB(std::min(lhs.get_red() + rhs.get_red(), 255),
                   std::min(lhs.get_green() + rhs.get_green(), 255),
                   std::min(lhs.get_blue() + rhs.get_blue(), 255));
}

PxColor PxColor::subtract(PxColor lhs, PxColor rhs) {
    return fromRGB(std::max(lhs.get_red() - rhs.get_red(), 0), std::max(lhs.get_green() - rhs.get_green(), 0),
                   std::max(lhs.get_blue() - rhs.get_blue(), 0));
}

PxColor PxColor::getInverted() const {
    // Alpha is passed on unchanged, so inverting twice restores the original colour.
    return fromRGB(255 - get_red(), 255 - get_green(), 255 - get_blue(), get_alpha());
}

PxColor PxColor::getDarkened(double factor) const {
    factor = math::PxMath::bound(factor, 0, 1);
    PxColor copy = *this;
    // Scales lightness toward 0: white at factor 0.2 goes to 0.8, which is 204 in each channel.
    // Only the copy is changed.
    copy.set_lightness(get_lightness() * (1 - factor));
    return copy;
}

PxColor PxColor::getLightened(double factor) const {
    factor = math::PxMath::bound(factor, 0, 1);
    PxColor copy = *this;
    double lightness = get_lightness();
    // Moves lightness by the given share of its distance to 1, so factor 1 reaches 1 and no factor
    // overshoots.
    copy.set_lightness(lightness + factor * (1 - lightness));
    return copy;
}

// The harmonies below fold hues into 0-350 (351 values); only the triadic one uses 0-359.
PxColor PxColor::getComplementHarmony() const {
    std::int32_t hue = kit::toInt32(get_hue());
    // Hue 200 becomes 380 and folds to 29, since the range holds 351 values.
    return fromHSB(math::PxMath::wrap(hue + 180, 0, 350), get_saturation(), get_brightness(),
                   get_alphaFloat());
}

PxColorHarmony PxColor::getAnalogousHarmony(std::int32_t threshold) const {
    std::int32_t hue = kit::toInt32(get_hue());
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    // The lower hue goes to warmer and the higher to colder, whatever the base colour. Hue 10 with
    // threshold 30 gives -20, folded to 331, and 40.
    return {*this, fromHSB(math::PxMath::wrap(hue - threshold, 0, 350), s, b, a),
            fromHSB(math::PxMath::wrap(hue + threshold, 0, 350), s, b, a)};
}

PxColorHarmony PxColor::getSplitComplementHarmony(std::int32_t threshold) const {
    std::int32_t hue = kit::toInt32(get_hue());
    std::int32_t opposite = math::PxMath::wrap(hue + 180, 0, 350);
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    // The sum is folded again because the threshold can push an already folded hue back out of
    // range.
    return {*this, fromHSB(math::PxMath::wrap(opposite - threshold, 0, 350), s, b, a),
            fromHSB(math::PxMath::wrap(opposite + threshold, 0, 350), s, b, a)};
}

PxTriadicHarmony PxColor::getTriadicHarmony() const {
    std::int32_t hue = kit::toInt32(get_hue());
    double s = get_saturation(), b = get_brightness(), a = get_alphaFloat();
    PxColor color2 = fromHSB(math::PxMath::wrap(hue + 120, 0, 359), s, b, a);
    // The third hue is based on the second colour as stored, so channel rounding and truncation
    // can move it slightly away from hue + 240.
    std::int32_t hue2 = kit::toInt32(color2.get_hue());
    return {*this, color2, fromHSB(math::PxMath::wrap(hue2 + 120, 0, 359), s, b, a)};
}

std::vector<PxColor> PxColor::getHSBColorWheel(std::int32_t alpha) {
    std::vector<PxColor> wheel;
    wheel.reserve(360);
    for (std::int32_t i = 0; i < 360; ++i) {
        PxColor color = fromHSB(i, 1, 1);
        // Set separately because fromHSB takes alpha as a 0 to 1 fraction, while this parameter is
        // 0 to 255.
        color.set_alpha(alpha);
        wheel.push_back(color);
    }
    return wheel;
}

std::string PxColor::toHexString(bool alpha, bool prefix) const {
    // Each getter yields 0 to 255, hence exactly two digits; the longest text is eight digits and
    // the terminator, well within the buffer.
    char buffer[16];
    if (alpha)
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", get_alpha(), get_red(), get_green(),
                      get_blue());
    else
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", get_red(), get_green(), get_blue());
    return (prefix ? "0x" : "") + std::string(buffer);
}

std::string PxColor::toWebString() const {
    // Alpha is dropped, so reading the text back through fromString gives an opaque colour.
    return "#" + toHexString(false, false);
}

std::string PxColor::getColorInfo() const {
    return toHexString() + "\n" + "Alpha: " + std::to_string(get_alpha()) +
           " Red: " + std::to_string(get_red()) + " Green: " + std::to_string(get_green()) +
           " Blue: " + std::to_string(get_blue()) + "\n" + "Hue: " + rounded(get_hue()) +
           " Saturation: " + rounded(get_saturation()) + " Brightness: " + rounded(get_brightness()) +
           " Lightness: " + rounded(get_lightness());
}

}  // namespace pxe::util

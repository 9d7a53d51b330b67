// PxColor: a 32-bit ARGB colour value (alpha in the top byte) with channel views, colour models and helpers.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pxe::util {

// Three colours around one hue (analogous and split-complement harmonies).
struct PxColorHarmony;
// Three colours a third of the wheel apart.
struct PxTriadicHarmony;

class PxColor {
public:
    static const PxColor TRANSPARENT, WHITE, GRAY, BLACK, GREEN, LIME, YELLOW, ORANGE, RED, PURPLE, BLUE,
        BROWN, PINK, MAGENTA, CYAN;

    // Colours and plain 32-bit integers convert freely both ways.
    constexpr PxColor(std::int32_t value = 0) : _value(value) {}
    constexpr operator std::int32_t() const { return _value; }

    // The fifteen named colours by their upper-case names.
    static const std::unordered_map<std::string, PxColor>& colorLookup();

    static PxColor fromInt(std::int32_t value) { return PxColor(value); }
    // Each channel clamped to 0-255.
    static PxColor fromRGB(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha = 255);
    static PxColor fromRGBFloat(double red, double green, double blue, double alpha = 1);
    static PxColor fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    // A hue of -60 degrees or less (or NaN) gives 0x00000000.
    static PxColor fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    static PxColor fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    // "#" or "0x" and 6 or 8 hex digits, or one of the fifteen names in any case; nullopt otherwise.
    static std::optional<PxColor> fromString(std::string_view text);

    // 8-bit channels; setters clamp to 0-255 and return the value given.
    std::int32_t get_red() const { return (_value >> 16) & 0xFF; }
    std::int32_t get_green() const { return (_value >> 8) & 0xFF; }
    std::int32_t get_blue() const { return _value & 0xFF; }
    std::int32_t get_alpha() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(_value) >> 24);
    }
    std::int32_t set_red(std::int32_t value);
    std::int32_t set_green(std::int32_t value);
    std::int32_t set_blue(std::int32_t value);
    std::int32_t set_alpha(std::int32_t value);

    // Channels as 0 to 1; setters store round(value x 255), clamped.
    double get_redFloat() const { return get_red() / 255.0; }
    double get_greenFloat() const { return get_green() / 255.0; }
    double get_blueFloat() const { return get_blue() / 255.0; }
    double get_alphaFloat() const { return get_alpha() / 255.0; }
    double set_redFloat(double value);
    double set_greenFloat(double value);
    double set_blueFloat(double value);
    double set_alphaFloat(double value);

    // Derived models; hue in degrees [0, 360), the others 0 to 1. Setters keep alpha.
    double get_hue() const;
    double get_saturation() const;
    double get_brightness() const;
    double get_lightness() const;
    double get_cyan() const;
    double get_magenta() const;
    double get_yellow() const;
    double get_black() const;
    double set_hue(double value);
    double set_saturation(double value);
    double set_brightness(double value);
    double set_lightness(double value);
    double set_cyan(double value);
    double set_magenta(double value);
    double set_yellow(double value);
    double set_black(double value);

    // Several channels at once; each replaces this colour and returns it.
    PxColor setRGB(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t alpha = 255);
    PxColor setRGBFloat(double red, double green, double blue, double alpha = 1);
    PxColor setCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    PxColor setHSB(double hue, double saturation, double brightness, double alpha);
    PxColor setHSL(double hue, double saturation, double lightness, double alpha);

    // Per channel, alpha included, truncated toward zero.
    static PxColor interpolate(PxColor color1, PxColor color2, double factor = 0.5);
    // steps colours from color1 to color2; an empty ease is the identity.
    static std::vector<PxColor> gradient(PxColor color1, PxColor color2, std::int32_t steps,
                                         const std::function<double(double)>& ease = {});
    // Red, green and blue combined per channel; the result is opaque.
    static PxColor multiply(PxColor lhs, PxColor rhs);
    static PxColor add(PxColor lhs, PxColor rhs);
    static PxColor subtract(PxColor lhs, PxColor rhs);

    PxColor getInverted() const;
    PxColor to24Bit() const { return PxColor(_value & 0x00FFFFFF); }
    PxColor getDarkened(double factor = 0.2) const;
    PxColor getLightened(double factor = 0.2) const;
    PxColor getComplementHarmony() const;
    PxColorHarmony getAnalogousHarmony(std::int32_t threshold = 30) const;
    PxColorHarmony getSplitComplementHarmony(std::int32_t threshold = 30) const;
    PxTriadicHarmony getTriadicHarmony() const;
    // 360 colours, entry i of hue i at full saturation and brightness.
    static std::vector<PxColor> getHSBColorWheel(std::int32_t alpha = 255);

    // "0x" + AARRGGBB in upper-case hex, each part optional.
    std::string toHexString(bool alpha = true, bool prefix = true) const;
    std::string toWebString() const;
    std::string getColorInfo() const;

    std::int32_t getThis() const { return _value; }
    void validate() const {}
    static std::int32_t boundChannel(std::int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; }
    double maxColor() const;
    double minColor() const;

private:
    // The shared last step of setHSB and setHSL; saturation is received and not used.
    PxColor setHSChromaMatch(double hue, double saturation, double chroma, double match, double alpha);
    std::int32_t setChannel(int shift, std::int32_t value);

    std::int32_t _value;
};

struct PxColorHarmony {
    PxColor original;
    PxColor warmer;
    PxColor colder;
};

struct PxTriadicHarmony {
    PxColor color1;
    PxColor color2;
    PxColor color3;
};

inline constexpr PxColor PxColor::TRANSPARENT{0x00000000};
inline constexpr PxColor PxColor::WHITE{static_cast<std::int32_t>(0xFFFFFFFFu)};
inline constexpr PxColor PxColor::GRAY{static_cast<std::int32_t>(0xFF808080u)};
inline constexpr PxColor PxColor::BLACK{static_cast<std::int32_t>(0xFF000000u)};
inline constexpr PxColor PxColor::GREEN{static_cast<std::int32_t>(0xFF008000u)};
inline constexpr PxColor PxColor::LIME{static_cast<std::int32_t>(0xFF00FF00u)};
inline constexpr PxColor PxColor::YELLOW{static_cast<std::int32_t>(0xFFFFFF00u)};
inline constexpr PxColor PxColor::ORANGE{static_cast<std::int32_t>(0xFFFFA500u)};
inline constexpr PxColor PxColor::RED{static_cast<std::int32_t>(0xFFFF0000u)};
inline constexpr PxColor PxColor::PURPLE{static_cast<std::int32_t>(0xFF800080u)};
inline constexpr PxColor PxColor::BLUE{static_cast<std::int32_t>(0xFF0000FFu)};
inline constexpr PxColor PxColor::BROWN{static_cast<std::int32_t>(0xFF8B4513u)};
inline constexpr PxColor PxColor::PINK{static_cast<std::int32_t>(0xFFFFC0CBu)};
inline constexpr PxColor PxColor::MAGENTA{static_cast<std::int32_t>(0xFFFF00FFu)};
inline constexpr PxColor PxColor::CYAN{static_cast<std::int32_t>(0xFF00FFFFu)};

}  // namespace pxe::util

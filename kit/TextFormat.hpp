// Character and paragraph formatting of text fields; a field left unset changes nothing where it is applied.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace kit {

enum class TextFormatAlign { LEFT, CENTER, RIGHT, JUSTIFY };

struct TextFormat {
    std::optional<std::string> font;     // family name of an embedded font, "Pixel Eight"
    std::optional<double> size;          // pixels, 8 typical; rounded to whole pixels when drawn
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;        // kept, not acted on
    std::optional<std::string> target;     // kept, not acted on
    std::optional<TextFormatAlign> align;  // per paragraph: its first character's
    std::optional<double> leading;         // extra pixels between lines

    TextFormat() = default;
    // The three fields most formats set; the others stay unset.
    TextFormat(std::string font_, double size_, std::uint32_t color_)
        : font(std::move(font_)), size(size_), color(color_) {}

    // Copies every field that other sets.
    void apply(const TextFormat& other) {
        if (other.font) font = other.font;
        if (other.size) size = other.size;
        if (other.color) color = other.color;
        if (other.bold) bold = other.bold;
        if (other.italic) italic = other.italic;
        if (other.underline) underline = other.underline;
        if (other.url) url = other.url;
        if (other.target) target = other.target;
        if (other.align) align = other.align;
        if (other.leading) leading = other.leading;
    }
    // Unsets every field in which other differs, so that a range's common format remains.
    void intersect(const TextFormat& other) {
        if (font != other.font) font.reset();
        if (size != other.size) size.reset();
        if (color != other.color) color.reset();
        if (bold != other.bold) bold.reset();
        if (italic != other.italic) italic.reset();
        if (underline != other.underline) underline.reset();
        if (url != other.url) url.reset();
        if (target != other.target) target.reset();
        if (align != other.align) align.reset();
        if (leading != other.leading) leading.reset();
    }
    bool operator==(const TextFormat&) const = default;
};

}  // namespace kit

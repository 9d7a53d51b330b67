// An embedded TrueType font, known to text fields by its family name ("Pixel Eight").
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Font {
public:
    // Null when the bytes are not a font SDL_ttf can open.
    static std::shared_ptr<Font> fromBytes(std::span<const unsigned char> bytes);

    // The family name stored in the font ("Pixel Eight", "Round Sans").
    const std::string& fontName() const { return _name; }
    std::span<const unsigned char> bytes() const { return _bytes; }

    // Makes the font available to text fields under its name; a later font of the same name wins.
    static void registerFont(const std::shared_ptr<Font>& font);
    // The font of that family name: a registered one, else the first font asset carrying that name.
    // Null when there is none.
    static std::shared_ptr<Font> find(std::string_view name);
    // The font used when a format names none or an unknown one: the first registered font, else the first
    // font asset in id order. Null when there are no fonts at all.
    static std::shared_ptr<Font> defaultFont();
    // Every registered font, in registration order.
    static std::vector<std::shared_ptr<Font>> enumerateFonts();

    Font(std::vector<unsigned char> bytes, std::string name)
        : _bytes(std::move(bytes)), _name(std::move(name)) {}

private:
    std::vector<unsigned char> _bytes;
    std::string _name;
};

}  // namespace kit

// Fonts from bytes, and the registry by family name that text fields look fonts up in.
#include "kit/Font.hpp"

#include <map>

#include "kit/Assets.hpp"
#include "kit/Event.hpp"
#include "kit/EventDispatcher.hpp"
#include "kit/detail/Ttf.hpp"

namespace kit {
namespace {
// The registered fonts in order of registration, which the rest of the file relies on: search
// walks the list from its end, defaultFont takes its front. The list is made at the first call, so
// a registration during another file's static initialization finds it ready.
std::vector<std::shared_ptr<Font>>& registry() {
    static std::vector<std::shared_ptr<Font>> fonts;
    return fonts;
}

// Lookups by name, remembered: text layout asks for every character. Forgotten when fonts or assets change.
std::map<std::string, std::shared_ptr<Font>, std::less<>>& found() {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    static bool listening = false;
    if (!listening) {
        listening = true;
        // Added once, at the first lookup, and never removed; the cache is static, so it is there
        // whenever the event comes.
        Assets::events().addEventListener(Event::CHANGE, [](Event&) { cache.clear(); });
    }
    return cache;
}

// Walks registered fonts newest first, so with two of one name the later one is returned, and only
// then goes through the assets.
std::shared_ptr<Font> search(std::string_view name) {
    auto& fonts = registry();
    for (auto it = fonts.rbegin(); it != fonts.rend(); ++it)
        if ((*it)->fontName() == name) return *it;
    for (const auto& id : Assets::list(AssetType::Font)) {
        auto font = Assets::getFont(id);
        if (font && font->fontName() == name) return font;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<Font> Font::fromBytes(std::span<const unsigned char> bytes) {
    if (bytes.empty() || !detail::ensureTtf()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // Opened only to read the name, so the size 12 has no effect on the result. The 1 hands rw to
    // SDL_ttf, which closes it even when opening fails.
    TTF_Font* probe = TTF_OpenFontRW(rw, 1, 12);
    if (!probe) return nullptr;
    const char* family = TTF_FontFaceFamilyName(probe);
    // Copied before the close below, because the text belongs to the probe.
    std::string name = family ? family : "";
    TTF_CloseFont(probe);
    return std::make_shared<Font>(std::vector<unsigned char>(bytes.begin(), bytes.end()), std::move(name));
}

void Font::registerFont(const std::shared_ptr<Font>& font) {
    if (!font) return;
    registry().push_back(font);
    // A remembered answer, null included, may be outdated by the new font.
    found().clear();
}

std::vector<std::shared_ptr<Font>> Font::enumerateFonts() {
    return registry();
}

std::shared_ptr<Font> Font::find(std::string_view name) {
    auto& cache = found();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto font = search(name);
    // A null is remembered too, so an unknown name costs one search until the cache is cleared.
    cache.emplace(std::string(name), font);
    return font;
}

std::shared_ptr<Font> Font::defaultFont() {
    if (!registry().empty()) return registry().front();
    for (const auto& id : Assets::list(AssetType::Font))
        if (auto font = Assets::getFont(id)) return font;
    return nullptr;
}

}  // namespace kit

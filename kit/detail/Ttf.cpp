// SDL_ttf handles: opened from the font's bytes in memory, cached per size and style.
#include "kit/detail/Ttf.hpp"

#include <map>
#include <tuple>

#include "kit/Font.hpp"

namespace kit::detail {
namespace {

struct TtfLibrary {
    bool ok = false;
    std::map<std::tuple<const Font*, int, int>, TTF_Font*> fonts;
    // Fonts are held so their bytes outlive the handles that read them.
    std::map<const Font*, std::shared_ptr<Font>> owners;
    TtfLibrary() { ok = TTF_Init() == 0; }
    ~TtfLibrary() {
        for (auto& [key, f] : fonts) TTF_CloseFont(f);
        if (ok) TTF_Quit();
    }
};

TtfLibrary& library() {
    static TtfLibrary lib;
    return lib;
}

}  // namespace

bool ensureTtf() {
    return library().ok;
}

TTF_Font* openFont(const std::shared_ptr<Font>& font, int pixelSize, int style) {
    auto& lib = library();
    if (!lib.ok || !font || pixelSize <= 0) return nullptr;
    auto key = std::make_tuple(font.get(), pixelSize, style);
    auto it = lib.fonts.find(key);
    if (it != lib.fonts.end()) return it->second;
    auto bytes = font->bytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // SDL_ttf's default 72 dpi makes a point one pixel, the unit of text format sizes.
    TTF_Font* handle = TTF_OpenFontRW(rw, 1, pixelSize);
    if (!handle) return nullptr;
    TTF_SetFontStyle(handle, style);
    TTF_SetFontKerning(handle, 1);
    lib.fonts[key] = handle;
    lib.owners[font.get()] = font;
    return handle;
}

}  // namespace kit::detail

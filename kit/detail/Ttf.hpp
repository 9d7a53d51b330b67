// SDL_ttf start-up and the open TTF_Font handles, shared per font, pixel size and style.
#pragma once
#include <SDL_ttf.h>

#include <memory>

namespace kit {
class Font;
}

namespace kit::detail {

// Starts SDL_ttf once for the process; false when it cannot start.
bool ensureTtf();
// An open handle of the font at that pixel size and TTF style bits, kept for the run; null on failure.
TTF_Font* openFont(const std::shared_ptr<Font>& font, int pixelSize, int style);

}  // namespace kit::detail

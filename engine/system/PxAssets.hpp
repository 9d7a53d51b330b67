// PxAssets: the engine's default font names, its own sounds and logo, and the resolution of the kinds of
// image source a caller may pass (bitmap, bitmap class, asset id) into a bitmap or a cache key.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Graphics.hpp"
#include "kit/Sound.hpp"

namespace pxe::system {

// An image source as callers hand it over: a bitmap, a bitmap class or an asset id; monostate stands for
// null and for any other value, which resolves to nothing.
using PxImageSource = std::variant<std::monostate, std::shared_ptr<kit::BitmapData>,
                                   std::shared_ptr<const graphics::PxBitmapClass>, std::string>;

// Static operations only; nothing is kept between calls.
class PxAssets {
public:
    PxAssets() = delete;

    // The family name of "pxe/fonts/pixel8.ttf": text sprites and the sound tray.
    static inline const std::string FONT_DEFAULT = "Pixel Eight";
    // The family name of "pxe/fonts/roundsans.ttf": the debug overlay.
    static inline const std::string FONT_DEBUGGER = "Round Sans";
    // A fresh bitmap of the asset (the kit's own cache is not used), or null when there is no such asset.
    static std::shared_ptr<kit::BitmapData> getBitmapData(const std::string& id);
    // A new instance of the class made with (0, 0); null when it is no bitmap.
    static std::shared_ptr<kit::BitmapData> getBitmapFromClass(
        const std::shared_ptr<const graphics::PxBitmapClass>& bitmapClass);
    // The bitmap itself, an instance of the class, or the asset's bitmap; null for anything else.
    static std::shared_ptr<kit::BitmapData> resolveBitmapData(const PxImageSource& source);
    // key when given; else the class's full name for a class, the id for an asset id, null otherwise.
    static std::optional<std::string> resolveKey(const PxImageSource& source,
                                                 const std::optional<std::string>& key = std::nullopt);
    // The sound of id + ".ogg" through the kit's cache; id comes without its extension ("pxe/sounds/beep").
    static std::shared_ptr<kit::Sound> getSound(const std::string& id);
    // The image class of the engine's on-screen gamepad ("pxe/images/ui/virtual-input.png").
    static const std::shared_ptr<const graphics::PxBitmapClass>& virtualInputClass();
    // That image cut into its named frames ("base", "thumb", "a", "b", "c", "down", "left", "right", "up",
    // "x", "y") by its SpriteSheetPacker description "pxe/images/ui/virtual-input.txt"; null without them.
    static std::shared_ptr<graphics::frames::PxAtlasFrames> getVirtualInputFrames();
    // The engine logo as five filled polygons in a 100 x 100 box at the graphics' origin.
    static void drawLogo(kit::Graphics& graphics);
    // One of those polygons (0 the centre octagon, then the corners top-left, top-right, bottom-left,
    // bottom-right; any other part draws nothing), with the logo's box moved to (x, y).
    static void drawLogoPart(kit::Graphics& graphics, std::size_t part, double x = 0, double y = 0);
};

}  // namespace pxe::system

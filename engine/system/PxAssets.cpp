// PxAssets: image-source resolution, the engine sounds and the logo's polygons.
#include "engine/system/PxAssets.hpp"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "kit/Assets.hpp"

namespace pxe::system {

// Turns the image sources callers may pass into bitmaps and cache keys, and supplies the engine's
// own sound, gamepad frames and logo. A source is a variant, and resolveBitmapData and resolveKey
// each test its alternatives in turn and hand back null or nullopt when nothing fits. The gamepad
// image goes through a bitmap class whose factory loads the asset, and the resulting graphic is
// then cut into frames.
std::shared_ptr<kit::BitmapData> PxAssets::getBitmapData(const std::string& id) {
    if (!kit::Assets::exists(id)) return nullptr;
    return kit::Assets::getBitmapData(id, false);
}

std::shared_ptr<kit::BitmapData> PxAssets::getBitmapFromClass(
    const std::shared_ptr<const graphics::PxBitmapClass>& bitmapClass) {
    // Both the class and its factory may be missing; calling an empty std::function would throw.
    if (!bitmapClass || !bitmapClass->create) return nullptr;
    return bitmapClass->create(0, 0);
}

std::shared_ptr<kit::BitmapData> PxAssets::resolveBitmapData(const PxImageSource& source) {
    if (const auto* bitmap = std::get_if<std::shared_ptr<kit::BitmapData>>(&source)) return *bitmap;
    if (const auto* bitmapClass = std::get_if<std::shared_ptr<const graphics::PxBitmapClass>>(&source))
        return getBitmapFromClass(*bitmapClass);
    if (const auto* id = std::get_if<std::string>(&source)) return getBitmapData(*id);
    return nullptr;
}

std::optional<std::string> PxAssets::resolveKey(const PxImageSource& source,
                                                const std::optional<std::string>& key) {
    if (key) return key;
    // A null class pointer gives no key, as there is no name to read. A bare bitmap falls through
    // to the end, so it has a key only if the caller gives one.
    if (const auto* bitmapClass = std::get_if<std::shared_ptr<const graphics::PxBitmapClass>>(&source))
        return *bitmapClass ? std::optional<std::string>((*bitmapClass)->name) : std::nullopt;
    if (const auto* id = std::get_if<std::string>(&source)) return *id;
    return std::nullopt;
}

std::shared_ptr<kit::Sound> PxAssets::getSound(const std::string& id) {
    return kit::Assets::getSound(id + ".ogg", true);
}

const std::shared_ptr<const graphics::PxBitmapClass>& PxAssets::virtualInputClass() {
    // Built on the first call and then shared, so each caller gets the same class object. The
    // factory ignores the size arguments because the asset fixes the size.
    static const auto bitmapClass = std::make_shared<const graphics::PxBitmapClass>(graphics::PxBitmapClass{
        "pxe.system.GraphicVirtualInput",
        [](std::int32_t, std::int32_t) { return getBitmapData("pxe/images/ui/virtual-input.png"); }});
    return bitmapClass;
}

std::shared_ptr<graphics::frames::PxAtlasFrames> PxAssets::getVirtualInputFrames() {
    // Asked first, so that a missing image leaves no empty graphic cached under the class's name.
    if (!kit::Assets::exists("pxe/images/ui/virtual-input.png")) return nullptr;
    const auto graphic = graphics::PxGraphic::fromClass(virtualInputClass());
    // The factory can still return null although the asset exists, so the bitmap is checked before
    // it is cut up.
    if (!graphic || !graphic->get_bitmap()) return nullptr;
    return graphics::frames::PxAtlasFrames::fromSpriteSheetPacker(
        graphic, kit::Assets::getText("pxe/images/ui/virtual-input.txt"));
}

void PxAssets::drawLogo(kit::Graphics& graphics) {
    // The count must match the number of entries in the shapes table of drawLogoPart.
    for (std::size_t part = 0; part < 5; ++part) drawLogoPart(graphics, part);
}

void PxAssets::drawLogoPart(kit::Graphics& graphics, std::size_t part, double x, double y) {
    using Points = std::vector<std::pair<double, double>>;
    // The centre octagon, then the corner pieces top-left, top-right, bottom-left, bottom-right.
    static const std::array<std::pair<std::uint32_t, Points>, 5> shapes{{
        {0x00B922,
         {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
        {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
        {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
        {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
        {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
    }};
    // Guards the table lookup below, since array indexing has no bounds check of its own.
    if (part >= shapes.size()) return;
    const auto& [color, points] = shapes[part];
    graphics.beginFill(color, 1.0);
    graphics.moveTo(x + points.front().first, y + points.front().second);
    // Starts at 1 because moveTo has already used the first point. Each list repeats that point at
    // its end, so the last lineTo closes the outline.
    for (std::size_t i = 1; i < points.size(); ++i)
        graphics.lineTo(x + points[i].first, y + points[i].second);
    graphics.endFill();
}

}  // namespace pxe::system

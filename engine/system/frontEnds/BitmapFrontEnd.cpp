// BitmapFrontEnd: cache lookups, key building, removal and the sweeps over the cached graphics.
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"

#include <utility>
#include <variant>

#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "kit/Assets.hpp"

namespace pxe::system::frontEnds {

using graphics::PxGraphic;

// Stores graphics in a map by key and decides when they leave it. add and create hand the work to
// the PxGraphic factories, while addGraphic does the actual storing. Removal drops the key first
// and destroys the graphic afterwards. The sweeps copy the keys, then look each one up again, so
// the map may change while they run. Use count, persist and destroyOnNoUse decide which graphics a
// sweep spares.
BitmapFrontEnd::BitmapFrontEnd() {
    _lastUniqueKeyIndex = 0;
    BitmapFrontEnd::reset();
}

BitmapFrontEnd::~BitmapFrontEnd() = default;

std::shared_ptr<graphics::frames::PxFrame> BitmapFrontEnd::get_whitePixel() {
    const auto white = _whitePixelGraphic.lock();
    // Holding the graphic is not enough: someone else may keep it alive after a reset, or its key
    // may now belong to another graphic. Only a lookup that returns this same object counts.
    const bool stillCached = white && white->key && get(*white->key) == white;
    if (!_whitePixel || !stillCached) {
        auto bitmap = std::make_shared<kit::BitmapData>(10, 10, true, 0xFFFFFFFF);
        auto graphic = add(bitmap, true, std::string("whitePixels"));
        // Without this, clearCache would destroy the graphic at the first state switch that finds
        // it unused.
        graphic->persist = true;
        _whitePixelGraphic = graphic;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel;
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::add(const graphics::PxGraphicSource& source, bool unique,
                                               const std::optional<std::string>& key) {
    if (const auto* graphic = std::get_if<std::shared_ptr<PxGraphic>>(&source))
        return *graphic ? PxGraphic::fromGraphic(*graphic, unique, key) : nullptr;
    if (const auto* bitmap = std::get_if<std::shared_ptr<kit::BitmapData>>(&source))
        return *bitmap ? PxGraphic::fromBitmapData(*bitmap, unique, key) : nullptr;
    return PxGraphic::fromAssetKey(std::get<std::string>(source), unique, key);
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::create(std::int32_t width, std::int32_t height,
                                                  util::PxColor color, bool unique,
                                                  const std::optional<std::string>& key) {
    return PxGraphic::fromRectangle(width, height, color, unique, key);
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::addGraphic(const std::shared_ptr<PxGraphic>& graphic) {
    // A graphic without a key is stored under "null". An entry already under the key is replaced,
    // and the earlier graphic is not destroyed.
    if (graphic) _cache[graphic->key.value_or("null")] = graphic;
    return graphic;
}

std::shared_ptr<PxGraphic> BitmapFrontEnd::get(const std::string& key) {
    const auto found = _cache.find(key);
    return found == _cache.end() ? nullptr : found->second;
}

std::optional<std::string> BitmapFrontEnd::findKeyForBitmap(const std::shared_ptr<kit::BitmapData>& bitmap) {
    // Compares bitmap pointers, not pixels, so an equal copy is not found. The scan is linear in
    // the size of the cache.
    for (const auto& [key, graphic] : _cache)
        if (graphic && graphic->get_bitmap() == bitmap) return key;
    return std::nullopt;
}

std::string BitmapFrontEnd::getKeyForClass(
    const std::shared_ptr<const graphics::PxBitmapClass>& bitmapClass) const {
    return bitmapClass ? bitmapClass->name : "null";
}

std::string BitmapFrontEnd::getUniqueKey(const std::string& baseKey) {
    // Nothing is reserved: asking twice for a free key without adding a graphic in between gives
    // the same key twice.
    if (!checkCache(baseKey)) return baseKey;
    std::int32_t i = _lastUniqueKeyIndex;
    std::string key;
    do {
        // With the counter at 0 and "pixels" taken, the result is "pixels1". If "ball" is taken
        // next, it gets "ball2", even though "ball1" is free.
        ++i;
        key = baseKey + std::to_string(i);
    } while (checkCache(key));
    _lastUniqueKeyIndex = i;
    return key;
}

std::string BitmapFrontEnd::generateKey(const std::optional<std::string>& systemKey,
                                        const std::optional<std::string>& userKey, bool unique) {
    const std::optional<std::string> key = userKey ? userKey : systemKey;
    // The user's key wins over the system's. With neither, a unique key based on "pixels" is made
    // even if unique is false. Otherwise the key comes back as it is, possibly one already cached,
    // which lets a caller find the existing graphic.
    if (unique || !key) return getUniqueKey(key.value_or("pixels"));
    return *key;
}

void BitmapFrontEnd::removeKey(const std::optional<std::string>& key) {
    if (!key) return;
    kit::Assets::removeBitmapData(*key);
    _cache.erase(*key);
}

void BitmapFrontEnd::remove(const std::shared_ptr<PxGraphic>& graphic) {
    if (!graphic) return;
    removeKey(graphic->key);
    graphic->destroy();
}

void BitmapFrontEnd::removeByKey(const std::optional<std::string>& key) {
    if (!key) return;
    const auto found = _cache.find(*key);
    // An unknown key ends here, so the kit's bitmap cache is not touched either, unlike in
    // removeKey.
    if (found == _cache.end()) return;
    // Held here: removeKey drops the cache's reference.
    const auto graphic = found->second;
    removeKey(key);
    if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(const std::shared_ptr<PxGraphic>& graphic) {
    if (graphic && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

std::vector<std::string> BitmapFrontEnd::keySnapshot() const {
    std::vector<std::string> keys;
    keys.reserve(_cache.size());
    for (const auto& entry : _cache) keys.push_back(entry.first);
    return keys;
}

void BitmapFrontEnd::clearCache() {
    for (const auto& key : keySnapshot()) {
        // Destroying an earlier graphic may have removed this key, hence the null test below. The
        // local reference also keeps the graphic alive between removeKey and destroy.
        const auto graphic = get(key);
        if (!graphic || graphic->persist || graphic->get_useCount() > 0) continue;
        removeKey(key);
        graphic->destroy();
    }
}

void BitmapFrontEnd::clearUnused() {
    for (const auto& key : keySnapshot()) {
        const auto graphic = get(key);
        // A count of -1 is unused here, whereas removeIfNoUse acts on exactly 0.
        if (graphic && graphic->get_useCount() <= 0 && !graphic->persist && graphic->get_destroyOnNoUse())
            removeByKey(key);
    }
}

void BitmapFrontEnd::reset() {
    // A graphic cached under a new key while this loop destroys others is not in the snapshot and
    // stays.
    for (const auto& key : keySnapshot()) {
        const auto graphic = get(key);
        removeKey(key);
        if (graphic) graphic->destroy();
    }
}

void BitmapFrontEnd::dumpCache() {
    for (const auto& key : keySnapshot())
        if (const auto graphic = get(key); graphic && graphic->get_canBeDumped()) graphic->dump();
}

void BitmapFrontEnd::undumpCache() {
    // Goes by isDumped, not by get_canBeDumped as dumpCache does.
    for (const auto& key : keySnapshot())
        if (const auto graphic = get(key); graphic && graphic->isDumped) graphic->undump();
}

void BitmapFrontEnd::onContext() {
    for (const auto& key : keySnapshot())
        if (const auto graphic = get(key); graphic && graphic->isDumped) graphic->onContext();
}

void BitmapFrontEnd::onAssetsReload() {
    // isDumped is not tested here, unlike in onContext.
    for (const auto& key : keySnapshot())
        if (const auto graphic = get(key); graphic && graphic->get_canBeDumped()) graphic->onAssetsReload();
}

}  // namespace pxe::system::frontEnds

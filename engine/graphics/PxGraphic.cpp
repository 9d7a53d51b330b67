// PxGraphic: the factories and cache keys, use counting, pixel-copy management and the collection registry.
#include "engine/graphics/PxGraphic.hpp"

#include <stdexcept>
#include <utility>

#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Assets.hpp"

namespace pxe::graphics {

using frames::PxFrame;
using frames::PxFrameCollectionType;
using math::PxPoint;
using math::PxRect;
using util::PxDestroyUtil;

namespace {
// The kit's own bitmap cache is never used: the graphic cache decides what stays loaded.
std::shared_ptr<kit::BitmapData> loadAsset(const std::string& id) {
    // An id the kit does not have becomes null here; fromAssetKey then returns null, and undump
    // keeps the bitmap it already has.
    if (!kit::Assets::exists(id)) return nullptr;
    return kit::Assets::getBitmapData(id, false);
}

// A null class and a class without a create function both yield null, the same result as a create
// that finds no bitmap.
std::shared_ptr<kit::BitmapData> instantiate(const std::shared_ptr<const PxBitmapClass>& bitmapClass) {
    return bitmapClass && bitmapClass->create ? bitmapClass->create(0, 0) : nullptr;
}
}  // namespace

// The bitmap goes through set_bitmap so that width and height are taken from it; with a null
// bitmap both stay 0.
PxGraphic::PxGraphic(std::optional<std::string> key_, std::shared_ptr<kit::BitmapData> bitmap,
                     std::optional<bool> persist_)
    : key(std::move(key_)), persist(persist_.value_or(defaultPersist)) {
    set_bitmap(bitmap);
}

PxGraphic::~PxGraphic() = default;

IPxBitmapCache& PxGraphic::requireCache() {
    IPxBitmapCache* cache = PxGraphicsHost::cache();
    if (!cache) throw std::logic_error("PxGraphic: no bitmap cache is installed (PxG.bitmap)");
    return *cache;
}

std::shared_ptr<PxGraphic> PxGraphic::fromAssetKey(const std::string& source, bool unique_,
                                                   const std::optional<std::string>& key_, bool cache) {
    // The uncached path records no asset id, so such a graphic cannot be dumped or reloaded later.
    if (!cache) {
        auto bitmap = loadAsset(source);
        return bitmap ? createGraphic(bitmap, key_, unique_, false) : nullptr;
    }
    IPxBitmapCache& bitmapCache = requireCache();
    const std::string cacheKey = bitmapCache.generateKey(source, key_, unique_);
    // Looked up before loading, so an asset already cached under this key is not loaded a second
    // time.
    if (auto cached = bitmapCache.get(cacheKey)) return cached;
    auto bitmap = loadAsset(source);
    if (!bitmap) return nullptr;
    auto graphic = createGraphic(bitmap, cacheKey, unique_, true);
    // Recording the id is what makes get_canBeDumped true and lets getBitmapFromSystem load the
    // pixels again.
    graphic->assetsKey = source;
    return graphic;
}

// Follows the steps of fromAssetKey, except that a class yielding no bitmap still gets a graphic,
// 0 by 0 in size, instead of a null result. A null source passes no system key, so generateKey has
// to make one up when no key is given.
std::shared_ptr<PxGraphic> PxGraphic::fromClass(const std::shared_ptr<const PxBitmapClass>& source,
                                                bool unique_, const std::optional<std::string>& key_,
                                                bool cache) {
    if (!cache) return createGraphic(instantiate(source), key_, unique_, false);
    IPxBitmapCache& bitmapCache = requireCache();
    const std::string cacheKey = bitmapCache.generateKey(
        source ? std::optional<std::string>(source->name) : std::nullopt, key_, unique_);
    if (auto cached = bitmapCache.get(cacheKey)) return cached;
    auto graphic = createGraphic(instantiate(source), cacheKey, unique_, true);
    graphic->assetsClass = source;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromBitmapData(const std::shared_ptr<kit::BitmapData>& source,
                                                     bool unique_, const std::optional<std::string>& key_,
                                                     bool cache) {
    if (!cache) return createGraphic(source, key_, unique_, false);
    IPxBitmapCache& bitmapCache = requireCache();
    // A bitmap that already belongs to a cached graphic brings that graphic's key along. Without
    // key_ and unique_ the lookup below then returns the holder itself. With another key a second
    // graphic is made over the same bitmap object, and it needs the holder's asset source to be
    // dumped and reloaded on its own.
    const std::optional<std::string> systemKey = bitmapCache.findKeyForBitmap(source);
    std::optional<std::string> sourceAssetsKey;
    std::shared_ptr<const PxBitmapClass> sourceAssetsClass;
    if (systemKey) {
        if (auto holder = bitmapCache.get(*systemKey)) {
            sourceAssetsKey = holder->assetsKey;
            sourceAssetsClass = holder->assetsClass;
        }
    }
    const std::string cacheKey = bitmapCache.generateKey(systemKey, key_, unique_);
    if (auto cached = bitmapCache.get(cacheKey)) return cached;
    auto graphic = createGraphic(source, cacheKey, unique_, true);
    graphic->assetsKey = sourceAssetsKey;
    graphic->assetsClass = sourceAssetsClass;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromGraphic(const std::shared_ptr<PxGraphic>& source, bool unique_,
                                                  const std::optional<std::string>& key_) {
    // Without unique_ even a null source is simply handed back; past this line the source must not
    // be null. The copy is cached in every case, so an installed cache is required from here on.
    if (!unique_) return source;
    const std::string cacheKey = requireCache().generateKey(source->key, key_, true);
    auto graphic = createGraphic(source->get_bitmap(), cacheKey, true, true);
    graphic->assetsClass = source->assetsClass;
    graphic->assetsKey = source->assetsKey;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromFrames(const std::shared_ptr<frames::PxFramesCollection>& source,
                                                 bool unique_, const std::optional<std::string>& key_) {
    return fromGraphic(source->get_parent(), unique_, key_);
}

// The key is built first and the frame painted only when no graphic is cached under it. A frame
// "hero" of a parent keyed "tiles.png" gets the system key "tiles.png:hero". The cache must be
// installed even when cache is false, because the key lookup still runs.
std::shared_ptr<PxGraphic> PxGraphic::fromFrame(const std::shared_ptr<PxFrame>& source, bool unique_,
                                                const std::optional<std::string>& key_, bool cache) {
    std::string frameName;
    if (source->name) {
        frameName = *source->name;
    } else {
        // A frame without a rectangle is described by an empty region, so the key can still be
        // built.
        const kit::Rectangle region = source->frame ? source->frame->copyToFlash() : kit::Rectangle();
        frameName = util::PxStringUtil::getDebugString(
            {util::LabelValuePair::weak("x", region.x), util::LabelValuePair::weak("y", region.y),
             util::LabelValuePair::weak("w", region.width), util::LabelValuePair::weak("h", region.height)});
    }
    const auto parent = source->get_parent();
    const std::string parentKey = parent && parent->key ? *parent->key : "null";

    IPxBitmapCache& bitmapCache = requireCache();
    const std::string cacheKey = bitmapCache.generateKey(parentKey + ":" + frameName, key_, unique_);
    if (auto cached = bitmapCache.get(cacheKey)) return cached;

    auto graphic = createGraphic(source->paint(), cacheKey, unique_, cache);
    // The painted graphic is given a whole-image frame so that the source frame's name, when it
    // has one, carries over to the new frame.
    auto image = frames::PxImageFrame::fromGraphic(graphic);
    image->get_frame()->name = source->name;
    return graphic;
}

std::shared_ptr<PxGraphic> PxGraphic::fromRectangle(std::int32_t width_, std::int32_t height_,
                                                    util::PxColor color, bool unique_,
                                                    const std::optional<std::string>& key_) {
    // The colour is part of the key, so two rectangles share a graphic only when size and colour
    // both agree. An 8 by 4 rectangle in opaque black gets 8x4:-16777216.
    const std::string systemKey = std::to_string(width_) + "x" + std::to_string(height_) + ":" +
                                  std::to_string(static_cast<std::int32_t>(color));
    IPxBitmapCache& bitmapCache = requireCache();
    const std::string cacheKey = bitmapCache.generateKey(systemKey, key_, unique_);
    if (auto cached = bitmapCache.get(cacheKey)) return cached;
    // Not marked unique even on a unique request: the key alone is unique.
    auto bitmap = std::make_shared<kit::BitmapData>(
        width_, height_, true, static_cast<std::uint32_t>(static_cast<std::int32_t>(color)));
    return createGraphic(bitmap, cacheKey);
}

std::shared_ptr<PxGraphic> PxGraphic::createGraphic(std::shared_ptr<kit::BitmapData> bitmap,
                                                    const std::optional<std::string>& key_, bool unique_,
                                                    bool cache) {
    // Cloning comes first, so the pixels are separate for an uncached graphic too. That graphic,
    // however, gets neither the key nor the unique mark.
    bitmap = getBitmap(bitmap, unique_);
    if (!cache) return std::make_shared<PxGraphic>(std::nullopt, bitmap);
    auto graphic = std::make_shared<PxGraphic>(key_, bitmap);
    graphic->unique = unique_;
    requireCache().addGraphic(graphic);
    return graphic;
}

std::shared_ptr<kit::BitmapData> PxGraphic::getBitmap(const std::shared_ptr<kit::BitmapData>& bitmap,
                                                      bool unique_) {
    return unique_ && bitmap ? bitmap->clone() : bitmap;
}

void PxGraphic::dump() {
    // Pixels are given up only when a class or asset id is recorded, since undump would have
    // nothing to restore them from otherwise. Outside tile rendering the call does nothing.
    if (!PxGraphicsHost::isRenderTile() || !get_canBeDumped()) return;
    if (_bitmap) _bitmap->dumpBits();
    isDumped = true;
}

std::shared_ptr<kit::BitmapData> PxGraphic::getBitmapFromSystem() const {
    std::shared_ptr<kit::BitmapData> bitmap;
    // The class wins when both sources are recorded. The asset id is tried only without a class,
    // not as a second attempt after a class that yields null.
    if (assetsClass)
        bitmap = instantiate(assetsClass);
    else if (assetsKey)
        bitmap = loadAsset(*assetsKey);
    return getBitmap(bitmap, unique);
}

void PxGraphic::undump() {
    // Passing the bitmap through set_bitmap also updates the size and, in tile rendering, rebuilds
    // an existing tile sheet. When the source yields nothing the current bitmap stays, and the
    // dumped mark is cleared either way.
    if (auto bitmap = getBitmapFromSystem()) set_bitmap(bitmap);
    isDumped = false;
}

void PxGraphic::onContext() {
    // A graphic that is not dumped is left alone. A dumped one is loaded again, which rebuilds its
    // tile sheet in tile rendering, and then dumped once more.
    if (!isDumped) return;
    undump();
    dump();
}

void PxGraphic::onAssetsReload() {
    if (!get_canBeDumped()) return;
    // Read before undump, which clears the flag; otherwise the graphic would not return to its
    // dumped state after the reload.
    const bool wasDumped = isDumped;
    undump();
    if (wasDumped) dump();
}

void PxGraphic::addFrameCollection(const std::shared_ptr<frames::PxFramesCollection>& collection) {
    if (!collection || !collection->type) return;
    getFramesCollections(*collection->type).push_back(collection);
}

// The type is noted exactly when its list is created, so the map and frameCollectionTypes stay in
// step; destroy walks the types and relies on that. The returned reference stays valid when lists
// for other types are added, because std::map does not move its elements.
PxGraphic::CollectionList& PxGraphic::getFramesCollections(PxFrameCollectionType type) {
    auto found = frameCollections.find(type);
    if (found != frameCollections.end()) return found->second;
    frameCollectionTypes.push_back(type);
    return frameCollections[type];
}

// The size must not be null. It is copied into the frame before putWeak, and a caller that passed
// a weak point must not use it afterwards. The graphic itself must be held by a shared_ptr, as
// shared_from_this demands.
std::shared_ptr<PxFrame> PxGraphic::getEmptyFrame(const std::shared_ptr<PxPoint>& size) {
    auto frame = std::make_shared<PxFrame>(shared_from_this());
    frame->type = frames::PxFrameType::EMPTY;
    frame->set_frame(PxRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->x, size->y);
    size->putWeak();
    return frame;
}

void PxGraphic::destroy() {
    PxDestroyUtil::dispose(_bitmap);
    if (PxGraphicsHost::isRenderTile()) _tilesheet = nullptr;
    // The key is gone after this, so a cache has to take the graphic out of its table by key
    // before calling destroy.
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
    _imageFrame = nullptr;

    // Taken out first, so a collection's destroy cannot touch the lists being walked.
    auto collections = std::exchange(frameCollections, {});
    const auto types = std::exchange(frameCollectionTypes, {});
    // Walked through the type list rather than the map, so collections go in the order their lists
    // were created and not in the order of the enum values.
    for (const auto type : types) PxDestroyUtil::destroyArray(collections[type]);
}

const std::shared_ptr<kit::BitmapData>& PxGraphic::set_bitmap(const std::shared_ptr<kit::BitmapData>& value) {
    if (!value) return _bitmap;
    _bitmap = value;
    width = value->width();
    height = value->height();
    // A sheet is bound to the bitmap it was made over, so it has to follow the new one. Without a
    // sheet nothing is built here; get_tilesheet makes it on first read.
    if (PxGraphicsHost::isRenderTile() && _tilesheet) _tilesheet = std::make_shared<kit::Tilesheet>(_bitmap);
    return _bitmap;
}

void PxGraphic::removeFromCache() {
    // Held for the length of the call: the cache may drop the last other reference.
    const auto self = weak_from_this().lock();
    IPxBitmapCache* cache = PxGraphicsHost::cache();
    // The lock yields null when no shared_ptr owns the graphic; the cache cannot be handed such an
    // object, so it is destroyed directly.
    if (cache && self)
        cache->remove(self);
    else
        destroy();
}

std::int32_t PxGraphic::set_useCount(std::int32_t value) {
    // The incoming value decides, not the stored one. With the default settings a step from 1 to 0
    // leads to removeFromCache, while a persisting graphic just records the 0.
    if (value <= 0 && _destroyOnNoUse && !persist) removeFromCache();
    return _useCount = value;
}

bool PxGraphic::set_destroyOnNoUse(bool value) {
    // Switching the option on catches up with a count that is already 0 or below. Unlike
    // set_useCount it also asks for a key, so a graphic made without caching, or already
    // destroyed, is left alone.
    if (value && _useCount <= 0 && key && !persist) removeFromCache();
    return _destroyOnNoUse = value;
}

const std::shared_ptr<kit::Tilesheet>& PxGraphic::get_tilesheet() {
    if (!_tilesheet) {
        // The sheet has to be made from real pixels, so a dumped graphic is loaded for the moment.
        // The state is remembered first because undump clears the flag.
        const bool wasDumped = isDumped;
        if (wasDumped) undump();
        _tilesheet = std::make_shared<kit::Tilesheet>(_bitmap);
        if (wasDumped) dump();
    }
    return _tilesheet;
}

std::shared_ptr<frames::PxImageFrame> PxGraphic::get_imageFrame() {
    if (!_imageFrame) {
        const double w = _bitmap ? _bitmap->width() : 0;
        const double h = _bitmap ? _bitmap->height() : 0;
        // The rectangle comes from the pool. If the new frame has taken it as its own, putting it
        // back would let the pool hand out a rectangle still in use, hence the identity check
        // before put.
        auto region = PxRect::get(0, 0, w, h);
        _imageFrame = frames::PxImageFrame::fromGraphic(shared_from_this(), region);
        // A collection found over the same region keeps its own rectangle.
        if (_imageFrame->get_frame()->frame != region) region->put();
    }
    return _imageFrame;
}

std::shared_ptr<frames::PxAtlasFrames> PxGraphic::get_atlasFrames() {
    return frames::PxAtlasFrames::findFrame(shared_from_this());
}

}  // namespace pxe::graphics

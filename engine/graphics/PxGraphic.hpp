// PxGraphic: one cached image: its bitmap, cache key, source, use count, kit tile sheet and the registry of
// the frame collections cut from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/frames/PxFrameCollectionType.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/PxColor.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Tilesheet.hpp"

namespace pxe::graphics {

namespace frames {
class PxAtlasFrames;
class PxFrame;
class PxFramesCollection;
class PxImageFrame;
}  // namespace frames

// A bitmap source known by type rather than by asset id: its full name (package path and class joined by
// dots) is its cache key, and create (called with 0, 0) yields a new bitmap, or null when the "class" is not
// a bitmap.
struct PxBitmapClass {
    std::string name;
    std::function<std::shared_ptr<kit::BitmapData>(std::int32_t, std::int32_t)> create;
};

// The graphic owns its bitmap, tile sheet, image frame and registered collections; collections and frames
// only look back at it. destroy() disposes the bitmap and destroys the collections, and the graphic stays a
// safe, empty handle for whoever still holds it.
class PxGraphic : public util::IPxDestroyable, public std::enable_shared_from_this<PxGraphic> {
public:
    using CollectionList = std::vector<std::shared_ptr<frames::PxFramesCollection>>;

    // Enters no cache. persist defaults to defaultPersist.
    PxGraphic(std::optional<std::string> key, std::shared_ptr<kit::BitmapData> bitmap,
              std::optional<bool> persist = std::nullopt);
    ~PxGraphic() override;

    // The persist value of graphics constructed without one.
    static inline bool defaultPersist = false;

    // Factories: each key goes through the cache's generateKey (the given key, else the system key named
    // below, made unique on request). A graphic already cached under it is returned where noted.
    // System key: the asset id. Null for an asset the kit does not have. Without cache the key is ignored.
    static std::shared_ptr<PxGraphic> fromAssetKey(const std::string& source, bool unique = false,
                                                   const std::optional<std::string>& key = std::nullopt,
                                                   bool cache = true);
    // System key: the class's full name.
    static std::shared_ptr<PxGraphic> fromClass(const std::shared_ptr<const PxBitmapClass>& source,
                                                bool unique = false,
                                                const std::optional<std::string>& key = std::nullopt,
                                                bool cache = true);
    // System key: the key of a cached graphic of this very bitmap (whose asset source is taken over), else
    // none ("pixels", numbered when taken).
    static std::shared_ptr<PxGraphic> fromBitmapData(const std::shared_ptr<kit::BitmapData>& source,
                                                     bool unique = false,
                                                     const std::optional<std::string>& key = std::nullopt,
                                                     bool cache = true);
    // The source itself unless unique; then a cached copy with cloned pixels and the same asset source.
    static std::shared_ptr<PxGraphic> fromGraphic(const std::shared_ptr<PxGraphic>& source,
                                                  bool unique = false,
                                                  const std::optional<std::string>& key = std::nullopt);
    static std::shared_ptr<PxGraphic> fromFrames(const std::shared_ptr<frames::PxFramesCollection>& source,
                                                 bool unique = false,
                                                 const std::optional<std::string>& key = std::nullopt);
    // System key: parent key + ":" + the frame's name (or its region's debug text). The frame is painted into
    // a new bitmap of its source size; a graphic cached under the key is returned even when cache is false.
    static std::shared_ptr<PxGraphic> fromFrame(const std::shared_ptr<frames::PxFrame>& source,
                                                bool unique = false,
                                                const std::optional<std::string>& key = std::nullopt,
                                                bool cache = true);
    // System key: width "x" height ":" colour as a signed 32-bit integer, so 16 x 16 white is 16x16:-1.
    static std::shared_ptr<PxGraphic> fromRectangle(std::int32_t width, std::int32_t height,
                                                    util::PxColor color, bool unique = false,
                                                    const std::optional<std::string>& key = std::nullopt);

    // The one place graphics are built for the factories: clones the bitmap when unique, and with cache
    // stores the graphic under key.
    static std::shared_ptr<PxGraphic> createGraphic(std::shared_ptr<kit::BitmapData> bitmap,
                                                    const std::optional<std::string>& key,
                                                    bool unique = false, bool cache = true);
    // A clone when unique, else the bitmap itself.
    static std::shared_ptr<kit::BitmapData> getBitmap(const std::shared_ptr<kit::BitmapData>& bitmap,
                                                      bool unique = false);
    // PxG.bitmap; throws std::logic_error while no cache is installed.
    static IPxBitmapCache& requireCache();

    // Pixel-copy management, run by the bitmap front end over all cached graphics.
    void dump();
    void undump();
    void onContext();
    void onAssetsReload();
    // A fresh bitmap from the recorded source (cloned when unique), or null.
    std::shared_ptr<kit::BitmapData> getBitmapFromSystem() const;

    // Called by every collection's construction; a collection without a type is not registered.
    void addFrameCollection(const std::shared_ptr<frames::PxFramesCollection>& collection);
    // The list for the type, created empty (and kept) on first request.
    CollectionList& getFramesCollections(frames::PxFrameCollectionType type);
    // A new empty frame of this graphic with that source size, in no collection; a weak size goes back.
    std::shared_ptr<frames::PxFrame> getEmptyFrame(const std::shared_ptr<math::PxPoint>& size);

    // Disposes the bitmap (the field keeps it; width and height keep their values), drops the tile sheet,
    // key, source and image frame, and destroys every registered collection, type by type.
    void destroy() override;

    const std::shared_ptr<kit::BitmapData>& get_bitmap() const { return _bitmap; }
    // A null bitmap is ignored. In tile rendering an existing tile sheet is rebuilt over the new bitmap.
    const std::shared_ptr<kit::BitmapData>& set_bitmap(const std::shared_ptr<kit::BitmapData>& value);
    std::int32_t get_useCount() const { return _useCount; }
    // Dropping to 0 or below removes the graphic from the cache and destroys it, unless it persists or
    // destroyOnNoUse is off.
    std::int32_t set_useCount(std::int32_t value);
    bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    bool set_destroyOnNoUse(bool value);
    bool get_canBeDumped() const { return assetsClass != nullptr || assetsKey.has_value(); }
    // Made over the bitmap on first read (undumping for the moment when dumped).
    const std::shared_ptr<kit::Tilesheet>& get_tilesheet();
    // The whole bitmap as one frame, made on first read and kept.
    std::shared_ptr<frames::PxImageFrame> get_imageFrame();
    // The atlas collection registered here without border, looked up on every read; null when none.
    std::shared_ptr<frames::PxAtlasFrames> get_atlasFrames();

    // Null for a graphic made without caching.
    std::optional<std::string> key;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::optional<std::string> assetsKey;
    std::shared_ptr<const PxBitmapClass> assetsClass;
    // Never dropped because of the use count or by the cache's sweeps.
    bool persist = false;
    bool isDumped = false;
    std::map<frames::PxFrameCollectionType, CollectionList> frameCollections;
    // The types of frameCollections in the order their lists were made.
    std::vector<frames::PxFrameCollectionType> frameCollectionTypes;
    // The bitmap is this graphic's own copy; a reload clones it again.
    bool unique = false;

private:
    // Asks the cache to drop and destroy this graphic (only destroys it when no cache is installed).
    void removeFromCache();

    std::shared_ptr<kit::BitmapData> _bitmap;
    std::shared_ptr<kit::Tilesheet> _tilesheet;
    std::shared_ptr<frames::PxImageFrame> _imageFrame;
    std::int32_t _useCount = 0;
    bool _destroyOnNoUse = true;
};

}  // namespace pxe::graphics

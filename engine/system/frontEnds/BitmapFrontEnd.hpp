// BitmapFrontEnd: the engine's graphic cache (PxG::bitmap): graphics by key, their keys, removal and the
// sweeps of graphics nobody uses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/PxColor.hpp"

namespace pxe::graphics::frames {
class PxFrame;
}

namespace pxe::system::frontEnds {

// The cache owns its graphics; a graphic leaves it through remove, removeByKey, removeKey (which does not
// destroy it), the sweeps or reset. The sweeps walk a snapshot of the keys, so a graphic that removes
// another one while being destroyed does no harm. The frame-loop hooks (clearCache, reset, onContext,
// onAssetsReload) are virtual so that a test can watch them.
class BitmapFrontEnd : public graphics::IPxBitmapCache {
public:
    BitmapFrontEnd();
    ~BitmapFrontEnd() override;

    // Drawing is done on the CPU, where no texture limit applies: 0, as when the query yields nothing.
    std::int32_t get_maxTextureSize() const { return 0; }
    // A 10 x 10 opaque white graphic kept across state switches, as one frame; made on first use and made
    // again when a reset destroyed it.
    std::shared_ptr<graphics::frames::PxFrame> get_whitePixel();

    // fromGraphic for a graphic, fromBitmapData for a bitmap, fromAssetKey for an asset id.
    std::shared_ptr<graphics::PxGraphic> add(const graphics::PxGraphicSource& source, bool unique = false,
                                             const std::optional<std::string>& key = std::nullopt) override;
    // The cached (or a new) solid graphic of that size and colour.
    std::shared_ptr<graphics::PxGraphic> create(std::int32_t width, std::int32_t height, util::PxColor color,
                                                bool unique = false,
                                                const std::optional<std::string>& key = std::nullopt);
    std::shared_ptr<graphics::PxGraphic> addGraphic(
        const std::shared_ptr<graphics::PxGraphic>& graphic) override;
    std::shared_ptr<graphics::PxGraphic> get(const std::string& key) override;
    bool checkCache(const std::string& key) const { return _cache.count(key) > 0; }
    // In key order.
    std::optional<std::string> findKeyForBitmap(const std::shared_ptr<kit::BitmapData>& bitmap) override;
    std::string getKeyForClass(const std::shared_ptr<const graphics::PxBitmapClass>& bitmapClass) const;
    // baseKey itself while free, else baseKey followed by the first free number after the last one handed
    // out (the counter is shared by every base key).
    std::string getUniqueKey(const std::string& baseKey = "pixels");
    std::string generateKey(const std::optional<std::string>& systemKey,
                            const std::optional<std::string>& userKey, bool unique = false) override;
    // getKeyWithSpacesAndBorders is the cache interface's own.

    // Forgets the key here and in the kit's own bitmap cache; the graphic is not destroyed.
    void removeKey(const std::optional<std::string>& key);
    // removeKey of its key, then destroys it; null is ignored.
    void remove(const std::shared_ptr<graphics::PxGraphic>& graphic) override;
    void removeByKey(const std::optional<std::string>& key);
    // remove, only for a graphic whose use count is exactly 0 and that does not persist.
    void removeIfNoUse(const std::shared_ptr<graphics::PxGraphic>& graphic);

    // On every state switch: destroys every graphic that is unused (count 0 or below) and not persistent,
    // whatever its destroyOnNoUse.
    virtual void clearCache();
    // The same, only for graphics whose destroyOnNoUse is set.
    void clearUnused();
    // On every game reset: destroys every graphic, persistent ones included.
    virtual void reset();
    void dumpCache();
    void undumpCache();
    // After a window resize: restores dumped graphics.
    virtual void onContext();
    // The asset library changed: reloads every asset-backed graphic.
    virtual void onAssetsReload();

    const std::map<std::string, std::shared_ptr<graphics::PxGraphic>>& get_cache() const { return _cache; }

private:
    std::vector<std::string> keySnapshot() const;

    std::map<std::string, std::shared_ptr<graphics::PxGraphic>> _cache;
    std::shared_ptr<graphics::frames::PxFrame> _whitePixel;
    // The graphic behind _whitePixel, to tell whether a reset destroyed it.
    std::weak_ptr<graphics::PxGraphic> _whitePixelGraphic;
    std::int32_t _lastUniqueKeyIndex = 0;
};

}  // namespace pxe::system::frontEnds

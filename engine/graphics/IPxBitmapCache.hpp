// IPxBitmapCache: what cached graphics and frame collections ask of the graphic cache (PxG.bitmap).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/BitmapData.hpp"

namespace pxe::graphics {

class PxGraphic;

// An image source as the cache's add takes it: a graphic, a kit bitmap or an asset id.
using PxGraphicSource =
    std::variant<std::shared_ptr<PxGraphic>, std::shared_ptr<kit::BitmapData>, std::string>;

// The bitmap front end implements this; the graphics package reaches it through PxGraphicsHost::bitmap.
class IPxBitmapCache {
public:
    virtual ~IPxBitmapCache() = default;

    // The cached graphic for the source, or null when the source yields none (graphic -> fromGraphic,
    // bitmap -> fromBitmapData, asset id -> fromAssetKey; caching on).
    virtual std::shared_ptr<PxGraphic> add(const PxGraphicSource& source, bool unique = false,
                                           const std::optional<std::string>& key = std::nullopt) = 0;
    // Stores the graphic under its key, replacing an entry of the same key.
    virtual std::shared_ptr<PxGraphic> addGraphic(const std::shared_ptr<PxGraphic>& graphic) = 0;
    // The graphic cached under the key, or null.
    virtual std::shared_ptr<PxGraphic> get(const std::string& key) = 0;
    // The first key whose graphic holds this very bitmap object, or none.
    virtual std::optional<std::string> findKeyForBitmap(const std::shared_ptr<kit::BitmapData>& bitmap) = 0;
    // userKey when given, else systemKey; made unique (never null) when unique is set or the choice is null.
    virtual std::string generateKey(const std::optional<std::string>& systemKey,
                                    const std::optional<std::string>& userKey, bool unique = false) = 0;
    // Drops the graphic's key from the caches (when it has one) and destroys the graphic; null is ignored.
    virtual void remove(const std::shared_ptr<PxGraphic>& graphic) = 0;
    // The key of a spaced and bordered copy of the graphic keyed baseKey; see keyWithSpacesAndBorders.
    virtual std::string getKeyWithSpacesAndBorders(const std::string& baseKey,
                                                   const std::shared_ptr<math::PxPoint>& frameSize = nullptr,
                                                   const std::shared_ptr<math::PxPoint>& spacing = nullptr,
                                                   const std::shared_ptr<math::PxPoint>& border = nullptr,
                                                   const std::shared_ptr<math::PxRect>& region = nullptr) {
        return keyWithSpacesAndBorders(baseKey, frameSize, spacing, border, region);
    }

    // baseKey, then, each only when given: "_Region:" x_y_width_height, "_FrameSize:" x_y, "_Spaces:" x_y,
    // "_Border:" x_y, numbers as %.15g: "tiles.png_FrameSize:16_16_Spaces:2_2". The arguments are only read
    // (never pooled here).
    static std::string keyWithSpacesAndBorders(const std::string& baseKey,
                                               const std::shared_ptr<math::PxPoint>& frameSize,
                                               const std::shared_ptr<math::PxPoint>& spacing,
                                               const std::shared_ptr<math::PxPoint>& border,
                                               const std::shared_ptr<math::PxRect>& region) {
        using util::PxStringUtil;
        std::string key = baseKey;
        if (region)
            key += "_Region:" + PxStringUtil::toText(region->x) + "_" + PxStringUtil::toText(region->y) +
                   "_" + PxStringUtil::toText(region->width) + "_" + PxStringUtil::toText(region->height);
        auto pair = [&](const char* label, const std::shared_ptr<math::PxPoint>& point) {
            if (point) key += label + PxStringUtil::toText(point->x) + "_" + PxStringUtil::toText(point->y);
        };
        pair("_FrameSize:", frameSize);
        pair("_Spaces:", spacing);
        pair("_Border:", border);
        return key;
    }
};

}  // namespace pxe::graphics

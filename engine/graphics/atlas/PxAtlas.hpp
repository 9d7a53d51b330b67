// PxAtlas: packs separate images into one growing bitmap at run time and hands out their frames; also packs
// tile sheets, loads batches largest first and writes the packing as libGDX text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/atlas/PxNode.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "kit/BitmapData.hpp"

namespace pxe {
class PxState;
}

namespace pxe::system::frontEnds {
class SignalFrontEnd;
}

namespace pxe::graphics {
class PxGraphic;
namespace frames {
class PxAtlasFrames;
class PxTileFrames;
}  // namespace frames
}  // namespace pxe::graphics

namespace pxe::graphics::atlas {

// One queued image of a batch.
struct PxAtlasQueueRecord {
    std::shared_ptr<kit::BitmapData> bmd;
    std::string keyStr;
};

// A binary tree of rectangles over the bitmap: a new image goes into the smallest free leaf that holds it
// (turned when that is smaller and allowed), else the atlas grows right or down, whichever makes the smaller
// bitmap, within its maximum size. Sizes are atlas pixels. Destroyed at the next state's creation unless it
// persists (and then only once nobody uses its graphic).
class PxAtlas : public util::IPxDestroyable {
public:
    static inline const math::PxPoint defaultMinSize{128, 128};
    static inline const math::PxPoint defaultMaxSize{1024, 1024};

    // Sizes default to defaultMinSize and defaultMaxSize; a maximum not above the minimum takes the minimum.
    explicit PxAtlas(const std::string& name_, bool powerOfTwo_ = false, std::int32_t border_ = 1,
                     bool rotate = false, const std::shared_ptr<math::PxPoint>& minSize = nullptr,
                     const std::shared_ptr<math::PxPoint>& maxSize = nullptr);
    ~PxAtlas() override;
    PxAtlas(const PxAtlas&) = delete;
    PxAtlas& operator=(const PxAtlas&) = delete;

    // The image's node: the one already placed under that key, or a new one; null when the source gives no
    // key or no bitmap, or the image does not fit the largest allowed atlas.
    std::shared_ptr<PxNode> addNode(const system::PxImageSource& source,
                                    const std::optional<std::string>& key = std::nullopt);
    bool hasNodeWithName(const std::string& nodeName) const { return nodes.count(nodeName) > 0; }
    std::shared_ptr<PxNode> getNode(const std::string& nodeName) const;
    // The atlas graphic's frame collection, one frame per placed image; null while nothing is placed.
    std::shared_ptr<frames::PxAtlasFrames> getAtlasFrames();
    // The cached graphic of the packed bitmap (made on first read, keyed by name); null while nothing is
    // placed.
    std::shared_ptr<PxGraphic> get_graphic();
    // Removes every image; the atlas can be filled again.
    void clear();
    void destroy() override;
    // Before each new state's creation.
    void onClear(std::shared_ptr<PxState> state);

    // Tiles of a sheet packed with spacing and edge borders (once per way of cutting it). A given border
    // enlarges tileSize in place by twice itself. Null when the sheet gives no key or bitmap or does not fit.
    std::shared_ptr<frames::PxTileFrames> addNodeWithSpacesAndBorders(
        const system::PxImageSource& source, const std::optional<std::string>& key,
        const std::shared_ptr<math::PxPoint>& tileSize, const std::shared_ptr<math::PxPoint>& tileSpacing,
        const std::shared_ptr<math::PxPoint>& border = nullptr,
        const std::shared_ptr<math::PxRect>& region = nullptr);
    PxAtlas& createQueue();
    PxAtlas& addToQueue(const std::shared_ptr<kit::BitmapData>& image, const std::string& key);
    // Places every queued image, largest first; nothing without a queue.
    PxAtlas& generateFromQueue();
    // Null (and nothing happens) when the lists differ in length.
    PxAtlas* addNodes(const std::vector<std::shared_ptr<kit::BitmapData>>& images,
                      const std::vector<std::string>& keys);
    // Sorts the records in place and places them; an image that does not fit is skipped.
    void addFromAtlasObjects(std::vector<PxAtlasQueueRecord>& records);
    // Negative when a comes first: larger area first with rotation, else wider, then taller, first.
    std::int32_t bitmapSorter(const PxAtlasQueueRecord& a, const PxAtlasQueueRecord& b) const;
    // The packing as libGDX text (a header, then seven lines per image, in key order).
    std::string getLibGdxData() const;

    static std::int32_t getNextPowerOfTwo(double number);
    // More room is left beside the image than below it.
    static bool needToDivideHorizontally(const PxNode& node, std::int32_t insertWidth,
                                         std::int32_t insertHeight);

    std::int32_t get_width() const { return root ? root->get_width() : 0; }
    std::int32_t get_height() const { return root ? root->get_height() : 0; }
    // Grows the root; returns the asked value (rounded up with powerOfTwo), grown or not.
    std::int32_t set_width(std::int32_t value);
    std::int32_t set_height(std::int32_t value);
    // The limits ignore values outside them and return the value kept.
    std::int32_t set_minWidth(std::int32_t value);
    std::int32_t set_minHeight(std::int32_t value);
    std::int32_t set_maxWidth(std::int32_t value);
    std::int32_t set_maxHeight(std::int32_t value);
    bool get_powerOfTwo() const { return _powerOfTwo; }
    // False, unchanged, when the rounded root would pass the maximum size.
    bool set_powerOfTwo(bool value);
    bool get_persist() const { return _persist; }
    bool set_persist(bool value);
    const std::shared_ptr<kit::BitmapData>& get_bitmapData() const { return _bitmapData; }
    const std::shared_ptr<kit::BitmapData>& set_bitmapData(const std::shared_ptr<kit::BitmapData>& value);

    std::shared_ptr<PxNode> root;
    std::string name;
    // Placed images by key.
    std::map<std::string, std::shared_ptr<PxNode>> nodes;
    // Pixels left free right of and below every image.
    std::int32_t border = 1;
    std::int32_t minWidth = 128;
    std::int32_t minHeight = 128;
    // 0 or less: unlimited.
    std::int32_t maxWidth = 1024;
    std::int32_t maxHeight = 1024;
    bool allowRotation = false;
    std::optional<std::vector<PxAtlasQueueRecord>> _tempStorage;

private:
    void initRoot();
    std::shared_ptr<PxNode> insertFirstNodeInRoot(const std::shared_ptr<kit::BitmapData>& image,
                                                  const std::string& key);
    std::shared_ptr<PxNode> findNodeToInsert(std::int32_t insertWidth, std::int32_t insertHeight) const;
    std::shared_ptr<PxNode> tryInsert(const std::shared_ptr<kit::BitmapData>& image, const std::string& key);
    std::shared_ptr<PxNode> divideNode(const std::shared_ptr<PxNode>& node, std::int32_t insertWidth,
                                       std::int32_t insertHeight, bool horizontally,
                                       const std::shared_ptr<kit::BitmapData>& image = nullptr,
                                       const std::optional<std::string>& imageKey = std::nullopt,
                                       bool turned = false);
    void wrapRoot();
    void expandRoot(std::int32_t newWidth, std::int32_t newHeight, bool horizontally, bool decide = false);
    std::shared_ptr<PxNode> expand(const std::shared_ptr<kit::BitmapData>& image, const std::string& key);
    void expandBitmapData();
    void addNodeToAtlasFrames(const std::shared_ptr<PxNode>& node);
    static void deleteSubtree(const std::shared_ptr<PxNode>& node);
    void unhook();
    std::shared_ptr<PxNode> newNode(double x, double y, double width, double height, bool filled = false,
                                    const std::string& key = "", bool rotated = false);

    std::shared_ptr<kit::BitmapData> _bitmapData;
    std::shared_ptr<PxGraphic> _graphic;
    bool _persist = false;
    bool _powerOfTwo = false;
    // Held weakly: a new run may replace the front end while the atlas lives.
    std::weak_ptr<system::frontEnds::SignalFrontEnd> _signals;
};

}  // namespace pxe::graphics::atlas

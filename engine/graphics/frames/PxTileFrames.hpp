// PxTileFrames: the frame collection that cuts a graphic (or one frame of it) into equal tiles, row by row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"

namespace pxe::graphics::frames {

// Before cutting, the factories return an equal collection already registered with the graphic, so a sheet
// cut the same way by many sprites is cut once. A collection keeps the tile size, region and spacing objects
// it is built with (floored in place) and returns them to their pools when destroyed; a caller whose objects
// were matched by a cached collection keeps them.
class PxTileFrames : public PxFramesCollection {
public:
    explicit PxTileFrames(const std::shared_ptr<PxGraphic>& parent_,
                          std::shared_ptr<math::PxPoint> border_ = nullptr)
        : PxFramesCollection(parent_, PxFrameCollectionType::TILES, std::move(border_)) {}

    static std::shared_ptr<PxTileFrames> create(const std::shared_ptr<PxGraphic>& parent,
                                                std::shared_ptr<math::PxPoint> border = nullptr) {
        return make<PxTileFrames>(parent, std::move(border));
    }

    // Tiles of tileSize over region (the whole graphic when null; a width or height of exactly 0 reaches the
    // bitmap's edge), tileSpacing apart. Tile size 0 on an axis gives one tile on it. Null without a graphic.
    static std::shared_ptr<PxTileFrames> fromGraphic(
        const std::shared_ptr<PxGraphic>& graphic, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxRect>& region = nullptr,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr);
    // fromGraphic of the cached graphic for the source; null when the source yields none.
    static std::shared_ptr<PxTileFrames> fromRectangle(
        const PxGraphicSource& source, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxRect>& region = nullptr,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr);
    // Tiles that are sub-frames of frame's source area. Null for a frame that belongs to no graphic.
    static std::shared_ptr<PxTileFrames> fromFrame(
        const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr);
    // Tiles of tileSize (spacing apart) inside a cached copy of the source (or of region of it) in
    // which every tile is surrounded by border columns and rows repeated from its own edge pixels; the copy
    // is keyed by the source graphic's key and the arguments. Null when the source yields no graphic.
    static std::shared_ptr<PxTileFrames> fromBitmapAddSpacesAndBorders(
        const PxGraphicSource& source, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr,
        const std::shared_ptr<math::PxRect>& region = nullptr);
    // The same for the frame's pixels, painted upright into a new bitmap first (so never a cached copy).
    static std::shared_ptr<PxTileFrames> fromFrameAddSpacesAndBorders(
        const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr);
    // Packs every frame of every collection, in order and row by row, into a new cached sheet about as wide
    // as high, as tiles of the first frame's size, spacing apart, each with border pixels repeated from its
    // edges. Null for an empty list, a missing collection or a first collection without frames of a
    // positive size.
    static std::shared_ptr<PxTileFrames> combineTileFrames(
        const std::vector<std::shared_ptr<PxTileFrames>>& collections,
        const std::shared_ptr<math::PxPoint>& spacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr);
    // combineTileFrames of each source cut into tileSize tiles (each cut keeps its own copy of tileSize);
    // null when a source yields no graphic.
    static std::shared_ptr<PxTileFrames> combineTileSets(
        const std::vector<PxGraphicSource>& sources, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxPoint>& spacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr);
    // One row made of these very frames; null when the list is empty or the frames differ in graphic or in
    // source size.
    static std::shared_ptr<PxTileFrames> fromFrames(const std::vector<std::shared_ptr<PxFrame>>& frames);
    // fromFrames of the atlas frames whose names begin with prefix, ordered by the number between the prefix
    // and the name's ending (from the first "." after the prefix); null when no name matches.
    static std::shared_ptr<PxTileFrames> fromAtlasByPrefix(
        const std::shared_ptr<PxFramesCollection>& atlasFrames, const std::string& prefix);
    // The first tile collection of the graphic, in registration order, that equals the arguments, or null.
    static std::shared_ptr<PxTileFrames> findFrame(
        const std::shared_ptr<PxGraphic>& graphic, const std::shared_ptr<math::PxPoint>& tileSize,
        const std::shared_ptr<math::PxRect>& region = nullptr,
        const std::shared_ptr<PxFrame>& atlasFrame = nullptr,
        const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr,
        const std::shared_ptr<math::PxPoint>& border = nullptr);

    // Null outside the grid.
    std::shared_ptr<PxFrame> getByTilePosition(std::int32_t column, std::int32_t row) const;
    // Whether this collection was cut as the arguments describe (numbers within 0.0000001). Weak arguments go
    // back to their pool once compared. A collection with neither region nor atlas frame equals nothing.
    bool equals(const std::shared_ptr<math::PxPoint>& tileSize,
                const std::shared_ptr<math::PxRect>& region = nullptr,
                const std::shared_ptr<PxFrame>& atlasFrame = nullptr,
                const std::shared_ptr<math::PxPoint>& tileSpacing = nullptr,
                const std::shared_ptr<math::PxPoint>& border = nullptr) const;
    // The same tiles each shrunk by border on every side (a cached collection when one matches).
    std::shared_ptr<PxFramesCollection> addBorder(const std::shared_ptr<math::PxPoint>& border) override;
    void destroy() override;

    // The frame of another collection that was cut (fromFrame and its bordered copies only).
    std::shared_ptr<PxFrame> atlasFrame;
    std::shared_ptr<math::PxRect> region;
    // Whole pixels after building.
    std::shared_ptr<math::PxPoint> tileSize;
    std::shared_ptr<math::PxPoint> tileSpacing;
    std::int32_t numRows = 0;
    std::int32_t numCols = 0;
};

}  // namespace pxe::graphics::frames

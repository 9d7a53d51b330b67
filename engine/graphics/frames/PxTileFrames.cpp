// PxTileFrames: cutting graphics and frames into tiles, reusing equal cuts, bordered and padded copies, tile
// rows, and packing tile sets into one sheet.
#include "engine/graphics/frames/PxTileFrames.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/util/PxBitmapDataUtil.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::graphics::frames {

using math::PxPoint;
using math::PxRect;
using util::PxBitmapDataUtil;
using util::PxDestroyUtil;

namespace {
// Tiles along one axis: the added spacing lets the last tile end flush with the area, without a trailing gap.
std::int32_t tilesAlong(double area, double tile, double spacing) {
    // Adding one spacing to the area pays for the gap that the last tile doesn't have. With an
    // area of 34, tiles of 16 and a spacing of 2, 36 / 18 gives 2 tiles, where 34 / 18 would lose
    // the second. The test for 0 comes first, so a tile size and spacing of 0 never divide by
    // zero.
    return tile == 0 ? 1 : kit::toInt32((area + spacing) / (tile + spacing));
}
}  // namespace

// Looks for an equal cut first and only then builds one, row by row. A new collection adopts the
// region, tile size and spacing objects it is given, so the caller must not return them to a pool
// or change them afterwards. When a cached collection is returned, they stay the caller's.
std::shared_ptr<PxTileFrames> PxTileFrames::fromGraphic(const std::shared_ptr<PxGraphic>& graphic,
                                                        const std::shared_ptr<PxPoint>& tileSize,
                                                        const std::shared_ptr<PxRect>& region,
                                                        const std::shared_ptr<PxPoint>& tileSpacing) {
    if (!graphic) return nullptr;
    if (auto found = findFrame(graphic, tileSize, region, nullptr, tileSpacing)) return found;

    // This is the caller's own object, not a copy, so the edge filling and flooring below are
    // visible to the caller.
    std::shared_ptr<PxRect> area = region;
    if (!area) {
        area = PxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // Tested before flooring, so only a size of exactly 0 is stretched to the edge. A width of
        // 0.5 floors to 0 later and stays 0. With a bitmap 100 wide and x at 20, a width of 0
        // becomes 80.
        if (area->width == 0) area->width = graphic->width - area->x;
        if (area->height == 0) area->height = graphic->height - area->y;
    }
    auto collection = create(graphic);
    collection->region = area;
    collection->tileSize = tileSize;
    collection->tileSpacing = tileSpacing ? tileSpacing : PxPoint::get(0, 0);

    // The collection already holds these objects, so flooring them in place also sets the values
    // that later look-ups compare against. It must happen before the rows and columns are counted,
    // or the count could disagree with the whole-pixel tiles.
    area->floor();
    collection->tileSpacing->floor();
    tileSize->floor();

    const double spacingX = collection->tileSpacing->x;
    const double spacingY = collection->tileSpacing->y;
    collection->numRows = tilesAlong(area->height, tileSize->y, spacingY);
    collection->numCols = tilesAlong(area->width, tileSize->x, spacingX);
    // Rows are the outer loop because getByTilePosition computes its index as row * numCols +
    // column. Swapping the loops would break that.
    for (std::int32_t j = 0; j < collection->numRows; ++j) {
        for (std::int32_t i = 0; i < collection->numCols; ++i) {
            // Each step is one tile plus one gap. With an area starting at x 10, tiles of 16 and a
            // spacing of 2, column 3 starts at 10 + 3 * 18 = 64.
            collection->addSpriteSheetFrame(PxRect::get(area->x + i * (tileSize->x + spacingX),
                                                        area->y + j * (tileSize->y + spacingY), tileSize->x,
                                                        tileSize->y));
        }
    }
    return collection;
}

std::shared_ptr<PxTileFrames> PxTileFrames::fromRectangle(const PxGraphicSource& source,
                                                          const std::shared_ptr<PxPoint>& tileSize,
                                                          const std::shared_ptr<PxRect>& region,
                                                          const std::shared_ptr<PxPoint>& tileSpacing) {
    const auto graphic = PxGraphic::requireCache().add(source, false, std::nullopt);
    if (!graphic) return nullptr;
    return fromGraphic(graphic, tileSize, region, tileSpacing);
}

// Cuts the frame's source area rather than its region on the bitmap, letting subFrameTo turn each
// cell into a frame. The tile size and spacing are adopted as in fromGraphic.
std::shared_ptr<PxTileFrames> PxTileFrames::fromFrame(const std::shared_ptr<PxFrame>& frame,
                                                      const std::shared_ptr<PxPoint>& tileSize,
                                                      const std::shared_ptr<PxPoint>& tileSpacing) {
    const auto graphic = frame->get_parent();
    if (!graphic) return nullptr;
    // The frame takes the place of a region here: equals compares the stored region with the
    // frame's own and also demands the very same frame object.
    if (auto found = findFrame(graphic, tileSize, nullptr, frame, tileSpacing)) return found;

    auto collection = create(graphic);
    collection->atlasFrame = frame;
    // A copy: the frame keeps its own region, and each goes back to the pool once, from its one owner.
    const kit::Rectangle area = frame->frame ? frame->frame->copyToFlash() : kit::Rectangle();
    collection->region = PxRect::get(area.x, area.y, area.width, area.height);
    collection->tileSize = tileSize;
    collection->tileSpacing = tileSpacing ? tileSpacing : PxPoint::get(0, 0);

    collection->tileSpacing->floor();
    tileSize->floor();
    const double spacedWidth = tileSize->x + collection->tileSpacing->x;
    const double spacedHeight = tileSize->y + collection->tileSpacing->y;
    // The grid is counted over the source size, since the cells below are positions in that area
    // and start at (0, 0), wherever the frame lies on the bitmap.
    const kit::Point source =
        frame->sourceSize ? kit::Point(frame->sourceSize->x, frame->sourceSize->y) : kit::Point();
    collection->numRows = tilesAlong(source.y, tileSize->y, collection->tileSpacing->y);
    collection->numCols = tilesAlong(source.x, tileSize->x, collection->tileSpacing->x);

    // One pooled rectangle is moved from cell to cell and handed back after the loop, so
    // subFrameTo must not keep a reference to it.
    auto cell = PxRect::get(0, 0, tileSize->x, tileSize->y);
    for (std::int32_t j = 0; j < collection->numRows; ++j) {
        for (std::int32_t i = 0; i < collection->numCols; ++i) {
            cell->setPosition(i * spacedWidth, j * spacedHeight);
            collection->pushFrame(frame->subFrameTo(cell));
        }
    }
    PxDestroyUtil::put(cell);
    return collection;
}

// Works in three steps: find or build the padded bitmap, cut it into tiles that include their
// borders, then let addBorder shrink every tile back to the requested size. With tiles of 16 and a
// border of 1, the cut is made at 18 and ends at 16.
std::shared_ptr<PxTileFrames> PxTileFrames::fromBitmapAddSpacesAndBorders(
    const PxGraphicSource& source, const std::shared_ptr<PxPoint>& tileSize,
    const std::shared_ptr<PxPoint>& tileSpacing, const std::shared_ptr<PxPoint>& border,
    const std::shared_ptr<PxRect>& region) {
    if (!tileSize)
        throw std::invalid_argument("PxTileFrames::fromBitmapAddSpacesAndBorders needs a tile size");
    auto& cache = PxGraphic::requireCache();
    const auto graphic = cache.add(source, false, std::nullopt);
    if (!graphic) return nullptr;

    // Every argument that changes the padded pixels goes into the key. Any new one that does must
    // be added too, or two different copies would share one cache entry.
    const std::string key = cache.getKeyWithSpacesAndBorders(graphic->key.value_or("null"), tileSize,
                                                             tileSpacing, border, region);
    // Asking the cache first means the pixels are copied only when no bitmap is stored under this
    // key.
    auto padded = cache.get(key);
    if (!padded) {
        padded = cache.add(PxBitmapDataUtil::addSpacesAndBorders(graphic->get_bitmap(), tileSize, tileSpacing,
                                                                 border, region),
                           false, key);
    }
    if (!padded) return nullptr;

    // The tiles are cut with their borders, then shrunk back by them.
    const double paddingX = border ? 2.0 * kit::toInt32(border->x) : 0;
    // The border lies on both sides of a tile, hence the factor of 2.
    const double paddingY = border ? 2.0 * kit::toInt32(border->y) : 0;
    auto paddedSize = PxPoint::get(tileSize->x + paddingX, tileSize->y + paddingY);
    auto tiles = fromGraphic(padded, paddedSize, nullptr, tileSpacing);
    // This compares pointers, not values: the same object means that the new collection adopted
    // the point and will return it itself. Returning it here as well would put it in the pool
    // twice.
    if (tiles->tileSize != paddedSize) paddedSize->put();  // an equal cut was reused; it has its own
    if (!border) return tiles;
    // The cast holds because this class's addBorder yields either a PxTileFrames or null.
    return std::static_pointer_cast<PxTileFrames>(tiles->addBorder(border));
}

std::shared_ptr<PxTileFrames> PxTileFrames::fromFrameAddSpacesAndBorders(
    const std::shared_ptr<PxFrame>& frame, const std::shared_ptr<PxPoint>& tileSize,
    const std::shared_ptr<PxPoint>& tileSpacing, const std::shared_ptr<PxPoint>& border) {
    if (!frame) throw std::invalid_argument("PxTileFrames::fromFrameAddSpacesAndBorders needs a frame");
    return fromBitmapAddSpacesAndBorders(frame->paint(), tileSize, tileSpacing, border);
}

// Sizes a sheet for all the tiles, paints them one after another while recording a frame for each,
// and fills in the borders last. For 20 tiles of 16 by 16 with a border of 1 and a spacing of 2,
// the padded tile is 18 by 18 and the area 6480. That gives 4 columns and 5 rows on a sheet of 78
// by 98.
std::shared_ptr<PxTileFrames> PxTileFrames::combineTileFrames(
    const std::vector<std::shared_ptr<PxTileFrames>>& collections, const std::shared_ptr<PxPoint>& spacing,
    const std::shared_ptr<PxPoint>& border) {
    if (collections.empty()) return nullptr;
    for (const auto& collection : collections)
        if (!collection) return nullptr;
    // The first frame alone sets the cell size for the whole sheet, so the collections are
    // expected to share one tile size.
    const auto& first = collections.front()->frames;
    if (first.empty() || !first.front()->sourceSize) return nullptr;
    const std::int32_t tileWidth = kit::toInt32(first.front()->sourceSize->x);
    const std::int32_t tileHeight = kit::toInt32(first.front()->sourceSize->y);
    const std::int32_t spaceX = spacing ? kit::toInt32(spacing->x) : 0;
    const std::int32_t spaceY = spacing ? kit::toInt32(spacing->y) : 0;
    const std::int32_t borderX = border ? kit::toInt32(border->x) : 0;
    const std::int32_t borderY = border ? kit::toInt32(border->y) : 0;
    const double paddedWidth = tileWidth + 2.0 * borderX;
    const double paddedHeight = tileHeight + 2.0 * borderY;
    // Besides refusing empty tiles, this keeps the divisions below away from zero. A negative
    // border can make the padded size vanish even when the tile itself is positive.
    if (tileWidth <= 0 || tileHeight <= 0 || paddedWidth <= 0 || paddedHeight <= 0) return nullptr;

    // About square: as many columns as fit in the side of a square of the same area, but at least one (a
    // single tile wider than high would otherwise give none).
    double area = 0;
    for (const auto& collection : collections)
        area += paddedWidth * paddedHeight * collection->numCols * collection->numRows;
    const std::int32_t numCols = std::max(1, kit::toInt32(std::sqrt(area) / paddedWidth));
    // Rounded up, so that a last row that is only partly filled still gets its space.
    const std::int32_t numRows = kit::ceilInt32(area / (numCols * paddedWidth * paddedHeight));
    // There is one gap fewer than there are columns, as nothing follows the last one: 4 * 18 + 3 *
    // 2 = 78.
    const std::int32_t width = kit::toInt32(numCols * paddedWidth + (numCols - 1.0) * spaceX);
    const std::int32_t height = kit::toInt32(numRows * paddedHeight + (numRows - 1.0) * spaceY);

    auto bitmap = std::make_shared<kit::BitmapData>(width, height, true, 0x00000000u);
    auto combined = create(PxGraphic::requireCache().add(bitmap, false, std::nullopt));
    combined->region = PxRect::get(0, 0, width, height);
    combined->tileSize = PxPoint::get(tileWidth, tileHeight);
    combined->tileSpacing = PxPoint::get(spaceX, spaceY);
    combined->numCols = numCols;
    combined->numRows = numRows;

    // Marks the top left pixel of the tile itself, inside its border, so the first tile starts at
    // (borderX, borderY).
    kit::Point at(borderX, borderY);
    for (const auto& collection : collections) {
        for (const auto& frame : collection->frames) {
            frame->paint(bitmap, &at, true);
            // The recorded frame covers the tile without its border.
            combined->addAtlasFrame(PxRect::get(at.x, at.y, tileWidth, tileHeight),
                                    PxPoint::get(tileWidth, tileHeight), PxPoint::get(0, 0));
            at.x += paddedWidth + spaceX;
            // In the example above the columns start at 1, 21, 41 and 61. The next would be 81,
            // past the width of 78, so painting moves to the start of the next row.
            if (at.x >= width) {
                at.x = borderX;
                at.y += paddedHeight + spaceY;
            }
        }
    }
    // Must follow the painting, because the borders are repeated from the tiles' edge pixels,
    // which are blank until then.
    PxBitmapDataUtil::copyBorderPixels(bitmap, tileWidth, tileHeight, spaceX, spaceY, borderX, borderY,
                                       numCols, numRows);
    return combined;
}

std::shared_ptr<PxTileFrames> PxTileFrames::combineTileSets(const std::vector<PxGraphicSource>& sources,
                                                            const std::shared_ptr<PxPoint>& tileSize,
                                                            const std::shared_ptr<PxPoint>& spacing,
                                                            const std::shared_ptr<PxPoint>& border) {
    if (!tileSize) throw std::invalid_argument("PxTileFrames::combineTileSets needs a tile size");
    std::vector<std::shared_ptr<PxTileFrames>> sets;
    for (const auto& source : sources) {
        // Each cut keeps its own tile size, so no two collections hand the same point back to the pool.
        auto size = PxPoint::get(tileSize->x, tileSize->y);
        auto set = fromRectangle(source, size);
        // The point is still ours in two cases: no collection was made, or an equal older one with
        // its own point was returned. Otherwise the new collection owns it.
        if (!set || set->tileSize != size) size->put();
        if (!set) return nullptr;
        sets.push_back(set);
    }
    return combineTileFrames(sets, spacing, border);
}

// Shares the given frames instead of making new ones. Region and atlas frame stay unset, which is
// what makes equals refuse this collection in every look-up.
std::shared_ptr<PxTileFrames> PxTileFrames::fromFrames(const std::vector<std::shared_ptr<PxFrame>>& frames) {
    if (frames.empty() || !frames.front() || !frames.front()->sourceSize) return nullptr;
    const auto& first = frames.front();
    const auto graphic = first->get_parent();
    if (!graphic) return nullptr;
    for (const auto& frame : frames) {
        // The graphic must be the same object, while sizes are compared with a tolerance. One
        // frame that fails rejects the whole list.
        if (!frame || frame->get_parent() != graphic || !frame->sourceSize ||
            !math::PxMath::equal(frame->sourceSize->x, first->sourceSize->x) ||
            !math::PxMath::equal(frame->sourceSize->y, first->sourceSize->y))
            return nullptr;
    }

    auto collection = create(graphic);
    collection->tileSize = PxPoint::get(first->sourceSize->x, first->sourceSize->y);
    collection->tileSpacing = PxPoint::get(0, 0);
    collection->numRows = 1;
    collection->numCols = static_cast<std::int32_t>(frames.size());
    for (const auto& frame : frames) {
        collection->frames.push_back(frame);
        if (frame->name) collection->framesHash.emplace(*frame->name, frame);
    }
    return collection;
}

std::shared_ptr<PxTileFrames> PxTileFrames::fromAtlasByPrefix(
    const std::shared_ptr<PxFramesCollection>& atlasFrames, const std::string& prefix) {
    std::vector<std::shared_ptr<PxFrame>> matching;
    for (const auto& frame : atlasFrames->frames)
        if (frame->name && frame->name->starts_with(prefix)) matching.push_back(frame);
    if (matching.empty()) return nullptr;

    const std::string& firstName = *matching.front()->name;
    // The search starts after the prefix, so a dot inside the prefix doesn't count. For the prefix
    // "walk_" and the name "walk_12.png" the dot is at 7, the ending is 4 characters long, and
    // "12" is left as the number. The length is taken from the first match and applied to all, so
    // the names should have endings of equal length.
    const auto dot = firstName.find('.', prefix.size());
    const std::size_t postfixLength = dot == std::string::npos ? 0 : firstName.size() - dot;
    PxFrame::sort(matching, static_cast<std::int32_t>(prefix.size()),
                  static_cast<std::int32_t>(postfixLength));
    return fromFrames(matching);
}

std::shared_ptr<PxTileFrames> PxTileFrames::findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                      const std::shared_ptr<PxPoint>& tileSize,
                                                      const std::shared_ptr<PxRect>& region,
                                                      const std::shared_ptr<PxFrame>& atlasFrame,
                                                      const std::shared_ptr<PxPoint>& tileSpacing,
                                                      const std::shared_ptr<PxPoint>& border) {
    // The same arguments are compared with one collection after another, so weak points or
    // rectangles don't belong here: the first comparison could already return them to their pool.
    for (const auto& collection : graphic->getFramesCollections(PxFrameCollectionType::TILES)) {
        auto tiles = std::dynamic_pointer_cast<PxTileFrames>(collection);
        if (tiles && tiles->equals(tileSize, region, atlasFrame, tileSpacing, border)) return tiles;
    }
    return nullptr;
}

std::shared_ptr<PxFrame> PxTileFrames::getByTilePosition(std::int32_t column, std::int32_t row) const {
    // Computed in 64 bits so that a large row can't overflow before the range check. With 4
    // columns, column 1 of row 2 is index 9.
    const std::int64_t index = static_cast<std::int64_t>(row) * numCols + column;
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<std::size_t>(index)];
}

bool PxTileFrames::equals(const std::shared_ptr<PxPoint>& tileSize_, const std::shared_ptr<PxRect>& region_,
                          const std::shared_ptr<PxFrame>& atlasFrame_,
                          const std::shared_ptr<PxPoint>& tileSpacing_,
                          const std::shared_ptr<PxPoint>& border_) const {
    if (!region && !atlasFrame) return false;                // made from a frame list: never reused
    if (!tileSize || !tileSpacing || !border) return false;  // destroyed

    std::shared_ptr<PxRect> compareRegion = region_;
    // An atlas frame takes precedence over a region argument. With neither, the whole graphic is
    // compared, matching what fromGraphic stores for a null region.
    if (atlasFrame_) {
        compareRegion = atlasFrame_->frame;
    } else if (!compareRegion) {
        const auto graphic = get_parent();
        compareRegion = PxRect::weak(0, 0, graphic ? graphic->width : 0, graphic ? graphic->height : 0);
    }
    // Compared by identity, so a cut of a frame never matches a direct cut of the same area of the
    // graphic.
    if (atlasFrame_ != atlasFrame) return false;
    if (!region || !compareRegion || !region->equals(compareRegion)) return false;
    if (!tileSize->equals(tileSize_)) return false;
    if (!tileSpacing->equals(tileSpacing_ ? tileSpacing_ : PxPoint::weak(0, 0))) return false;
    return border->equals(border_ ? border_ : PxPoint::weak(0, 0));
}

// Borders add up while tiles shrink by twice the extra amount. A tile size of 18 without a border,
// given an extra of 1, becomes 16 with a border of 1. The grid keeps its rows and columns.
std::shared_ptr<PxFramesCollection> PxTileFrames::addBorder(const std::shared_ptr<PxPoint>& extra) {
    const auto graphic = get_parent();
    if (!graphic || !tileSize || !border) return nullptr;  // destroyed

    const double extraX = extra->x;
    const double extraY = extra->y;
    auto newBorder = PxPoint::get(border->x + extraX, border->y + extraY);
    auto newTileSize = PxPoint::get(tileSize->x - 2 * extraX, tileSize->y - 2 * extraY);
    if (auto found = findFrame(graphic, newTileSize, region, atlasFrame, tileSpacing, newBorder)) {
        // Nothing has adopted the two new points when a match is found, so they go back to the
        // pool here.
        newTileSize->put();
        newBorder->put();
        return found;
    }

    auto collection = create(graphic, newBorder);
    // Region and spacing are copied because each collection returns its own objects to the pool in
    // destroy. Sharing them would return them twice.
    collection->region = region ? PxRect::get(region->x, region->y, region->width, region->height) : nullptr;
    collection->atlasFrame = atlasFrame;
    collection->tileSize = newTileSize;
    collection->tileSpacing = tileSpacing ? PxPoint::get(tileSpacing->x, tileSpacing->y) : nullptr;
    collection->numRows = numRows;
    collection->numCols = numCols;
    // Only the extra border is applied, as these frames have already been shrunk by the present
    // one.
    for (const auto& frame : frames) collection->pushFrame(frame->setBorderTo(extra));
    return collection;
}

// Clearing these fields also marks the collection as destroyed: equals then answers false and
// addBorder null. The region may already be null here, as in a collection from fromFrames.
void PxTileFrames::destroy() {
    PxFramesCollection::destroy();
    atlasFrame = nullptr;
    region = PxDestroyUtil::put(region);
    tileSize = PxDestroyUtil::put(tileSize);
    tileSpacing = PxDestroyUtil::put(tileSpacing);
}

}  // namespace pxe::graphics::frames

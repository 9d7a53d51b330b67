// PxBaseTilemap: a grid of tile indices as one game object: loading from arrays, text and pictures, the
// index arithmetic and cell access, auto-tiling and remapping, per-tile properties, overlap tests and path
// finding. PxTilemap adds the tile sheet, drawing and the cell-by-cell collision.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/tile/PxTile.hpp"
#include "engine/tile/PxTilemapAutoTiling.hpp"

namespace pxe::graphics::frames {
class PxFramesCollection;
}

namespace pxe::tile {

// The tile sheet of a load: a frame collection used as it is, or anything the bitmap cache's add takes
// (an asset id, a bitmap, a graphic), cut into tiles.
struct PxTileGraphic {
    PxTileGraphic() = default;
    template <class T>
    requires std::is_convertible_v<T, std::shared_ptr<graphics::frames::PxFramesCollection>> PxTileGraphic(
        const T& collection)
        : frames(collection) {}
    template <class T>
    requires(!std::is_convertible_v<T, std::shared_ptr<graphics::frames::PxFramesCollection>> &&
             std::is_constructible_v<graphics::PxGraphicSource, T>) PxTileGraphic(T&& value)
        : source(graphics::PxGraphicSource(std::forward<T>(value))) {}

    std::shared_ptr<graphics::frames::PxFramesCollection> frames;
    std::optional<graphics::PxGraphicSource> source;
};

using PxPointList = std::vector<std::shared_ptr<math::PxPoint>>;

class PxBaseTilemap : public PxObject, public IPxTilemapCollider {
public:
    // Diagonal moves of path finding: none, into any free diagonal cell, or only where both cells beside
    // the diagonal are free.
    static constexpr std::int32_t NO_DIAGONAL = 0;
    static constexpr std::int32_t NORMAL_DIAGONAL = 1;
    static constexpr std::int32_t WIDE_DIAGONAL = 2;
    // The highest starting index a map takes: the tiles of a 4096 x 4096 sheet of 16 x 16 tiles. Every
    // index below the sheet's first tile gets a tile object of its own, so a higher one is refused.
    static constexpr std::int32_t MAX_STARTING_INDEX = 65536;

    PxBaseTilemap();
    void destroy() override;

    // Drawing and cell-by-cell work; the base class only throws "<name> must be implemented".
    virtual void updateTile(std::int32_t index);
    virtual void cacheGraphics(std::int32_t tileWidth, std::int32_t tileHeight, const PxTileGraphic& graphic);
    virtual void initTileObjects();
    virtual void updateMap();
    virtual void computeDimensions();
    virtual std::int32_t getTileIndexByCoords(const std::shared_ptr<math::PxPoint>& coord);
    virtual std::shared_ptr<math::PxPoint> getTileCoordsByIndex(std::int32_t index, bool midpoint = true);
    virtual bool ray(const std::shared_ptr<math::PxPoint>& start, const std::shared_ptr<math::PxPoint>& end,
                     std::shared_ptr<math::PxPoint> result = nullptr, double resolution = 1);
    bool overlapsWithCallback(const PxObjectPtr& object, const Callback& callback = nullptr,
                              bool flipCallbackParams = false,
                              const std::shared_ptr<math::PxPoint>& position = nullptr) override;
    virtual void setDirty(bool dirty = true);

    // Loads; each returns the map. The data must hold widthInTiles x heightInTiles cells and every
    // non-negative cell must have a tile behind it and the starting index be at most MAX_STARTING_INDEX,
    // else std::runtime_error. With auto-tiling the starting, draw and collide indices are all 1.
    PxBaseTilemap& loadMapFromArray(const std::vector<std::int32_t>& mapData, std::int32_t widthInTiles,
                                    std::int32_t heightInTiles, const PxTileGraphic& tileGraphic,
                                    std::int32_t tileWidth = 0, std::int32_t tileHeight = 0,
                                    PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF,
                                    std::int32_t startingIndex = 0, std::int32_t drawIndex = 1,
                                    std::int32_t collideIndex = 1);
    PxBaseTilemap& loadMapFrom2DArray(const std::vector<std::vector<std::int32_t>>& mapData,
                                      const PxTileGraphic& tileGraphic, std::int32_t tileWidth = 0,
                                      std::int32_t tileHeight = 0,
                                      PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF,
                                      std::int32_t startingIndex = 0, std::int32_t drawIndex = 1,
                                      std::int32_t collideIndex = 1);
    // mapData: comma-separated rows, or the id of a text asset holding them.
    PxBaseTilemap& loadMapFromCSV(const std::string& mapData, const PxTileGraphic& tileGraphic,
                                  std::int32_t tileWidth = 0, std::int32_t tileHeight = 0,
                                  PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF,
                                  std::int32_t startingIndex = 0, std::int32_t drawIndex = 1,
                                  std::int32_t collideIndex = 1);
    // One cell per pixel (see PxStringUtil::bitmapToCSV).
    PxBaseTilemap& loadMapFromGraphic(const system::PxImageSource& mapGraphic, bool invert,
                                      std::int32_t scale, std::vector<std::int32_t>* colorMap,
                                      const PxTileGraphic& tileGraphic, std::int32_t tileWidth = 0,
                                      std::int32_t tileHeight = 0,
                                      PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF,
                                      std::int32_t startingIndex = 0, std::int32_t drawIndex = 1,
                                      std::int32_t collideIndex = 1);

    // Cell (x, y) read at flat index y x widthInTiles + x: past the right edge it reads the next row; 0
    // outside the data.
    std::int32_t getTile(std::int32_t x, std::int32_t y) const;
    std::int32_t getTileByIndex(std::int32_t index) const;
    bool setTile(std::int32_t x, std::int32_t y, std::int32_t tile, bool updateGraphics = true);
    // False past the end; a negative index writes no cell but still counts as done.
    bool setTileByIndex(std::int32_t index, std::int32_t tile, bool updateGraphics = true);
    // The live cells (writes skip every tile update).
    std::vector<std::int32_t>& getData() { return _data; }
    // 1 for each cell whose tile collides, else 0.
    std::vector<std::int32_t> getData(bool simple) const;
    std::optional<std::vector<std::int32_t>> getTileInstances(std::int32_t index) const;
    // NONE for an index without a tile.
    std::int32_t getTileCollisions(std::int32_t index) const;
    // Indices tile .. tile + range - 1; throws when that passes the last tile.
    void setTileProperties(std::int32_t tile, std::int32_t allowCollisions = ANY,
                           PxTile::Callback callback = nullptr, PxTile::Filter callbackFilter = nullptr,
                           std::int32_t range = 1);
    // Act at the next load. Random indices without choices throw (the tables are stored all the same).
    void setCustomTileMappings(
        std::optional<std::vector<std::int32_t>> mappings,
        std::optional<std::vector<std::int32_t>> randomIndices = std::nullopt,
        std::optional<std::vector<std::vector<std::int32_t>>> randomChoices = std::nullopt,
        std::function<double()> randomLambda = nullptr);

    // Overlap tests, cell by cell (groups member by member).
    bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace = false,
                  std::shared_ptr<PxCamera> camera = nullptr) override;
    bool overlapsAt(double x, double y, const std::shared_ptr<PxBasic>& objectOrGroup,
                    bool inScreenSpace = false, std::shared_ptr<PxCamera> camera = nullptr) override;
    // In screen space the caller's point is moved by the camera's scroll.
    bool overlapsPoint(const std::shared_ptr<math::PxPoint>& point, bool inScreenSpace = false,
                       std::shared_ptr<PxCamera> camera = nullptr) override;
    bool tilemapOverlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double x, double y,
                                 bool inScreenSpace, const std::shared_ptr<PxCamera>& camera);
    bool tilemapOverlapsAtCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double x, double y,
                                   bool inScreenSpace, const std::shared_ptr<PxCamera>& camera);
    bool tileAtPointAllowsCollisions(const std::shared_ptr<math::PxPoint>& point);

    // Path finding over cells whose tile does not collide; world points from start to end, or nullopt.
    std::optional<PxPointList> findPath(const std::shared_ptr<math::PxPoint>& start,
                                        const std::shared_ptr<math::PxPoint>& end, bool simplify = true,
                                        bool raySimplify = false, std::int32_t diagonalMode = WIDE_DIAGONAL);
    // -2 colliding, -1 unreached, else steps from the start cell; nullopt when the end was not reached.
    std::optional<std::vector<std::int32_t>> computePathDistance(std::int32_t startIndex,
                                                                 std::int32_t endIndex,
                                                                 std::int32_t diagonalMode,
                                                                 bool stopOnEnd = true) const;
    void walkPath(const std::vector<std::int32_t>& data, std::int32_t start, PxPointList& points);
    // Null entries are points dropped from the path.
    void simplifyPath(PxPointList& points) const;
    void raySimplifyPath(PxPointList& points);

    // The tile object of a tile index, or null.
    PxTile* tileAt(std::int32_t index) const;

    PxTilemapAutoTiling autoTiling = PxTilemapAutoTiling::OFF;
    std::int32_t widthInTiles = 0;
    std::int32_t heightInTiles = 0;
    std::int32_t totalTiles = 0;
    std::optional<std::vector<std::int32_t>> customTileRemap;
    std::optional<std::vector<std::int32_t>> _randomIndices;
    std::optional<std::vector<std::vector<std::int32_t>>> _randomChoices;
    std::function<double()> _randomLambda;
    std::vector<PxTilePtr> _tileObjects;
    std::int32_t _startingIndex = 0;
    std::vector<std::int32_t> _data;
    std::int32_t _drawIndex = 0;
    std::int32_t _collideIndex = 0;

protected:
    void loadMapHelper(PxTilemapAutoTiling autoTile, std::int32_t startingIndex, std::int32_t drawIndex,
                       std::int32_t collideIndex, std::int32_t tileWidth, std::int32_t tileHeight,
                       const PxTileGraphic& tileGraphic);
    void postGraphicLoad();
    void autoTile(std::int32_t index);

private:
    void applyAutoTile();
    void applyCustomRemap();
    void randomizeIndices();
    void checkCells() const;
    bool inMap(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < _data.size();
    }
};

}  // namespace pxe::tile

// PxTilemap: a tile grid drawn from one tile sheet: the tile objects, the cell-by-cell collision that
// separation runs through, the per-camera drawing into quad batches, rays, camera bounds and turning a
// cell into a free sprite.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/PxMatrix.hpp"
#include "engine/tile/PxBaseTilemap.hpp"
#include "engine/tile/PxTilemapBuffer.hpp"
#include "engine/util/PxColor.hpp"
#include "kit/BlendMode.hpp"
#include "kit/geom/ColorTransform.hpp"

namespace pxe {
class PxSprite;
}

namespace pxe::system::frontEnds {
class SignalFrontEnd;
class CameraFrontEnd;
}  // namespace pxe::system::frontEnds

namespace pxe::graphics {
class PxGraphic;
namespace frames {
class PxFramesCollection;
class PxImageFrame;
}  // namespace frames
}  // namespace pxe::graphics

namespace pxe::tile {

// What tileToSprite hands its conversion function.
struct PxTileSpriteData {
    std::shared_ptr<graphics::frames::PxImageFrame> graphic;
    double x = 0;
    double y = 0;
    // Pooled; the default conversion gives it back.
    std::shared_ptr<math::PxPoint> scale;
    double alpha = 1;
    std::optional<kit::BlendMode> blend;
};

class PxTilemap : public PxBaseTilemap {
public:
    using TileToSprite = std::function<std::shared_ptr<PxSprite>(PxTileSpriteData&)>;

    PxTilemap();
    ~PxTilemap() override;
    void destroy() override;

    // PxBaseTilemap's drawing and cell-by-cell work.
    void updateTile(std::int32_t index) override;
    void cacheGraphics(std::int32_t tileWidth, std::int32_t tileHeight,
                       const PxTileGraphic& graphic) override;
    void initTileObjects() override;
    void updateMap() override;
    void computeDimensions() override;
    // -1 outside the map; a weak point goes back to its pool.
    std::int32_t getTileIndexByCoords(const std::shared_ptr<math::PxPoint>& coord) override;
    // A new pooled point: the cell's centre, or its top-left corner.
    std::shared_ptr<math::PxPoint> getTileCoordsByIndex(std::int32_t index, bool midpoint = true) override;
    // True when the segment crosses no colliding cell; else false with the map-relative entry point in
    // result (a new pooled point when none is given).
    bool ray(const std::shared_ptr<math::PxPoint>& start, const std::shared_ptr<math::PxPoint>& end,
             std::shared_ptr<math::PxPoint> result = nullptr, double resolution = 1) override;
    // Places the tile of each cell under the object over that cell and tests or hands on the pair; the
    // range holds one column and row beyond the object. True when a colliding tile overlapped.
    bool overlapsWithCallback(const PxObjectPtr& object, const Callback& callback = nullptr,
                              bool flipCallbackParams = false,
                              const std::shared_ptr<math::PxPoint>& position = nullptr) override;
    // Tile rendering repaints every frame, so nothing is marked.
    void setDirty(bool dirty = true) override;

    // Points of every cell holding that tile index, or nullopt.
    std::optional<PxPointList> getTileCoords(std::int32_t index, bool midpoint = true);
    std::shared_ptr<math::PxRect> getBounds(std::shared_ptr<math::PxRect> bounds = nullptr);

    void draw() override;
    void drawTilemap(PxTilemapBuffer& buffer, const std::shared_ptr<PxCamera>& camera);
    bool isOnScreen(std::shared_ptr<PxCamera> camera = nullptr) override;
    std::shared_ptr<PxTilemapBuffer> createBuffer(const std::shared_ptr<PxCamera>& camera);
    void refreshBuffers();
    void updateBuffers();
    void onGameResized(std::int32_t width, std::int32_t height);
    void onCameraChanged(std::shared_ptr<PxCamera> camera);

    bool set_pixelPerfectRender(bool value) override;
    std::int32_t set_allowCollisions(std::int32_t value) override;
    std::shared_ptr<graphics::frames::PxFramesCollection> set_frames(
        const std::shared_ptr<graphics::frames::PxFramesCollection>& frames);
    std::shared_ptr<graphics::PxGraphic> set_graphic(const std::shared_ptr<graphics::PxGraphic>& graphic);
    bool set_antialiasing(bool value);
    // Clamped to [0, 1].
    double set_alpha(double value);
    util::PxColor set_color(util::PxColor value);
    std::optional<kit::BlendMode> set_blend(std::optional<kit::BlendMode> value);
    void updateColorTransform();
    void setScaleXCallback(math::PxPoint& scale);
    void setScaleYCallback(math::PxPoint& scale);
    void setScaleXYCallback(math::PxPoint& scale);

    // The camera's scroll bounds (and, with updateWorld, the world bounds) become the map less border tiles.
    void follow(std::shared_ptr<PxCamera> camera = nullptr, std::int32_t border = 0, bool updateWorld = true);
    // A sprite showing cell (column, row); newTile >= 0 then replaces the cell.
    std::shared_ptr<PxSprite> tileToSprite(std::int32_t column, std::int32_t row, std::int32_t newTile = 0,
                                           TileToSprite conversion = nullptr);
    static std::shared_ptr<PxSprite> defaultTileToSprite(PxTileSpriteData& data);

    // Each quad is stretched by one screen pixel so that no seams show between tiles.
    bool useScaleHack = true;
    std::shared_ptr<math::PxCallbackPoint> scale;
    bool antialiasing = false;
    std::shared_ptr<math::PxPoint> offset;
    std::shared_ptr<graphics::frames::PxFramesCollection> frames;
    std::shared_ptr<graphics::PxGraphic> graphic;
    util::PxColor color = 0xFFFFFF;
    double alpha = 1.0;
    std::shared_ptr<kit::ColorTransform> colorTransform;
    std::optional<kit::BlendMode> blend;
    std::shared_ptr<const void> shader;

    std::vector<std::shared_ptr<PxTilemapBuffer>> _buffers;
    // Unscaled tile size in pixels, and times scale.
    std::int32_t _tileWidth = 0;
    std::int32_t _tileHeight = 0;
    double _scaledTileWidth = 0;
    double _scaledTileHeight = 0;
    bool _checkBufferChanges = false;

private:
    void unsubscribe();

    kit::Point _helperPoint;
    math::PxMatrix _matrix;
    // The front ends subscribed to, held weakly: either may be gone (or replaced) before this map.
    std::weak_ptr<system::frontEnds::SignalFrontEnd> _signals;
    std::weak_ptr<system::frontEnds::CameraFrontEnd> _cameras;
};

}  // namespace pxe::tile

// PxTilemapBuffer: the window of cells a tile map shows on one camera (its size in cells and pixels, and
// where it last stood); the tile map keeps one per camera.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe {
class PxCamera;
}

namespace pxe::tile {

class PxTilemap;

class PxTilemapBuffer : public util::IPxDestroyable {
public:
    // camera defaults to PxG.camera.
    PxTilemapBuffer(double tileWidth, double tileHeight, std::int32_t widthInTiles,
                    std::int32_t heightInTiles, std::shared_ptr<PxCamera> camera = nullptr,
                    double scaleX = 1.0, double scaleY = 1.0);

    void resize(double tileWidth, double tileHeight, std::int32_t widthInTiles, std::int32_t heightInTiles,
                std::shared_ptr<PxCamera> camera = nullptr, double scaleX = 1.0, double scaleY = 1.0);
    // One column more than the view holds (a scrolled view shows parts of two), at most the map's width.
    void updateColumns(double tileWidth, std::int32_t widthInTiles, double scaleX = 1.0,
                       std::shared_ptr<PxCamera> camera = nullptr);
    void updateRows(double tileHeight, std::int32_t heightInTiles, double scaleY = 1.0,
                    std::shared_ptr<PxCamera> camera = nullptr);
    // Whether the map or the camera moved since the last repaint; records the values when it did.
    bool isDirty(const PxTilemap& tilemap, const PxCamera& camera);
    // The own setting, else the camera's (default the main camera).
    bool isPixelPerfectRender(std::shared_ptr<PxCamera> camera = nullptr) const;
    void destroy() override {}

    // The window's top-left cell relative to the map, in scaled pixels.
    double x = 0;
    double y = 0;
    // Whole pixels.
    double width = 0;
    double height = 0;
    bool dirty = false;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    std::optional<bool> pixelPerfectRender;
    bool antialiasing = false;

private:
    double _prevTilemapX = 0, _prevTilemapY = 0;
    double _prevTilemapScaleX = 0, _prevTilemapScaleY = 0;
    double _prevTilemapScrollX = 0, _prevTilemapScrollY = 0;
    double _prevCameraScrollX = 0, _prevCameraScrollY = 0;
    double _prevCameraScaleX = 0, _prevCameraScaleY = 0;
    std::int32_t _prevCameraWidth = 0, _prevCameraHeight = 0;
};

}  // namespace pxe::tile

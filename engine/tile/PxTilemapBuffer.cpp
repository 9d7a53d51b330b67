// The per-camera window of a tile map.
#include "engine/tile/PxTilemapBuffer.hpp"

#include <cmath>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/tile/PxTilemap.hpp"
#include "kit/Int32.hpp"

namespace pxe::tile {

// Sizes the window of cells that one camera can show and detects when that window needs
// repainting. Construction and resize both run through updateColumns and updateRows, which cap the
// window at the map's size and mark the buffer dirty. isDirty then compares the map and camera
// with the values stored at the last change. Nothing here resets dirty, so the code that repaints
// has to clear it.
PxTilemapBuffer::PxTilemapBuffer(double tileWidth, double tileHeight, std::int32_t widthInTiles,
                                 std::int32_t heightInTiles, std::shared_ptr<PxCamera> camera, double scaleX,
                                 double scaleY) {
    resize(tileWidth, tileHeight, widthInTiles, heightInTiles, std::move(camera), scaleX, scaleY);
}

void PxTilemapBuffer::resize(double tileWidth, double tileHeight, std::int32_t widthInTiles,
                             std::int32_t heightInTiles, std::shared_ptr<PxCamera> camera, double scaleX,
                             double scaleY) {
    updateColumns(tileWidth, widthInTiles, scaleX, camera);
    updateRows(tileHeight, heightInTiles, scaleY, camera);
}

void PxTilemapBuffer::updateColumns(double tileWidth, std::int32_t widthInTiles, double scaleX,
                                    std::shared_ptr<PxCamera> camera) {
    if (!camera) camera = PxG::camera;
    if (widthInTiles < 0) widthInTiles = 0;
    const double viewWidth = camera ? camera->viewWidth : 0;
    // Rounding up covers a partly filled last column, and the extra one covers a view that starts
    // partway through a tile: a 640-pixel view with 16-pixel tiles at scale 2 gives 20 + 1 = 21.
    // The scaled tile width is the divisor, so it must be above zero. With no camera at all the
    // view counts as 0 and the fit is 1.
    const std::int32_t fit = kit::toInt32(std::ceil(viewWidth / (tileWidth * scaleX))) + 1;
    columns = fit > widthInTiles ? widthInTiles : fit;
    // Taken from the capped count, so a map narrower than the view gets a window of its own width.
    width = kit::toInt32(tileWidth * columns * scaleX);
    dirty = true;
}

void PxTilemapBuffer::updateRows(double tileHeight, std::int32_t heightInTiles, double scaleY,
                                 std::shared_ptr<PxCamera> camera) {
    if (!camera) camera = PxG::camera;
    if (heightInTiles < 0) heightInTiles = 0;
    const double viewHeight = camera ? camera->viewHeight : 0;
    const std::int32_t fit = kit::toInt32(std::ceil(viewHeight / (tileHeight * scaleY))) + 1;
    rows = fit > heightInTiles ? heightInTiles : fit;
    height = kit::toInt32(tileHeight * rows * scaleY);
    dirty = true;
}

bool PxTilemapBuffer::isDirty(const PxTilemap& tilemap, const PxCamera& camera) {
    const double scaleX = tilemap.scale ? tilemap.scale->x : 1, scaleY = tilemap.scale ? tilemap.scale->y : 1;
    const double scrollX = tilemap.scrollFactor ? tilemap.scrollFactor->x : 1;
    const double scrollY = tilemap.scrollFactor ? tilemap.scrollFactor->y : 1;
    const double cameraX = camera.scroll ? camera.scroll->x : 0,
                 cameraY = camera.scroll ? camera.scroll->y : 0;
    // Exact comparison, so the smallest scroll counts. A flag left set by a resize counts too,
    // even when nothing has moved.
    const bool changed = dirty || tilemap.x != _prevTilemapX || tilemap.y != _prevTilemapY ||
                         scaleX != _prevTilemapScaleX || scaleY != _prevTilemapScaleY ||
                         scrollX != _prevTilemapScrollX || scrollY != _prevTilemapScrollY ||
                         cameraX != _prevCameraScrollX || cameraY != _prevCameraScrollY ||
                         camera.scaleX != _prevCameraScaleX || camera.scaleY != _prevCameraScaleY ||
                         camera.width != _prevCameraWidth || camera.height != _prevCameraHeight;
    if (!changed) return false;
    // Stays set after the call, so later calls keep returning true until the flag is cleared from
    // outside.
    dirty = true;
    _prevTilemapX = tilemap.x;
    _prevTilemapY = tilemap.y;
    _prevTilemapScaleX = scaleX;
    _prevTilemapScaleY = scaleY;
    _prevTilemapScrollX = scrollX;
    _prevTilemapScrollY = scrollY;
    _prevCameraScrollX = cameraX;
    _prevCameraScrollY = cameraY;
    _prevCameraScaleX = camera.scaleX;
    _prevCameraScaleY = camera.scaleY;
    _prevCameraWidth = camera.width;
    _prevCameraHeight = camera.height;
    return true;
}

bool PxTilemapBuffer::isPixelPerfectRender(std::shared_ptr<PxCamera> camera) const {
    if (!camera) camera = PxG::camera;
    // An explicit false here also overrides the camera; only an unset value falls through.
    if (pixelPerfectRender) return *pixelPerfectRender;
    return camera && camera->pixelPerfectRender;
}

}  // namespace pxe::tile

// The drawn tile map: tile objects from the sheet, cell-by-cell collision, per-camera drawing and rays.
#include "engine/tile/PxTilemap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/util/PxColorTransformUtil.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::tile {

using graphics::frames::PxFrame;
using graphics::frames::PxFramesCollection;
using math::PxPoint;
using math::PxRect;

// Turns a grid of tile indices into drawn quads and collisions. A load reaches cacheGraphics,
// which cuts the sheet and passes it to set_frames; that fixes the tile size and starts the tile
// objects. Collision looks up one shared tile per cell value and moves it onto the cell being
// tested. Drawing keeps one buffer per camera slot, whose columns and rows bound the cells sent to
// the batch. Scale callbacks keep the scaled tile size, the map size and the buffers in step,
// while camera and resize events only set a flag that the next draw acts on.
PxTilemap::PxTilemap() {
    offset = PxPoint::get();
    scale = std::make_shared<math::PxCallbackPoint>([this](PxPoint& p) { setScaleXCallback(p); },
                                                    [this](PxPoint& p) { setScaleYCallback(p); },
                                                    [this](PxPoint& p) { setScaleXYCallback(p); });
    scale->set(1, 1);
    colorTransform = std::make_shared<kit::ColorTransform>();
    if (PxG::signals) PxG::signals->gameResized.add({this, &PxTilemap::onGameResized});
    if (PxG::cameras) {
        PxG::cameras->cameraAdded.add({this, &PxTilemap::onCameraChanged});
        PxG::cameras->cameraRemoved.add({this, &PxTilemap::onCameraChanged});
        PxG::cameras->cameraResized.add({this, &PxTilemap::onCameraChanged});
    }
    // Weak references to the objects subscribed to, so that unsubscribe removes the handlers from
    // these same ones even if PxG later points elsewhere, and does nothing for one that has
    // already gone.
    _signals = PxG::signals;
    _cameras = PxG::cameras;
}

PxTilemap::~PxTilemap() {
    unsubscribe();
}

// Runs from both destroy and the destructor. Resetting the references at the end makes the second
// call a no-op, and the handlers hold a raw this, so they must be gone before the map is.
void PxTilemap::unsubscribe() {
    if (const auto signals = _signals.lock()) signals->gameResized.remove({this, &PxTilemap::onGameResized});
    if (const auto cameras = _cameras.lock()) {
        cameras->cameraAdded.remove({this, &PxTilemap::onCameraChanged});
        cameras->cameraRemoved.remove({this, &PxTilemap::onCameraChanged});
        cameras->cameraResized.remove({this, &PxTilemap::onCameraChanged});
    }
    _signals.reset();
    _cameras.reset();
}

void PxTilemap::destroy() {
    util::PxDestroyUtil::destroyArray(_tileObjects);
    for (auto& buffer : _buffers)
        if (buffer) buffer->destroy();
    _buffers.clear();
    set_frames(nullptr);
    // set_frames(nullptr) leaves the graphic in place, so it is released here to give back its use
    // count.
    set_graphic(nullptr);
    if (scale) scale->destroy();
    offset = util::PxDestroyUtil::put(offset);
    colorTransform = nullptr;
    unsubscribe();
    shader = nullptr;
    PxBaseTilemap::destroy();
}

// Tile objects and the sheet -----------------------------------------------------------------------------

void PxTilemap::cacheGraphics(std::int32_t tileWidth, std::int32_t tileHeight,
                              const PxTileGraphic& tileGraphic) {
    // A ready-made collection wins over the source, and the tile size arguments are then ignored:
    // set_frames reads the size from the first frame.
    if (tileGraphic.frames) {
        set_frames(tileGraphic.frames);
        return;
    }
    if (!tileGraphic.source || !PxG::bitmap) return;
    const auto cached = PxG::bitmap->add(*tileGraphic.source);
    if (!cached) return;
    // Without a width the sheet's height is used, and without a height the tile is square. A 128 x
    // 16 strip loaded with 0, 0 gives 16 x 16 tiles.
    _tileWidth = tileWidth > 0 ? tileWidth : cached->height;
    _tileHeight = tileHeight > 0 ? tileHeight : _tileWidth;
    set_frames(graphics::frames::PxTileFrames::fromGraphic(cached, PxPoint::get(_tileWidth, _tileHeight)));
}

std::shared_ptr<PxFramesCollection> PxTilemap::set_frames(const std::shared_ptr<PxFramesCollection>& value) {
    frames = value;
    // A null or empty collection is stored but leaves the tile size, the graphic and the tile
    // objects as they were.
    if (value && !value->frames.empty() && value->frames.front()->sourceSize) {
        const auto& size = *value->frames.front()->sourceSize;
        _tileWidth = kit::toInt32(size.x);
        _tileHeight = kit::toInt32(size.y);
        // The graphic and tile size must be in place before postGraphicLoad, since the tile
        // objects and the map's dimensions are built from them.
        set_graphic(value->get_parent());
        postGraphicLoad();
    }
    return frames;
}

std::shared_ptr<graphics::PxGraphic> PxTilemap::set_graphic(
    const std::shared_ptr<graphics::PxGraphic>& value) {
    // The old graphic is held in a local and the new one is counted first, so the old count drops
    // only once the new graphic is secured. Setting the same graphic again changes no count.
    const auto old = graphic;
    if (value != old) {
        if (value) value->set_useCount(value->get_useCount() + 1);
        if (old) old->set_useCount(old->get_useCount() - 1);
    }
    graphic = value;
    return graphic;
}

// Builds one tile per index, so that slot i holds index i, which overlapsWithCallback relies on.
// Indices below _startingIndex get a tile without a frame of the sheet: starting index 1 with 4
// frames gives 5 tiles, 0 to 4. Tiles from _drawIndex up are visible, and those from _collideIndex
// up take the map's collision sides.
void PxTilemap::initTileObjects() {
    if (!frames) return;
    util::PxDestroyUtil::destroyArray(_tileObjects);
    // Summed wide, so that no starting index overflows; loading refuses those past MAX_STARTING_INDEX.
    const std::int32_t count = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{_startingIndex} + frames->get_numFrames(), 0, std::numeric_limits<std::int32_t>::max()));
    _tileObjects.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        _tileObjects.push_back(std::make_shared<PxTile>(this, i, _tileWidth, _tileHeight, i >= _drawIndex,
                                                        i >= _collideIndex ? allowCollisions : NONE));
    }
}

void PxTilemap::updateTile(std::int32_t index) {
    PxTile* tile = tileAt(index);
    if (!tile || !tile->visible) return;
    // Sheet frames count from 0 while tile indices count from _startingIndex: with a starting
    // index of 1, tile 3 shows frame 2. Hidden tiles returned above, so they are never given a
    // frame here.
    tile->frame = frames ? frames->getByIndex(index - _startingIndex) : nullptr;
}

void PxTilemap::updateMap() {
    for (std::size_t i = 0; i < _tileObjects.size(); ++i) updateTile(static_cast<std::int32_t>(i));
}

void PxTilemap::computeDimensions() {
    const double sx = scale ? scale->x : 1, sy = scale ? scale->y : 1;
    // The scaled tile size comes first because the map size is computed from it: 16-pixel tiles at
    // scale 2 become 32, and 10 columns make the map 320 wide.
    _scaledTileWidth = _tileWidth * sx;
    _scaledTileHeight = _tileHeight * sy;
    set_width(_scaledTileWidth * widthInTiles);
    set_height(heightInTiles * _scaledTileHeight);
}

std::int32_t PxTilemap::set_allowCollisions(std::int32_t value) {
    // Tiles below _collideIndex keep their own sides, so empty cells do not turn solid. For the
    // others this overwrites sides set tile by tile.
    for (const auto& tile : _tileObjects)
        if (tile && tile->index >= _collideIndex) tile->set_allowCollisions(value);
    return PxBaseTilemap::set_allowCollisions(value);
}

// Collision ------------------------------------------------------------------------------------------------

bool PxTilemap::overlapsWithCallback(const PxObjectPtr& object, const Callback& callback,
                                     bool flipCallbackParams, const std::shared_ptr<PxPoint>& position) {
    if (!object || _scaledTileWidth <= 0 || _scaledTileHeight <= 0) return false;
    const double mapX = position ? position->x : x;
    const double mapY = position ? position->y : y;
    const double objectWidth = object->get_width(), objectHeight = object->get_height();

    const double firstColumn = std::floor((object->x - mapX) / _scaledTileWidth);
    const double firstRow = std::floor((object->y - mapY) / _scaledTileHeight);
    // The extra cell covers an object that straddles tile edges: 16 wide, 8 pixels into a map of
    // 16-pixel tiles, it starts in column 0 and ends before column 0 + 1 + 1 = 2, so columns 0 and
    // 1 are both tested.
    const double endColumn = firstColumn + std::ceil(objectWidth / _scaledTileWidth) + 1;
    const double endRow = firstRow + std::ceil(objectHeight / _scaledTileHeight) + 1;
    // Clamped as doubles first, so that far-away or NaN coordinates give an empty range.
    const auto clampTo = [](double v, std::int32_t max) {
        // NaN fails the first comparison and becomes 0, as do negative values; values past the
        // edge become max, which is exclusive in the loops.
        return v >= 0 ? (v <= max ? kit::toInt32(v) : max) : 0;
    };
    const std::int32_t c0 = clampTo(firstColumn, widthInTiles), c1 = clampTo(endColumn, widthInTiles);
    const std::int32_t r0 = clampTo(firstRow, heightInTiles), r1 = clampTo(endRow, heightInTiles);

    // How far the map itself moved since its last position. Subtracting it from each tile's last
    // position lets a moving map carry its tiles: if the map went from 100 to 104, a tile now at
    // 132 gets a last x of 128.
    const double deltaX = last ? mapX - last->x : 0;
    const double deltaY = last ? mapY - last->y : 0;
    bool result = false;
    for (std::int32_t row = r0; row < r1; ++row) {
        for (std::int32_t column = c0; column < c1; ++column) {
            const std::int64_t i = static_cast<std::int64_t>(row) * widthInTiles + column;
            if (i >= static_cast<std::int64_t>(_data.size())) continue;
            const std::int32_t value = _data[static_cast<std::size_t>(i)];
            if (value < 0) continue;
            // Holding a shared pointer keeps the tile alive through the callbacks below, even if
            // one of them replaces the map's tile objects.
            const PxTilePtr tile = static_cast<std::size_t>(value) < _tileObjects.size()
                                       ? _tileObjects[static_cast<std::size_t>(value)]
                                       : nullptr;
            if (!tile || !tile->last) continue;
            // The tile is shared by all cells with this value, so its size and position hold only
            // for this pass of the loop. A callback that needs the place later must copy it.
            tile->set_width(_scaledTileWidth);
            tile->set_height(_scaledTileHeight);
            tile->set_x(mapX + column * tile->width);
            tile->set_y(mapY + row * tile->height);
            tile->last->set(tile->x - deltaX, tile->y - deltaY);

            // The comparisons are strict, so an object that only touches a tile's edge does not
            // overlap it.
            bool overlapFound = object->x + objectWidth > tile->x && object->x < tile->x + tile->width &&
                                object->y + objectHeight > tile->y && object->y < tile->y + tile->height;
            // For a colliding tile the callback's answer replaces the rectangle test, and it is
            // asked for each such tile in range even when the rectangles do not overlap.
            // flipCallbackParams puts the object first.
            if (tile->allowCollisions != NONE && callback) {
                overlapFound = flipCallbackParams ? callback(object, tile) : callback(tile, object);
            }
            if (!overlapFound) continue;
            if (tile->callbackFunction && (!tile->filter || tile->filter(*object))) {
                // Set before the call because the callback gets only the shared tile and needs
                // mapIndex to tell which cell was touched.
                tile->mapIndex = static_cast<std::int32_t>(i);
                // Calling a copy lets the callback clear or replace tile->callbackFunction without
                // destroying the function that is running.
                const auto run = tile->callbackFunction;
                run(tile, object);
            }
            if (tile->allowCollisions != NONE) result = true;
        }
    }
    return result;
}

std::int32_t PxTilemap::getTileIndexByCoords(const std::shared_ptr<PxPoint>& coord) {
    if (!coord) return -1;
    const double localX = coord->x - x;
    const double localY = coord->y - y;
    // The coordinates are copied out first, because putWeak may hand a weak point back to the
    // pool, after which it must not be read.
    coord->putWeak();
    // The right and bottom edges lie outside the map. Since the remaining values are not negative,
    // truncation below acts as floor: with 16-pixel tiles and 10 columns, local (40, 20) is column
    // 2, row 1, index 12.
    if (localX < 0 || localY < 0 || localX >= get_width() || localY >= get_height()) return -1;
    return kit::toInt32(localY / _scaledTileHeight) * widthInTiles + kit::toInt32(localX / _scaledTileWidth);
}

// The reverse of getTileIndexByCoords: in the same map, index 12 gives local (32, 16), or (40, 24)
// with midpoint. The index is not checked against the map, and a width of at least 1 keeps an
// empty map from dividing by zero.
std::shared_ptr<PxPoint> PxTilemap::getTileCoordsByIndex(std::int32_t index, bool midpoint) {
    const std::int32_t w = widthInTiles > 0 ? widthInTiles : 1;
    auto point = PxPoint::get((index % w) * _scaledTileWidth + x,
                              kit::toInt32(static_cast<double>(index) / w) * _scaledTileHeight + y);
    if (midpoint) point->add(_scaledTileWidth / 2, _scaledTileHeight / 2);
    return point;
}

std::optional<PxPointList> PxTilemap::getTileCoords(std::int32_t index, bool midpoint) {
    PxPointList points;
    // Bounded by both the dimensions and the stored cells, so that a mismatch between them cannot
    // read past the data.
    const std::int64_t cells = std::min<std::int64_t>(static_cast<std::int64_t>(widthInTiles) * heightInTiles,
                                                      static_cast<std::int64_t>(_data.size()));
    for (std::int64_t i = 0; i < cells; ++i)
        if (_data[static_cast<std::size_t>(i)] == index)
            points.push_back(getTileCoordsByIndex(static_cast<std::int32_t>(i), midpoint));
    if (points.empty()) return std::nullopt;
    return points;
}

std::shared_ptr<PxRect> PxTilemap::getBounds(std::shared_ptr<PxRect> bounds) {
    if (!bounds) bounds = PxRect::get();
    bounds->set(x, y, get_width(), get_height());
    return bounds;
}

// Samples the segment at intervals of at most the shorter tile side divided by resolution, and
// returns false when it finds where the ray enters a colliding tile. The result pointer is a copy,
// so a caller that wants the hit must pass in a point to be filled.
bool PxTilemap::ray(const std::shared_ptr<PxPoint>& start, const std::shared_ptr<PxPoint>& end,
                    std::shared_ptr<PxPoint> result, double resolution) {
    if (!start || !end) return true;
    const double step = std::min(_scaledTileWidth, _scaledTileHeight) / resolution;
    const double dx = end->x - start->x, dy = end->y - start->y;
    const double startX = start->x, startY = start->y;
    start->putWeak();
    end->putWeak();
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(step > 0) || !(length > 0)) return true;
    const double stepsExact = std::ceil(length / step);
    // A segment longer than the int range samples nothing rather than looping for ever.
    if (!(stepsExact < 2147483647.0)) return true;
    // Rounded up, so a step is never longer than asked: a 100-pixel segment with 16-pixel tiles
    // and resolution 2 has a step of 8 and 13 samples.
    const auto steps = static_cast<std::int32_t>(stepsExact);
    const double stepX = dx / steps, stepY = dy / steps;
    // Begins one step early, in coordinates local to the map, because the loop advances before it
    // samples; the first sample is therefore the start point itself.
    double curX = startX - stepX - x, curY = startY - stepY - y;
    const double mapWidth = get_width(), mapHeight = get_height();
    for (std::int32_t i = 0; i < steps; ++i) {
        curX += stepX;
        curY += stepY;
        // Samples outside the map are skipped instead of ending the ray, so it may start outside
        // and enter later.
        if (curX < 0 || curX > mapWidth || curY < 0 || curY > mapHeight) continue;
        const std::int32_t column = kit::floorInt32(curX / _scaledTileWidth);
        const std::int32_t row = kit::floorInt32(curY / _scaledTileHeight);
        const PxTile* tile = tileAt(getTileByIndex(row * widthInTiles + column));
        if (!tile || tile->allowCollisions == NONE) continue;

        const double tileX = column * static_cast<double>(kit::toInt32(_scaledTileWidth));
        const double tileY = row * static_cast<double>(kit::toInt32(_scaledTileHeight));
        // The previous sample; the crossing with the tile's edge is worked out from here along the
        // step.
        const double lx = curX - stepX, ly = curY - stepY;
        // The vertical edge that faces the ray: left when moving right, right when moving left.
        // From (40, 20) with step (16, 4), the tile at (48, 16) is met at y = 20 + 4 x 8 / 16 =
        // 22, within its height of 16. On a vertical ray stepX is 0, the quotient is infinite or
        // NaN, and the range check fails.
        double q = tileX + (dx < 0 ? _scaledTileWidth : 0);
        const double ry = ly + stepY * (q - lx) / stepX;
        if (tileY <= ry && ry <= tileY + _scaledTileHeight) {
            if (!result) result = PxPoint::get();
            result->set(q, ry);
            return false;
        }
        // Tried only when the vertical edge was missed: the top edge for a ray moving down, the
        // bottom edge for one moving up.
        q = tileY + (dy < 0 ? _scaledTileHeight : 0);
        const double rx = lx + stepX * (q - ly) / stepY;
        if (tileX <= rx && rx <= tileX + _scaledTileWidth) {
            if (!result) result = PxPoint::get();
            result->set(rx, q);
            return false;
        }
        return true;
    }
    return true;
}

// Drawing ----------------------------------------------------------------------------------------------

// Only a window painted into a bitmap would need the mark; tile rendering draws every frame anyway.
void PxTilemap::setDirty(bool) {}

bool PxTilemap::isOnScreen(std::shared_ptr<PxCamera> camera) {
    if (!camera) camera = PxG::camera;
    // Needs a camera, either the one passed in or PxG::camera; without one, or after a missing
    // point, the map counts as off screen. The test overwrites _point, which drawTilemap also uses
    // as scratch space.
    if (!camera || !camera->scroll || !_point || !offset || !scrollFactor) return false;
    _point->set(x - offset->x - camera->scroll->x * scrollFactor->x,
                y - offset->y - camera->scroll->y * scrollFactor->y);
    return _point->x + widthInTiles * _scaledTileWidth > camera->viewOffsetX &&
           _point->x < camera->viewOffsetWidth &&
           _point->y + heightInTiles * _scaledTileHeight > camera->viewOffsetY &&
           _point->y < camera->viewOffsetHeight;
}

void PxTilemap::draw() {
    if (!graphic) return;
    // Done before any camera is drawn, since the buffers' columns and rows decide which cells
    // drawTilemap visits.
    if (_checkBufferChanges) {
        refreshBuffers();
        _checkBufferChanges = false;
    }
    const auto cameras = get_cameras();
    if (!cameras) return;
    for (std::size_t i = 0; i < cameras->size(); ++i) {
        const auto camera = (*cameras)[i];
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        // Buffers are matched to cameras by position in the list. Slots of skipped cameras may
        // stay empty, so users of _buffers must check for null.
        if (_buffers.size() <= i) _buffers.resize(i + 1);
        if (!_buffers[i]) _buffers[i] = createBuffer(camera);
        drawTilemap(*_buffers[i], camera);
    }
}

void PxTilemap::drawTilemap(PxTilemapBuffer& buffer, const std::shared_ptr<PxCamera>& camera) {
    if (!camera || !camera->scroll || !_point || !offset || !scale || !scrollFactor || !frames) return;
    const bool isColored = alpha != 1 || static_cast<std::int32_t>(color) != 0xFFFFFF;
    getScreenPosition(_point, camera)->subtractPoint(offset);
    // Copied because _point is reused below to find the visible cells. This is the screen position
    // of the whole map's corner, not of the first visible cell.
    _helperPoint = {_point->x, _point->y};
    // Rounding the map's origin once moves all tiles by the same amount, so their spacing is
    // unaffected.
    if (buffer.isPixelPerfectRender(camera)) {
        _helperPoint.x = std::floor(_helperPoint.x);
        _helperPoint.y = std::floor(_helperPoint.y);
    }
    const bool hasColorOffsets =
        colorTransform && util::PxColorTransformUtil::hasRGBAOffsets(*colorTransform);
    const auto batch =
        camera->startQuadBatch(graphic, isColored, hasColorOffsets, blend, antialiasing, shader);

    _point->set(camera->scroll->x * scrollFactor->x - x - offset->x + camera->viewOffsetX,
                camera->scroll->y * scrollFactor->y - y - offset->y + camera->viewOffsetY);
    std::int32_t screenX = kit::floorInt32(_point->x / _scaledTileWidth);
    std::int32_t screenY = kit::floorInt32(_point->y / _scaledTileHeight);
    if (screenX < 0) screenX = 0;
    // Near the right edge the window slides back to stay full: with 100 columns and a buffer of
    // 21, a camera at column 90 draws from column 79. Rows work the same way.
    if (screenX > widthInTiles - buffer.columns) screenX = widthInTiles - buffer.columns;
    if (screenY < 0) screenY = 0;
    if (screenY > heightInTiles - buffer.rows) screenY = heightInTiles - buffer.rows;

    // Enlarges each quad by 1 / the camera's drawn scale so that neighbours overlap slightly. At a
    // drawn scale of 2, a 16-pixel frame at scale 1 gets 1 + 0.5 / 16 = 1.03125 and is drawn 16.5
    // wide. The spacing of the tiles does not change.
    const double hackX = useScaleHack ? 1 / camera->drawnScaleX() : 0;
    const double hackY = useScaleHack ? 1 / camera->drawnScaleY() : 0;
    // The index is 64 bits wide so that row times width cannot overflow on a large map.
    std::int64_t rowIndex = static_cast<std::int64_t>(screenY) * widthInTiles + screenX;
    for (std::int32_t row = 0; row < buffer.rows; ++row, rowIndex += widthInTiles) {
        std::int64_t columnIndex = rowIndex;
        for (std::int32_t column = 0; column < buffer.columns; ++column, ++columnIndex) {
            if (columnIndex < 0 || columnIndex >= static_cast<std::int64_t>(_data.size())) continue;
            const PxTile* tile = tileAt(_data[static_cast<std::size_t>(columnIndex)]);
            if (!tile || !tile->visible || !tile->frame ||
                tile->frame->type == graphics::frames::PxFrameType::EMPTY)
                continue;
            const PxFrame& frame = *tile->frame;
            // The cell's place comes from its index in the whole map, as _helperPoint is the map's
            // corner: in a map 10 wide, index 23 is column 3, row 2.
            const double drawX =
                _helperPoint.x + static_cast<double>(columnIndex % widthInTiles) * _scaledTileWidth;
            const double drawY =
                _helperPoint.y +
                std::floor(static_cast<double>(columnIndex) / widthInTiles) * _scaledTileHeight;
            // The matrix is a member shared by all quads, so it is reset for each cell. Scaling
            // must come before translating, or the position would be scaled as well.
            _matrix.identity();
            if (frame.angle != 0) tile->frame->prepareMatrix(_matrix);
            double sx = scale->x, sy = scale->y;
            if (useScaleHack && frame.sourceSize) {
                sx += hackX / frame.sourceSize->x;
                sy += hackY / frame.sourceSize->y;
            }
            _matrix.scale(sx, sy);
            _matrix.translate(drawX, drawY);
            if (batch) batch->addQuad(frame, _matrix, colorTransform.get());
        }
    }
    buffer.x = screenX * _scaledTileWidth;
    buffer.y = screenY * _scaledTileHeight;
    buffer.dirty = false;
}

std::shared_ptr<PxTilemapBuffer> PxTilemap::createBuffer(const std::shared_ptr<PxCamera>& camera) {
    auto buffer = std::make_shared<PxTilemapBuffer>(_tileWidth, _tileHeight, widthInTiles, heightInTiles,
                                                    camera, scale ? scale->x : 1, scale ? scale->y : 1);
    // New buffers copy the current settings; the two setters below update those that already
    // exist.
    buffer->pixelPerfectRender = pixelPerfectRender;
    buffer->antialiasing = antialiasing;
    return buffer;
}

void PxTilemap::refreshBuffers() {
    const auto cameras = get_cameras();
    if (!cameras) return;
    for (std::size_t i = 0; i < cameras->size(); ++i) {
        const auto& camera = (*cameras)[i];
        if (_buffers.size() <= i) _buffers.resize(i + 1);
        // Existing buffers are resized in place and keep their slot; missing ones are created,
        // even for cameras that draw would skip.
        if (_buffers[i])
            _buffers[i]->resize(_tileWidth, _tileHeight, widthInTiles, heightInTiles, camera, scale->x,
                                scale->y);
        else
            _buffers[i] = createBuffer(camera);
    }
}

void PxTilemap::updateBuffers() {
    util::PxDestroyUtil::destroyArray(_buffers);
}

// Only marks the buffers; the work waits for the next draw, so several events in one frame cost a
// single refresh.
void PxTilemap::onGameResized(std::int32_t, std::int32_t) {
    _checkBufferChanges = true;
}

void PxTilemap::onCameraChanged(std::shared_ptr<PxCamera>) {
    _checkBufferChanges = true;
}

bool PxTilemap::set_pixelPerfectRender(bool value) {
    for (auto& buffer : _buffers)
        if (buffer) buffer->pixelPerfectRender = value;
    return PxBaseTilemap::set_pixelPerfectRender(value);
}

bool PxTilemap::set_antialiasing(bool value) {
    for (auto& buffer : _buffers)
        if (buffer) buffer->antialiasing = value;
    return antialiasing = value;
}

double PxTilemap::set_alpha(double value) {
    // Out-of-range values are clamped: 1.5 is stored as 1 and -0.2 as 0.
    alpha = value > 1 ? 1 : (value < 0 ? 0 : value);
    updateColorTransform();
    return alpha;
}

util::PxColor PxTilemap::set_color(util::PxColor value) {
    if (static_cast<std::int32_t>(value) == static_cast<std::int32_t>(color)) return color;
    color = value;
    updateColorTransform();
    return color;
}

std::optional<kit::BlendMode> PxTilemap::set_blend(std::optional<kit::BlendMode> value) {
    setDirty();
    return blend = value;
}

// Rebuilds the multipliers from color and alpha together, so both setters must call it. Colour
// 0xFF8000 at alpha 0.5 gives 1, 128 / 255 (about 0.5), 0 and 0.5. White at full alpha resets all
// four to 1, matching the isColored test in drawTilemap.
void PxTilemap::updateColorTransform() {
    if (!colorTransform) colorTransform = std::make_shared<kit::ColorTransform>();
    if (alpha != 1 || static_cast<std::int32_t>(color) != 0xFFFFFF) {
        util::PxColorTransformUtil::setMultipliers(*colorTransform, color.get_red() / 255.0,
                                                   color.get_green() / 255.0, color.get_blue() / 255.0,
                                                   alpha);
    } else {
        util::PxColorTransformUtil::setMultipliers(*colorTransform, 1, 1, 1, 1);
    }
    setDirty(true);
}

void PxTilemap::setScaleXCallback(PxPoint& value) {
    // The scaled width must be updated before set_width uses it. Only the column counts depend on
    // the x scale, so the rows are left alone.
    _scaledTileWidth = _tileWidth * value.x;
    set_width(_scaledTileWidth * widthInTiles);
    const auto cameras = get_cameras();
    if (!cameras) return;
    for (std::size_t i = 0; i < cameras->size() && i < _buffers.size(); ++i)
        if (_buffers[i]) _buffers[i]->updateColumns(_tileWidth, widthInTiles, value.x, (*cameras)[i]);
}

void PxTilemap::setScaleYCallback(PxPoint& value) {
    _scaledTileHeight = _tileHeight * value.y;
    set_height(heightInTiles * _scaledTileHeight);
    const auto cameras = get_cameras();
    if (!cameras) return;
    for (std::size_t i = 0; i < cameras->size() && i < _buffers.size(); ++i)
        if (_buffers[i]) _buffers[i]->updateRows(_tileHeight, heightInTiles, value.y, (*cameras)[i]);
}

void PxTilemap::setScaleXYCallback(PxPoint& value) {
    setScaleXCallback(value);
    setScaleYCallback(value);
}

// Limits the camera's scrolling to the map, drawn in by border tiles on every side; a negative
// border lets it see past the edges. A 10 x 10 map of 16-pixel tiles at (0, 0) with border 1 gives
// the rectangle 16, 16, 128, 128.
void PxTilemap::follow(std::shared_ptr<PxCamera> camera, std::int32_t border, bool updateWorld) {
    if (!camera) camera = PxG::camera;
    if (!camera) return;
    camera->setScrollBoundsRect(x + border * _scaledTileWidth, y + border * _scaledTileHeight,
                                get_width() - border * _scaledTileWidth * 2,
                                get_height() - border * _scaledTileHeight * 2, updateWorld);
}

std::shared_ptr<PxSprite> PxTilemap::tileToSprite(std::int32_t column, std::int32_t row, std::int32_t newTile,
                                                  TileToSprite conversion) {
    if (!conversion) conversion = &PxTilemap::defaultTileToSprite;
    const PxTile* tile = tileAt(getTileByIndex(row * widthInTiles + column));
    PxTileSpriteData data;
    // A hidden tile, or one without a frame, still yields a sprite: it gets an empty frame of one
    // unscaled tile.
    data.graphic = tile && tile->visible && tile->frame
                       ? graphics::frames::PxImageFrame::fromFrame(tile->frame)
                       : graphics::frames::PxImageFrame::fromEmptyFrame(
                             graphic, PxRect::get(0, 0, _tileWidth, _tileHeight));
    data.x = column * _tileWidth * scale->x + x;
    data.y = row * _tileHeight * scale->y + y;
    data.scale = PxPoint::get(scale->x, scale->y);
    data.alpha = alpha;
    data.blend = blend;
    auto sprite = conversion(data);
    // Replaced only after the sprite is built, so the sprite shows the old tile. A negative
    // newTile leaves the cell as it is.
    if (newTile >= 0) setTile(column, row, newTile);
    return sprite;
}

std::shared_ptr<PxSprite> PxTilemap::defaultTileToSprite(PxTileSpriteData& data) {
    auto sprite = std::make_shared<PxSprite>(data.x, data.y);
    sprite->set_frames(data.graphic);
    if (data.scale) {
        sprite->scale->set(data.scale->x, data.scale->y);
        // The pooled point is put back once its values are copied, and cleared so that it cannot
        // be used again. tileToSprite does not do this, so a custom conversion has to deal with
        // data.scale itself.
        data.scale->put();
        data.scale = nullptr;
    }
    sprite->set_alpha(data.alpha);
    sprite->set_blend(data.blend);
    return sprite;
}

}  // namespace pxe::tile

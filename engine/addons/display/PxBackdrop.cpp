// PxBackdrop: the tile layout over the game area and its per-camera placement as one quad batch.
#include "engine/addons/display/PxBackdrop.hpp"

#include <cmath>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/util/PxColorTransformUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe::addons::display {

using graphics::frames::PxFrame;

// Covers the view with one repeated tile by splitting the work between layout and drawing. Loading
// a tile takes a use of its graphic, sets the unscaled step in _scrollW and _scrollH, and has
// regenGraphic store tile offsets relative to the first tile. For each camera, draw works out
// where that first tile lies and adds the stored offsets to it. A game resize or a scale change
// redoes only the layout.
PxBackdrop::PxBackdrop(const std::optional<graphics::PxGraphicSource>& graphic_, double scrollX,
                       double scrollY, bool repeatX, bool repeatY, std::int32_t spaceX, std::int32_t spaceY)
    : PxSprite(0, 0), _repeatX(repeatX), _repeatY(repeatY), _spaceX(spaceX), _spaceY(spaceY) {
    if (scale) scale->put();
    // Replaces the point made by the base class with one that reports changes, because the stored
    // offsets depend on the scale. No tile is loaded yet, so a callback from the set below lays
    // out nothing.
    scale = std::make_shared<math::PxCallbackPoint>([this](math::PxPoint&) { scaleCallback(); });
    scale->set(1, 1);
    _ppoint = kit::Point(0, 0);
    if (scrollFactor) scrollFactor->set(scrollX, scrollY);
    if (graphic_) loadGraphic(*graphic_);
    if (PxG::signals) {
        PxG::signals->gameResized.add({this, &PxBackdrop::onGameResize});
        _signals = PxG::signals;
    }
}

PxBackdrop::~PxBackdrop() {
    stopListening();
    if (scale) scale->destroy();
}

// Reached from both destroy and the destructor; after the first call the weak pointer is empty, so
// the second does nothing.
void PxBackdrop::stopListening() {
    if (const auto signals = _signals.lock()) signals->gameResized.remove({this, &PxBackdrop::onGameResize});
    _signals.reset();
}

// Only the source is used; the animation, size, unique and key arguments are ignored.
PxSprite& PxBackdrop::loadGraphic(const graphics::PxGraphicSource& source, bool, std::int32_t, std::int32_t,
                                  bool, const std::optional<std::string>&) {
    const auto tileGraphic = PxG::bitmap ? PxG::bitmap->add(source) : nullptr;
    const auto image = tileGraphic ? tileGraphic->get_imageFrame() : nullptr;
    takeTile(image && !image->frames.empty() ? image->frames.front() : nullptr);
    return *this;
}

PxBackdrop& PxBackdrop::loadFrame(const std::shared_ptr<PxFrame>& frame_) {
    takeTile(frame_);
    return *this;
}

void PxBackdrop::takeTile(const std::shared_ptr<PxFrame>& tile) {
    setTileFrame(tile);
    const double width_ = tile && tile->sourceSize ? tile->sourceSize->x : 0;
    const double height_ = tile && tile->sourceSize ? tile->sourceSize->y : 0;
    // The step is the tile plus its gap: a 16 pixel wide tile with _spaceX 4 repeats every 20
    // pixels.
    _scrollW = kit::toInt32(_spaceX + width_);
    _scrollH = kit::toInt32(_spaceY + height_);
    regenGraphic();
}

std::shared_ptr<PxFrame> PxBackdrop::setTileFrame(const std::shared_ptr<PxFrame>& frame_) {
    // Setting the same frame again must not touch the use count.
    if (frame_ == _tileFrame) return frame_;
    if (_tileFrame)
        if (const auto old = _tileFrame->get_parent()) old->set_useCount(old->get_useCount() - 1);
    if (frame_)
        if (const auto added = frame_->get_parent()) added->set_useCount(added->get_useCount() + 1);
    _tileFrame = frame_;
    return frame_;
}

void PxBackdrop::regenGraphic() {
    const double sx = scale ? std::abs(scale->x) : 1;
    const double sy = scale ? std::abs(scale->y) : 1;
    const std::int32_t stepX = kit::toInt32(_scrollW * sx);
    const std::int32_t stepY = kit::toInt32(_scrollH * sy);
    // One extra step covers the part that draw shifts off the left edge. With a step of 20 and a
    // game width of 100, w is 120 and six columns start at 0 to 100; shifted by almost -20, they
    // still reach the right edge. Without repetition w is one step, which gives a single column.
    const double w = stepX + (_repeatX ? PxG::width : 0);
    const double h = stepY + (_repeatY ? PxG::height : 0);
    _tileInfo.clear();
    _numTiles = 0;
    set_width(w);
    set_height(h);
    frameWidth = kit::toInt32(w);
    frameHeight = kit::toInt32(h);
    _ppoint = kit::Point(0, 0);
    // A step of 0 or less would never leave the row or the column.
    if (stepX <= 0 || stepY <= 0) return;
    while (_ppoint.y < h) {
        while (_ppoint.x < w) {
            _tileInfo.push_back(_ppoint.x);
            _tileInfo.push_back(_ppoint.y);
            ++_numTiles;
            _ppoint.x += stepX;
        }
        _ppoint.x = 0;
        _ppoint.y += stepY;
    }
}

void PxBackdrop::onGameResize(std::int32_t, std::int32_t) {
    if (_tileFrame) regenGraphic();
}

void PxBackdrop::scaleCallback() {
    if (_tileFrame) regenGraphic();
}

// Brings a position to the equivalent one in (-step, 0], so the first tile starts at or before the
// view's edge. fmod keeps the sign of base: with step 20, 50 gives 10 and then -10, while -50
// gives -10 directly.
double PxBackdrop::firstOffset(double base, double step) {
    if (!(step > 0)) return base;
    double result = std::fmod(base, step);
    if (result > 0) result -= step;
    return result;
}

void PxBackdrop::draw() {
    if (!_tileFrame || !scale || !offset || !scrollFactor) return;
    const auto tileGraphic = _tileFrame->get_parent();
    if (!tileGraphic || !tileGraphic->get_bitmap() || tileGraphic->get_bitmap()->disposed()) return;
    const bool colored = alpha != 1 || static_cast<std::int32_t>(color) != 0xFFFFFF;
    const bool offsets = colorTransform && util::PxColorTransformUtil::hasRGBAOffsets(*colorTransform);
    const auto cameraList = get_cameras();
    if (!cameraList) return;
    for (const auto& camera : *cameraList) {
        if (!camera || !camera->visible || !camera->exists) continue;
        const double baseX = (x - offset->x) - camera->scroll->x * scrollFactor->x;
        const double baseY = (y - offset->y) - camera->scroll->y * scrollFactor->y;
        // A direction that does not repeat keeps its real position, so its single row or column
        // can scroll out of view.
        _ppoint.x = _repeatX ? firstOffset(baseX, _scrollW * std::abs(scale->x)) : baseX;
        _ppoint.y = _repeatY ? firstOffset(baseY, _scrollH * std::abs(scale->y)) : baseY;

        const auto batch = camera->startQuadBatch(tileGraphic, colored, offsets);
        _tileFrame->prepareMatrix(_matrix);
        double kx = scale->x;
        double ky = scale->y;
        if (useScaleHack) {
            // Dividing by the source width turns one screen pixel into a scale increase: a 16
            // pixel tile at drawn scale 2 gains 1/32, which is half a game pixel or one screen
            // pixel.
            kx += 1 / (_tileFrame->sourceSize->x * camera->drawnScaleX());
            ky += 1 / (_tileFrame->sourceSize->y * camera->drawnScaleY());
        }
        _matrix.scale(kx, ky);
        // Saved because the loop overwrites the matrix translation for each tile; adding to it in
        // place would accumulate the offsets.
        const double tx = _matrix.tx;
        const double ty = _matrix.ty;
        for (std::int32_t i = 0; i < _numTiles; ++i) {
            _matrix.tx = tx + _ppoint.x + _tileInfo[static_cast<std::size_t>(2 * i)];
            _matrix.ty = ty + _ppoint.y + _tileInfo[static_cast<std::size_t>(2 * i + 1)];
            batch->addQuad(*_tileFrame, _matrix, colorTransform.get());
        }
    }
}

void PxBackdrop::destroy() {
    _tileInfo.clear();
    _numTiles = 0;
    _ppoint = kit::Point(0, 0);
    if (scale) scale->destroy();
    scale = nullptr;
    // Gives back the use held on the tile's graphic.
    setTileFrame(nullptr);
    stopListening();
    PxSprite::destroy();
}

}  // namespace pxe::addons::display

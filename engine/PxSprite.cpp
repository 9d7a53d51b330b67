// PxSprite: graphic and frame loading, hitbox and pivot, flips and clipping, drawing as one quad per camera,
// colour and the pixel operations.
#include "engine/PxSprite.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/graphics/frames/PxImageFrame.hpp"
#include "engine/graphics/frames/PxTileFrames.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxBitmapDataUtil.hpp"
#include "engine/util/PxColorTransformUtil.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Int32.hpp"

namespace pxe {

using graphics::PxGraphic;
using graphics::frames::PxFrame;
using graphics::frames::PxFramesCollection;
using graphics::frames::PxFrameType;
using graphics::frames::PxTileFrames;
using math::PxMath;
using math::PxPoint;
using math::PxRect;
using util::PxColorTransformUtil;
using util::PxDestroyUtil;

namespace {
system::frontEnds::BitmapFrontEnd& bitmapCache() {
    if (!PxG::bitmap) throw std::logic_error("PxSprite: no bitmap cache (PxG.bitmap)");
    return *PxG::bitmap;
}

// Whole pixels of a source size; a destroyed frame has none.
std::int32_t sourceWidth(const PxFrame& frame) {
    return frame.sourceSize ? kit::toInt32(frame.sourceSize->x) : 0;
}
std::int32_t sourceHeight(const PxFrame& frame) {
    return frame.sourceSize ? kit::toInt32(frame.sourceSize->y) : 0;
}
}  // namespace

// The sprite fields must exist before a graphic is loaded: set_frames reaches into animation,
// origin and _halfSize, and skips each one that is still null. initSpriteVars is called directly,
// so only the sprite part is set up here, while initVars would also run PxObject::initVars.
PxSprite::PxSprite(double x_, double y_, const std::optional<graphics::PxGraphicSource>& simpleGraphic)
    : PxObject(x_, y_) {
    // Cameras lead only sprite targets, and ask this class which targets are sprites.
    if (!PxCamera::targetIsSprite)
        PxCamera::targetIsSprite = [](const PxObject& object) {
            return dynamic_cast<const PxSprite*>(&object);
        };
    initSpriteVars();
    if (graphics::PxGraphicsHost::isRenderTile()) set_useFramePixels(false);
    if (simpleGraphic) loadGraphic(*simpleGraphic);
}

PxSprite::~PxSprite() = default;

void PxSprite::initVars() {
    PxObject::initVars();
    initSpriteVars();
}

// Gives the sprite its own controller, pooled points and colour transform. The four points are
// taken from the PxPoint pool, so destroy hands them back with put instead of just dropping them.
// scale starts at 1, 1 because a scale of 0 would collapse the drawing matrix.
void PxSprite::initSpriteVars() {
    animation = std::make_shared<animation::PxAnimationController>(this);
    _flashPoint = kit::Point();
    _flashRect = kit::Rectangle();
    _flashRect2 = kit::Rectangle();
    _flashPointZero = kit::Point();
    offset = PxPoint::get(0, 0);
    origin = PxPoint::get(0, 0);
    scale = PxPoint::get(1, 1);
    _halfSize = PxPoint::get(0, 0);
    _matrix = math::PxMatrix();
    colorTransform = std::make_shared<kit::ColorTransform>();
}

// ---- Loading ------------------------------------------------------------------------------------------

PxSpritePtr PxSprite::clone() {
    auto copy = std::make_shared<PxSprite>();
    copy->loadGraphicFromSprite(*this);
    return copy;
}

// set_frames comes first because it clears the animations, the clip rectangle and
// bakedRotationAngle; copying any of these before it would lose them. For a pre-rotated source the
// hitbox is taken over as well, since set_frames has just sized it to the whole cell, which may be
// larger than the visible image.
PxSprite& PxSprite::loadGraphicFromSprite(const PxSprite& sprite) {
    set_frames(sprite.frames);
    bakedRotationAngle = sprite.bakedRotationAngle;
    if (bakedRotationAngle > 0) {
        set_width(sprite.get_width());
        set_height(sprite.get_height());
        centerOffsets(false);
    }
    antialiasing = sprite.antialiasing;
    if (animation && sprite.animation) animation->copyFrom(*sprite.animation);
    set_clipRect(sprite.clipRect);
    return *this;
}

// A frame size of 0 is worked out from the image, and the height follows from the width already
// chosen. An animated 128 by 32 image gives frames of 32 by 32. A tall 16 by 64 image first
// suggests a width of 64, which is cut to 16, and the height then becomes 16. When nothing can be
// loaded the sprite keeps its present frames.
PxSprite& PxSprite::loadGraphic(const graphics::PxGraphicSource& source, bool animated,
                                std::int32_t frameWidth_, std::int32_t frameHeight_, bool unique,
                                const std::optional<std::string>& key) {
    const auto loaded = bitmapCache().add(source, unique, key);
    if (!loaded) return *this;

    if (frameWidth_ == 0) {
        frameWidth_ = animated ? loaded->height : loaded->width;
        frameWidth_ = std::min(frameWidth_, loaded->width);
    }
    if (frameHeight_ == 0) {
        frameHeight_ = animated ? frameWidth_ : loaded->height;
        frameHeight_ = std::min(frameHeight_, loaded->height);
    }

    if (animated) {
        auto tileSize = PxPoint::get(frameWidth_, frameHeight_);
        auto tiles = PxTileFrames::fromGraphic(loaded, tileSize);
        // A collection cut before keeps its own size object; ours goes back.
        if (!tiles || tiles->tileSize != tileSize) tileSize->put();
        set_frames(tiles);
    } else {
        set_frames(loaded->get_imageFrame());
    }
    return *this;
}

// Builds, or takes from the cache, a sheet holding the image at each of the rotations, then uses
// it as tile frames. A negative frame_ means the whole image is the brush; otherwise the image is
// read as a row of squares as wide as it is tall.
PxSprite& PxSprite::loadRotatedGraphic(const graphics::PxGraphicSource& source, std::int32_t rotations,
                                       std::int32_t frame_, bool antialiasing_, bool autoBuffer,
                                       const std::optional<std::string>& key) {
    const auto brushGraphic = bitmapCache().add(source, false, key);
    if (!brushGraphic) return *this;
    // Fewer than one rotation makes no sheet: one upright cell.
    rotations = std::max(rotations, 1);

    auto brush = brushGraphic->get_bitmap();
    std::string cacheKey = brushGraphic->key.value_or("null");
    const std::int32_t size = brush->height();
    const std::int32_t count = size > 0 ? brush->width() / size : 0;
    // An image narrower than it is tall holds no square frame: the whole image is the brush then.
    if (frame_ >= 0 && count > 0) {
        // A frame number past the end wraps round: in a strip of 5 squares, frame 7 becomes frame
        // 2. The wrapped number goes into the cache key, so 7 and 2 share one sheet.
        if (frame_ >= count) frame_ = frame_ % count;
        cacheKey.append(":").append(std::to_string(frame_));
        auto square = std::make_shared<kit::BitmapData>(size, size, true, 0);
        // _flashRect is only borrowed for the copy. Elsewhere it covers the current frame from 0,
        // 0, and set_frames further down restores that through applyFrameSize.
        _flashRect.setTo(frame_ * size, 0, size, size);
        square->copyPixels(*brush, _flashRect, _flashPointZero);
        brush = square;
    }
    cacheKey.append(":").append(std::to_string(rotations)).append(autoBuffer ? ":true" : ":false");

    auto sheet = bitmapCache().get(cacheKey);
    if (!sheet) {
        auto sheetBitmap =
            util::PxBitmapDataUtil::generateRotations(brush, rotations, antialiasing_, autoBuffer);
        sheet = PxGraphic::fromBitmapData(sheetBitmap, false, cacheKey);
    }

    // The cell has to match the one generateRotations painted, or the tiles would be cut in the
    // wrong places. A square turned by 45 degrees needs about 1.414 times its side, so a factor of
    // 1.5 leaves room: a 32 pixel brush gets 48 pixel cells, and its diagonal is about 45.3.
    std::int32_t cell = std::max(brush->width(), brush->height());
    if (autoBuffer) cell = kit::toInt32(cell * 1.5);
    auto tileSize = PxPoint::get(cell, cell);
    auto tiles = PxTileFrames::fromGraphic(sheet, tileSize);
    if (!tiles || tiles->tileSize != tileSize) tileSize->put();
    set_frames(tiles);

    // The buffered cell is larger than the image, so the hitbox goes back to the size of the brush
    // and the offset centres it in the cell. For a 32 pixel brush in a 48 pixel cell the offset
    // becomes 8 on both axes.
    if (autoBuffer) {
        set_width(brush->width());
        set_height(brush->height());
        centerOffsets(false);
    }
    // Must follow set_frames, which resets this field to 0. With 16 rotations the step is 22.5
    // degrees. A value above 0 also tells drawComplex not to turn the quad, because the chosen
    // frame already shows the angle.
    bakedRotationAngle = 360.0 / rotations;
    if (animation) animation->createPrerotated();
    return *this;
}

// Paints the one frame into a graphic of its own and passes that on with frame_ at -1, so the
// whole bitmap is the brush. The cache key joins the parent's key with the frame's name, or with
// its region when it has no name, so that unnamed frames of one sheet are told apart by where they
// lie.
PxSprite& PxSprite::loadRotatedFrame(const std::shared_ptr<PxFrame>& source, std::int32_t rotations,
                                     bool antialiasing_, bool autoBuffer) {
    if (!source) return *this;
    std::string frameName;
    if (source->name) {
        frameName = *source->name;
    } else {
        const kit::Rectangle region = source->frame ? source->frame->copyToFlash() : kit::Rectangle();
        frameName = util::PxStringUtil::getDebugString(
            {util::LabelValuePair::weak("x", region.x), util::LabelValuePair::weak("y", region.y),
             util::LabelValuePair::weak("w", region.width), util::LabelValuePair::weak("h", region.height)});
    }
    const auto parent = source->get_parent();
    const std::string cacheKey = (parent && parent->key ? *parent->key : "null") + ":" + frameName;

    auto painted = bitmapCache().get(cacheKey);
    if (!painted) painted = PxGraphic::fromBitmapData(source->paint(), false, cacheKey);
    return loadRotatedGraphic(painted, rotations, -1, antialiasing_, autoBuffer);
}

// Unlike loadGraphic, a failed creation does not keep the old picture: set_frames(nullptr) takes
// away the frames and releases the graphic.
PxSprite& PxSprite::makeGraphic(std::int32_t width_, std::int32_t height_, util::PxColor color_, bool unique,
                                const std::optional<std::string>& key) {
    const auto made = bitmapCache().create(width_, height_, color_, unique, key);
    set_frames(made ? made->get_imageFrame() : nullptr);
    return *this;
}

std::shared_ptr<kit::BitmapData> PxSprite::get_pixels() const {
    return graphic ? graphic->get_bitmap() : nullptr;
}

// A bitmap the cache already knows is used under its existing key, so it does not get a second
// graphic. An unknown one is added under a fresh unique key and cannot collide with another entry.
// set_graphic ignores a graphic that is already set, so the use count is not raised again if
// set_frames passes the same one.
std::shared_ptr<kit::BitmapData> PxSprite::set_pixels(const std::shared_ptr<kit::BitmapData>& pixels) {
    auto& cache = bitmapCache();
    const auto key = cache.findKeyForBitmap(pixels);
    const auto taken = key ? cache.get(*key) : cache.add(pixels, false, cache.getUniqueKey());
    set_graphic(taken);
    set_frames(taken ? taken->get_imageFrame() : nullptr);
    return pixels;
}

// ---- Frames ---------------------------------------------------------------------------------------------

std::shared_ptr<PxFramesCollection> PxSprite::set_frames(
    const std::shared_ptr<PxFramesCollection>& collection) {
    // The old animations refer to frames by their place in the old collection, so they go before
    // the new one is installed. setFrames gets round this by moving them out of the controller
    // first.
    if (animation) animation->destroyAnimations();
    if (collection) {
        set_graphic(collection->get_parent());
        frames = collection;
        set_frame(collection->getByIndex(0));
        numFrames = collection->get_numFrames();
        resetHelpers();
        bakedRotationAngle = 0;
        if (animation) animation->set_frameIndex(0);
    } else {
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    // A clip rectangle belongs to the frames it was set for, so it is dropped on each change. The
    // call also runs set_frame again when there are frames, which rebuilds _frame without the clip
    // that the earlier set_frame may have applied.
    set_clipRect(nullptr);
    return collection;
}

// With saveAnimations the list is moved out before set_frames, whose destroyAnimations call then
// finds an empty one. The name, frame and direction of the current animation are copied beforehand
// too, as the controller may not hold it afterwards. The list must be back in place before play
// looks up the name.
PxSprite& PxSprite::setFrames(const std::shared_ptr<PxFramesCollection>& collection, bool saveAnimations) {
    if (!saveAnimations || !animation) {
        set_frames(collection);
        return *this;
    }
    auto animations = std::exchange(animation->_animations, {});
    const std::int32_t index = animation->frameIndex;
    std::optional<std::string> name;
    std::int32_t curFrame = 0;
    bool reversed = false;
    if (const auto& current = animation->get_curAnim()) {
        name = current->name;
        curFrame = current->curFrame;
        reversed = current->reversed;
    }
    set_frames(collection);
    set_frame(collection ? collection->getByIndex(index) : nullptr);
    animation->_animations = std::move(animations);
    if (name) animation->play(name, false, reversed, curFrame);
    return *this;
}

// Keeps the values derived from the frame in step: size, half size and the rectangle that
// updateFramePixels tints. The hitbox is left alone, so an animation with frames of different
// sizes does not change collisions.
void PxSprite::applyFrameSize(const PxFrame& source) {
    frameWidth = sourceWidth(source);
    frameHeight = sourceHeight(source);
    if (_halfSize) _halfSize->set(0.5 * frameWidth, 0.5 * frameHeight);
    _flashRect.setTo(0, 0, frameWidth, frameHeight);
}

// A null value falls back to the first frame of the collection if there is one. The frame belongs
// to the shared collection, so the clip is applied to _frame, which is the sprite's working copy
// and the one that gets drawn. _frameGraphic was painted from the previous frame and has to go, or
// updateFramePixels would return the old pixels.
std::shared_ptr<PxFrame> PxSprite::set_frame(const std::shared_ptr<PxFrame>& value) {
    frame = value;
    if (value) {
        applyFrameSize(*value);
        dirty = true;
    } else if (frames && !frames->frames.empty() && numFrames > 0) {
        frame = frames->frames.front();
        dirty = true;
    } else {
        return nullptr;
    }

    PxDestroyUtil::destroy(_frameGraphic);
    _frameGraphic = nullptr;
    _frame = clipRect ? frame->clipTo(clipRect, _frame) : frame->copyTo(_frame);
    return frame;
}

void PxSprite::resetFrame() {
    set_frame(frame);
}

void PxSprite::resetFrameSize() {
    if (frame) applyFrameSize(*frame);
}

void PxSprite::resetSize() {
    _flashRect.setTo(0, 0, frameWidth, frameHeight);
}

void PxSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

void PxSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    _flashRect2.x = 0;
    _flashRect2.y = 0;
    if (graphic) {
        _flashRect2.width = graphic->width;
        _flashRect2.height = graphic->height;
    }
    centerOrigin();
}

std::shared_ptr<PxGraphic> PxSprite::set_graphic(const std::shared_ptr<PxGraphic>& value) {
    // Held here: lowering the old count may remove the old graphic from the cache.
    const auto old = graphic;
    // The new graphic is counted up before the old one is counted down. Setting the graphic
    // already in use changes neither count, so callers may repeat the call freely.
    if (value != old && value) value->set_useCount(value->get_useCount() + 1);
    if (old && old != value) old->set_useCount(old->get_useCount() - 1);
    graphic = value;
    return graphic;
}

// ---- Hitbox and pivot ---------------------------------------------------------------------------------

void PxSprite::updateHitbox() {
    if (!scale || !offset) return;
    set_width(std::abs(scale->x) * frameWidth);
    set_height(std::abs(scale->y) * frameHeight);
    offset->set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

// Centres the current hitbox in the unscaled frame. The image is drawn at the position less the
// offset, so adjustPosition adds the new offset to the position; starting from an offset of zero,
// the image then stays where it was on screen.
void PxSprite::centerOffsets(bool adjustPosition) {
    if (!offset) return;
    offset->set_x((frameWidth - get_width()) * 0.5);
    offset->set_y((frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

void PxSprite::centerOrigin() {
    if (origin) origin->set(frameWidth * 0.5, frameHeight * 0.5);
}

// A side of 0 or less follows the scale of the other side and so keeps the proportions. For a 64
// by 32 frame, a width of 128 and a height of 0 give a scale of 2 on both axes, so the image is
// 128 by 64. The hitbox does not change until updateHitbox is called.
void PxSprite::setGraphicSize(std::int32_t width_, std::int32_t height_) {
    if ((width_ <= 0 && height_ <= 0) || !scale) return;
    const double newScaleX = static_cast<double>(width_) / frameWidth;
    const double newScaleY = static_cast<double>(height_) / frameHeight;
    scale->set(newScaleX, newScaleY);
    if (width_ <= 0)
        scale->set_x(newScaleY);
    else if (height_ <= 0)
        scale->set_y(newScaleX);
}

std::shared_ptr<PxPoint> PxSprite::getGraphicMidpoint(std::shared_ptr<PxPoint> point) const {
    if (!point) point = PxPoint::get();
    point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return point;
}

// ---- Facing and flips ---------------------------------------------------------------------------------

void PxSprite::setFacingFlip(std::int32_t direction, bool flipX_, bool flipY_) {
    _facingFlip[direction] = FacingFlip{flipX_, flipY_};
}

// A direction without an entry from setFacingFlip is still stored, but leaves the flips as they
// were.
std::int32_t PxSprite::set_facing(std::int32_t direction) {
    const auto found = _facingFlip.find(direction);
    if (found != _facingFlip.end()) {
        set_flipX(found->second.x);
        set_flipY(found->second.y);
    }
    return facing = direction;
}

bool PxSprite::set_flipX(bool value) {
    _facingHorizontalMult = value ? -1 : 1;
    if (value != flipX) dirty = true;
    return flipX = value;
}

bool PxSprite::set_flipY(bool value) {
    _facingVerticalMult = value ? -1 : 1;
    if (value != flipY) dirty = true;
    return flipY = value;
}

// Each flip cancels another: the sprite's own, the one stored in the frame and the one of the
// current animation. With two of the three set, the image is drawn unflipped.
bool PxSprite::checkFlipX() const {
    bool flip = flipX != (_frame && _frame->flipX);
    if (animation && animation->get_curAnim()) flip = flip != animation->get_curAnim()->flipX;
    return flip;
}

bool PxSprite::checkFlipY() const {
    bool flip = flipY != (_frame && _frame->flipY);
    if (animation && animation->get_curAnim()) flip = flip != animation->get_curAnim()->flipY;
    return flip;
}

// Rounds the caller's own rectangle in place, not a copy. The frame is fetched again from the
// collection so that the new clip starts from the full frame and not from one already clipped.
std::shared_ptr<PxRect> PxSprite::set_clipRect(const std::shared_ptr<PxRect>& rect) {
    if (rect) rect->round();
    clipRect = rect;
    if (frames) set_frame(frames->getByIndex(animation ? animation->frameIndex : 0));
    return rect;
}

// ---- Angle and update ---------------------------------------------------------------------------------

double PxSprite::set_angle(double value) {
    const double old = angle;
    PxObject::set_angle(value);
    if (angle != old) {
        // Sine and cosine are only marked as stale here and worked out when drawComplex next needs
        // them, so several changes between two draws cost one calculation. The update with an
        // elapsed time of 0 lets the controller respond to the new angle without moving time
        // forward.
        _angleChanged = true;
        if (animation) animation->update(0);
    }
    return value;
}

void PxSprite::updateTrig() {
    if (!_angleChanged) return;
    const double radians = angle * (PxMath::PI / 180);
    _sinAngle = std::sin(radians);
    _cosAngle = std::cos(radians);
    _angleChanged = false;
}

void PxSprite::update(double elapsed) {
    PxObject::update(elapsed);
    updateAnimation(elapsed);
}

void PxSprite::updateAnimation(double elapsed) {
    if (animation) animation->update(elapsed);
}

void PxSprite::checkEmptyFrame() {
    // A destroyed sprite (it has no controller left) takes no new graphic.
    if (!_frame && animation) loadGraphic(DEFAULT_IMAGE);
}

// ---- Drawing ----------------------------------------------------------------------------------------

bool PxSprite::hasDrawableGraphic() const {
    if (!_frame || !_frame->frame) return false;
    const auto parent = _frame->get_parent();
    // A game reset destroys every cached graphic, also those live sprites still show.
    return parent && parent->get_bitmap() && !parent->get_bitmap()->disposed();
}

void PxSprite::draw() {
    checkEmptyFrame();
    if (alpha == 0 || !_frame || _frame->type == PxFrameType::EMPTY) return;
    // With useFramePixels off, calcFrame paints nothing and dirty stays set. That is intended to
    // last until something asks updateFramePixels for the pixels, which then come out up to date.
    if (dirty) calcFrame(useFramePixels);
    if (!hasDrawableGraphic() || !_point || !offset) return;

    const auto cameras = get_cameras();
    if (!cameras) return;
    // By index, reading the size each time: a camera may be removed while this sprite draws.
    for (std::size_t i = 0; i < cameras->size(); ++i) {
        const auto camera = (*cameras)[i];
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        // isOnScreen uses _point as scratch space and drawComplex adds the origin to it, so the
        // position has to be worked out anew for each camera, after the visibility test and before
        // the draw.
        getScreenPosition(_point, camera)->subtractPoint(offset);
        drawComplex(camera);
    }
}

// Expects _point to hold the screen position less the offset. The matrix moves the pivot to 0, 0,
// scales, turns, then moves it back, and this order makes the image grow and turn about its
// origin. With origin 16, 16, scale 2 and _point 100, 50, the top left corner goes to -16, then
// -32, and ends at 84, 34.
void PxSprite::drawComplex(const std::shared_ptr<PxCamera>& camera) {
    if (!_frame || !_point || !origin || !scale) return;
    _frame->prepareMatrix(_matrix, 0, checkFlipX(), checkFlipY());
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    // A pre-rotated sheet already shows the angle in its frame.
    if (bakedRotationAngle <= 0) {
        updateTrig();
        if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
    }
    _point->add(origin->x, origin->y);
    _matrix.translate(_point->x, _point->y);
    // Rounds down, not towards zero, so movement stays even across the screen edge: 10.7 becomes
    // 10 and -0.3 becomes -1.
    if (isPixelPerfectRender(camera)) {
        _matrix.tx = kit::floorInt32(_matrix.tx);
        _matrix.ty = kit::floorInt32(_matrix.ty);
    }
    camera->drawPixels(*_frame, _matrix, colorTransform.get(), blend, antialiasing, shader);
}

// Overwrites _point, so callers must not rely on its value afterwards. An unscaled image that is
// not turned at draw time is tested by its plain frame rectangle.
bool PxSprite::isOnScreen(std::shared_ptr<PxCamera> camera) {
    if (!camera) camera = PxG::camera;
    if (!camera || !camera->scroll || !_point || !offset || !origin || !scale || !scrollFactor || !_halfSize)
        return false;
    double minX = x - offset->x - camera->scroll->x * scrollFactor->x;
    double minY = y - offset->y - camera->scroll->y * scrollFactor->y;

    if ((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1) {
        _point->set(minX, minY);
        return camera->containsPoint(_point, frameWidth, frameHeight);
    }

    // A turned or scaled image is tested by a square around its pivot that holds it at any angle.
    // The radius is the longer scaled reach from the pivot times the root of 2, which covers the
    // farthest corner. A 32 by 32 frame with a centred pivot gives 16 * 1.414, about 22.6, so the
    // square is about 45.3 wide and starts 6.6 left of the frame. With the pivot in a corner the
    // reach is 32 instead of 16.
    double radiusX = _halfSize->x;
    if (origin->x != radiusX) radiusX = std::max(std::abs(frameWidth - origin->x), std::abs(origin->x));
    double radiusY = _halfSize->y;
    if (origin->y != radiusY) radiusY = std::max(std::abs(frameHeight - origin->y), std::abs(origin->y));
    radiusX *= std::abs(scale->x);
    radiusY *= std::abs(scale->y);
    const double radius = std::max(radiusX, radiusY) * PxMath::SQUARE_ROOT_OF_TWO;
    minX += origin->x - radius;
    minY += origin->y - radius;
    _point->set(minX, minY);
    return camera->containsPoint(_point, 2 * radius, 2 * radius);
}

bool PxSprite::isSimpleRenderBlit(const std::shared_ptr<PxCamera>& camera) const {
    if (!scale) return false;
    bool result = (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend;
    if (camera)
        result = result && isPixelPerfectRender(camera);
    else
        result = result && pixelPerfectRender.value_or(false);
    return result;
}

// ---- Colour -------------------------------------------------------------------------------------------

double PxSprite::set_alpha(double value) {
    if (value == alpha) return alpha;
    alpha = std::clamp(value, 0.0, 1.0);
    updateColorTransform();
    return alpha;
}

util::PxColor PxSprite::set_color(util::PxColor value) {
    if (value == color) return color;
    color = value;
    updateColorTransform();
    return color;
}

std::optional<kit::BlendMode> PxSprite::set_blend(std::optional<kit::BlendMode> value) {
    return blend = value;
}

// Rebuilds the multipliers from color and alpha, so values written straight into colorTransform
// are lost at the next change of either. White at full alpha changes nothing, and
// useColorTransform is then off so that updateFramePixels can skip the tint.
void PxSprite::updateColorTransform() {
    if (!colorTransform) colorTransform = std::make_shared<kit::ColorTransform>();
    const double red = color.get_red() / 255.0;
    const double green = color.get_green() / 255.0;
    const double blue = color.get_blue() / 255.0;
    if (alpha != 1) {
        useColorTransform = true;
        PxColorTransformUtil::setMultipliers(*colorTransform, red, green, blue, alpha);
    } else {
        const bool white = color == 0xFFFFFF;
        useColorTransform = !white;
        if (white)
            PxColorTransformUtil::setMultipliers(*colorTransform, 1, 1, 1, 1);
        else
            PxColorTransformUtil::setMultipliers(*colorTransform, red, green, blue, 1);
    }
    dirty = true;
}

void PxSprite::setColorTransform(double redMultiplier, double greenMultiplier, double blueMultiplier,
                                 double alphaMultiplier, std::int32_t redOffset, std::int32_t greenOffset,
                                 std::int32_t blueOffset, std::int32_t alphaOffset) {
    const auto channel = [](double multiplier) {
        return std::clamp(kit::roundInt32(multiplier * 255), 0, 255);
    };
    // color and alpha hold a clamped version of the multipliers, and setting them runs
    // updateColorTransform. The exact multipliers must therefore be written afterwards: a red
    // multiplier of 2 becomes channel 255, from which updateColorTransform would store 1.
    set_color(channel(redMultiplier) << 16 | channel(greenMultiplier) << 8 | channel(blueMultiplier));
    set_alpha(alphaMultiplier);
    if (!colorTransform) colorTransform = std::make_shared<kit::ColorTransform>();
    PxColorTransformUtil::setMultipliers(*colorTransform, redMultiplier, greenMultiplier, blueMultiplier,
                                         alphaMultiplier);
    PxColorTransformUtil::setOffsets(*colorTransform, redOffset, greenOffset, blueOffset, alphaOffset);
    useColorTransform =
        alpha != 1 || color != 0xFFFFFF || PxColorTransformUtil::hasRGBOffsets(*colorTransform);
    dirty = true;
}

// ---- Frame pixels and pixel operations ----------------------------------------------------------------

void PxSprite::calcFrame(bool runOnCpu) {
    checkEmptyFrame();
    if (runOnCpu) updateFramePixels();
}

void PxSprite::drawFrame(bool) {
    calcFrame(true);
}

// Returns the current frame as a bitmap, painting it only when dirty is set. An existing
// _frameGraphic means the pixels were already painted for this frame; set_frame discards it when
// the frame changes.
std::shared_ptr<kit::BitmapData> PxSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels;
    if (_frameGraphic) {
        dirty = false;
        return framePixels;
    }
    const bool doFlipX = checkFlipX();
    const bool doFlipY = checkFlipY();
    if (doFlipX || doFlipY || _frame->type != PxFrameType::REGULAR || _frame->angle != 0)
        framePixels =
            _frame->paintRotatedAndFlipped(framePixels, &_flashPointZero, 0, doFlipX, doFlipY, false, true);
    else
        framePixels = _frame->paint(framePixels, &_flashPointZero, false, true);

    // The tint changes the bitmap in place, which is why the frame is painted afresh above before
    // each tint. _flashRect has to cover the frame at this point, as applyFrameSize leaves it.
    if (useColorTransform && colorTransform) framePixels->colorTransform(_flashRect, *colorTransform);

    // From here on the sprite draws from its own painted bitmap: _frame is pointed at a graphic
    // wrapped around framePixels and no longer at the sheet. The graphic is this sprite's own, and
    // set_frame or destroy releases it.
    if (useFramePixels) {
        PxDestroyUtil::destroy(_frameGraphic);
        _frameGraphic = PxGraphic::fromBitmapData(framePixels, false, std::nullopt, false);
        _frame = _frameGraphic->get_imageFrame()->get_frame()->copyTo(_frame);
    }
    dirty = false;
    return framePixels;
}

bool PxSprite::set_useFramePixels(bool value) {
    if (value == useFramePixels) return value;
    useFramePixels = value;
    // Setting the same frame again drops _frameGraphic and copies _frame from the collection, so
    // after switching off, drawing goes back to the sheet.
    set_frame(frame);
    if (value) updateFramePixels();
    return value;
}

bool PxSprite::pixelsOverlapPoint(const std::shared_ptr<PxPoint>& point, std::int32_t mask,
                                  std::shared_ptr<PxCamera> camera) {
    if (!camera) camera = PxG::camera;
    if (!_point || !offset || !point) return false;
    getScreenPosition(_point, camera)->subtractPoint(offset);
    double scrollX = 0;
    double scrollY = 0;
    if (camera && cameraView) {
        const CameraView view = cameraView(*camera);
        scrollX = view.scrollX;
        scrollY = view.scrollY;
    }
    // Turns the point into a place within the frame: with no scroll, a point at 130, 70 and the
    // image at 100, 50 give 30, 20. Scale and angle do not enter, so the test is made against the
    // upright frame at its own size.
    _flashPoint.setTo(point->x - scrollX - _point->x, point->y - scrollY - _point->y);
    // A weak point may go back to the pool here, so its coordinates have to be read before this
    // line and not after it.
    point->putWeak();
    if (_flashPoint.x < 0 || _flashPoint.x > frameWidth || _flashPoint.y < 0 || _flashPoint.y > frameHeight)
        return false;
    const auto pixels = updateFramePixels();
    if (!pixels) return false;
    // A point on the right or bottom edge reads outside the bitmap, which gives a transparent 0.
    const std::uint32_t argb = pixels->getPixel32(kit::toInt32(_flashPoint.x), kit::toInt32(_flashPoint.y));
    return static_cast<double>(argb >> 24) * alpha >= mask;
}

void PxSprite::stamp(const PxSpritePtr& brush, std::int32_t stampX, std::int32_t stampY) {
    // Must come before the check below: drawFrame loads the default image into a brush that has no
    // frame yet, which gives it a graphic, and it brings framePixels up to date.
    if (brush) brush->drawFrame();
    if (!graphic || !brush || !brush->graphic)
        throw std::runtime_error("Cannot stamp to or from a PxSprite with no graphics.");

    const auto source = brush->framePixels;
    const auto target = graphic->get_bitmap();
    if (!source || !target) return;
    // The target is the whole sheet, so the region of the current frame is added to land in the
    // cell being shown. The bitmap belongs to the graphic, and other sprites using that graphic
    // share the stamped pixels.
    const double destX = stampX + (frame && frame->frame ? frame->frame->x : 0);
    const double destY = stampY + (frame && frame->frame ? frame->frame->y : 0);

    if (isSimpleRenderBlit()) {
        _flashPoint.setTo(destX, destY);
        _flashRect2.width = source->width();
        _flashRect2.height = source->height();
        target->copyPixels(*source, _flashRect2, _flashPoint, nullptr, nullptr, true);
        // resetHelpers sets _flashRect2 to the size of the graphic, so that size is put back after
        // the rectangle was borrowed for the brush.
        _flashRect2.width = target->width();
        _flashRect2.height = target->height();
        return;
    }
    // Same order as in drawComplex, using the brush's pivot, scale and angle, so a stamped brush
    // is turned and scaled about its origin as it would be on screen.
    _matrix.identity();
    _matrix.translate(-brush->origin->x, -brush->origin->y);
    _matrix.scale(brush->scale->x, brush->scale->y);
    if (brush->angle != 0) _matrix.rotate(brush->angle * PxMath::PI / 180);
    _matrix.translate(destX + brush->origin->x, destY + brush->origin->y);
    target->draw(*source, &_matrix, nullptr, brush->blend.value_or(kit::BlendMode::NORMAL), nullptr,
                 brush->antialiasing);
}

// get_pixels hands out the graphic's own bitmap, so the replacement also reaches other sprites
// that share the graphic. dirty makes this sprite paint its frame pixels again.
std::optional<std::vector<std::shared_ptr<PxPoint>>> PxSprite::replaceColor(util::PxColor color_,
                                                                            util::PxColor newColor,
                                                                            bool fetchPositions) {
    auto positions =
        util::PxBitmapDataUtil::replaceColor(get_pixels(), static_cast<std::uint32_t>(color_),
                                             static_cast<std::uint32_t>(newColor), fetchPositions);
    if (positions) dirty = true;
    return positions;
}

// ---- Destruction --------------------------------------------------------------------------------------

void PxSprite::destroy() {
    PxObject::destroy();
    if (animation) animation->destroy();
    animation = nullptr;
    offset = PxDestroyUtil::put(offset);
    origin = PxDestroyUtil::put(origin);
    scale = PxDestroyUtil::put(scale);
    _halfSize = PxDestroyUtil::put(_halfSize);
    framePixels = PxDestroyUtil::dispose(framePixels);
    colorTransform = nullptr;
    set_blend(std::nullopt);
    set_frames(nullptr);
    set_graphic(nullptr);
    PxDestroyUtil::destroy(_frame);
    _frame = nullptr;
    PxDestroyUtil::destroy(_frameGraphic);
    _frameGraphic = nullptr;
    shader = nullptr;
}

}  // namespace pxe

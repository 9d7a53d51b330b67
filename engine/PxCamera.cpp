// PxCamera: construction and geometry, follow and scroll bounds, the screen effects and the draw stack.
#include "engine/PxCamera.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/PxG.hpp"
#include "engine/PxObject.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/tile/PxDrawTilesItem.hpp"
#include "engine/graphics/tile/PxDrawTrianglesItem.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/util/PxColorTransformUtil.hpp"
#include "kit/Stage.hpp"

namespace pxe {

namespace {

// The scale mode's window pixels per game pixel at the initial zoom; (1, 1) in the game's own window.
kit::Point modeScale() {
    const auto mode = PxG::get_scaleMode();
    if (!mode || !mode->scale) return {1, 1};
    return {mode->scale->x, mode->scale->y};
}

// The stage's picture where it draws the game smaller than the window shows it.
const kit::StagePicture* enlargingPicture() {
    const kit::Stage* stage = PxG::get_stage();
    if (!stage || !stage->picture() || !stage->picture()->enlarges()) return nullptr;
    // Points into the stage's own picture, so callers read it at once and do not keep it.
    return &*stage->picture();
}

// At or above this the follow jumps straight to its target: 1 at 60 steps per second.
double maxFollowLerp() {
    // At 120 steps per second this is 0.5 and at 30 it is 2. updateFollow multiplies by the rate
    // over 60 again, so the cap always works out as the whole distance in one step.
    return 60.0 / PxG::get_updateFramerate();
}

std::uint32_t rgbOf(util::PxColor color) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(color)) & 0xFFFFFFu;
}

}  // namespace

PxCamera::PxCamera(double x_, double y_, std::int32_t width_, std::int32_t height_, double zoom_) {
    // The points and sprites come before the setters below, which place the flash sprite and
    // measure its offset and skip that work while those members are null.
    _flashOffset = math::PxPoint::get();
    _scrollTarget = math::PxPoint::get();
    _point = math::PxPoint::get();
    scroll = math::PxPoint::get();
    targetOffset = math::PxPoint::get();
    followLead = math::PxPoint::get();
    _helperMatrix = std::make_shared<math::PxMatrix>();
    bounds = math::PxRect::get();
    flashSprite = std::make_shared<kit::Sprite>();
    _scrollRect = std::make_shared<kit::Sprite>();
    followLerp = maxFollowLerp();

    set_x(x_);
    set_y(y_);
    // A size below 1 means the game's own size. It is replaced here because set_width and
    // set_height ignore values that are not positive.
    if (width_ < 1) width_ = PxG::width;
    if (height_ < 1) height_ = PxG::height;
    set_width(width_);
    set_height(height_);

    flashSprite->addChild(_scrollRect);
    // The empty rectangle switches clipping on: updateScrollRect leaves a sprite without a scroll
    // rectangle alone, so the real size would never be set.
    _scrollRect->setScrollRect(kit::Rectangle());
    canvas = std::make_shared<kit::Sprite>();
    _scrollRect->addChild(canvas);

    pixelPerfectRender = false;
    set_color(util::PxColor::WHITE);
    if (zoom_ == 0) zoom_ = defaultZoom;
    // Must be set before set_zoom, since the offsets measure the scale against it. A camera at its
    // initial zoom gets offsets of 0.
    initialZoom = zoom_;
    set_zoom(zoom_);

    updateScrollRect();
    // set_width and set_height measured this offset before initialZoom had its final value, so it
    // is taken again, and before the sprite position that adds it.
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    if (PxG::cameras) bgColor = PxG::cameras->get_bgColor();
}

PxCamera::~PxCamera() = default;

double PxCamera::drawnScaleX() const {
    const kit::StagePicture* picture = enlargingPicture();
    // Multiplying first keeps the division in floating point. With an 832-wide picture shown 1872
    // wide, a total scale of 4.5 gives 4.5 * 832 / 1872 = 2 picture pixels per game pixel.
    return picture ? totalScaleX * picture->pictureWidth / picture->width : totalScaleX;
}

double PxCamera::drawnScaleY() const {
    const kit::StagePicture* picture = enlargingPicture();
    return picture ? totalScaleY * picture->pictureHeight / picture->height : totalScaleY;
}

// --- life cycle --------------------------------------------------------------------------------------------

void PxCamera::update(double elapsed) {
    if (!flashSprite) return;
    // The target is held weakly: once it is gone the camera stays where it is, though the scroll
    // bounds still apply. The follow comes before updateScroll so that the bounds have the last
    // word.
    if (target.lock()) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    // Handed over on each update, so a change of filtersEnabled or of the filters shows at the
    // next one; the empty list removes the filters set earlier.
    flashSprite->setFilters(filtersEnabled && _filters ? *_filters
                                                       : std::vector<std::shared_ptr<kit::BitmapFilter>>{});
    // Puts the sprite back at its resting place before the shake moves it. Otherwise the random
    // offsets would add up from step to step and the camera would drift away.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

void PxCamera::destroy() {
    if (flashSprite && _scrollRect) flashSprite->removeChild(_scrollRect);
    if (_scrollRect && canvas) _scrollRect->removeChild(canvas);
    if (canvas) canvas->removeChildren();
    canvas = nullptr;
    // Returns the batches to storage and drops the raw pointers of the draw stack. The canvas is
    // already gone, so a later render does nothing.
    if (_headOfDrawStack) clearDrawStack();
    _helperMatrix = nullptr;
    // A null scroll is also the sign by which follow, updateFollow, snapToTarget, updateScroll and
    // transformObject know a destroyed camera and do nothing.
    for (auto* point : {&scroll, &targetOffset}) {
        if (*point) (*point)->put();
        *point = nullptr;
    }
    if (deadzone) deadzone->put();
    deadzone = nullptr;
    if (bounds) bounds->put();
    bounds = nullptr;
    target.reset();
    flashSprite = nullptr;
    _scrollRect = nullptr;
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    PxBasic::destroy();
}

bool PxCamera::set_visible(bool value) {
    // This sprite is the root of the camera's display tree, so hiding it hides the canvas and the
    // clip as well.
    if (flashSprite) flashSprite->setVisible(value);
    visible = value;
    return value;
}

// --- follow and scroll -------------------------------------------------------------------------------------

void PxCamera::follow(const std::shared_ptr<PxObject>& newTarget, PxCameraFollowStyle newStyle,
                      std::optional<double> lerp) {
    if (!scroll) return;
    style = newStyle;
    target = newTarget;
    // Without a lerp the camera follows at the cap, which means it reaches its target in one step.
    set_followLerp(lerp.value_or(maxFollowLerp()));
    // Forgets where the previous target was. Otherwise the distance between the two targets would
    // count as movement and followLead would throw the camera by it.
    _lastTargetPosition = nullptr;

    // The dead zone is measured once, from the present size; set_width and set_height do not touch
    // it, so a resized camera keeps the old zone until follow is called again.
    const double w = width;
    const double h = height;
    const auto previous = deadzone;
    switch (newStyle) {
        case PxCameraFollowStyle::LOCKON: {
            const double tw = newTarget ? newTarget->get_width() : 0;
            const double th = newTarget ? newTarget->get_height() : 0;
            // A zone of the target's own size, raised by a quarter of its height. For a 16 x 16
            // target in a 416 x 240 camera it lies at (200, 108), where 108 is 112 - 4.
            deadzone = math::PxRect::get((w - tw) / 2, (h - th) / 2 - th / 4, tw, th);
            break;
        }
        case PxCameraFollowStyle::PLATFORMER: {
            const double zw = w / 8;
            const double zh = h / 3;
            // Narrow and tall, raised by a quarter of its height: 416 x 240 gives a zone of 52 x
            // 80 at (182, 60), so small jumps do not move the camera.
            deadzone = math::PxRect::get((w - zw) / 2, (h - zh) / 2 - zh / 4, zw, zh);
            break;
        }
        case PxCameraFollowStyle::TOPDOWN:
        case PxCameraFollowStyle::TOPDOWN_TIGHT: {
            // A centred square from the longer side: 416 x 240 gives 104 at (156, 68) for TOPDOWN
            // and 52 at (182, 94) for the tight style.
            const double size = std::max(w, h) / (newStyle == PxCameraFollowStyle::TOPDOWN ? 4 : 8);
            deadzone = math::PxRect::get((w - size) / 2, (h - size) / 2, size, size);
            break;
        }
        case PxCameraFollowStyle::SCREEN_BY_SCREEN:
            // updateFollow pages by the camera size in this style and does not read the zone, but
            // a null one would send it down the centring path.
            deadzone = math::PxRect::get(0, 0, w, h);
            break;
        case PxCameraFollowStyle::NO_DEAD_ZONE:
            deadzone = nullptr;
            break;
    }
    // The replaced dead zone is the camera's own; back to the pool rather than dropped.
    if (previous && previous != deadzone) previous->put();
}

void PxCamera::updateFollow() {
    const auto followed = target.lock();
    if (!followed || !scroll) return;
    // Without a dead zone the target's midpoint is centred at once; followLerp and followLead play
    // no part.
    if (!deadzone) {
        followed->getMidpoint(_point);
        _point->add(targetOffset->x, targetOffset->y);
        focusOn(_point);
        return;
    }

    const double w = width;
    const double h = height;
    const double edgeX = followed->x + targetOffset->x;
    const double edgeY = followed->y + targetOffset->y;
    if (style == PxCameraFollowStyle::SCREEN_BY_SCREEN) {
        // The target's left edge decides. In a camera 416 wide at scroll 0, an edge at 415 keeps
        // the screen and one at 416 turns to the next. An update turns at most one screen on each
        // axis.
        if (edgeX >= scroll->x + w)
            _scrollTarget->x += w;
        else if (edgeX < scroll->x)
            _scrollTarget->x -= w;
        if (edgeY >= scroll->y + h)
            _scrollTarget->y += h;
        else if (edgeY < scroll->y)
            _scrollTarget->y -= h;
    } else {
        // Moves the scroll target just far enough to bring the target back into the zone. With a
        // zone at 182, 52 wide, and a scroll target of 0, a 16-wide target at 230 gives min(0, 48)
        // = 0, then max(0, 230 + 16 - 182 - 52) = 12. The maximum comes last, so for a target
        // wider than the zone the right edge wins.
        _scrollTarget->x = std::min(_scrollTarget->x, edgeX - deadzone->x);
        _scrollTarget->x =
            std::max(_scrollTarget->x, edgeX + followed->get_width() - deadzone->x - deadzone->width);
        _scrollTarget->y = std::min(_scrollTarget->y, edgeY - deadzone->y);
        _scrollTarget->y =
            std::max(_scrollTarget->y, edgeY + followed->get_height() - deadzone->y - deadzone->height);
    }

    if (targetIsSprite && targetIsSprite(*followed)) {
        // The first step after follow starts from the present position, so it adds no lead.
        if (!_lastTargetPosition) _lastTargetPosition = math::PxPoint::get(followed->x, followed->y);
        // The lead grows with the movement since the last step: 3 pixels with a lead of 2 shift
        // the scroll target by 6.
        _scrollTarget->x += (followed->x - _lastTargetPosition->x) * followLead->x;
        _scrollTarget->y += (followed->y - _lastTargetPosition->y) * followLead->y;
        _lastTargetPosition->set(followed->x, followed->y);
    }

    if (followLerp >= maxFollowLerp()) {
        scroll->set(_scrollTarget->x, _scrollTarget->y);
    } else {
        // The share of the remaining distance covered in this step. At 60 steps per second a lerp
        // of 0.1 and a gap of 50 move the scroll by 5, then by 4.5, so it slows as it nears the
        // target.
        const double part = followLerp * PxG::get_updateFramerate() / 60.0;
        scroll->set(scroll->x + (_scrollTarget->x - scroll->x) * part,
                    scroll->y + (_scrollTarget->y - scroll->y) * part);
    }
}

void PxCamera::snapToTarget() {
    if (!scroll) return;
    // Run for its effect on _scrollTarget, which scroll then takes in full whatever the lerp. The
    // scroll bounds are not applied until the next updateScroll.
    updateFollow();
    scroll->set(_scrollTarget->x, _scrollTarget->y);
}

void PxCamera::focusOn(const std::shared_ptr<math::PxPoint>& point) {
    if (!point) return;
    // Only scroll moves; _scrollTarget keeps its value, so a camera following with a dead zone
    // heads back to it on the next update.
    if (scroll) scroll->set(point->x - width * 0.5, point->y - height * 0.5);
    // Comes after the last read of the point, because a weak one may be reused from here on.
    point->putWeak();
}

void PxCamera::updateScroll() {
    if (!scroll) return;
    // Zooming in hides a strip on each side, and the bounds widen by it so that the visible edge
    // can still reach the limit. At twice the initial zoom a 416-wide camera hides 104 a side:
    // limits of 0 and 1000 allow scroll from -104 to 688, against 0 to 584 at the initial zoom.
    const double z = zoom / PxG::initialZoom;
    const double hiddenX = (z - 1) * width / (2 * z);
    const double hiddenY = (z - 1) * height / (2 * z);
    // A limit that is not set stays empty and leaves that side open.
    std::optional<double> lowX, highX, lowY, highY;
    if (minScrollX) lowX = *minScrollX - hiddenX;
    if (maxScrollX) highX = *maxScrollX + hiddenX - width;
    if (minScrollY) lowY = *minScrollY - hiddenY;
    if (maxScrollY) highY = *maxScrollY + hiddenY - height;
    scroll->set_x(math::PxMath::bound(scroll->x, lowX, highX));
    scroll->set_y(math::PxMath::bound(scroll->y, lowY, highY));
}

void PxCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX,
                               std::optional<double> minY, std::optional<double> maxY) {
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    // Applied at once, so scroll is within the new limits before the next update.
    updateScroll();
}

void PxCamera::setScrollBoundsRect(double boundsX, double boundsY, double boundsWidth, double boundsHeight,
                                   bool updateWorld) {
    if (updateWorld && PxG::worldBounds) PxG::worldBounds->set(boundsX, boundsY, boundsWidth, boundsHeight);
    setScrollBounds(boundsX, boundsX + boundsWidth, boundsY, boundsY + boundsHeight);
}

void PxCamera::setSize(std::int32_t newWidth, std::int32_t newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

void PxCamera::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

void PxCamera::setScale(double newScaleX, double newScaleY) {
    scaleX = newScaleX;
    scaleY = newScaleY;
    // The totals must be ready before updateInternalSpritePositions, which copies them to the
    // canvas. The offsets divide by the scale, so neither scale may be 0. zoom is not changed
    // here, and updateScroll goes by zoom.
    const kit::Point s = modeScale();
    totalScaleX = scaleX * s.x;
    totalScaleY = scaleY * s.y;
    calcOffsetX();
    calcOffsetY();
    updateScrollRect();
    updateInternalSpritePositions();
    announceResize();
}

void PxCamera::onResize() {
    updateFlashOffset();
    // Setting the same scales again rereads the scale mode for the totals, the clip and the
    // canvas. The flash sprite itself moves at the next update.
    setScale(scaleX, scaleY);
}

bool PxCamera::containsPoint(const std::shared_ptr<math::PxPoint>& point, double rectWidth,
                             double rectHeight) const {
    if (!point) return false;
    // The comparisons are strict, so a rectangle that only touches the edge is outside. With a
    // view from 104 to 312, one 16 wide at x 88 ends at 104 and is out, while at 89 it is in.
    return point->x + rectWidth > viewOffsetX && point->x < viewOffsetWidth &&
           point->y + rectHeight > viewOffsetY && point->y < viewOffsetHeight;
}

PxCamera& PxCamera::copyFrom(const PxCamera& camera) {
    setScrollBounds(camera.minScrollX, camera.maxScrollX, camera.minScrollY, camera.maxScrollY);
    target = camera.target;
    // With no living target the camera keeps its own dead zone.
    if (target.lock()) {
        if (!camera.deadzone) {
            deadzone = nullptr;
        } else {
            // The values are copied into a rectangle of its own, so that moving or releasing one
            // camera's zone cannot affect the other.
            if (!deadzone) deadzone = math::PxRect::get();
            deadzone->copyFrom(camera.deadzone);
        }
    }
    return *this;
}

PxCamera& PxCamera::setFilters(std::optional<std::vector<std::shared_ptr<kit::BitmapFilter>>> filters) {
    _filters = std::move(filters);
    return *this;
}

kit::DisplayObject& PxCamera::transformObject(kit::DisplayObject& object) const {
    if (!scroll) return object;
    const kit::Point s = modeScale();
    object.setScaleX(object.scaleX() * totalScaleX);
    object.setScaleY(object.scaleY() * totalScaleY);
    // The last term is the shift that updateInternalSpritePositions gives the canvas; the two
    // formulas have to change together.
    object.setX(object.x() - scroll->x * totalScaleX - 0.5 * width * (scaleX - initialZoom) * s.x);
    object.setY(object.y() - scroll->y * totalScaleY - 0.5 * height * (scaleY - initialZoom) * s.y);
    return object;
}

// --- properties --------------------------------------------------------------------------------------------

double PxCamera::set_x(double value) {
    x = value;
    updateFlashSpritePosition();
    return value;
}

double PxCamera::set_y(double value) {
    y = value;
    updateFlashSpritePosition();
    return value;
}

std::int32_t PxCamera::set_width(std::int32_t value) {
    // Zero, negative and unchanged sizes are ignored, and the return value does not tell: it is
    // the argument either way.
    if (value != width && value > 0) {
        width = value;
        calcOffsetX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        announceResize();
    }
    return value;
}

std::int32_t PxCamera::set_height(std::int32_t value) {
    if (value != height && value > 0) {
        height = value;
        calcOffsetY();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        announceResize();
    }
    return value;
}

double PxCamera::set_zoom(double value) {
    // Zero stands for the default zoom, which also keeps the divisions by the scale in calcOffsetX
    // and calcOffsetY defined.
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

double PxCamera::set_alpha(double value) {
    alpha = math::PxMath::bound(value, 0.0, 1.0);
    if (canvas) canvas->setAlpha(alpha);
    return value;
}

double PxCamera::set_angle(double value) {
    angle = value;
    // The sprite's origin lies at the middle of the camera, so the view turns about its centre.
    if (flashSprite) flashSprite->setRotation(value);
    return value;
}

util::PxColor PxCamera::set_color(util::PxColor value) {
    color = value;
    if (canvas) {
        // Starts from the canvas's present transform, so only the three colour multipliers change.
        // White gives 1 for each and leaves the picture as drawn.
        kit::ColorTransform transform = canvas->colorTransform();
        transform.redMultiplier = value.get_red() / 255.0;
        transform.greenMultiplier = value.get_green() / 255.0;
        transform.blueMultiplier = value.get_blue() / 255.0;
        canvas->setColorTransform(transform);
    }
    return value;
}

double PxCamera::set_followLerp(double value) {
    followLerp = math::PxMath::bound(value, 0.0, maxFollowLerp());
    return followLerp;
}

// --- display objects ---------------------------------------------------------------------------------------

void PxCamera::calcOffsetX() {
    // The part of the camera hidden on the left, in game pixels. With an initial zoom of 2, a
    // scale of 4 and a width of 416 it is 208 * 2 / 4 = 104, so the view runs from 104 to 312 and
    // is 208 wide. A scale below the initial one makes it negative and the view wider than the
    // camera.
    viewOffsetX = width * 0.5 * (scaleX - initialZoom) / scaleX;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - 2 * viewOffsetX;
}

void PxCamera::calcOffsetY() {
    viewOffsetY = height * 0.5 * (scaleY - initialZoom) / scaleY;
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - 2 * viewOffsetY;
}

void PxCamera::updateFlashOffset() {
    if (!_flashOffset) return;
    const kit::Point s = modeScale();
    // Half the camera's size in window pixels, measured at the initial zoom so that zooming does
    // not move the camera on the screen.
    _flashOffset->set(width * 0.5 * s.x * initialZoom, height * 0.5 * s.y * initialZoom);
}

void PxCamera::updateFlashSpritePosition() {
    if (!flashSprite || !_flashOffset) return;
    const kit::Point s = modeScale();
    flashSprite->setX(x * s.x + _flashOffset->x);
    flashSprite->setY(y * s.y + _flashOffset->y);
}

void PxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->scrollRect()) return;
    const kit::Point s = modeScale();
    // Uses initialZoom, not the present scale: zooming changes what is seen through the clip, not
    // its size. The shift by half below cancels _flashOffset and puts the corner at the camera's
    // position.
    const kit::Rectangle clip(0, 0, width * initialZoom * s.x, height * initialZoom * s.y);
    _scrollRect->setScrollRect(clip);
    _scrollRect->setX(-0.5 * clip.width);
    _scrollRect->setY(-0.5 * clip.height);
}

void PxCamera::updateInternalSpritePositions() {
    if (!canvas) return;
    const kit::Point s = modeScale();
    // Keeps the middle of the game area in the middle of the clip. With width 416, initial zoom 2,
    // scale 4 and a mode scale of 1 the shift is -416, so game x 208 lands at 208 * 4 - 416 = 416,
    // half of 832.
    canvas->setX(-0.5 * width * (scaleX - initialZoom) * s.x);
    canvas->setY(-0.5 * height * (scaleY - initialZoom) * s.y);
    canvas->setScaleX(totalScaleX);
    canvas->setScaleY(totalScaleY);
}

void PxCamera::announceResize() {
    // During construction nobody holds the camera yet; it is announced when it is added.
    const auto self = std::static_pointer_cast<PxCamera>(weak_from_this().lock());
    if (self && PxG::cameras) PxG::cameras->cameraResized.dispatch(self);
}

// --- effects -----------------------------------------------------------------------------------------------

PxCamera& PxCamera::flash(util::PxColor newColor, double duration, Callback onComplete, bool force) {
    // A running flash wins unless forced, and the new onComplete is then dropped. A forced flash
    // replaces the old callback, which is not called.
    if (!force && _fxFlashAlpha > 0) return *this;
    _fxFlashColor = newColor;
    // updateFlash divides by the duration; this tiny one stands in for zero and ends the flash at
    // the next normal step.
    _fxFlashDuration = duration <= 0 ? 0.000001 : duration;
    _fxFlashComplete = std::move(onComplete);
    _fxFlashAlpha = 1;
    return *this;
}

PxCamera& PxCamera::fade(util::PxColor newColor, double duration, bool fadeIn, Callback onComplete,
                         bool force) {
    if (!force && !_fxFadeCompleted) return *this;
    _fxFadeColor = newColor;
    _fxFadeIn = fadeIn;
    _fxFadeCompleted = false;
    _fxFadeComplete = std::move(onComplete);
    _fxFadeDuration = duration <= 0 ? 0.000001 : duration;
    // Starts just inside the range, so that the effect is neither finished nor, for a fade out,
    // skipped by drawFX as invisible.
    _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
    return *this;
}

PxCamera& PxCamera::shake(double intensity, double duration, Callback onComplete, bool force,
                          util::PxAxes axes) {
    // The time left is also the running flag, so a duration of 0 starts no shake and its
    // onComplete is not called.
    if (!force && _fxShakeDuration > 0) return *this;
    _fxShakeIntensity = intensity;
    _fxShakeAxes = axes;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    return *this;
}

void PxCamera::stopFX() {
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxShakeDuration = 0;
    // Undoes the offset of the last shake now instead of at the next update.
    updateFlashSpritePosition();
}

void PxCamera::updateFlash(double elapsed) {
    if (_fxFlashAlpha <= 0) return;
    // Falls from 1 to 0 over the duration: half a second at 60 steps per second takes about 30
    // steps.
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
        // Called through a copy, because the callback may start another flash and so replace the
        // member while it runs.
        const Callback callback = _fxFlashComplete;
        callback();
    }
}

void PxCamera::updateFade(double elapsed) {
    if (_fxFadeCompleted) return;
    const double step = elapsed / _fxFadeDuration;
    if (_fxFadeIn) {
        _fxFadeAlpha -= step;
        if (_fxFadeAlpha <= 0) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += step;
        if (_fxFadeAlpha >= 1) {
            // Stays at 1 after a fade out, so drawFX goes on covering the view until another fade
            // or stopFX.
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void PxCamera::completeFade() {
    // Set before the callback, so that the callback can start the next fade without force.
    _fxFadeCompleted = true;
    if (_fxFadeComplete) {
        const Callback callback = _fxFadeComplete;
        callback();
    }
}

void PxCamera::updateShake(double elapsed) {
    if (_fxShakeDuration <= 0) return;
    _fxShakeDuration -= elapsed;
    if (_fxShakeDuration <= 0) {
        if (_fxShakeComplete) {
            const Callback callback = _fxShakeComplete;
            callback();
        }
        // The last step adds no offset; update has just put the sprite at its resting place, where
        // it stays.
        return;
    }
    if (!flashSprite) return;
    const kit::Point s = modeScale();
    auto& random = *PxG::random;
    if (_fxShakeAxes != util::PxAxes::Y) {
        // The intensity is a fraction of the camera's size: 0.05 of 416 gives 20.8 game pixels
        // either way, or 41.6 window pixels at zoom 2 and a mode scale of 1. The numbers come from
        // the game's shared generator, so a shake advances it for other users.
        const double reach = _fxShakeIntensity * width;
        flashSprite->setX(flashSprite->x() + random.float_(-reach, reach) * zoom * s.x);
    }
    if (_fxShakeAxes != util::PxAxes::X) {
        const double reach = _fxShakeIntensity * height;
        flashSprite->setY(flashSprite->y() + random.float_(-reach, reach) * zoom * s.y);
    }
}

void PxCamera::drawFX() {
    const auto overlay = [this](util::PxColor fxColor, double strength) {
        double opacity = fxColor.get_alpha();
        // A colour given without alpha counts as opaque. An alpha of 128 at strength 0.5 gives an
        // opacity of about 0.25.
        if (opacity == 0) opacity = 255;
        fill(fxColor, true, opacity * strength / 255.0);
    };
    // The flash is painted first, so a fade running at the same time covers it.
    if (_fxFlashAlpha > 0) overlay(_fxFlashColor, _fxFlashAlpha);
    if (_fxFadeAlpha > 0) overlay(_fxFadeColor, _fxFadeAlpha);
}

void PxCamera::fill(util::PxColor fillColor, bool, double fillAlpha, kit::Graphics* graphics) {
    if (fillAlpha == 0) return;
    if (!graphics) {
        if (!canvas) return;
        graphics = &canvas->graphics();
    }
    // The colour's own alpha is cut off here; only fillAlpha decides how much shows through.
    graphics->beginFill(rgbOf(fillColor), fillAlpha);
    // Reaches one game pixel past the view on each side, so that no uncovered line is left at the
    // border.
    graphics->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
    graphics->endFill();
}

// --- draw stack --------------------------------------------------------------------------------------------

std::shared_ptr<graphics::tile::PxDrawTilesItem> PxCamera::startQuadBatch(
    const std::shared_ptr<graphics::PxGraphic>& graphic, bool colored, bool hasColorOffsets,
    std::optional<kit::BlendMode> blend, bool smooth, const Shader& shader) {
    using graphics::tile::PxDrawBaseItem;
    using graphics::tile::PxDrawItemType;
    using graphics::tile::PxDrawTilesItem;

    const std::int32_t blending = PxDrawBaseItem::blendToInt(blend);
    // A batch is extended only while it is the last item on the stack and its settings match.
    // Adding to an earlier one would draw the new quads beneath what came between.
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TILES && _headTiles &&
        _headTiles->graphics == graphic && _headTiles->colored == colored &&
        _headTiles->hasColorOffsets == hasColorOffsets && _headTiles->blending == blending &&
        _headTiles->antialiasing == smooth && _headTiles->shader == shader)
        return _headTiles;

    std::shared_ptr<PxDrawTilesItem> item;
    if (_storageTilesHead) {
        item = std::static_pointer_cast<PxDrawTilesItem>(_storageTilesHead);
        // Taken before reset, while the item still links to the rest of the storage.
        _storageTilesHead = item->nextTyped;
        item->reset();
    } else {
        item = std::make_shared<PxDrawTilesItem>();
    }
    item->graphics = graphic;
    item->antialiasing = smooth;
    item->colored = colored;
    item->hasColorOffsets = hasColorOffsets;
    item->blending = blending;
    item->shader = shader;

    // nextTyped links the batches newest first and owns them; next, set in pushDrawItem, links all
    // kinds in drawing order through raw pointers. Both chains have to be dropped together.
    item->nextTyped = _headTiles;
    _headTiles = item;
    pushDrawItem(item.get());
    return item;
}

void PxCamera::pushDrawItem(graphics::tile::PxDrawBaseItem* item) {
    if (!_headOfDrawStack)
        _headOfDrawStack = item;
    else
        _currentDrawItem->next = item;
    _currentDrawItem = item;
}

std::shared_ptr<graphics::tile::PxDrawTrianglesItem> PxCamera::startTrianglesBatch(
    const std::shared_ptr<graphics::PxGraphic>& graphic, bool smoothing, bool colored,
    std::optional<kit::BlendMode> blend) {
    using graphics::tile::PxDrawBaseItem;
    using graphics::tile::PxDrawItemType;
    using graphics::tile::PxDrawTrianglesItem;

    const std::int32_t blending = PxDrawBaseItem::blendToInt(blend);
    // Same rule as for quads: only the last item may grow, or the drawing order would change.
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TRIANGLES && _headTriangles &&
        _headTriangles->graphics == graphic && _headTriangles->antialiasing == smoothing &&
        _headTriangles->colored == colored && _headTriangles->blending == blending)
        return _headTriangles;

    std::shared_ptr<PxDrawTrianglesItem> item;
    if (_storageTrianglesHead) {
        item = std::static_pointer_cast<PxDrawTrianglesItem>(_storageTrianglesHead);
        _storageTrianglesHead = item->nextTyped;
        item->reset();
    } else {
        item = std::make_shared<PxDrawTrianglesItem>();
    }
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = colored;
    item->blending = blending;

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    pushDrawItem(item.get());
    return item;
}

void PxCamera::drawTriangles(const std::shared_ptr<graphics::PxGraphic>& graphic,
                             const std::vector<double>& vertices, const std::vector<std::int32_t>& indices,
                             const std::vector<double>& uvtData, const std::vector<std::uint32_t>* colors,
                             const std::shared_ptr<math::PxPoint>& position,
                             std::optional<kit::BlendMode> blend, bool, bool smoothing) {
    if (!graphic || !flashSprite || !bounds) {
        // A skipped call still gives back a weak point, as the caller will not do so.
        if (position) position->putWeak();
        return;
    }
    bounds->set(0, 0, width, height);
    const bool colored = colors && !colors->empty();
    startTrianglesBatch(graphic, smoothing, colored, blend)
        ->addTriangles(vertices, indices, uvtData, colors, position, bounds);
}

void PxCamera::drawPixels(const graphics::frames::PxFrame& frame, const kit::Matrix& matrix,
                          const kit::ColorTransform* transform, std::optional<kit::BlendMode> blend,
                          bool smoothing, const Shader& shader) {
    const auto graphic = frame.get_parent();
    if (!graphic || !flashSprite) return;
    // These flags are part of the batch's match, so a tinted quad after a plain one starts a new
    // batch.
    const bool colored = transform && util::PxColorTransformUtil::hasRGBMultipliers(*transform);
    const bool hasColorOffsets = transform && util::PxColorTransformUtil::hasRGBAOffsets(*transform);
    startQuadBatch(graphic, colored, hasColorOffsets, blend, smoothing, shader)
        ->addQuad(frame, matrix, transform);
}

void PxCamera::copyPixels(const graphics::frames::PxFrame& frame, const kit::Point& destPoint,
                          const kit::ColorTransform* transform, std::optional<kit::BlendMode> blend,
                          bool smoothing, const Shader& shader) {
    const auto graphic = frame.get_parent();
    if (!graphic || !_helperMatrix) return;
    // One matrix serves each call and is rewritten from scratch, so nothing of the previous quad's
    // position remains.
    _helperMatrix->identity();
    _helperMatrix->translate(destPoint.x + (frame.offset ? frame.offset->x : 0),
                             destPoint.y + (frame.offset ? frame.offset->y : 0));
    const bool colored = transform && util::PxColorTransformUtil::hasRGBMultipliers(*transform);
    const bool hasColorOffsets = transform && util::PxColorTransformUtil::hasRGBAOffsets(*transform);
    startQuadBatch(graphic, colored, hasColorOffsets, blend, smoothing, shader)
        ->addQuad(frame, *_helperMatrix, transform);
}

void PxCamera::render() {
    if (!canvas) return;
    // Drawing leaves the stack as it is; until clearDrawStack runs, another render would draw the
    // same items again.
    for (graphics::tile::PxDrawBaseItem* item = _headOfDrawStack; item; item = item->next)
        item->render(*this);
}

PxCamera& PxCamera::clearDrawStack() {
    const auto release = [](std::shared_ptr<graphics::tile::PxDrawBaseItem> item,
                            std::shared_ptr<graphics::tile::PxDrawBaseItem>& storage) {
        while (item) {
            // The link is saved first, because the item's nextTyped is about to point into the
            // storage.
            auto older = item->nextTyped;
            item->reset();
            item->nextTyped = storage;
            storage = item;
            item = std::move(older);
        }
    };
    release(_headTiles, _storageTilesHead);
    release(_headTriangles, _storageTrianglesHead);
    // The items live on in storage for the next frame, so these pointers must go, or new items
    // would be linked behind old ones.
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
    return *this;
}

kit::Graphics& PxCamera::get_canvasGraphics() {
    if (canvas) return canvas->graphics();
    // Only a destroyed camera has no canvas; what is drawn for it goes nowhere.
    static kit::Graphics nowhere;
    // Emptied on each call, so that drawing to destroyed cameras does not pile up in the shared
    // object.
    nowhere.clear();
    return nowhere;
}

}  // namespace pxe

// PxCamera: one view onto the game world (scroll, zoom, follow, scroll bounds), its flash, fade and shake,
// and the per-frame stack of quad batches that reaches the window through its display objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/graphics/tile/IPxDrawTarget.hpp"
#include "engine/math/PxMatrix.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/PxAxes.hpp"
#include "engine/util/PxColor.hpp"
#include "kit/BitmapFilter.hpp"
#include "kit/BlendMode.hpp"
#include "kit/DisplayObject.hpp"
#include "kit/Sprite.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Point.hpp"

namespace pxe {

class PxObject;

namespace graphics {
class PxGraphic;
namespace frames {
class PxFrame;
}
namespace tile {
class PxDrawBaseItem;
class PxDrawTilesItem;
class PxDrawTrianglesItem;
}  // namespace tile
}  // namespace graphics

enum class PxCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };

// Units: scroll, width, height, view offsets, dead zone and scroll bounds are game pixels; x and y are
// window pixels before the scale mode's factor; zoom is such window pixels per game pixel (2 here).
// Display objects: flashSprite (at the view's centre: position, rotation, shake) holds _scrollRect (the
// clip, moved back by half the view) which holds canvas (zoom, opacity and tint), whose graphics receive
// the background fill, the quad batches and the flash and fade overlays, in that order each frame.
// A destroyed camera keeps its numbers but drops its display objects and points; every operation on it is
// then a safe no-op.
class PxCamera : public PxBasic, public graphics::tile::IPxDrawTarget {
public:
    using Callback = std::function<void()>;
    using Shader = std::shared_ptr<const void>;

    // Zoom of cameras created with zoom 0; PxG::init sets the game's zoom.
    static inline double defaultZoom = 1.0;
    // The camera front end's list: where objects without their own camera list draw.
    static inline std::shared_ptr<PxCameraList> defaultCameras;
    static std::shared_ptr<PxCameraList> getDefaultCameras() { return defaultCameras; }
    // Tells a sprite, the only kind of target that gets the follow lead; the sprite class installs it. While
    // it is unset no target is led.
    static inline std::function<bool(const PxObject&)> targetIsSprite;

    // width and height below 1 take the game's size, zoom 0 the default zoom.
    explicit PxCamera(double x = 0, double y = 0, std::int32_t width = 0, std::int32_t height = 0,
                      double zoom = 0);
    ~PxCamera() override;

    // Follow, scroll bounds, flash and fade, filters, then shake.
    void update(double elapsed) override;
    void destroy() override;
    bool set_visible(bool value) override;

    // The dead zone of the style around target; lerp defaults to the jump value 60 / steps per second.
    void follow(const std::shared_ptr<PxObject>& target,
                PxCameraFollowStyle style = PxCameraFollowStyle::LOCKON,
                std::optional<double> lerp = std::nullopt);
    // One follow step; needs a target.
    void updateFollow();
    // The follow step, then the scroll jumps to where it was heading.
    void snapToTarget();
    // Centres the view on point (a weak point goes back to its pool).
    void focusOn(const std::shared_ptr<math::PxPoint>& point);
    // Clamps scroll to the bounds, widened by what the zoom hides; the upper limit wins.
    void updateScroll();
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);
    // updateWorld: PxG::worldBounds takes the same rectangle.
    void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                             bool updateWorld = false);
    void setSize(std::int32_t width, std::int32_t height);
    void setPosition(double x = 0, double y = 0);
    void setScale(double scaleX, double scaleY);
    // The window changed size: the display objects follow the scale mode.
    void onResize();
    // The rectangle (view coordinates) overlaps the visible area; strict on all sides.
    bool containsPoint(const std::shared_ptr<math::PxPoint>& point, double width = 0,
                       double height = 0) const;
    // Scroll bounds, target and dead zone of camera.
    PxCamera& copyFrom(const PxCamera& camera);
    PxCamera& setFilters(std::optional<std::vector<std::shared_ptr<kit::BitmapFilter>>> filters);
    // Places a display object of world coordinates as this camera shows them.
    kit::DisplayObject& transformObject(kit::DisplayObject& object) const;
    // The tile renderer draws in view coordinates already.
    math::PxRect& transformRect(math::PxRect& rect) const { return rect; }
    math::PxPoint& transformPoint(math::PxPoint& point) const { return point; }
    math::PxPoint& transformVector(math::PxPoint& vector) const { return vector; }
    // The tile renderer has no buffer to fit to the camera's size.
    void checkResize() {}

    double set_x(double value);
    double set_y(double value);
    // Values of 0 or less are ignored.
    std::int32_t set_width(std::int32_t value);
    std::int32_t set_height(std::int32_t value);
    double set_zoom(double value);
    // Stores the value bounded to 0..1; returns the value given.
    double set_alpha(double value);
    double set_angle(double value);
    // Only the red, green and blue bytes tint.
    util::PxColor set_color(util::PxColor value);
    bool set_antialiasing(bool value) { return antialiasing = value; }
    // Bounded to 0..60 / steps per second.
    double set_followLerp(double value);

    // Screen effects. A request while the same effect runs is ignored unless forced, callback included;
    // shake is forced by default. Callbacks run once, when the effect ends.
    PxCamera& flash(util::PxColor color = util::PxColor::WHITE, double duration = 1, Callback onComplete = {},
                    bool force = false);
    PxCamera& fade(util::PxColor color = util::PxColor::BLACK, double duration = 1, bool fadeIn = false,
                   Callback onComplete = {}, bool force = false);
    PxCamera& shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = {},
                    bool force = true, util::PxAxes axes = util::PxAxes::XY);
    // Ends all three at once, without callbacks; a running fade goes on from 0 in the next step.
    void stopFX();
    void updateFlash(double elapsed);
    void updateFade(double elapsed);
    void completeFade();
    void updateShake(double elapsed);
    // The flash, then the fade over it.
    void drawFX();
    // One rectangle of color (RGB) over the visible area with a pixel of margin, at alpha; nothing at alpha
    // 0. graphics defaults to the canvas's. blendAlpha does nothing with the tile renderer.
    void fill(util::PxColor color, bool blendAlpha = true, double alpha = 1,
              kit::Graphics* graphics = nullptr);

    // The newest quad batch when it is the stack's last and has these settings, else a new one at the end.
    std::shared_ptr<graphics::tile::PxDrawTilesItem> startQuadBatch(
        const std::shared_ptr<graphics::PxGraphic>& graphic, bool colored, bool hasColorOffsets = false,
        std::optional<kit::BlendMode> blend = std::nullopt, bool smooth = false, const Shader& shader = {});
    // The newest triangle batch when it is the stack's last and has these settings, else a new one at the
    // end.
    std::shared_ptr<graphics::tile::PxDrawTrianglesItem> startTrianglesBatch(
        const std::shared_ptr<graphics::PxGraphic>& graphic, bool smoothing = false, bool colored = false,
        std::optional<kit::BlendMode> blend = std::nullopt);
    // Textured triangles of graphic moved by position, culled against this camera's area (bounds); a
    // non-empty colour list makes the batch colored. repeat has no effect with the tile renderer.
    void drawTriangles(const std::shared_ptr<graphics::PxGraphic>& graphic,
                       const std::vector<double>& vertices, const std::vector<std::int32_t>& indices,
                       const std::vector<double>& uvtData, const std::vector<std::uint32_t>* colors = nullptr,
                       const std::shared_ptr<math::PxPoint>& position = nullptr,
                       std::optional<kit::BlendMode> blend = std::nullopt, bool repeat = false,
                       bool smoothing = false);
    // One quad of frame; matrix maps frame pixels to view coordinates.
    void drawPixels(const graphics::frames::PxFrame& frame, const kit::Matrix& matrix,
                    const kit::ColorTransform* transform = nullptr,
                    std::optional<kit::BlendMode> blend = std::nullopt, bool smoothing = false,
                    const Shader& shader = {});
    // One unscaled, unturned quad of frame at destPoint (plus the frame's trim offset).
    void copyPixels(const graphics::frames::PxFrame& frame, const kit::Point& destPoint,
                    const kit::ColorTransform* transform = nullptr,
                    std::optional<kit::BlendMode> blend = std::nullopt, bool smoothing = false,
                    const Shader& shader = {});
    // Every batch, in the order opened.
    void render();
    // Back to an empty stack; the batches go to the shared free list.
    PxCamera& clearDrawStack();

    kit::Graphics& get_canvasGraphics() override;
    bool get_antialiasing() const override { return antialiasing; }

    // Geometry and follow.
    double x = 0;
    double y = 0;
    double scaleX = 0;
    double scaleY = 0;
    // scaleX and scaleY times the scale mode's scale.
    double totalScaleX = 0;
    double totalScaleY = 0;
    // Pixels the frame is drawn with per game pixel: totalScale, or less where the stage draws the game at
    // its own size and enlarges it to the window (what a quad grows by to close its seams is one of these).
    double drawnScaleX() const;
    double drawnScaleY() const;
    std::optional<PxCameraFollowStyle> style;
    // Not owned: the follow logic runs while it lives.
    std::weak_ptr<PxObject> target;
    std::shared_ptr<math::PxPoint> targetOffset;
    // Part of the remaining distance closed per step at 60 steps per second.
    double followLerp = 0;
    std::shared_ptr<math::PxRect> deadzone;
    std::optional<double> minScrollX;
    std::optional<double> maxScrollX;
    std::optional<double> minScrollY;
    std::optional<double> maxScrollY;
    // World position at the view's top-left corner at the initial zoom.
    std::shared_ptr<math::PxPoint> scroll;
    util::PxColor bgColor = 0;
    bool useBgAlphaBlending = false;
    std::shared_ptr<kit::Sprite> flashSprite;
    bool pixelPerfectRender = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double zoom = 0;
    // Visible area at the current zoom, in the view's game pixels at the initial zoom.
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    double alpha = 1;
    // Degrees about the view's centre.
    double angle = 0;
    util::PxColor color = util::PxColor::WHITE;
    bool antialiasing = false;
    // Lead ahead of a moving sprite, as a factor of its movement per step.
    std::shared_ptr<math::PxPoint> followLead;
    bool filtersEnabled = true;
    // From the view's corner to its centre, in the game object's pixels.
    std::shared_ptr<math::PxPoint> _flashOffset;
    std::shared_ptr<math::PxPoint> _lastTargetPosition;
    std::shared_ptr<math::PxPoint> _scrollTarget;
    std::shared_ptr<math::PxPoint> _point;
    std::optional<std::vector<std::shared_ptr<kit::BitmapFilter>>> _filters;
    double initialZoom = 1;
    std::shared_ptr<kit::Sprite> _scrollRect;
    std::shared_ptr<kit::Sprite> canvas;
    std::shared_ptr<math::PxMatrix> _helperMatrix;

    // Effects.
    util::PxColor _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    // 1 at the start, 0 or less when over.
    double _fxFlashAlpha = 0;
    util::PxColor _fxFadeColor = 0;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    Callback _fxFadeComplete;
    bool _fxFadeCompleted = true;
    double _fxFadeAlpha = 0;
    // Amplitude as a fraction of the width (x) and the height (y).
    double _fxShakeIntensity = 0;
    // Seconds left.
    double _fxShakeDuration = 0;
    Callback _fxShakeComplete;
    util::PxAxes _fxShakeAxes = util::PxAxes::XY;

    // The culling rectangle of drawTriangles: (0, 0, width, height).
    std::shared_ptr<math::PxRect> bounds;

    // The draw stack. The batches of the frame are owned by the chains from _headTiles and _headTriangles
    // (newest first, through nextTyped); the stack runs from _headOfDrawStack through next, in the order
    // opened.
    graphics::tile::PxDrawBaseItem* _currentDrawItem = nullptr;
    graphics::tile::PxDrawBaseItem* _headOfDrawStack = nullptr;
    std::shared_ptr<graphics::tile::PxDrawTilesItem> _headTiles;
    std::shared_ptr<graphics::tile::PxDrawTrianglesItem> _headTriangles;
    // Free batches of all cameras, one list per kind, linked through nextTyped; never freed.
    static inline std::shared_ptr<graphics::tile::PxDrawBaseItem> _storageTilesHead;
    static inline std::shared_ptr<graphics::tile::PxDrawBaseItem> _storageTrianglesHead;

private:
    // Links a batch in as the newest of the stack.
    void pushDrawItem(graphics::tile::PxDrawBaseItem* item);
    void calcOffsetX();
    void calcOffsetY();
    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();
    // To the camera front end's cameraResized, once the camera is shared.
    void announceResize();
};

}  // namespace pxe

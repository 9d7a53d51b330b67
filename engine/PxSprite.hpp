// PxSprite: the engine's drawable game object: a PxObject that shows one frame of a cached graphic, placed by
// origin, offset, scale, angle and flips, tinted by colour and alpha, and drawn as one quad per camera.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/math/PxMatrix.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/PxColor.hpp"
#include "kit/BitmapData.hpp"
#include "kit/BlendMode.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe {

namespace animation {
class PxAnimationController;
}

class PxSprite;
using PxSpritePtr = std::shared_ptr<PxSprite>;

// The sprite holds its graphic through the use count (it raises the count when it takes a graphic and
// lowers it when it lets go or is destroyed) and does not own its frame collection, which the graphic owns.
// A graphic destroyed under the sprite (a game reset empties the cache) leaves the sprite safe: it then
// draws nothing until it gets a new graphic. Fields written through a setter are public for reading only.
class PxSprite : public PxObject {
public:
    // The image a sprite shows when it is drawn without one.
    static inline const std::string DEFAULT_IMAGE = "pxe/images/logo/default.png";

    // simpleGraphic: anything the bitmap cache's add takes (a graphic, a bitmap or an asset id).
    explicit PxSprite(double x = 0, double y = 0,
                      const std::optional<graphics::PxGraphicSource>& simpleGraphic = std::nullopt);
    ~PxSprite() override;

    // PxObject's fields, then the controller, pooled points, scratch objects and colour transform.
    void initVars() override;

    // A new sprite at (0, 0) sharing this one's frames, animations and clip rectangle.
    virtual PxSpritePtr clone();
    virtual PxSprite& loadGraphicFromSprite(const PxSprite& sprite);
    // Animated: the graphic cut into frames of frameWidth x frameHeight (by default square frames of the
    // image's height); otherwise one frame over the whole image. A source the cache cannot load changes
    // nothing.
    virtual PxSprite& loadGraphic(const graphics::PxGraphicSource& graphic, bool animated = false,
                                  std::int32_t frameWidth = 0, std::int32_t frameHeight = 0,
                                  bool unique = false, const std::optional<std::string>& key = std::nullopt);
    // A sheet of the image at rotations evenly spaced angles (cached by source, frame, rotations and
    // autoBuffer), whose frame the sprite's angle picks. frame >= 0 uses that square frame of a strip.
    virtual PxSprite& loadRotatedGraphic(const graphics::PxGraphicSource& graphic,
                                         std::int32_t rotations = 16, std::int32_t frame = -1,
                                         bool antialiasing = false, bool autoBuffer = false,
                                         const std::optional<std::string>& key = std::nullopt);
    PxSprite& loadRotatedFrame(const std::shared_ptr<graphics::frames::PxFrame>& frame,
                               std::int32_t rotations = 16, bool antialiasing = false,
                               bool autoBuffer = false);
    // A solid width x height graphic of that colour, shared with every sprite that asks for the same one.
    virtual PxSprite& makeGraphic(std::int32_t width, std::int32_t height,
                                  util::PxColor color = static_cast<std::int32_t>(0xFFFFFFFF),
                                  bool unique = false, const std::optional<std::string>& key = std::nullopt);

    // Frame size and hitbox from the current frame, origin at its centre.
    virtual void resetHelpers();
    void resetFrame();
    void resetSize();
    void resetFrameSize();
    void resetSizeFromFrame();

    // The hitbox becomes the scaled frame, centred on the unscaled one.
    void updateHitbox();
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    // Scale so that the frame is drawn width x height; a size of 0 or less keeps the aspect. The hitbox
    // stays (updateHitbox changes it).
    void setGraphicSize(std::int32_t width = 0, std::int32_t height = 0);
    // (x + frameWidth / 2, y + frameHeight / 2) into point, or a new pooled point.
    std::shared_ptr<math::PxPoint> getGraphicMidpoint(std::shared_ptr<math::PxPoint> point = nullptr) const;

    // The flips to take when the sprite faces that direction.
    void setFacingFlip(std::int32_t direction, bool flipX, bool flipY);
    // flipX, the drawn frame's flip and the current animation's, combined.
    bool checkFlipX() const;
    bool checkFlipY() const;

    // Motion, then the animation.
    void update(double elapsed) override;
    void updateAnimation(double elapsed);
    void draw() override;
    // Queues this sprite's quad on the camera (the on-screen test is the caller's).
    void drawComplex(const std::shared_ptr<PxCamera>& camera);
    // The main camera by default. Rotated or scaled sprites are tested as a square that holds the frame at
    // any angle.
    bool isOnScreen(std::shared_ptr<PxCamera> camera = nullptr) override;
    bool isSimpleRender(const std::shared_ptr<PxCamera>& = nullptr) const { return false; }
    // Unrotated, unscaled, no blend, and pixel-perfect on the camera (the sprite's own setting without one).
    bool isSimpleRenderBlit(const std::shared_ptr<PxCamera>& camera = nullptr) const;
    // Loads the default image when there is no frame to draw.
    void checkEmptyFrame();

    // Colour multipliers from color and alpha; the offsets stay.
    virtual void updateColorTransform();
    void setColorTransform(double redMultiplier = 1.0, double greenMultiplier = 1.0,
                           double blueMultiplier = 1.0, double alphaMultiplier = 1.0,
                           std::int32_t redOffset = 0, std::int32_t greenOffset = 0,
                           std::int32_t blueOffset = 0, std::int32_t alphaOffset = 0);

    // With runOnCpu, repaints framePixels (tile rendering otherwise only checks for an empty frame).
    virtual void calcFrame(bool runOnCpu = false);
    // calcFrame(true) through the virtual slot, so a subclass renders first.
    virtual void drawFrame(bool force = false);
    // The current frame painted with its flips and colour transform into framePixels, when out of date.
    std::shared_ptr<kit::BitmapData> updateFramePixels();
    bool set_useFramePixels(bool value);
    bool get_useFramePixels() const { return useFramePixels; }
    // Whether the frame pixel under point (world coordinates) has alpha x this.alpha >= mask.
    virtual bool pixelsOverlapPoint(const std::shared_ptr<math::PxPoint>& point, std::int32_t mask = 0xFF,
                                    std::shared_ptr<PxCamera> camera = nullptr);
    // Draws brush's current look into this sprite's graphic at (x, y) of its current frame; throws
    // std::runtime_error when either has no graphic.
    virtual void stamp(const PxSpritePtr& brush, std::int32_t x = 0, std::int32_t y = 0);
    // Replaces the colour in the (shared) graphic; the positions changed when asked for, else null.
    virtual std::optional<std::vector<std::shared_ptr<math::PxPoint>>> replaceColor(
        util::PxColor color, util::PxColor newColor, bool fetchPositions = false);

    // Releases points, bitmaps and frames, lowers the graphic's use count; the sprite stays safe to call.
    void destroy() override;

    virtual std::shared_ptr<kit::BitmapData> get_pixels() const;
    // Takes the bitmap's cached graphic (caching it under a unique key when it has none).
    virtual std::shared_ptr<kit::BitmapData> set_pixels(const std::shared_ptr<kit::BitmapData>& pixels);
    // Returns the frame current afterwards (the first of the collection for null); null without any.
    virtual std::shared_ptr<graphics::frames::PxFrame> set_frame(
        const std::shared_ptr<graphics::frames::PxFrame>& frame);
    virtual std::int32_t set_facing(std::int32_t direction);
    // Clamped to [0, 1].
    virtual double set_alpha(double alpha);
    // 0xRRGGBB; 0xFFFFFF (exactly) is no tint.
    virtual util::PxColor set_color(util::PxColor color);
    virtual std::optional<kit::BlendMode> set_blend(std::optional<kit::BlendMode> blend);
    // Raises the new graphic's use count before lowering the old one's.
    virtual std::shared_ptr<graphics::PxGraphic> set_graphic(
        const std::shared_ptr<graphics::PxGraphic>& graphic);
    // Rounds the caller's rectangle in place (halves up) and keeps it; the frame is cut to it.
    virtual std::shared_ptr<math::PxRect> set_clipRect(const std::shared_ptr<math::PxRect>& rect);
    // Drops every animation, shows frame 0, removes the clip rectangle; null lets go of the graphic.
    virtual std::shared_ptr<graphics::frames::PxFramesCollection> set_frames(
        const std::shared_ptr<graphics::frames::PxFramesCollection>& frames);
    // With saveAnimations the named animations and the current one (with its frame) survive.
    PxSprite& setFrames(const std::shared_ptr<graphics::frames::PxFramesCollection>& frames,
                        bool saveAnimations = true);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);
    double set_angle(double value) override;
    // Refreshes the cached sine and cosine after the angle changed.
    void updateTrig();
    bool set_antialiasing(bool value) { return antialiasing = value; }
    // Nothing calls it; subclasses may.
    virtual void graphicLoaded() {}

    std::shared_ptr<animation::PxAnimationController> animation;
    // The current frame baked with its flips and colour transform; drawn only while useFramePixels is set.
    std::shared_ptr<kit::BitmapData> framePixels;
    bool antialiasing = false;
    // The frame or its look changed since framePixels were painted.
    bool dirty = true;
    std::shared_ptr<graphics::frames::PxFrame> frame;
    // The current frame's untrimmed source size, whole pixels.
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    std::int32_t numFrames = 0;
    std::shared_ptr<graphics::frames::PxFramesCollection> frames;
    std::shared_ptr<graphics::PxGraphic> graphic;
    // Degrees between the frames of a pre-rotated sheet; above 0 the drawn quad is not rotated.
    double bakedRotationAngle = 0;
    double alpha = 1;
    std::int32_t facing = RIGHT;
    bool flipX = false;
    bool flipY = false;
    // Pivot of rotation and scaling, in frame pixels from the frame's top-left corner.
    std::shared_ptr<math::PxPoint> origin;
    // The frame is drawn at position - offset.
    std::shared_ptr<math::PxPoint> offset;
    std::shared_ptr<math::PxPoint> scale;
    std::optional<kit::BlendMode> blend;
    util::PxColor color = 0xFFFFFF;
    std::shared_ptr<kit::ColorTransform> colorTransform;
    // colorTransform changes something.
    bool useColorTransform = false;
    // In frame pixels.
    std::shared_ptr<math::PxRect> clipRect;
    // Handed to the camera unchanged.
    std::shared_ptr<const void> shader;

protected:
    bool useFramePixels = true;
    // The copy of frame that is drawn, cut to clipRect when there is one.
    std::shared_ptr<graphics::frames::PxFrame> _frame;
    // The graphic made from framePixels while useFramePixels is set.
    std::shared_ptr<graphics::PxGraphic> _frameGraphic;
    std::int32_t _facingHorizontalMult = 1;
    std::int32_t _facingVerticalMult = 1;
    kit::Point _flashPoint;
    // (0, 0, frameWidth, frameHeight).
    kit::Rectangle _flashRect;
    // (0, 0, graphic width, graphic height).
    kit::Rectangle _flashRect2;
    kit::Point _flashPointZero;
    math::PxMatrix _matrix;
    std::shared_ptr<math::PxPoint> _halfSize;
    double _sinAngle = 0;
    double _cosAngle = 1;
    bool _angleChanged = true;

    struct FacingFlip {
        bool x = false;
        bool y = false;
    };
    std::map<std::int32_t, FacingFlip> _facingFlip;

private:
    // The sprite's own part of initVars; the constructor runs it after PxObject's.
    void initSpriteVars();
    // Whether the graphic behind the drawn frame is still there (a reset may have destroyed it).
    bool hasDrawableGraphic() const;
    void applyFrameSize(const graphics::frames::PxFrame& source);
};

}  // namespace pxe

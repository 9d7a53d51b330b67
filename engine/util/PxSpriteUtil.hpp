// PxSpriteUtil: static helpers on sprites: vector shapes drawn into a sprite's pixels, fills, alpha masks,
// wrapping and bounding at the game area's edges, spacing objects in a row, fades and flickers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/PxSprite.hpp"
#include "engine/effects/PxFlicker.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/util/PxColor.hpp"
#include "kit/BlendMode.hpp"
#include "kit/Graphics.hpp"
#include "kit/Sprite.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::util {

// An outline's look. The helpers write their defaults for thickness, pixelHinting and miterLimit into the
// caller's record; a missing colour draws black (drawLine and drawCurve make it white first). Every field
// starts absent, so designated initializers may name only the fields they set.
struct LineStyle {
    std::optional<double> thickness{};
    std::optional<PxColor> color{};
    std::optional<bool> pixelHinting{};
    std::optional<kit::LineScaleMode> scaleMode{};
    std::optional<kit::CapsStyle> capsStyle{};
    std::optional<kit::JointStyle> jointStyle{};
    std::optional<double> miterLimit{};
};

// How a drawn shape is rendered into the sprite's pixels; absent fields are identity, no transform, normal
// blend and no clipping. A missing smoothing is written into the caller's record as false.
struct DrawStyle {
    std::optional<kit::Matrix> matrix{};
    std::optional<kit::ColorTransform> colorTransform{};
    std::optional<kit::BlendMode> blendMode{};
    std::optional<kit::Rectangle> clipRect{};
    std::optional<bool> smoothing{};
};

using LineStylePtr = std::shared_ptr<LineStyle>;
using DrawStylePtr = std::shared_ptr<DrawStyle>;

// Shapes are drawn in the sprite's own pixel space (0, 0 is its bitmap's top-left corner) into the bitmap
// of its graphic, so every sprite sharing that graphic shows them; the sprite is then marked dirty. Sprites
// (and the objects given to space) must not be null and must have a graphic. Every shape reuses one shared
// vector surface, so drawing is not reentrant. Unless said otherwise, each operation returns its sprite.
class PxSpriteUtil {
public:
    PxSpriteUtil() = delete;

    // The surface every shape is drawn on; never on the display list, cleared before each shape.
    static kit::Sprite& flashGfxSprite();
    static kit::Graphics& flashGfx();

    static PxSpritePtr drawLine(const PxSpritePtr& sprite, double startX, double startY, double endX,
                                double endY, const LineStylePtr& lineStyle = nullptr,
                                const DrawStylePtr& drawStyle = nullptr);
    // A fill colour of 0 (the default) fills nothing.
    static PxSpritePtr drawCurve(const PxSpritePtr& sprite, double startX, double startY, double controlX,
                                 double controlY, double endX, double endY, PxColor fillColor = 0,
                                 const LineStylePtr& lineStyle = nullptr,
                                 const DrawStylePtr& drawStyle = nullptr);
    // The shapes below draw an outline only with a line style; only the exact fill colour 0 fills nothing.
    static PxSpritePtr drawRect(const PxSpritePtr& sprite, double x, double y, double width, double height,
                                PxColor fillColor = PxColor::WHITE, const LineStylePtr& lineStyle = nullptr,
                                const DrawStylePtr& drawStyle = nullptr);
    static PxSpritePtr drawRoundRect(const PxSpritePtr& sprite, double x, double y, double width,
                                     double height, double ellipseWidth, double ellipseHeight,
                                     PxColor fillColor = PxColor::WHITE,
                                     const LineStylePtr& lineStyle = nullptr,
                                     const DrawStylePtr& drawStyle = nullptr);
    // An x or y of -1 is the centre of the sprite's graphic; a radius below 1 is half its smaller side.
    static PxSpritePtr drawCircle(const PxSpritePtr& sprite, double x = -1, double y = -1, double radius = -1,
                                  PxColor fillColor = PxColor::WHITE, const LineStylePtr& lineStyle = nullptr,
                                  const DrawStylePtr& drawStyle = nullptr);
    static PxSpritePtr drawEllipse(const PxSpritePtr& sprite, double x, double y, double width, double height,
                                   PxColor fillColor = PxColor::WHITE,
                                   const LineStylePtr& lineStyle = nullptr,
                                   const DrawStylePtr& drawStyle = nullptr);
    // Points up; as wide as it is high, its box's top-left corner at (x, y).
    static PxSpritePtr drawTriangle(const PxSpritePtr& sprite, double x, double y, double height,
                                    PxColor fillColor = PxColor::WHITE,
                                    const LineStylePtr& lineStyle = nullptr,
                                    const DrawStylePtr& drawStyle = nullptr);
    // Lines from each vertex to the next (a fill closes the shape); an empty list draws nothing.
    static PxSpritePtr drawPolygon(const PxSpritePtr& sprite,
                                   const std::vector<std::shared_ptr<math::PxPoint>>& vertices,
                                   PxColor fillColor = PxColor::WHITE,
                                   const LineStylePtr& lineStyle = nullptr,
                                   const DrawStylePtr& drawStyle = nullptr);

    // The steps of every shape, for drawing several commands into one render: clear the surface, apply the
    // line style when given, start a fill unless the colour is 0.
    static void beginDraw(PxColor fillColor, const LineStylePtr& lineStyle = nullptr);
    // Completes the record's defaults and hands it to the surface; null changes nothing.
    static void setLineStyle(const LineStylePtr& lineStyle);
    // Null becomes a new white, 1-pixel style; otherwise missing thickness and colour are filled in place.
    static LineStylePtr getDefaultLineStyle(LineStylePtr lineStyle = nullptr);
    // Ends the fill, then updateSpriteGraphic.
    static PxSpritePtr endDraw(const PxSpritePtr& sprite, const DrawStylePtr& drawStyle = nullptr);
    // Composites the surface over the sprite's pixels and marks the sprite dirty.
    static PxSpritePtr updateSpriteGraphic(const PxSpritePtr& sprite, DrawStylePtr drawStyle = nullptr);

    // Every pixel of the sprite's pixels becomes the colour, alpha included, without blending.
    static PxSpritePtr fill(const PxSpritePtr& sprite, PxColor fillColor);
    // The output gets a copy of source whose alpha is mask's; null, with output unchanged, when source or
    // mask does not resolve to a bitmap.
    static PxSpritePtr alphaMask(const PxSpritePtr& output, const system::PxImageSource& source,
                                 const system::PxImageSource& mask);
    // The output gets a copy of sprite's pixels with mask's alpha over the sprite's hitbox size.
    static PxSpritePtr alphaMaskPxSprite(const PxSpritePtr& sprite, const PxSpritePtr& mask,
                                         const PxSpritePtr& output);

    // A sprite that left the game area (by half its frame on the left or top, entirely on the right or
    // bottom) re-enters on the opposite side; each axis moves at most once.
    static PxSpritePtr screenWrap(const PxSpritePtr& sprite, bool left = true, bool right = true,
                                  bool top = true, bool bottom = true);
    // Keeps the frame inside the box; a max of 0 or less is the game's width or height.
    static PxSpritePtr bound(const PxSpritePtr& sprite, double minX = 0, double maxX = 0, double minY = 0,
                             double maxY = 0);
    // Object i goes to (startX + i * horizontalSpacing, startY + i * verticalSpacing); the last flag is
    // accepted and has no effect.
    static void space(const std::vector<PxObjectPtr>& objects, std::int32_t startX, std::int32_t startY,
                      std::int32_t horizontalSpacing = 0, std::int32_t verticalSpacing = 0,
                      bool unusedFlag = false);

    // Number tweens of alpha on the global tween manager, from its current value (0 first with resetAlpha
    // true) to 1, or to 0; duration in seconds. Return at once.
    static PxSpritePtr fadeIn(const PxSpritePtr& sprite, double duration = 1,
                              std::optional<bool> resetAlpha = std::nullopt,
                              std::function<void()> onComplete = nullptr);
    static PxSpritePtr fadeOut(const PxSpritePtr& sprite, double duration = 1,
                               std::function<void()> onComplete = nullptr);
    // The fades' step: sets the sprite's alpha.
    static void alphaTween(const PxSpritePtr& sprite, double value);

    // The flicker effect's own operations, with its defaults; duration and interval in seconds.
    static std::shared_ptr<effects::PxFlicker> flicker(
        const PxObjectPtr& object, double duration = 1, double interval = 0.04, bool endVisibility = true,
        bool forceRestart = true, effects::PxFlicker::Callback completionCallback = nullptr,
        effects::PxFlicker::Callback progressCallback = nullptr);
    static bool isFlickering(const PxObjectPtr& object);
    static PxObjectPtr stopFlickering(const PxObjectPtr& object);

private:
    // A started fade from the current alpha to `to`.
    static PxSpritePtr fadeTo(const PxSpritePtr& sprite, double to, double duration,
                              std::function<void()> onComplete);
};

}  // namespace pxe::util

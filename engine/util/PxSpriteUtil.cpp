// PxSpriteUtil: shapes through one shared vector surface, fills, masks, edge helpers, fades and flickers.
#include "engine/util/PxSpriteUtil.hpp"

#include <algorithm>
#include <utility>

#include "engine/PxG.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/NumTween.hpp"
#include "kit/BitmapData.hpp"
#include "kit/geom/Point.hpp"

namespace pxe::util {

namespace {

// The common finish of every shape: surface cleared and styled, the commands, then rendered into the sprite.
template <class Commands>
PxSpritePtr drawShape(const PxSpritePtr& sprite, PxColor fillColor, const LineStylePtr& lineStyle,
                      const DrawStylePtr& drawStyle, Commands&& commands) {
    // beginDraw has to come first because it wipes the one drawing surface that all shapes share,
    // and endDraw last because it copies that surface into the sprite. The commands must not start
    // another shape themselves: its beginDraw would clear what they have drawn so far.
    PxSpriteUtil::beginDraw(fillColor, lineStyle);
    commands(PxSpriteUtil::flashGfx());
    return PxSpriteUtil::endDraw(sprite, drawStyle);
}

// Gives the colour without its alpha, which the Graphics calls take as a separate 0 to 1 argument
// from get_alphaFloat.
std::uint32_t rgb(PxColor color) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(color.to24Bit()));
}

}  // namespace

kit::Sprite& PxSpriteUtil::flashGfxSprite() {
    // Built on the first call and kept until the program ends. Its contents last only until the
    // next beginDraw, so a shape must be rendered into its sprite before another is begun.
    static const auto sprite = std::make_shared<kit::Sprite>();
    return *sprite;
}

kit::Graphics& PxSpriteUtil::flashGfx() {
    return flashGfxSprite().graphics();
}

// ---- Shapes -----------------------------------------------------------------------------------------------

PxSpritePtr PxSpriteUtil::drawLine(const PxSpritePtr& sprite, double startX, double startY, double endX,
                                   double endY, const LineStylePtr& lineStyle,
                                   const DrawStylePtr& drawStyle) {
    // The fill colour 0 makes beginDraw start no fill, so the line is all there is to see. That is
    // why a missing style is replaced by a default one here instead of being passed on as null.
    return drawShape(sprite, 0, getDefaultLineStyle(lineStyle), drawStyle, [&](kit::Graphics& gfx) {
        gfx.moveTo(startX, startY);
        gfx.lineTo(endX, endY);
    });
}

PxSpritePtr PxSpriteUtil::drawCurve(const PxSpritePtr& sprite, double startX, double startY, double controlX,
                                    double controlY, double endX, double endY, PxColor fillColor,
                                    const LineStylePtr& lineStyle, const DrawStylePtr& drawStyle) {
    return drawShape(sprite, fillColor, getDefaultLineStyle(lineStyle), drawStyle, [&](kit::Graphics& gfx) {
        gfx.moveTo(startX, startY);
        gfx.curveTo(controlX, controlY, endX, endY);
    });
}

PxSpritePtr PxSpriteUtil::drawRect(const PxSpritePtr& sprite, double x, double y, double width, double height,
                                   PxColor fillColor, const LineStylePtr& lineStyle,
                                   const DrawStylePtr& drawStyle) {
    // Unlike drawLine and drawCurve, the closed shapes pass the line style on as it is: null means
    // no outline, since beginDraw then sets no style after clearing the surface.
    return drawShape(sprite, fillColor, lineStyle, drawStyle,
                     [&](kit::Graphics& gfx) { gfx.drawRect(x, y, width, height); });
}

PxSpritePtr PxSpriteUtil::drawRoundRect(const PxSpritePtr& sprite, double x, double y, double width,
                                        double height, double ellipseWidth, double ellipseHeight,
                                        PxColor fillColor, const LineStylePtr& lineStyle,
                                        const DrawStylePtr& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](kit::Graphics& gfx) {
        gfx.drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    });
}

PxSpritePtr PxSpriteUtil::drawCircle(const PxSpritePtr& sprite, double x, double y, double radius,
                                     PxColor fillColor, const LineStylePtr& lineStyle,
                                     const DrawStylePtr& drawStyle) {
    // Exactly -1 on an axis asks for the middle of the graphic on that axis, and each axis is
    // decided separately. The midpoint is in world coordinates while the surface is drawn in the
    // sprite's own, so the position is subtracted: a sprite at x 100 with its midpoint at 116 gets
    // a circle centred at 16.
    if (x == -1 || y == -1) {
        const auto midpoint = sprite->getGraphicMidpoint();
        if (x == -1) x = midpoint->x - sprite->x;
        if (y == -1) y = midpoint->y - sprite->y;
        // Both coordinates are copied out before the point is given back, so nothing below may
        // read midpoint.
        midpoint->put();
    }
    // A radius below 1, zero and negatives included, becomes half the shorter side of the frame: a
    // 32 by 20 frame gives 10. Dividing by 2.0 keeps the half for odd sizes, so 15 gives 7.5.
    if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) / 2.0;
    return drawShape(sprite, fillColor, lineStyle, drawStyle,
                     [&](kit::Graphics& gfx) { gfx.drawCircle(x, y, radius); });
}

PxSpritePtr PxSpriteUtil::drawEllipse(const PxSpritePtr& sprite, double x, double y, double width,
                                      double height, PxColor fillColor, const LineStylePtr& lineStyle,
                                      const DrawStylePtr& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle,
                     [&](kit::Graphics& gfx) { gfx.drawEllipse(x, y, width, height); });
}

PxSpritePtr PxSpriteUtil::drawTriangle(const PxSpritePtr& sprite, double x, double y, double height,
                                       PxColor fillColor, const LineStylePtr& lineStyle,
                                       const DrawStylePtr& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](kit::Graphics& gfx) {
        // The height is also the width of the base. With x and y at 0 and height 10 the path runs
        // (5,0), (10,10), (0,10) and back to (5,0); the last line closes it so that an outline
        // covers all three sides.
        gfx.moveTo(x + height / 2, y);
        gfx.lineTo(x + height, y + height);
        gfx.lineTo(x, y + height);
        gfx.lineTo(x + height / 2, y);
    });
}

PxSpritePtr PxSpriteUtil::drawPolygon(const PxSpritePtr& sprite,
                                      const std::vector<std::shared_ptr<math::PxPoint>>& vertices,
                                      PxColor fillColor, const LineStylePtr& lineStyle,
                                      const DrawStylePtr& drawStyle) {
    // Leaving early keeps front() below valid and leaves the sprite's pixels and dirty flag
    // untouched.
    if (vertices.empty()) return sprite;
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](kit::Graphics& gfx) {
        gfx.moveTo(vertices.front()->x, vertices.front()->y);
        // No line is added back to the first vertex, unlike in drawTriangle; a caller who wants
        // that side drawn explicitly repeats the first point at the end.
        for (std::size_t i = 1; i < vertices.size(); ++i) gfx.lineTo(vertices[i]->x, vertices[i]->y);
    });
}

// ---- Drawing steps ----------------------------------------------------------------------------------------

void PxSpriteUtil::beginDraw(PxColor fillColor, const LineStylePtr& lineStyle) {
    auto& gfx = flashGfx();
    gfx.clear();
    if (lineStyle) setLineStyle(lineStyle);
    // Only the value 0, transparent black, means no fill. Opaque black still fills, because its
    // alpha bits make the value non-zero.
    if (fillColor != 0) gfx.beginFill(rgb(fillColor), fillColor.get_alphaFloat());
}

void PxSpriteUtil::setLineStyle(const LineStylePtr& lineStyle) {
    if (!lineStyle) return;
    auto& style = *lineStyle;
    // Black applies to shapes whose style names no colour. Lines and curves do not reach this
    // default, as getDefaultLineStyle has already set white for them.
    const PxColor color = style.color.value_or(PxColor::BLACK);
    // These three defaults are written into the caller's style object and stay there if it is
    // reused, whereas the colour, scale mode, caps and joints are defaulted for this call alone.
    if (!style.thickness) style.thickness = 1;
    if (!style.pixelHinting) style.pixelHinting = false;
    if (!style.miterLimit) style.miterLimit = 3;
    flashGfx().lineStyle(*style.thickness, rgb(color), color.get_alphaFloat(), *style.pixelHinting,
                         style.scaleMode.value_or(kit::LineScaleMode::NORMAL),
                         style.capsStyle.value_or(kit::CapsStyle::ROUND),
                         style.jointStyle.value_or(kit::JointStyle::ROUND), *style.miterLimit);
}

LineStylePtr PxSpriteUtil::getDefaultLineStyle(LineStylePtr lineStyle) {
    // The pointer is a copy, so a null argument stays null for the caller. A style that was passed
    // in is filled in directly, and the caller sees the added colour and thickness.
    if (!lineStyle) lineStyle = std::make_shared<LineStyle>();
    if (!lineStyle->color) lineStyle->color = PxColor::WHITE;
    if (!lineStyle->thickness) lineStyle->thickness = 1;
    return lineStyle;
}

PxSpritePtr PxSpriteUtil::endDraw(const PxSpritePtr& sprite, const DrawStylePtr& drawStyle) {
    // The fill is ended before the surface is rendered, also when beginDraw started none.
    flashGfx().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

PxSpritePtr PxSpriteUtil::updateSpriteGraphic(const PxSpritePtr& sprite, DrawStylePtr drawStyle) {
    if (!drawStyle) drawStyle = std::make_shared<DrawStyle>();
    auto& style = *drawStyle;
    if (!style.smoothing) style.smoothing = false;
    // The shape is drawn over what the sprite's bitmap already holds, so successive shapes build
    // up. Unset options go in as null pointers; the others point into the style, which drawStyle
    // keeps alive during the call.
    sprite->get_pixels()->draw(flashGfxSprite(), style.matrix ? &*style.matrix : nullptr,
                               style.colorTransform ? &*style.colorTransform : nullptr,
                               style.blendMode.value_or(kit::BlendMode::NORMAL),
                               style.clipRect ? &*style.clipRect : nullptr, *style.smoothing);
    sprite->dirty = true;
    return sprite;
}

// ---- Pixels -----------------------------------------------------------------------------------------------

PxSpritePtr PxSpriteUtil::fill(const PxSpritePtr& sprite, PxColor fillColor) {
    const auto pixels = sprite->get_pixels();
    // The whole colour is used here, alpha included, unlike in rgb. Going through the signed type
    // keeps the bits: 0x80FF0000 is negative as an int32 and comes back unchanged as unsigned.
    pixels->fillRect(pixels->rect(), static_cast<std::uint32_t>(static_cast<std::int32_t>(fillColor)));
    // If the bitmap is framePixels itself, the fill has already reached it and no refresh is
    // requested.
    if (pixels != sprite->framePixels) sprite->dirty = true;
    return sprite;
}

PxSpritePtr PxSpriteUtil::alphaMask(const PxSpritePtr& output, const system::PxImageSource& source,
                                    const system::PxImageSource& mask) {
    const auto sourceData = system::PxAssets::resolveBitmapData(source);
    const auto maskData = system::PxAssets::resolveBitmapData(mask);
    // Here the result can be null, when either image cannot be resolved; output is then left as it
    // was.
    if (!sourceData || !maskData) return nullptr;
    // Working on a clone keeps the source image intact for its other users. The mask's alpha then
    // replaces the clone's own, so where the mask is transparent the result is too.
    const auto data = sourceData->clone();
    data->copyChannel(*maskData, kit::Rectangle(0, 0, data->width(), data->height()), kit::Point(0, 0),
                      kit::BitmapDataChannel::ALPHA, kit::BitmapDataChannel::ALPHA);
    output->set_pixels(data);
    return output;
}

PxSpritePtr PxSpriteUtil::alphaMaskPxSprite(const PxSpritePtr& sprite, const PxSpritePtr& mask,
                                            const PxSpritePtr& output) {
    sprite->drawFrame();
    // The clone is finished before output receives it, so output may be the same object as sprite
    // or mask.
    const auto data = sprite->get_pixels()->clone();
    data->copyChannel(*mask->get_pixels(), kit::Rectangle(0, 0, sprite->width, sprite->height),
                      kit::Point(0, 0), kit::BitmapDataChannel::ALPHA, kit::BitmapDataChannel::ALPHA);
    output->set_pixels(data);
    return output;
}

// ---- Placement --------------------------------------------------------------------------------------------

PxSpritePtr PxSpriteUtil::screenWrap(const PxSpritePtr& sprite, bool left, bool right, bool top,
                                     bool bottom) {
    // A sprite leaves on the left once the middle of its frame reaches 0: with a 32 wide frame, x
    // = -16 gives -16 + 16 = 0 and it moves to PxG::width. That position also meets the right-hand
    // test, so the else is needed to stop it being sent on to 0 in the same call.
    if (left && sprite->x + sprite->frameWidth / 2.0 <= 0)
        sprite->set_x(PxG::width);
    else if (right && sprite->x >= PxG::width)
        sprite->set_x(0);

    // The vertical axis is tested independently, so a sprite leaving through a corner wraps on
    // both axes in one call.
    if (top && sprite->y + sprite->frameHeight / 2.0 <= 0)
        sprite->set_y(PxG::height);
    else if (bottom && sprite->y >= PxG::height)
        sprite->set_y(0);
    return sprite;
}

PxSpritePtr PxSpriteUtil::bound(const PxSpritePtr& sprite, double minX, double maxX, double minY,
                                double maxY) {
    // A maximum of zero or less stands for the game's size, so a box whose upper limit is negative
    // cannot be requested.
    if (maxX <= 0) maxX = PxG::width;
    if (maxY <= 0) maxY = PxG::height;
    // Upper limit last, so it wins when the box is narrower than the frame.
    sprite->set_x(std::min(std::max(sprite->x, minX), maxX - sprite->frameWidth));
    // With a frame 40 high, minY 0 and maxY 30, the upper limit is 30 - 40 = -10, so y ends at -10
    // or above the top minimum is ignored.
    sprite->set_y(std::min(std::max(sprite->y, minY), maxY - sprite->frameHeight));
    return sprite;
}

void PxSpriteUtil::space(const std::vector<PxObjectPtr>& objects, std::int32_t startX, std::int32_t startY,
                         std::int32_t horizontalSpacing, std::int32_t verticalSpacing, bool) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Positions are counted from the start by index, not by the objects' sizes: startX 10 and
        // spacing 20 give 10, 30 and 50. The double also keeps the product from overflowing 32
        // bits.
        const double step = static_cast<double>(i);
        objects[i]->set_x(startX + step * horizontalSpacing);
        objects[i]->set_y(startY + step * verticalSpacing);
    }
}

// ---- Fades and flickers -----------------------------------------------------------------------------------

// The tween holds the sprite weakly: a sprite released mid-fade is simply no longer stepped.
PxSpritePtr PxSpriteUtil::fadeTo(const PxSpritePtr& sprite, double to, double duration,
                                 std::function<void()> onComplete) {
    tweens::TweenOptions options;
    // The wrapper drops the tween argument. It is set only for a real callback, since calling an
    // empty std::function throws. It does not check that the sprite still exists, so the callback
    // must not rely on that.
    if (onComplete) options.onComplete = [done = std::move(onComplete)](tweens::PxTween&) { done(); };
    // The fade starts from the alpha the sprite has at this moment, so one begun at 0.4 does not
    // jump.
    tweens::PxTween::num(sprite->alpha, to, duration, options,
                         [weak = std::weak_ptr<PxSprite>(sprite)](double value) {
                             // The locked pointer keeps the sprite alive for the length of this
                             // step.
                             if (const auto target = weak.lock()) alphaTween(target, value);
                         });
    return sprite;
}

PxSpritePtr PxSpriteUtil::fadeIn(const PxSpritePtr& sprite, double duration, std::optional<bool> resetAlpha,
                                 std::function<void()> onComplete) {
    // An unset option counts as false and fades on from the current alpha. The reset must come
    // before fadeTo, which reads the alpha as its starting value.
    if (resetAlpha.value_or(false)) sprite->set_alpha(0);
    return fadeTo(sprite, 1, duration, std::move(onComplete));
}

PxSpritePtr PxSpriteUtil::fadeOut(const PxSpritePtr& sprite, double duration,
                                  std::function<void()> onComplete) {
    // Only the alpha changes; hiding or removing the sprite afterwards is up to onComplete.
    return fadeTo(sprite, 0, duration, std::move(onComplete));
}

void PxSpriteUtil::alphaTween(const PxSpritePtr& sprite, double value) {
    sprite->set_alpha(value);
}

std::shared_ptr<effects::PxFlicker> PxSpriteUtil::flicker(const PxObjectPtr& object, double duration,
                                                          double interval, bool endVisibility,
                                                          bool forceRestart,
                                                          effects::PxFlicker::Callback completionCallback,
                                                          effects::PxFlicker::Callback progressCallback) {
    return effects::PxFlicker::flicker(object, duration, interval, endVisibility, forceRestart,
                                       std::move(completionCallback), std::move(progressCallback));
}

bool PxSpriteUtil::isFlickering(const PxObjectPtr& object) {
    return effects::PxFlicker::isFlickering(object);
}

PxObjectPtr PxSpriteUtil::stopFlickering(const PxObjectPtr& object) {
    // The object is returned whether or not it was flickering, so calls can be chained.
    effects::PxFlicker::stopFlickering(object);
    return object;
}

}  // namespace pxe::util

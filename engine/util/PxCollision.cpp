// Pixel-exact sprite tests (plain and rotated), the point test and the camera walls.
#include "engine/util/PxCollision.hpp"

#include <algorithm>
#include <cstring>

#include "engine/PxG.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/util/PxBitmapDataPool.hpp"
#include "kit/Int32.hpp"

namespace pxe::util {

namespace {

// The corner of the sprite's frame on screen: position less scroll (whole pixels) and offset.
void screenCorner(const PxSprite& sprite, double scrollX, double scrollY, math::PxVector& point) {
    // Only the scroll term loses its fraction; the sprite's own stays. x 100.5 with scroll 33,
    // factor 0.5 and offset 4 gives 100.5 - 16 - 4 = 80.5.
    point.x = sprite.x - kit::toInt32(scrollX * sprite.scrollFactor->x) - sprite.offset->x;
    point.y = sprite.y - kit::toInt32(scrollY * sprite.scrollFactor->y) - sprite.offset->y;
}

// Unrotated: the frame. Rotated: a square about the origin that holds the frame at any angle.
void spriteBounds(const PxSprite& sprite, const math::PxVector& point, math::PxVector& center,
                  bool considerRotation, math::PxRect& bounds) {
    if (!considerRotation) {
        bounds.set(point.x, point.y, sprite.frameWidth, sprite.frameHeight);
        return;
    }
    // The radius is the distance from the frame's corner to the origin. Origin (8, 6) gives 10, so
    // the bounds are a 20 x 20 square starting 2 left of and 4 above the frame's corner.
    center.set(sprite.origin->x, sprite.origin->y);
    const double radius = center.get_length();
    bounds.set(point.x + center.x - radius, point.y + center.y - radius, radius * 2, radius * 2);
}

// The frame pixels turned about the origin into a borrowed scratch bitmap the size of the bounds.
std::shared_ptr<kit::BitmapData> rotatedPixels(const PxSprite& sprite, const kit::BitmapData* pixels,
                                               const math::PxRect& bounds, math::PxMatrix& matrix) {
    // The origin is moved to zero, the frame turned there, then moved to the middle of the bounds.
    // In another order the turn would swing the frame about some other point.
    matrix.identity();
    matrix.translate(-sprite.origin->x, -sprite.origin->y);
    matrix.rotate(sprite.angle * math::PxMath::PI / 180);
    matrix.translate(bounds.width * 0.5, bounds.height * 0.5);
    // The bitmap is borrowed from the pool; pixelPerfectCheck gives it back after the test.
    auto scratch = PxBitmapDataPool::get(kit::floorInt32(bounds.width), kit::floorInt32(bounds.height), true,
                                         PxColor(0), false);
    if (pixels) scratch->draw(*pixels, &matrix, nullptr, kit::BlendMode::NORMAL, nullptr, false);
    return scratch;
}

// The helpers above dereference these three members without a test of their own.
bool usable(const std::shared_ptr<PxSprite>& sprite) {
    return sprite && sprite->scrollFactor && sprite->offset && sprite->origin;
}

}  // namespace

// The result has the size of the area, four bytes per pixel, whatever part of it the bitmap
// covers; the rest stays zero, which reads as transparent. Two areas of equal size can therefore
// be compared index by index.
std::vector<std::uint8_t> PxCollision::readArea(const kit::BitmapData* bitmap, const math::PxRect& area) {
    const std::int64_t areaX = kit::toInt32(area.x);
    const std::int64_t areaY = kit::toInt32(area.y);
    const std::int64_t areaWidth = std::max(kit::toInt32(area.width), 0);
    const std::int64_t areaHeight = std::max(kit::toInt32(area.height), 0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(areaWidth * areaHeight * 4), 0);
    if (!bitmap) return out;

    const std::int64_t x0 = std::max<std::int64_t>(areaX, 0);
    const std::int64_t y0 = std::max<std::int64_t>(areaY, 0);
    const std::int64_t x1 = std::min<std::int64_t>(areaX + areaWidth, bitmap->width());
    const std::int64_t y1 = std::min<std::int64_t>(areaY + areaHeight, bitmap->height());
    if (x0 >= x1 || y0 >= y1) return out;

    // The scratch rectangle is made on first use and then kept for later calls.
    if (!flashRect) flashRect.emplace();
    flashRect->setTo(double(x0), double(y0), double(x1 - x0), double(y1 - y0));
    const std::vector<std::uint8_t> inside = bitmap->getPixels(*flashRect);
    const std::size_t rowBytes = static_cast<std::size_t>((x1 - x0) * 4);
    // The row copies below rely on exactly this many bytes; any other length gives the blank area.
    if (inside.size() != rowBytes * static_cast<std::size_t>(y1 - y0)) return out;
    for (std::int64_t row = 0; row < y1 - y0; ++row) {
        // Skips the area's rows and columns that lie outside the bitmap. With areaX -2, areaY 0
        // and width 5, row 1 starts at pixel 5 + 2 = 7, byte 28.
        const std::size_t to = static_cast<std::size_t>(((y0 - areaY + row) * areaWidth + (x0 - areaX)) * 4);
        std::memcpy(out.data() + to, inside.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return out;
}

// Returns the first hit in search order, even indexes before odd ones, so it need not be the
// lowest index; -1 means none. With a tolerance of 0 or less even transparent pixels count, so any
// non-empty area hits at index 0.
std::int64_t PxCollision::firstOverlappingPixel(std::span<const std::uint8_t> pixelsA,
                                                std::span<const std::uint8_t> pixelsB, std::int64_t count,
                                                std::int32_t alphaTolerance) {
    const auto alphaAt = [](std::span<const std::uint8_t> pixels, std::int64_t index) -> std::int32_t {
        // Alpha is the first of a pixel's four bytes. An index past the end of the buffer reads as
        // 0.
        const auto at = static_cast<std::uint64_t>(index) * 4;
        return at < pixels.size() ? pixels[at] : 0;
    };
    // Every other pixel first: a broad overlap is found after half the reads or fewer.
    for (std::int64_t start = 0; start < 2; ++start)
        for (std::int64_t i = start; i < count; i += 2)
            if (alphaAt(pixelsA, i) >= alphaTolerance && alphaAt(pixelsB, i) >= alphaTolerance) return i;
    return -1;
}

// Narrows the test step by step: bounds on screen, their intersection, then the alpha of both
// sprites inside it. The points, bounds and matrices are shared scratch that each call overwrites,
// so calls must not overlap.
bool PxCollision::pixelPerfectCheck(const std::shared_ptr<PxSprite>& contact,
                                    const std::shared_ptr<PxSprite>& target, std::int32_t alphaTolerance,
                                    std::shared_ptr<PxCamera> camera) {
    if (!usable(contact) || !usable(target)) return false;
    if (!camera) camera = PxG::camera;
    // One turned sprite is enough to send both down the rotated path.
    const bool considerRotation = contact->angle != 0 || target->angle != 0;
    const double scrollX = camera && camera->scroll ? camera->scroll->x : 0;
    const double scrollY = camera && camera->scroll ? camera->scroll->y : 0;

    screenCorner(*contact, scrollX, scrollY, *pointA);
    screenCorner(*target, scrollX, scrollY, *pointB);
    spriteBounds(*contact, *pointA, *centerA, considerRotation, *boundsA);
    spriteBounds(*target, *pointB, *centerB, considerRotation, *boundsB);

    // The intersection leaves its result unchanged when there is none, so the last call's must not remain.
    intersect->set(0, 0, 0, 0);
    boundsA->intersection(boundsB, intersect);
    // An overlap thinner than a pixel would truncate to a width or height of 0. The negated form
    // also rejects NaN.
    if (!(intersect->width >= 1) || !(intersect->height >= 1)) return false;

    // The matrices only carry offsets: with bounds A at x 10 and the intersection at 14, tx is -4,
    // which becomes x 4 inside A's pixels further down.
    matrixA.identity();
    matrixA.translate(-(intersect->x - boundsA->x), -(intersect->y - boundsA->y));
    matrixB.identity();
    matrixB.translate(-(intersect->x - boundsB->x), -(intersect->y - boundsB->y));

    // The frames are drawn before framePixels is read, and only once the bounds are known to
    // overlap.
    contact->drawFrame();
    target->drawFrame();
    std::shared_ptr<kit::BitmapData> testA = contact->framePixels;
    std::shared_ptr<kit::BitmapData> testB = target->framePixels;
    const std::int32_t overlapWidth = kit::toInt32(intersect->width);
    const std::int32_t overlapHeight = kit::toInt32(intersect->height);

    if (considerRotation) {
        // Must run before the bounds are reused below, since the scratch bitmaps take their size
        // from the full bounds. One matrix serves both calls because the first has finished
        // drawing when the second resets it.
        testA = rotatedPixels(*contact, testA.get(), *boundsA, testMatrix);
        testB = rotatedPixels(*target, testB.get(), *boundsB, testMatrix);
    }

    // From here on the bounds hold the overlap in each bitmap's own coordinates. Both have the
    // same size, so one index means the same overlap pixel in both buffers.
    boundsA->set(kit::toInt32(-matrixA.tx), kit::toInt32(-matrixA.ty), overlapWidth, overlapHeight);
    boundsB->set(kit::toInt32(-matrixB.tx), kit::toInt32(-matrixB.ty), overlapWidth, overlapHeight);
    const auto pixelsA = readArea(testA.get(), *boundsA);
    const auto pixelsB = readArea(testB.get(), *boundsB);
    const std::int64_t count = std::int64_t(overlapWidth) * overlapHeight;
    const bool hit = firstOverlappingPixel(pixelsA, pixelsB, count, alphaTolerance) >= 0;

    // Only the borrowed bitmaps go back to the pool. Without rotation testA and testB are the
    // sprites' own frame pixels and must not be given away.
    if (considerRotation) {
        PxBitmapDataPool::put(testA);
        PxBitmapDataPool::put(testB);
    }
    return hit;
}

bool PxCollision::pixelPerfectPointCheck(std::int32_t pointX, std::int32_t pointY,
                                         const std::shared_ptr<PxSprite>& target,
                                         std::int32_t alphaTolerance) {
    if (!target) return false;
    // The cheap box test comes first, so a miss does not redraw the frame. The point is compared
    // with the sprite's own position; scroll and offset play no part.
    if (!math::PxMath::pointInCoordinates(pointX, pointY, kit::floorInt32(target->x),
                                          kit::floorInt32(target->y), kit::toInt32(target->get_width()),
                                          kit::toInt32(target->get_height())))
        return false;
    target->drawFrame();
    if (!target->framePixels) return false;
    const std::uint32_t argb = target->framePixels->getPixel32(kit::floorInt32(pointX - target->x),
                                                               kit::floorInt32(pointY - target->y));
    // Without a baked frame the pixels were just repainted through the colour transform, which holds the
    // sprite's alpha already: it must count once.
    const bool alphaPainted =
        !target->get_useFramePixels() && target->useColorTransform && target->colorTransform;
    const double alpha = alphaPainted ? 1.0 : target->alpha;
    // Pixel alpha 200 on a sprite with alpha 0.5 counts as 100 when the alpha is not yet painted
    // in.
    return kit::toInt32(double(argb >> 24) * alpha) >= alphaTolerance;
}

// Returns a group of four blocks, or an empty one without a camera, in which case the world bounds
// stay untouched too.
std::shared_ptr<group::PxTypedGroup<tile::PxTileblock>> PxCollision::createCameraWall(
    const std::shared_ptr<PxCamera>& camera, bool placeOutside, std::int32_t thickness,
    bool adjustWorldBounds) {
    auto group = std::make_shared<group::PxTypedGroup<tile::PxTileblock>>();
    if (!camera) return group;
    const double cx = camera->x;
    const double cy = camera->y;
    const std::int32_t cw = camera->width;
    const std::int32_t ch = camera->height;
    const std::int32_t t = thickness;
    const auto block = [&](double x, double y, std::int32_t width, std::int32_t height) {
        group->add(
            std::make_shared<tile::PxTileblock>(kit::floorInt32(x), kit::floorInt32(y), width, height));
    };
    // The bottom wall is placed at the camera's height, not below its y.
    if (placeOutside) {
        block(cx - t, cy + t, t, ch - 2 * t);
        block(cx + cw, cy + t, t, ch - 2 * t);
        block(cx - t, cy - t, cw + 2 * t, t);
        block(cx - t, ch, cw + 2 * t, t);
    } else {
        // The side walls leave out the rows of the top and bottom walls, which own the corners: at
        // y 0 with height 480 and thickness 16 they run from 16 to 464.
        block(cx, cy + t, t, ch - 2 * t);
        block(cx + cw - t, cy + t, t, ch - 2 * t);
        block(cx, cy, cw, t);
        block(cx, ch - t, cw, t);
    }
    if (adjustWorldBounds) {
        // An existing rectangle is changed in place, so code that holds it sees the new bounds.
        if (!PxG::worldBounds) PxG::worldBounds = math::PxRect::get();
        if (placeOutside)
            PxG::worldBounds->set(cx - t, cy - t, cw + 2 * t, ch + 2 * t);
        else
            PxG::worldBounds->set(cx, cy, cw, ch);
    }
    return group;
}

}  // namespace pxe::util

// QEL: the game's static utilities and tiled sheet builders.
#include "game/helpers/QEL.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/PxCamera.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "game/entities/Fragment.hpp"
#include "game/entities/virtual/QelSprite.hpp"
#include "kit/Assets.hpp"
#include "kit/Int32.hpp"

namespace helpers {

using pxe::PxObject;
using pxe::PxObjectPtr;

// Helpers without state of their own: number stepping and rounding, time parsing, camera shake,
// collision tests and separation, and bitmap builders. The separation helpers override an object's
// immovable flag for one call only. The builders load a source image, create a new bitmap and fill
// it through copyTile, which clips every copy to both bitmaps. The first helper moves a value
// toward its target without passing it: from 5 toward 10 by 3 gives 8, then 10.
double QEL::approach(double value, double target, double step) {
    return target > value ? std::min(value + step, target) : std::max(value - step, target);
}

double QEL::clamp(double value, double min, double max) {
    // The lower bound is applied last, so it wins when the bounds cross: value 5 with min 8 and
    // max 2 gives 8.
    return std::max(min, std::min(value, max));
}

std::int32_t QEL::roundTo(std::int32_t value, std::int32_t step) {
    // The cast keeps the fraction for rounding. Halves go up, also below zero: with step 8, 12
    // becomes 16 and -12 becomes -8. The step must not be 0.
    return kit::toInt32(step * std::floor(static_cast<double>(value) / step + 0.5));
}

double QEL::roundFloatTo(double value, double step) {
    // Example: 7.3 with step 0.5 gives 14.6 + 0.5, floored to 15, hence 7.5.
    return step * std::floor(value / step + 0.5);
}

std::shared_ptr<pxe::math::PxPoint> QEL::normalize(const std::shared_ptr<pxe::math::PxPoint>& point) {
    // A zero vector has no direction and would divide by zero, so it comes back unchanged, as does
    // null.
    if (!point || (point->x == 0 && point->y == 0)) return point;
    const double length = std::sqrt(point->x * point->x + point->y * point->y);
    // Changes the caller's own point: (3, 4) has length 5 and becomes (0.6, 0.8).
    point->x /= length;
    point->y /= length;
    return point;
}

namespace {

// The integer of a part's leading digits, 0 without any; saturates instead of overflowing.
std::int64_t leadingInt(std::string_view part) {
    std::int64_t value = 0;
    for (char c : part) {
        // Stops at the first other character: "12a" gives 12, while "-5" gives 0.
        if (c < '0' || c > '9') break;
        // Capping after each digit keeps the next multiplication by 10 within 64 bits, however
        // long the digit run is.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
    }
    return value;
}

std::vector<std::string_view> splitColons(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Runs one step past the last character so that the final part is pushed too. "1::2" gives
    // three parts with an empty one in the middle, and an empty text gives one empty part.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ':') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

double QEL::timestringToFloat(std::string_view text) {
    const auto parts = splitColons(text);
    const auto part = [&](std::size_t i) { return i < parts.size() ? leadingInt(parts[i]) : 0; };
    // The number of parts decides the units, and the last of four is ignored: "1:02:03:50" is 3600
    // + 120 + 3 = 3723 seconds. With fewer, the first two are minutes and seconds, so "1:30:50" is
    // 90.
    if (parts.size() >= 4) return static_cast<double>(part(0) * 3600 + part(1) * 60 + part(2));
    return static_cast<double>(part(0) * 60 + part(1));
}

std::int32_t QEL::getRandomRoundedTo(std::int32_t min, std::int32_t max, std::int32_t step) {
    // Rounding follows the draw, so the result can leave the range: with 1 to 10 and step 4, a
    // draw of 10 gives 12 and a draw of 1 gives 0.
    return roundTo(pxe::PxG::random->int_(min, max), step);
}

void QEL::shakeCamera(std::optional<std::int32_t> level) {
    if (!pxe::PxG::camera) return;
    // An empty optional equals no number, so a call without a level ends in the last branch, like
    // level 1.
    if (level == 2) {
        pxe::PxG::camera->shake(0.03, 0.1);
    } else if (level == 3) {
        pxe::PxG::camera->shake(0.06, 0.2);
    } else {
        pxe::PxG::camera->shake(0.01, 0.1);
    }
}

bool QEL::tryCol(const PxObjectPtr& a, const PxObjectPtr& b) {
    // The cast yields null for a null pointer and for an object of another type, and both then
    // count as not collidable.
    const auto* first = dynamic_cast<const entities::virtuals::QelSprite*>(a.get());
    const auto* second = dynamic_cast<const entities::virtuals::QelSprite*>(b.get());
    return first && second && first->canCollide && second->canCollide;
}

namespace {

// Runs separation with b's immovable flag set to held for the call, then restores it.
template <class Separation>
bool withImmovable(const PxObjectPtr& b, bool held, Separation&& separation) {
    // The flag is saved because b may have either value on entry; it is put back on the normal
    // path and when separation throws.
    const bool before = b->immovable;
    b->immovable = held;
    bool result = false;
    try {
        result = separation();
    } catch (...) {
        b->immovable = before;
        throw;
    }
    b->immovable = before;
    return result;
}

}  // namespace

bool QEL::separateFirst(const PxObjectPtr& a, const PxObjectPtr& b) {
    // With b held immovable, the overlap is not resolved by moving b, whatever its own flag says.
    return withImmovable(b, true, [&] { return PxObject::separate(a, b); });
}

bool QEL::separateFirstY(const PxObjectPtr& a, const PxObjectPtr& b) {
    // As separateFirst, but on the vertical axis alone.
    return withImmovable(b, true, [&] { return PxObject::separateY(a, b); });
}

bool QEL::forceSeparateSecond(const PxObjectPtr& a, const PxObjectPtr& b) {
    // Clears b's flag so that even a normally fixed b can be moved, and passes b as the first
    // object.
    return withImmovable(b, false, [&] { return PxObject::separate(b, a); });
}

bool QEL::isWithinX(const PxObject& a, const PxObject& b) {
    // Tests only a's left and right edges, and strictly. With b from 10 to 20, an a from 5 to 12
    // counts by its right edge; one from 5 to 25 has no edge inside and does not.
    const auto inside = [&](double edge) { return b.x < edge && edge < b.x + b.width; };
    return inside(a.x) || inside(a.x + a.width);
}

bool QEL::isAbove(const PxObject& a, const PxObject& b, double margin) {
    // Only the gap above b is limited. With b's top at 100 and margin 4, a bottom at 97 passes and
    // 96 does not, while a bottom below 100 gives a negative gap and passes.
    return b.y - (a.y + a.height) < margin && isWithinX(a, b);
}

bool QEL::isOn(const PxObject& a, const PxObject& b, double margin) {
    const double bottom = a.y + a.height;
    // Limited on both sides and inclusive: with b's top at 100 and margin 2, a's bottom may lie
    // from 98 to 102.
    return b.y - margin <= bottom && bottom <= b.y + margin && isWithinX(a, b);
}

bool QEL::isOver(const PxObject& a, const PxObject& b, double) {
    // The margin argument is ignored. The gap must exceed one pixel: with b's top at 100, a bottom
    // at 98 passes and 99 does not.
    return b.y - 1 > a.y + a.height && isWithinX(a, b);
}

bool QEL::isCenterWithinSprite(const pxe::PxSprite& a, const pxe::PxSprite& b, double mx, double my) {
    const std::int32_t cx = kit::toInt32(a.x + a.origin->x);
    const std::int32_t cy = kit::toInt32(a.y + a.origin->y);
    // Horizontal limits are exclusive and vertical ones inclusive: for b at (0, 0), 16 by 16,
    // without margins, a centre x of 0 is outside but a centre y of 0 is inside.
    return b.x - mx < cx && cx < b.x + b.width + mx && b.y - my <= cy && cy <= b.y + b.height + my;
}

// Tiled sheet graphics.

std::shared_ptr<kit::BitmapData> QEL::sourceImage(const std::string& path) {
    auto image = kit::Assets::getBitmapData(path);
    // Throwing here lets the builders use the image without a null test.
    if (!image) throw std::runtime_error("No image asset \"" + path + "\"");
    return image;
}

std::shared_ptr<kit::BitmapData> QEL::whiteBitmap(std::int32_t width, std::int32_t height) {
    // Opaque white, so whatever part of a result no tile covers stays white.
    return std::make_shared<kit::BitmapData>(width, height, true, 0xFFFFFFFF);
}

void QEL::copyTile(const kit::BitmapData& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                   std::int32_t h, kit::BitmapData& target, std::int32_t dx, std::int32_t dy) {
    // Offsets inside the w × h tile that land inside both bitmaps, in 64 bits so no sum overflows.
    const auto span = [](std::int64_t s, std::int64_t d, std::int64_t n, std::int64_t sLimit,
                         std::int64_t dLimit) {
        // A negative position skips the part of the tile before the edge: with d at -4 the copy
        // starts 4 pixels into the tile.
        const std::int64_t from = std::max<std::int64_t>({0, -s, -d});
        // The nearer right-hand limit ends the copy: a tile of 16 placed at 32 in a target 40 wide
        // stops after 8.
        const std::int64_t to = std::min<std::int64_t>({n, sLimit - s, dLimit - d});
        return std::pair<std::int64_t, std::int64_t>{from, to};
    };
    const auto [x0, x1] = span(sx, dx, w, source.width(), target.width());
    const auto [y0, y1] = span(sy, dy, h, source.height(), target.height());
    // Covers a tile fully outside either bitmap and one without size, for which the range is empty
    // or reversed.
    if (x1 <= x0 || y1 <= y0) return;
    const double cw = static_cast<double>(x1 - x0);
    const double ch = static_cast<double>(y1 - y0);
    // The same offsets are added on the source and target side, so clipping does not shift the
    // picture.
    const auto bytes = source.getPixels({static_cast<double>(sx + x0), static_cast<double>(sy + y0), cw, ch});
    target.setPixels({static_cast<double>(dx + x0), static_cast<double>(dy + y0), cw, ch}, bytes);
}

std::shared_ptr<kit::BitmapData> QEL::loadTiledGraphic(std::int32_t width, std::int32_t height,
                                                       const std::string& path) {
    const auto source = sourceImage(path);
    auto result = whiteBitmap(width, height);
    const std::int32_t sw = source->width();
    // Whole tiles only: a width of 50 with a 16-pixel image gives 3 tiles and leaves the last 2
    // columns white. An image without width gives none instead of dividing by zero.
    const std::int32_t n = sw > 0 ? width / sw : 0;
    for (std::int32_t i = 0; i < n; ++i) copyTile(*source, 0, 0, sw, source->height(), *result, i * sw, 0);
    return result;
}

std::shared_ptr<kit::BitmapData> QEL::loadTiledGraphicVertical(std::int32_t width, std::int32_t height,
                                                               const std::string& path) {
    const auto source = sourceImage(path);
    auto result = whiteBitmap(width, height);
    const std::int32_t sh = source->height();
    // Same rule downward: only full tiles are stacked, and a remainder at the bottom stays white.
    const std::int32_t n = sh > 0 ? height / sh : 0;
    for (std::int32_t i = 0; i < n; ++i) copyTile(*source, 0, 0, source->width(), sh, *result, 0, i * sh);
    return result;
}

std::shared_ptr<kit::BitmapData> QEL::loadTiledGraphicOld(std::int32_t width, std::int32_t height,
                                                          const std::string& path) {
    const auto source = sourceImage(path);
    auto result = whiteBitmap(width, height);
    const std::int32_t sw = source->width();
    const std::int32_t n = sw > 0 ? width / sw : 0;
    // Asks for a block of the full result size each time and relies on copyTile to cut it to the
    // source image and to the right edge.
    for (std::int32_t i = 0; i < n; ++i) copyTile(*source, 0, 0, width, height, *result, i * sw, 0);
    return result;
}

std::shared_ptr<kit::BitmapData> QEL::loadWaterFlowGraphicV(std::int32_t, std::int32_t height,
                                                            const std::string& path, std::int32_t frames) {
    // The width argument is not used; the result's width follows from the number of 16-pixel
    // frames.
    return loadTiledAnimatedGraphicVertical(0, height, path, frames, 16, 16);
}

std::shared_ptr<kit::BitmapData> QEL::loadTiledAnimatedGraphicVertical(std::int32_t, std::int32_t height,
                                                                       const std::string& path,
                                                                       std::int32_t frames,
                                                                       std::int32_t frameWidth,
                                                                       std::int32_t frameHeight) {
    const auto source = sourceImage(path);
    // A negative frame count is treated as 0.
    const std::int32_t count = std::max(frames, 0);
    auto result = whiteBitmap(count * frameWidth, height);
    const std::int32_t rows = frameHeight > 0 ? height / frameHeight : 0;
    // Each frame keeps its column in the sheet and is repeated downward inside it. With height 40
    // and frames 16 high there are 2 rows, and the last 8 pixel rows stay white.
    for (std::int32_t j = 0; j < count; ++j)
        for (std::int32_t r = 0; r < rows; ++r)
            copyTile(*source, j * frameWidth, 0, frameWidth, frameHeight, *result, j * frameWidth,
                     r * frameHeight);
    return result;
}

std::shared_ptr<kit::BitmapData> QEL::loadTiledAnimatedGraphicHorizontal(
    std::int32_t width, std::int32_t height, const std::string& path, std::int32_t frames,
    std::int32_t frameWidth, std::int32_t frameHeight) {
    const auto source = sourceImage(path);
    const std::int32_t count = std::max(frames, 0);
    const std::int32_t cols = frameWidth > 0 ? width / frameWidth : 0;
    // Every frame becomes a strip of cols tiles, with the strips side by side: width 48 and
    // 16-pixel frames give 3 columns, so 4 frames need 192 pixels and frame 1 starts at 48.
    auto result = whiteBitmap(count * frameWidth * cols, height);
    for (std::int32_t j = 0; j < count; ++j)
        for (std::int32_t c = 0; c < cols; ++c)
            copyTile(*source, j * frameWidth, 0, frameWidth, frameHeight, *result,
                     frameWidth * (j * cols + c), 0);
    return result;
}

std::vector<std::shared_ptr<entities::Fragment>> QEL::createFragments(
    const entities::virtuals::QelSprite& sprite, const std::string& path, std::int32_t count) {
    if (count % 2 != 0) throw std::invalid_argument("Uneven number of fragments!");
    std::vector<std::shared_ptr<entities::Fragment>> fragments;
    // The image is cut into k parts along both axes, so the result holds k * k pieces: a count of
    // 4 gives 4, a count of 6 gives 9.
    const std::int32_t k = count / 2;
    // A count of 0 or below returns before the image is loaded.
    if (k < 1) return fragments;
    const auto source = sourceImage(path);
    const std::int32_t frameCount =
        sprite.animation ? std::max<std::int32_t>(sprite.animation->get_frames(), 1) : 1;
    // Only the first frame of a sheet is cut up: 64 pixels with 4 frames and k 2 give pieces 8
    // wide. Integer division drops leftover pixels at the edges.
    const std::int32_t fw = source->width() / frameCount / k;
    const std::int32_t fh = source->height() / k;
    for (std::int32_t c = 0; c < k; ++c) {
        for (std::int32_t r = 0; r < k; ++r) {
            auto piece = std::make_shared<kit::BitmapData>(fw, fh, true, 0);
            copyTile(*source, c * fw, r * fh, fw, fh, *piece, 0, 0);
            // Each piece starts at its own place within the sprite, so together they first form
            // the whole picture.
            fragments.push_back(
                std::make_shared<entities::Fragment>(sprite.x + c * fw, sprite.y + r * fh, piece));
        }
    }
    return fragments;
}

}  // namespace helpers

// PxBitmapDataUtil: the pixel loops, each cut to the bitmaps before it touches a pixel.
#include "engine/util/PxBitmapDataUtil.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/math/PxMath.hpp"
#include "kit/Int32.hpp"

namespace pxe::util {

using math::PxPoint;
using math::PxRect;

namespace {

// Each public operation that takes a bitmap calls this before it reads a size or a pixel, so a
// null pointer ends in an exception that names the operation.
void requireBitmap(const std::shared_ptr<kit::BitmapData>& bitmap, const char* operation) {
    if (!bitmap)
        throw std::invalid_argument(std::string("PxBitmapDataUtil::") + operation + " needs a bitmap");
}

// The shift picks the channel of a 0xAARRGGBB pixel: 24 alpha, 16 red, 8 green, 0 blue. For
// 0x80FF4020 a shift of 16 gives 0xFF.
std::uint32_t channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFFu;
}

// Values must pass through here before they are shifted back into a pixel; a negative one or one
// above 255 would spill into the neighbouring channels.
std::uint32_t clampChannel(std::int32_t value) {
    return static_cast<std::uint32_t>(std::clamp(value, 0, 255));
}

// A bitmap side from a 64-bit product: below 0 is empty, beyond the int range no bitmap can hold it.
int bitmapSide(std::int64_t side, const char* operation) {
    // The test comes before the narrowing cast, which would otherwise wrap: a cell of 50000 times
    // 50000 columns is 2500000000, above 2147483647, and throws.
    if (side > std::numeric_limits<std::int32_t>::max())
        throw std::length_error(std::string("PxBitmapDataUtil::") + operation + ": bitmap too large");
    return static_cast<int>(std::max<std::int64_t>(side, 0));
}

// The half-open range [from, to) cut to [0, size).
struct Span {
    // 64-bit ends let callers add 32-bit positions, sizes and offsets without overflow.
    std::int64_t from;
    std::int64_t to;
    bool empty() const { return to <= from; }
};
// Only `from` is raised and only `to` is lowered, so a range wholly outside comes back reversed:
// (-5, -2) in size 10 gives {0, -2} and (12, 15) gives {12, 10}. Both count as empty, and a loop
// from `from` while below `to` does not run.
Span cut(std::int64_t from, std::int64_t to, std::int64_t size) {
    return {std::max<std::int64_t>(from, 0), std::min<std::int64_t>(to, size)};
}

// Copies line `from` onto each line of [to, to + count) along one axis of the bitmap (columns when
// vertical), skipping lines that are not in the bitmap; each copy is a plain full-length copyPixels.
void repeatLine(kit::BitmapData& bitmap, bool columns, std::int64_t from, std::int64_t to,
                std::int64_t count) {
    const std::int64_t size = columns ? bitmap.width() : bitmap.height();
    if (from < 0 || from >= size) return;  // nothing to copy from: the kit would copy nothing either
    // Borders may reach past either edge; cutting the targets once here spares the loop a test per
    // line.
    const Span targets = cut(to, to + count, size);
    kit::Rectangle line = columns ? kit::Rectangle(double(from), 0, 1, bitmap.height())
                                  : kit::Rectangle(0, double(from), bitmap.width(), 1);
    // The targets extrudeFrames passes end just before the source line or start just after it, so
    // the line being copied is not overwritten on the way.
    for (std::int64_t t = targets.from; t < targets.to; ++t) {
        const kit::Point at = columns ? kit::Point(double(t), 0) : kit::Point(0, double(t));
        bitmap.copyPixels(bitmap, line, at);
    }
}

// Extrudes the first and last line of every frame along one axis into its border: frame k starts at
// border + k * step. Frames are only visited while they can still reach the bitmap.
void extrudeFrames(kit::BitmapData& bitmap, bool columns, std::int64_t frameSize, std::int64_t spacing,
                   std::int64_t border, std::int64_t frames) {
    if (border <= 0) return;
    const std::int64_t size = columns ? bitmap.width() : bitmap.height();
    // One frame with a border on both sides, then the gap. A frame of 16 with border 1 and spacing
    // 2 gives 20, so frames start at 1, 21, 41. Spacing is signed, so the step can also be zero or
    // negative.
    const std::int64_t step = frameSize + 2 * border + spacing;
    for (std::int64_t k = 0; k < frames; ++k) {
        const std::int64_t first = border + k * step;
        const std::int64_t last = first + frameSize - 1;
        // The outermost lines this frame can touch. For first 21, size 16 and border 1 they are 20
        // and 37. The min and max also cover a frame size of zero or less, where last lies before
        // first.
        const std::int64_t lowest = std::min(first - border, last);
        const std::int64_t highest = std::max(first, last + border);
        if (step > 0 && lowest >= size) break;  // this frame and all later ones lie past the far edge
        if (step < 0 && highest < 0) break;     // ... or before the near edge
        // The first line fills the border before the frame and the last line the border after it;
        // repeatLine drops the targets that fall off the bitmap.
        repeatLine(bitmap, columns, first, first - border, border);
        repeatLine(bitmap, columns, last, last + 1, border);
        if (step == 0) break;  // every further frame repeats the same copies
    }
}

}  // namespace

// Works in three stages: clip the caller's rectangle and point as fractions, round them and cut
// again in whole pixels, then blend pixel by pixel. The caller's objects keep the clipped values
// afterwards, also when the clipping leaves nothing to blend, so a caller that needs the originals
// must pass copies.
void PxBitmapDataUtil::merge(const std::shared_ptr<kit::BitmapData>& source, kit::Rectangle& sourceRect,
                             const std::shared_ptr<kit::BitmapData>& destination, kit::Point& destPoint,
                             std::int32_t redMultiplier, std::int32_t greenMultiplier,
                             std::int32_t blueMultiplier, std::int32_t alphaMultiplier) {
    requireBitmap(source, "merge");
    requireBitmap(destination, "merge");
    const double sourceWidth = source->width();
    const double sourceHeight = source->height();
    const double destWidth = destination->width();
    const double destHeight = destination->height();
    // This exit comes before any clipping, so areas that miss a bitmap here leave the rectangle
    // and the point as they were.
    if (destPoint.x >= destWidth || destPoint.y >= destHeight || sourceRect.x >= sourceWidth ||
        sourceRect.y >= sourceHeight || sourceRect.x + sourceRect.width <= 0 ||
        sourceRect.y + sourceRect.height <= 0)
        return;

    // In place on the caller's objects. One pass leaves the rectangle inside the source and the point not
    // negative: the later steps move the left or top edge only, never the right or bottom one.
    if (sourceRect.x + sourceRect.width > sourceWidth) sourceRect.width = sourceWidth - sourceRect.x;
    if (sourceRect.y + sourceRect.height > sourceHeight) sourceRect.height = sourceHeight - sourceRect.y;
    // x is negative here, so subtracting it moves the point right and adding it narrows the
    // rectangle: x -3, width 10 and point 5 become x 0, width 7 and point 8. x is zeroed last
    // because both lines before it still need its value.
    if (sourceRect.x < 0) {
        destPoint.x -= sourceRect.x;
        sourceRect.width += sourceRect.x;
        sourceRect.x = 0;
    }
    if (sourceRect.y < 0) {
        destPoint.y -= sourceRect.y;
        sourceRect.height += sourceRect.y;
        sourceRect.y = 0;
    }
    // Tested a second time because the steps above may have moved the point right or down, past
    // the destination's far edge.
    if (destPoint.x >= destWidth || destPoint.y >= destHeight) return;
    // The mirror case: a point left of the destination skips source columns instead. Point -4 with
    // rectangle x 0 and width 10 becomes point 0, x 4 and width 6.
    if (destPoint.x < 0) {
        sourceRect.x -= destPoint.x;
        sourceRect.width += destPoint.x;
        destPoint.x = 0;
    }
    if (destPoint.y < 0) {
        sourceRect.y -= destPoint.y;
        sourceRect.height += destPoint.y;
        destPoint.y = 0;
    }
    // Clipping can use up the whole area: width 3 with the point at -5 leaves width -2.
    if (sourceRect.width <= 0 || sourceRect.height <= 0) return;

    // Rounding can push the area a pixel past the source's edge, and nothing stops it at the destination's:
    // columns and rows are cut to both, so no missing pixel is blended in.
    const std::int64_t sx = kit::roundInt32(sourceRect.x);
    const std::int64_t sy = kit::roundInt32(sourceRect.y);
    const std::int64_t dx = kit::roundInt32(destPoint.x) - sx;  // source column to destination column
    const std::int64_t dy = kit::roundInt32(destPoint.y) - sy;
    // The range is cut in source columns, shifted by dx into destination columns and cut again, so
    // in the loops both x and x - dx are real columns. Source columns 0 to 10 with dx 8 and a
    // destination 12 wide become 8 to 12, which read source columns 0 to 3.
    Span columns = cut(sx, sx + kit::roundInt32(sourceRect.width), source->width());
    columns = cut(columns.from + dx, columns.to + dx, destination->width());
    Span rows = cut(sy, sy + kit::roundInt32(sourceRect.height), source->height());
    rows = cut(rows.from + dy, rows.to + dy, destination->height());
    if (columns.empty() || rows.empty()) return;

    // The early returns stand above this line, so none of them leaves the destination locked.
    destination->lock();
    for (std::int64_t x = columns.from; x < columns.to; ++x) {
        for (std::int64_t y = rows.from; y < rows.to; ++y) {
            const std::uint32_t s = source->getPixel32(int(x - dx), int(y - dy));
            const std::uint32_t d = destination->getPixel32(int(x), int(y));
            // Alpha is blended like the colours, with its own multiplier, and does not weight
            // them. A multiplier of 0 keeps the destination's channel.
            auto mix = [&](int shift, std::int32_t multiplier) {
                const auto value = mergeColorComponent(std::int32_t(channel(s, shift)),
                                                       std::int32_t(channel(d, shift)), multiplier);
                return clampChannel(value) << shift;
            };
            destination->setPixel32(int(x), int(y),
                                    mix(24, alphaMultiplier) | mix(16, redMultiplier) |
                                        mix(8, greenMultiplier) | mix(0, blueMultiplier));
        }
    }
    destination->unlock();
}

// Computed in double, so large multipliers do not overflow the products. Multipliers outside 0 to
// 256 extrapolate: (200, 100, 512) gives (102400 - 25600) / 256 = 300, which merge then clamps to
// 255.
std::int32_t PxBitmapDataUtil::mergeColorComponent(std::int32_t source, std::int32_t destination,
                                                   std::int32_t multiplier) {
    const double m = multiplier;
    return kit::toInt32((source * m + (256 - m) * destination) / 256);
}

// The difference bitmap is filled during the scan and handed out only if some pixel differed;
// otherwise it is dropped and the answer is 0.
PxBitmapDataUtil::CompareResult PxBitmapDataUtil::compare(const std::shared_ptr<kit::BitmapData>& first,
                                                          const std::shared_ptr<kit::BitmapData>& second) {
    // Identity is tested first, so passing the same pointer twice allocates nothing and reads no
    // pixels.
    if (first == second) return std::int32_t{0};
    requireBitmap(first, "compare");
    requireBitmap(second, "compare");
    // Width is tested before height, so bitmaps that differ in both give -3. Past these two tests
    // one pair of loop limits fits both bitmaps.
    if (first->width() != second->width()) return std::int32_t{-3};
    if (first->height() != second->height()) return std::int32_t{-4};

    auto result = std::make_shared<kit::BitmapData>(first->width(), first->height(), true, 0);
    bool differs = false;
    for (int x = 0; x < first->width(); ++x) {
        for (int y = 0; y < first->height(); ++y) {
            const std::uint32_t p = first->getPixel32(x, y);
            const std::uint32_t q = second->getPixel32(x, y);
            if (p == q) continue;
            differs = true;
            // The XOR leaves a bit wherever the pixels differ and the mask drops alpha. 0xFF102030
            // against 0x80102030 leaves 0x7F000000, masked to 0, so that pair goes to the alpha
            // branch.
            if ((p ^ q) & 0x00FFFFFFu) {
                auto diff = [&](int shift) {
                    return std::uint32_t(
                               getDiff(std::int32_t(channel(p, shift)), std::int32_t(channel(q, shift))))
                           << shift;
                };
                // Channels lie in 0 to 255, so getDiff stays in that range too and the shifted
                // parts do not overlap. A difference in alpha is not recorded when the colours
                // differ as well.
                result->setPixel32(x, y, 0xFF000000u | diff(16) | diff(8) | diff(0));
            } else {
                // Alpha 0xFF against 0x80 gives 0x7FFFFFFF. Where the second pixel is the more
                // opaque one, the alpha clamps to 0, yet the pixel still counts as a difference.
                const auto alpha = clampChannel(std::int32_t(channel(p, 24)) - std::int32_t(channel(q, 24)));
                result->setPixel32(x, y, alpha << 24 | 0x00FFFFFFu);
            }
        }
    }
    if (!differs) return std::int32_t{0};
    return result;
}

// The order of the arguments matters: (20, 10) gives 10 but (10, 20) gives 246. The subtraction is
// done in 64 bits so that extreme arguments do not overflow.
std::int32_t PxBitmapDataUtil::getDiff(std::int32_t a, std::int32_t b) {
    std::int64_t diff = std::int64_t(a) - b;
    if (diff < 0) diff += 256;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(diff));  // low 32 bits, as everywhere
}

double PxBitmapDataUtil::getMemorySize(const std::shared_ptr<kit::BitmapData>& bitmap) {
    requireBitmap(bitmap, "getMemorySize");
    // The first factor is made a double before multiplying, since an int would overflow: 32768 x
    // 32768 pixels take 4294967296 bytes.
    return double(bitmap->width()) * bitmap->height() * 4;
}

// Changes the bitmap it is given and returns that same pointer, not a copy.
std::shared_ptr<kit::BitmapData> PxBitmapDataUtil::copyBorderPixels(
    const std::shared_ptr<kit::BitmapData>& bitmap, std::int32_t frameWidth, std::int32_t frameHeight,
    std::int32_t spacingX, std::int32_t spacingY, std::int32_t borderX, std::int32_t borderY,
    std::int32_t horizontalFrames, std::int32_t verticalFrames) {
    requireBitmap(bitmap, "copyBorderPixels");
    bitmap->lock();
    // Columns first, so that the rows copied afterwards carry the corners.
    extrudeFrames(*bitmap, true, frameWidth, spacingX, borderX, horizontalFrames);
    extrudeFrames(*bitmap, false, frameHeight, spacingY, borderY, verticalFrames);
    bitmap->unlock();
    return bitmap;
}

// Copies the frames onto a transparent sheet with room left around them, then lets
// copyBorderPixels fill that room from the frames' edges. The source bitmap is only read.
std::shared_ptr<kit::BitmapData> PxBitmapDataUtil::addSpacesAndBorders(
    const std::shared_ptr<kit::BitmapData>& bitmap, const std::shared_ptr<PxPoint>& frameSize,
    const std::shared_ptr<PxPoint>& spacing, const std::shared_ptr<PxPoint>& border,
    const std::shared_ptr<PxRect>& region) {
    requireBitmap(bitmap, "addSpacesAndBorders");
    const kit::Rectangle area = region ? region->copyToFlash() : bitmap->rect();
    // Without a frame size the frame is the whole area, which then normally gives one column and
    // one row.
    const std::int32_t frameWidth = kit::toInt32(frameSize ? frameSize->x : area.width);
    const std::int32_t frameHeight = kit::toInt32(frameSize ? frameSize->y : area.height);
    // A frame narrower than a pixel fits no whole frame (rather than dividing by zero).
    const std::int32_t columns = frameWidth > 0 ? kit::toInt32(area.width / frameWidth) : 0;
    // Only whole frames count: an area 50 high with frames of 16 holds 3 rows.
    const std::int32_t rows = frameHeight > 0 ? kit::toInt32(area.height / frameHeight) : 0;
    const std::int32_t spaceX = spacing ? kit::toInt32(spacing->x) : 0;
    const std::int32_t spaceY = spacing ? kit::toInt32(spacing->y) : 0;
    const std::int32_t borderX = border ? kit::toInt32(border->x) : 0;
    const std::int32_t borderY = border ? kit::toInt32(border->y) : 0;

    // Gaps lie between frames only, borders on both sides of each. An area 50 wide with 3 frames
    // of 16, spacing 2 and border 1 gives 50 + 2 * 2 + 2 * 3 * 1 = 60. The 2 columns beyond the
    // whole frames count in the width but are not copied, so they stay transparent at the right.
    const std::int32_t width =
        kit::toInt32(area.width + (double(columns) - 1) * spaceX + 2.0 * columns * borderX);
    const std::int32_t height =
        kit::toInt32(area.height + (double(rows) - 1) * spaceY + 2.0 * rows * borderY);
    auto sheet = std::make_shared<kit::BitmapData>(width, height, true, 0);

    sheet->lock();
    kit::Rectangle cell(0, 0, frameWidth, frameHeight);
    for (std::int32_t i = 0; i < columns; ++i) {
        for (std::int32_t j = 0; j < rows; ++j) {
            cell.x = area.x + double(i) * frameWidth;
            cell.y = area.y + double(j) * frameHeight;
            // Must give the same positions as border + k * step in extrudeFrames; if the two
            // formulas drift apart, the borders are taken from the wrong lines.
            const kit::Point at(double(i) * (double(frameWidth) + spaceX + 2.0 * borderX) + borderX,
                                double(j) * (double(frameHeight) + spaceY + 2.0 * borderY) + borderY);
            sheet->copyPixels(*bitmap, cell, at);
        }
    }
    sheet->unlock();
    // copyBorderPixels takes its own lock, so the one above is released first. It returns the
    // sheet it was given.
    return copyBorderPixels(sheet, frameWidth, frameHeight, spaceX, spaceY, borderX, borderY, columns, rows);
}

// Each cell is drawn through the shared static matrix, which is rebuilt from identity every time,
// so two calls must not run at once.
std::shared_ptr<kit::BitmapData> PxBitmapDataUtil::generateRotations(
    const std::shared_ptr<kit::BitmapData>& brush, std::int32_t frames, bool antiAliasing, bool autoBuffer) {
    requireBitmap(brush, "generateRotations");
    // With 0 frames both the row count and the divisor of the angle step below would be 0.
    if (frames <= 0) return std::make_shared<kit::BitmapData>(0, 0, true, 0);

    std::int32_t cell = std::max(brush->width(), brush->height());
    // A turned brush reaches at most its diagonal, about 1.42 times its longer side, which 1.5
    // covers. Without the buffer the corners can reach beyond their cell.
    if (autoBuffer) cell = kit::toInt32(cell * 1.5);
    // For 10 frames: 3 rows and ceil(10 / 3) = 4 columns, 12 cells of which 2 are spare.
    const std::int32_t rows = kit::toInt32(std::sqrt(double(frames)));
    const std::int32_t columns = kit::ceilInt32(double(frames) / rows);
    auto sheet = std::make_shared<kit::BitmapData>(
        bitmapSide(std::int64_t(cell) * columns, "generateRotations"),
        bitmapSide(std::int64_t(cell) * rows, "generateRotations"), true, 0);

    // Half sizes drop the fraction, so the brush is placed by whole pixels: a brush 5 wide is
    // moved by 2.
    const std::int32_t halfWidth = kit::toInt32(brush->width() * 0.5);
    const std::int32_t halfHeight = kit::toInt32(brush->height() * 0.5);
    const std::int32_t centre = kit::toInt32(cell * 0.5);
    double angle = 0;
    const double step = 360.0 / frames;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            matrix.identity();
            // The order matters: the brush's centre goes to the origin, the turn happens there,
            // and only then is it moved to the middle of its cell. Turning after the second move
            // would swing the brush around the sheet's corner.
            matrix.translate(-halfWidth, -halfHeight);
            matrix.rotate(angle * math::PxMath::PI / 180);
            matrix.translate(double(c) * cell + centre, double(r) * cell + centre);
            sheet->draw(*brush, &matrix, nullptr, kit::BlendMode::NORMAL, nullptr, antiAliasing);
            // The angle grows in reading order, so the cell is r * columns + c. With 16 frames the
            // step is 22.5 degrees, and row 1, column 2 is cell 6 at 135 degrees.
            angle += step;
        }
    }
    return sheet;
}

PxBitmapDataUtil::Positions PxBitmapDataUtil::replaceColor(const std::shared_ptr<kit::BitmapData>& bitmap,
                                                           std::uint32_t color, std::uint32_t newColor,
                                                           bool fetchPositions,
                                                           const std::shared_ptr<PxRect>& rect) {
    requireBitmap(bitmap, "replaceColor");
    Positions positions;
    // Created before the scan, so a caller that asked for positions gets an empty list, not none,
    // when no pixel matches.
    if (fetchPositions) positions.emplace();

    Span columns{0, bitmap->width()};
    Span rows{0, bitmap->height()};
    if (rect) {
        // Position and size each lose their fraction before they are added: x 2.7 with width 3.9
        // covers columns 2 to 4.
        const std::int64_t x = kit::toInt32(rect->x);
        const std::int64_t y = kit::toInt32(rect->y);
        columns = cut(x, x + kit::toInt32(rect->width), bitmap->width());
        rows = cut(y, y + kit::toInt32(rect->height), bitmap->height());
    }

    bool changed = false;
    bitmap->lock();
    for (std::int64_t y = rows.from; y < rows.to; ++y) {
        for (std::int64_t x = columns.from; x < columns.to; ++x) {
            if (bitmap->getPixel32(int(x), int(y)) != color) continue;
            bitmap->setPixel32(int(x), int(y), newColor);
            changed = true;
            // Positions count from the bitmap's corner, not from the corner of rect.
            if (positions) positions->push_back(PxPoint::get(double(x), double(y)));
        }
    }
    bitmap->unlock();
    // An empty list is the only sign of a change for callers that did not ask for positions.
    if (changed && !positions) positions.emplace();
    return positions;
}

}  // namespace pxe::util

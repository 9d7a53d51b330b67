// The colour transform: concatenation and application to one pixel.
#include "kit/geom/ColorTransform.hpp"

#include <cmath>

namespace kit {
namespace {

std::uint32_t channel(double v) {
    if (!(v > 0.0)) return 0;  // NaN too
    if (v >= 255.0) return 255;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

void ColorTransform::concat(const ColorTransform& s) {
    // (c * m1 + o1) * m2 + o2
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    // The multipliers change last because s may be this same object, and the offsets above need
    // its old ones. With multiplier 2 and offset 10, joining a transform to itself gives offset 10
    // * 2 + 10 = 30, then multiplier 4.
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

bool ColorTransform::isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

std::uint32_t ColorTransform::color() const {
    auto byte = [](double v) { return channel(v) & 0xFFu; };
    return (byte(redOffset) << 16) | (byte(greenOffset) << 8) | byte(blueOffset);
}

void ColorTransform::setColor(std::uint32_t rgb) {
    // Alpha keeps its multiplier and offset, so recolouring leaves transparency as it was.
    redMultiplier = greenMultiplier = blueMultiplier = 0.0;
    redOffset = double((rgb >> 16) & 0xFF);
    greenOffset = double((rgb >> 8) & 0xFF);
    blueOffset = double(rgb & 0xFF);
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    std::uint32_t a = channel(double(argb >> 24) * alphaMultiplier + alphaOffset);
    std::uint32_t r = channel(double((argb >> 16) & 0xFF) * redMultiplier + redOffset);
    std::uint32_t g = channel(double((argb >> 8) & 0xFF) * greenMultiplier + greenOffset);
    std::uint32_t b = channel(double(argb & 0xFF) * blueMultiplier + blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

bool ColorTransform::equals(const ColorTransform& o) const {
    return redMultiplier == o.redMultiplier && greenMultiplier == o.greenMultiplier &&
           blueMultiplier == o.blueMultiplier && alphaMultiplier == o.alphaMultiplier && redOffset == o.redOffset &&
           greenOffset == o.greenOffset && blueOffset == o.blueOffset && alphaOffset == o.alphaOffset;
}

}  // namespace kit

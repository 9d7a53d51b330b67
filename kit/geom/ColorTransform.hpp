// A colour transform: each channel becomes channel x multiplier + offset (offsets in 0..255 units).
#pragma once
#include <cstdint>

namespace kit {

struct ColorTransform {
    double redMultiplier = 1.0;
    double greenMultiplier = 1.0;
    double blueMultiplier = 1.0;
    double alphaMultiplier = 1.0;
    double redOffset = 0.0;
    double greenOffset = 0.0;
    double blueOffset = 0.0;
    double alphaOffset = 0.0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0.0, double go = 0.0,
                   double bo = 0.0, double ao = 0.0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // Combines in place: the result applies this transform first, then second.
    void concat(const ColorTransform& second);
    // True when applying it changes nothing.
    bool isIdentity() const;
    // The RGB part of the offsets as one 0xRRGGBB colour; setting it clears the multipliers to 0.
    std::uint32_t color() const;
    void setColor(std::uint32_t rgb);
    // One ARGB pixel (not premultiplied) through the transform, each channel clamped to 0..255.
    std::uint32_t apply(std::uint32_t argb) const;
    bool equals(const ColorTransform& o) const;
};

}  // namespace kit

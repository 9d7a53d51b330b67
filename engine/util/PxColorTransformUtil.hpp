// PxColorTransformUtil: writes and tests of the kit's colour transforms (tints, alpha, offsets).
#pragma once
#include <cstdint>

#include "kit/geom/ColorTransform.hpp"

namespace pxe::util {

class PxColorTransformUtil {
public:
    PxColorTransformUtil() = delete;

    static kit::ColorTransform& setMultipliers(kit::ColorTransform& transform, double red, double green,
                                               double blue, double alpha);
    static kit::ColorTransform& setOffsets(kit::ColorTransform& transform, std::int32_t red,
                                           std::int32_t green, std::int32_t blue, std::int32_t alpha);

    // Whether a multiplier differs from 1 or an offset from 0; NaN counts as different.
    static bool hasRGBMultipliers(const kit::ColorTransform& transform);
    static bool hasRGBAMultipliers(const kit::ColorTransform& transform);
    static bool hasRGBOffsets(const kit::ColorTransform& transform);
    static bool hasRGBAOffsets(const kit::ColorTransform& transform);
};

}  // namespace pxe::util

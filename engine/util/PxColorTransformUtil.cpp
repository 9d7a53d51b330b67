// PxColorTransformUtil: multiplier and offset writes and the tests the draw stack asks before batching.
#include "engine/util/PxColorTransformUtil.hpp"

namespace pxe::util {

// Fills a colour transform in place and tells whether it differs from the identity, which has
// multipliers of 1 and offsets of 0. Both writers return the transform they were given, so calls
// can be chained without a copy. The tests only read, and each RGBA test builds on its RGB
// counterpart.
kit::ColorTransform& PxColorTransformUtil::setMultipliers(kit::ColorTransform& transform, double red,
                                                          double green, double blue, double alpha) {
    transform.redMultiplier = red;
    transform.greenMultiplier = green;
    transform.blueMultiplier = blue;
    transform.alphaMultiplier = alpha;
    return transform;
}

kit::ColorTransform& PxColorTransformUtil::setOffsets(kit::ColorTransform& transform, std::int32_t red,
                                                      std::int32_t green, std::int32_t blue,
                                                      std::int32_t alpha) {
    transform.redOffset = red;
    transform.greenOffset = green;
    transform.blueOffset = blue;
    transform.alphaOffset = alpha;
    return transform;
}

// Written as !(a == b) so that NaN fields count as different.
bool PxColorTransformUtil::hasRGBMultipliers(const kit::ColorTransform& t) {
    return !(t.redMultiplier == 1) || !(t.greenMultiplier == 1) || !(t.blueMultiplier == 1);
}

bool PxColorTransformUtil::hasRGBAMultipliers(const kit::ColorTransform& t) {
    // With alpha 0.5 and the other multipliers at 1, this is true while hasRGBMultipliers is
    // false.
    return hasRGBMultipliers(t) || !(t.alphaMultiplier == 1);
}

bool PxColorTransformUtil::hasRGBOffsets(const kit::ColorTransform& t) {
    // Negative offsets count too, since anything other than 0 shifts the colour.
    return !(t.redOffset == 0) || !(t.greenOffset == 0) || !(t.blueOffset == 0);
}

bool PxColorTransformUtil::hasRGBAOffsets(const kit::ColorTransform& t) {
    return hasRGBOffsets(t) || !(t.alphaOffset == 0);
}

}  // namespace pxe::util

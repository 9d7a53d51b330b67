// PxRandom: seeding, uniform, normal and weighted draws, and random colours.
#include "engine/math/PxRandom.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

#include "kit/Int32.hpp"

namespace pxe::math {
namespace {

// The platform's general random source: uniform in [0, 1), seeded differently on every run.
double platformUniform() {
    // Seeded once, on the first call, and shared by all later calls in the process.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

std::vector<double> PxRandom::_arrayFloatHelper;

PxRandom::PxRandom(std::optional<std::int32_t> initialSeed) {
    if (initialSeed)
        set_initialSeed(*initialSeed);
    else
        resetInitialSeed();
}

std::int32_t PxRandom::rangeBound(std::int32_t value) {
    // State 0 would stay 0 for good, as 0 * MULTIPLIER is 0, and MODULUS itself would turn into 0
    // on the next step; hence the range 1..MODULUS - 1.
    if (value <= 0) return 1;
    return value > MODULUS - 1 ? MODULUS - 1 : value;
}

std::int32_t PxRandom::resetInitialSeed() {
    // A draw that converts to 0 is raised to 1 by rangeBound.
    return set_initialSeed(kit::toInt32(platformUniform() * MODULUS));
}

std::int32_t PxRandom::set_initialSeed(std::int32_t value) {
    _initialSeed = rangeBound(value);
    internalSeed = _initialSeed;
    return _initialSeed;
}

std::int32_t PxRandom::get_currentSeed() const {
    return kit::toInt32(internalSeed);
}

std::int32_t PxRandom::set_currentSeed(std::int32_t value) {
    internalSeed = rangeBound(value);
    return kit::toInt32(internalSeed);
}

double PxRandom::generate() {
    // The product stays below 2^53, so the double arithmetic is exact.
    internalSeed = std::fmod(internalSeed * MULTIPLIER, static_cast<double>(MODULUS));
    // From state 1 the sequence is 48271, then 182605794 (2330089441 - 2147483647).
    return internalSeed;
}

std::int32_t PxRandom::int_(std::int32_t min, std::int32_t max,
                            std::optional<std::span<const std::int32_t>> excludes) {
    // The default range returns the state itself, unscaled, so the result lies in 1..2147483646.
    if (min == 0 && max == MODULUS && !excludes) return kit::toInt32(generate());
    // Returns without advancing the state, so such a call does not shift the draws that follow.
    if (min == max) return min;
    if (min > max) std::swap(min, max);

    double width = static_cast<double>(max) - min + 1;  // up to 2^32, beyond the int range
    // For 1..6 the width is 6: a unit of 0.5 gives floor(4.0) = 4, and since unit() stays below 1
    // the result never reaches 7.
    if (!excludes) return kit::floorInt32(unit() * width + min);

    // An exclusion list covering the whole range would never let a draw through.
    if (static_cast<double>(excludes->size()) >= width) {
        // Only distinct values inside the range count. For 1..2 the list {1, 1, 5} leaves 2 open
        // and goes on to draw, while {1, 2, 2} covers the range and returns 1.
        std::unordered_set<std::int32_t> inRange;
        for (std::int32_t v : *excludes)
            if (v >= min && v <= max) inRange.insert(v);
        if (static_cast<double>(inRange.size()) >= width) return min;
    }
    for (;;) {
        // Each rejected draw advances the state too, so the number of steps used depends on the
        // exclusions.
        std::int32_t result = kit::floorInt32(unit() * width + min);
        if (std::find(excludes->begin(), excludes->end(), result) == excludes->end()) return result;
    }
}

double PxRandom::float_(double min, double max, std::optional<std::span<const double>> excludes) {
    if (min == 0 && max == 1 && !excludes) return unit();
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    for (;;) {
        // Exclusions are compared exactly here, so only a draw equal to a listed double is
        // repeated.
        double result = unit() * (max - min) + min;
        if (!excludes || std::find(excludes->begin(), excludes->end(), result) == excludes->end())
            return result;
    }
}

double PxRandom::floatNormal(double mean, double standardDeviation) {
    // The spare is the sine half of the last pair; it uses this call's mean and deviation and
    // leaves the state as it is.
    if (_hasFloatNormalSpare) {
        _hasFloatNormalSpare = false;
        return mean + standardDeviation * _floatNormalRho * _floatNormalRand2;
    }
    _hasFloatNormalSpare = true;
    double theta = _twoPI * unit();
    // unit() lies strictly between 0 and 1, so the logarithm is finite and negative, and rho is
    // real.
    double rho = std::sqrt(-2 * std::log(1 - unit()));
    _floatNormalRand1 = std::cos(theta);
    _floatNormalRand2 = std::sin(theta);
    _floatNormalRho = rho;
    return mean + standardDeviation * rho * _floatNormalRand1;
}

bool PxRandom::bool_(double chance) {
    // The draw lies strictly between 0 and 100, so a chance of 0 is false every time and 100 is
    // true every time.
    return float_(0, 100) < chance;
}

std::int32_t PxRandom::sign(double chance) {
    return float_(0, 100) < chance ? 1 : -1;
}

std::int32_t PxRandom::weightedPick(std::span<const double> weights) {
    double total = 0;
    for (double w : weights) total += w;
    // Weights {1, 3, 2} total 6; with r = 2.5 index 0 fails, r drops to 1.5, and 1.5 < 3 picks
    // index 1.
    double r = float_(0, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (r < weights[i]) return static_cast<std::int32_t>(i);
        r -= weights[i];
    }
    // Reached with an empty list or all weights zero, where r is 0 and no weight exceeds it.
    return 0;
}

std::size_t PxRandom::pickIndex(std::size_t count, std::optional<std::span<const double>> weights,
                                std::int32_t startIndex, std::optional<std::int32_t> endIndex) {
    // Declared at this level because weights may become a view into it and is read until the end
    // of the method.
    std::vector<double> ones;
    if (!weights) {
        ones.assign(count, 1.0);
        weights = std::span<const double>(ones);
    }
    const std::int64_t last = static_cast<std::int64_t>(count) - 1;
    // Needs count above 0, or the upper bound would be -1; getObject returns earlier for an empty
    // list.
    std::int64_t start = std::clamp<std::int64_t>(startIndex, 0, last);
    std::int64_t end = std::clamp<std::int64_t>(endIndex.value_or(static_cast<std::int32_t>(last)), 0, last);
    if (end < start) std::swap(start, end);
    end = std::min(end, static_cast<std::int64_t>(weights->size()) - 1);

    // The buffer is static and shared by all generators, so its contents last only until the next
    // pick.
    _arrayFloatHelper.clear();
    for (std::int64_t i = start; i <= end; ++i)
        _arrayFloatHelper.push_back((*weights)[static_cast<std::size_t>(i)]);
    // The pick counts from the start of the slice: with weights {1, 1, 4} and start 1 the slice is
    // {1, 4}, and pick 1 means index 2.
    return static_cast<std::size_t>(start + weightedPick(_arrayFloatHelper));
}

util::PxColor PxRandom::color(std::optional<util::PxColor> min, std::optional<util::PxColor> max,
                              std::optional<std::int32_t> alpha, bool greyScale) {
    // Channel bounds default to the full 0..255 on a side that is not given.
    util::PxColor lo = min.value_or(util::PxColor(0));
    util::PxColor hi = max.value_or(util::PxColor::WHITE);
    // Channels are drawn in a fixed order, and the same seed gives the same colour only while that
    // order stands; greyscale or a given alpha uses fewer draws.
    std::int32_t red = int_(lo.get_red(), hi.get_red());
    std::int32_t green = greyScale ? red : int_(lo.get_green(), hi.get_green());
    std::int32_t blue = greyScale ? red : int_(lo.get_blue(), hi.get_blue());
    std::int32_t a = alpha ? *alpha : int_(lo.get_alpha(), hi.get_alpha());
    return util::PxColor::fromRGB(red, green, blue, a);
}

}  // namespace pxe::math

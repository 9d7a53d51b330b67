// PxRandom: the engine's seedable Lehmer generator (x -> x * 48271 mod 2^31 - 1), the same on every platform.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/PxMath.hpp"
#include "engine/util/PxColor.hpp"

namespace pxe::math {

class PxRandom {
public:
    static constexpr std::int32_t MODULUS = 2147483647;
    static constexpr double MULTIPLIER = 48271.0;

    // Without a seed, one is drawn from the platform's random source.
    explicit PxRandom(std::optional<std::int32_t> initialSeed = std::nullopt);

    // Draws a fresh initial seed from the platform's random source and restarts from it.
    std::int32_t resetInitialSeed();

    std::int32_t get_initialSeed() const { return _initialSeed; }
    // Clamps to 1..2147483646 and restarts the sequence from that state.
    std::int32_t set_initialSeed(std::int32_t value);
    std::int32_t get_currentSeed() const;
    // Moves the state without touching initialSeed.
    std::int32_t set_currentSeed(std::int32_t value);

    // min..max inclusive (swapped when reversed), never a value of excludes; when excludes covers the whole
    // range, min without a draw. The names `int`, `float` and `bool` are C++ keywords, hence the underscore.
    std::int32_t int_(std::int32_t min = 0, std::int32_t max = 2147483647,
                      std::optional<std::span<const std::int32_t>> excludes = std::nullopt);
    // From min up to max; the defaults give a value strictly between 0 and 1.
    double float_(double min = 0, double max = 1,
                  std::optional<std::span<const double>> excludes = std::nullopt);
    // Box-Muller: one pair of draws serves two calls.
    double floatNormal(double mean = 0, double standardDeviation = 1);
    // chance in percent.
    bool bool_(double chance = 50);
    std::int32_t sign(double chance = 50);
    std::int32_t weightedPick(std::span<const double> weights);

    // One of objects[start..end] weighted by weights (all 1 when absent); T{} (null) for an empty list.
    template <class T>
    T getObject(const std::vector<T>& objects, std::optional<std::span<const double>> weights = std::nullopt,
                std::int32_t startIndex = 0, std::optional<std::int32_t> endIndex = std::nullopt);

    // A colour with channels drawn within the bounds' channels (red, green, blue, then alpha); a given
    // alpha is used as it is, and greyscale copies red into green and blue.
    util::PxColor color(std::optional<util::PxColor> min = std::nullopt,
                        std::optional<util::PxColor> max = std::nullopt,
                        std::optional<std::int32_t> alpha = std::nullopt, bool greyScale = false);

    // Advances the state and returns it (1..2147483646).
    double generate();

    // The weights getObject picks among, reused between calls.
    static std::vector<double> _arrayFloatHelper;

private:
    static std::int32_t rangeBound(std::int32_t value);
    double unit() { return generate() / MODULUS; }
    // getObject's index, without the element type: may be past the list.
    std::size_t pickIndex(std::size_t count, std::optional<std::span<const double>> weights,
                          std::int32_t startIndex, std::optional<std::int32_t> endIndex);

    std::int32_t _initialSeed = 1;
    bool _hasFloatNormalSpare = false;
    double _floatNormalRand1 = 0;
    double _floatNormalRand2 = 0;
    double _twoPI = 2 * PxMath::PI;
    double _floatNormalRho = 0;
    double internalSeed = 1;
};

template <class T>
T PxRandom::getObject(const std::vector<T>& objects, std::optional<std::span<const double>> weights,
                      std::int32_t startIndex, std::optional<std::int32_t> endIndex) {
    if (objects.empty()) return T{};
    std::size_t index = pickIndex(objects.size(), weights, startIndex, endIndex);
    return index < objects.size() ? objects[index] : T{};
}

}  // namespace pxe::math

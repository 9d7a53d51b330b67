// The Lehmer generator: its sequence, seed clamping, ranges, exclusions, picks and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/PxRandom.hpp"

namespace {

using pxe::math::PxRandom;
using pxe::util::PxColor;

// The modulus is the prime 2^31 - 1, and valid states run from 1 to P - 1. The 64-bit type
// matters: a product of two values below P stays under 2^62 and cannot overflow.
constexpr std::int64_t P = 2147483647;

// The seed whose next state is `state`: state x 48271^-1 mod P.
std::int32_t seedBefore(std::int64_t state) {
    // By Fermat's little theorem the inverse of 48271 is 48271^(P - 2) mod P. The loop computes it
    // by repeated squaring, multiplying the result in for each set bit of the exponent.
    std::int64_t inverse = 1, base = 48271, e = P - 2;
    for (; e > 0; e >>= 1, base = base * base % P)
        if (e & 1) inverse = inverse * base % P;
    return static_cast<std::int32_t>(state * inverse % P);
}

TEST(PxRandom, SeedOneGivesTheParkMillerSequence) {
    PxRandom random(1);
    EXPECT_EQ(random.int_(), 48271);
    // Each state is the previous one times 48271 mod P: 48271 * 48271 = 2330089441, less
    // 2147483647, gives 182605794.
    EXPECT_EQ(random.int_(), 182605794);
    EXPECT_EQ(random.int_(), 1291394886);
    EXPECT_EQ(random.get_currentSeed(), 1291394886);
    EXPECT_EQ(random.get_initialSeed(), 1);
}

TEST(PxRandom, SeedsAreClampedIntoTheStateRange) {
    struct Case {
        std::int32_t seed, kept;
    };
    // State 0 would stay 0 for ever, and P is 0 modulo itself, so both must be kept out. Low seeds
    // rise to 1 and P falls to P - 1, through the constructor and the setter alike.
    const Case cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {2147483646, 2147483646}, {77, 77}};
    for (const auto& c : cases) {
        PxRandom random(c.seed);
        EXPECT_EQ(random.get_initialSeed(), c.kept) << c.seed;
        EXPECT_EQ(random.get_currentSeed(), c.kept) << c.seed;
        random.set_currentSeed(c.seed);
        EXPECT_EQ(random.get_currentSeed(), c.kept) << c.seed;
    }
}

TEST(PxRandom, CurrentSeedRestartsWithoutTouchingTheInitialSeed) {
    PxRandom random(9);
    random.int_();
    random.set_currentSeed(1);
    EXPECT_EQ(random.get_initialSeed(), 9);
    EXPECT_EQ(random.int_(), 48271);
    // Unlike the current seed, setting the initial seed changes both: the sequence restarts, and
    // the next draw is again the first one of seed 1.
    random.set_initialSeed(1);
    EXPECT_EQ(random.int_(), 48271);
}

TEST(PxRandom, UnseededGeneratorsStartInsideTheStateRange) {
    PxRandom random;
    EXPECT_GE(random.get_initialSeed(), 1);
    EXPECT_LE(random.get_initialSeed(), 2147483646);
    EXPECT_EQ(random.get_currentSeed(), random.get_initialSeed());
}

TEST(PxRandom, EqualBoundsDrawNothingAndReversedBoundsAreSwapped) {
    PxRandom random(1);
    EXPECT_EQ(random.int_(5, 5), 5);
    EXPECT_EQ(random.float_(2.5, 2.5), 2.5);
    // Leaving the state alone here is part of the contract: an extra draw would shift every later
    // number of a seeded sequence.
    EXPECT_EQ(random.get_currentSeed(), 1);

    // Two generators with the same seed run side by side, so each reversed call must give the very
    // number the ordered call gives, not merely one inside the range.
    PxRandom forward(123), backward(123);
    for (int i = 0; i < 50; ++i) {
        std::int32_t v = backward.int_(10, 1);
        EXPECT_EQ(v, forward.int_(1, 10));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 10);
    }
}

TEST(PxRandom, FullIntRangeWithExclusionsNeverOverflows) {
    // The width of 0..2147483647 is 2^32 and must not wrap to a negative number.
    PxRandom random(1);
    const std::vector<std::int32_t> none;
    EXPECT_EQ(random.int_(0, 2147483647, none), 48271);
    PxRandom wide(seedBefore(P - 1));  // the largest state: u just below 1
    EXPECT_GE(wide.int_(0, 2147483647, none), 0);
}

TEST(PxRandom, ExclusionsAreSkipped) {
    PxRandom random(42);
    // Only 2 and 5 remain from the range 1 to 5, so over 100 draws both single and neighbouring
    // exclusions get hit.
    const std::vector<std::int32_t> excluded{1, 3, 4};
    for (int i = 0; i < 100; ++i) {
        std::int32_t v = random.int_(1, 5, excluded);
        EXPECT_TRUE(v == 2 || v == 5) << v;
    }
    PxRandom floats(1);
    // The list holds exactly the first value that seed 1 yields. That draw is rejected and the
    // next state, 182605794, supplies the result.
    const std::vector<double> firstDraw{48271.0 / P};
    EXPECT_EQ(floats.float_(0, 1, firstDraw), 182605794.0 / P);
}

TEST(PxRandom, ExclusionsCoveringTheWholeRangeEndWithTheMinimum) {
    PxRandom random(42);
    // The list covers 1 to 3 out of order, with a duplicate and a value outside the range. Nothing
    // is left to draw, so redrawing until a free number turned up would not end. The minimum comes
    // back instead, with the state unchanged.
    const std::vector<std::int32_t> all{3, 1, 2, 2, 99};
    EXPECT_EQ(random.int_(1, 3, all), 1);
    EXPECT_EQ(random.int_(3, 1, all), 1);
    EXPECT_EQ(random.get_currentSeed(), 42);
    // Four entries against three possible numbers look like full coverage, but only 1 and 3 are
    // distinct and in range. Counting raw entries would wrongly give the minimum 1 instead of 2.
    const std::vector<std::int32_t> almost{1, 3, 3, 99};
    EXPECT_EQ(random.int_(1, 3, almost), 2);
}

TEST(PxRandom, FloatStaysStrictlyInsideZeroAndOne) {
    // The extreme states 1 and P - 1 give the smallest and the largest draw.
    for (std::int64_t state : {std::int64_t{1}, P - 1}) {
        // The generator starts one step before the wanted state, so the draw itself lands on it.
        // The results are 1 / P and (P - 1) / P, neither of which may round to a bound.
        PxRandom random(seedBefore(state));
        double v = random.float_();
        EXPECT_EQ(random.get_currentSeed(), state);
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
}

TEST(PxRandom, ChancesAndSignsConsumeOneNumberEach) {
    PxRandom random(5);
    for (int i = 0; i < 20; ++i) {
        std::int32_t before = random.get_currentSeed();
        EXPECT_FALSE(random.bool_(0));
        // Certain outcomes must still use up a number. Otherwise changing a chance to 0 or 100
        // would shift everything drawn afterwards from the same seed.
        EXPECT_TRUE(random.bool_(100));
        EXPECT_EQ(random.sign(100), 1);
        EXPECT_EQ(random.sign(0), -1);
        PxRandom replay(before);
        // Four plain steps from the saved state must end where the two chances and two signs
        // ended.
        for (int k = 0; k < 4; ++k) replay.generate();
        EXPECT_EQ(random.get_currentSeed(), replay.get_currentSeed());
    }
}

TEST(PxRandom, FloatNormalDrawsTwoNumbersPerPair) {
    PxRandom random(1), reference(1);
    double first = random.floatNormal();
    reference.generate();
    reference.generate();
    EXPECT_EQ(random.get_currentSeed(), reference.get_currentSeed());
    // Box-Muller yields two values from two draws. The second is kept from the first call, so this
    // call leaves the state alone and only applies its own mean 10 and deviation 2.
    double second = random.floatNormal(10, 2);
    EXPECT_EQ(random.get_currentSeed(), reference.get_currentSeed());

    // Box-Muller from the first two states of seed 1.
    double u1 = 48271.0 / P, u2 = 182605794.0 / P;
    // Draws lie strictly between 0 and 1, so 1 - u2 does too and the logarithm stays finite.
    double theta = 2 * 3.141592653589793 * u1, rho = std::sqrt(-2 * std::log(1 - u2));
    EXPECT_DOUBLE_EQ(first, rho * std::cos(theta));
    EXPECT_DOUBLE_EQ(second, 10 + 2 * rho * std::sin(theta));
}

TEST(PxRandom, WeightedPickWalksTheWeights) {
    PxRandom random(1);
    EXPECT_EQ(random.weightedPick({}), 0);
    const std::vector<double> zeros{0, 0};
    EXPECT_EQ(random.weightedPick(zeros), 0);
    EXPECT_EQ(random.get_currentSeed(), 1);  // a total of 0 draws nothing

    // Entries of weight 0 must not be picked, whether they come before the only positive weight
    // or, as below, after it.
    const std::vector<double> onlyLast{0, 0, 3};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.weightedPick(onlyLast), 2);
    const std::vector<double> onlyFirst{1, 0};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.weightedPick(onlyFirst), 0);
}

TEST(PxRandom, GetObjectPicksInsideTheClampedRange) {
    PxRandom random(7);
    const std::vector<int> none;
    // An empty list has nothing to return, so the result is a value-initialised int, and no number
    // is drawn.
    EXPECT_EQ(random.getObject(none), 0);
    EXPECT_EQ(random.get_currentSeed(), 7);

    const std::vector<int> objects{10, 11, 12, 13, 14};
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        // The range 3 to 1 is put in order first, so only the objects 11, 12 and 13 may appear.
        // The flags then check that both ends can be reached.
        int v = random.getObject(objects, std::nullopt, 3, 1);  // reversed: indices 1..3
        ASSERT_GE(v, 11);
        ASSERT_LE(v, 13);
        seen[v - 10] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);

    // Out-of-range indices are clamped; weights pick inside the range.
    const std::vector<double> weights{1, 1, 0, 0, 5};
    // The end 99 is lowered to index 4. Within indices 2 to 4 the weights are 0, 0 and 5, so only
    // the object 14 can come out, and the weights before the start play no part.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.getObject(objects, weights, 2, 99), 14);
    // The end index is lowered to the weights' last index.
    const std::vector<double> short_{0, 1};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(random.getObject(objects, short_), 11);
}

TEST(PxRandom, ColoursStayInsideTheirChannelBounds) {
    PxRandom random(3);
    for (int i = 0; i < 50; ++i) {
        PxColor grey = random.color(std::nullopt, std::nullopt, std::nullopt, true);
        EXPECT_EQ(grey.get_red(), grey.get_green());
        EXPECT_EQ(grey.get_red(), grey.get_blue());

        // The packed value is ordered alpha, red, green, blue: 0x10204080 gives the minima 0x10,
        // 0x20, 0x40 and 0x80. Each channel has its own range.
        PxColor c = random.color(PxColor(0x10204080), PxColor(0x20305090));
        EXPECT_GE(c.get_alpha(), 0x10);
        EXPECT_LE(c.get_alpha(), 0x20);
        EXPECT_GE(c.get_red(), 0x20);
        EXPECT_LE(c.get_red(), 0x30);
        EXPECT_GE(c.get_green(), 0x40);
        EXPECT_LE(c.get_green(), 0x50);
        EXPECT_GE(c.get_blue(), 0x80);
        EXPECT_LE(c.get_blue(), 0x90);

        EXPECT_GE(random.color(PxColor(0xF0F0F0F0u)).get_red(), 0xF0);
        EXPECT_LE(random.color(std::nullopt, PxColor(0x0F0F0F0F)).get_blue(), 0x0F);
        // An alpha given directly is capped at the channel maximum, so 300 becomes 255 and does
        // not wrap.
        EXPECT_EQ(random.color(std::nullopt, std::nullopt, 300).get_alpha(), 255);
    }
    // Red, green, blue, then alpha: four draws in that order.
    PxRandom a(11), b(11);
    PxColor c = a.color();
    // The getters are compared in draw order, as every call advances b. Reordering these four
    // lines would break the test.
    EXPECT_EQ(c.get_red(), b.int_(0, 255));
    EXPECT_EQ(c.get_green(), b.int_(0, 255));
    EXPECT_EQ(c.get_blue(), b.int_(0, 255));
    EXPECT_EQ(c.get_alpha(), b.int_(0, 255));
}

}  // namespace

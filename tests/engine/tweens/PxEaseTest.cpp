// PxEase: known values, the ends of every curve, the symmetry of each In and Out pair, the midpoint of every
// InOut curve, and the elastic settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tweens/PxEase.hpp"

namespace {

using pxe::tweens::PxEase;
using Ease = double (*)(double);

// Checks the easing curves as plain functions of t, without any tween. An In, an Out and an InOut
// function form a family, held as function pointers so that one loop can make the same demand of
// each family; the name serves both the failure messages and the exclusions. The last test writes
// static settings shared with the other tests, so it has to put them back.
struct Family {
    const char* name;
    Ease in, out, inOut;
};

const Family families[] = {
    {"quad", PxEase::quadIn, PxEase::quadOut, PxEase::quadInOut},
    {"cube", PxEase::cubeIn, PxEase::cubeOut, PxEase::cubeInOut},
    {"quart", PxEase::quartIn, PxEase::quartOut, PxEase::quartInOut},
    {"quint", PxEase::quintIn, PxEase::quintOut, PxEase::quintInOut},
    {"smoothStep", PxEase::smoothStepIn, PxEase::smoothStepOut, PxEase::smoothStepInOut},
    {"smootherStep", PxEase::smootherStepIn, PxEase::smootherStepOut, PxEase::smootherStepInOut},
    {"sine", PxEase::sineIn, PxEase::sineOut, PxEase::sineInOut},
    {"bounce", PxEase::bounceIn, PxEase::bounceOut, PxEase::bounceInOut},
    {"circ", PxEase::circIn, PxEase::circOut, PxEase::circInOut},
    {"expo", PxEase::expoIn, PxEase::expoOut, PxEase::expoInOut},
    {"back", PxEase::backIn, PxEase::backOut, PxEase::backInOut},
    {"elastic", PxEase::elasticIn, PxEase::elasticOut, PxEase::elasticInOut},
};

TEST(PxEase, KnownValues) {
    const struct {
        const char* name;
        Ease ease;
        double t, expected;
    } rows[] = {
        {"bounceOut", PxEase::bounceOut, 0.5, 0.765625},
        {"bounceIn", PxEase::bounceIn, 0.5, 0.234375},
        {"expoIn", PxEase::expoIn, 0, 0.0009765625},
        {"expoOut", PxEase::expoOut, 1, 1 - 0.0009765625},
        {"elasticIn", PxEase::elasticIn, 0, -0.0009765625},
        {"elasticOut", PxEase::elasticOut, 1, 1 + 0.0009765625},
        {"expoInOut", PxEase::expoInOut, 0, 0.00048828125},
        {"expoInOut", PxEase::expoInOut, 1, 1 - 0.00048828125},
        {"quadOut", PxEase::quadOut, 0.5, 0.75},
        {"cubeInOut", PxEase::cubeInOut, 0.25, 0.0625},
        {"quartInOut", PxEase::quartInOut, 0.75, 0.96875},
        {"quintInOut", PxEase::quintInOut, 0.25, 0.015625},
        {"smoothStepIn", PxEase::smoothStepIn, 0.5, 0.3125},
        {"circOut", PxEase::circOut, 0.5, std::sqrt(0.75)},
        {"sineIn", PxEase::sineIn, 0.5, 1 - std::sqrt(0.5)},
        {"linear", PxEase::linear, 0.3, 0.3},
    };
    // The tolerance is absolute, near the rounding error of doubles around 1. Rows can be worked
    // by hand: quartInOut at 0.75 is 1 - 8 * 0.25^4 = 0.96875.
    for (const auto& row : rows) EXPECT_NEAR(row.ease(row.t), row.expected, 1e-15) << row.name;
}

TEST(PxEase, EveryCurveButTheExponentialAndElasticOnesRunsFromZeroToOne) {
    for (const auto& family : families) {
        const std::string name = family.name;
        // These two miss their ends by up to 2^-10 (expoIn(0) is 0.0009765625), far more than the
        // tolerance below.
        if (name == "expo" || name == "elastic") continue;
        for (const Ease ease : {family.in, family.out, family.inOut}) {
            EXPECT_NEAR(ease(0), 0, 1e-15) << name;
            EXPECT_NEAR(ease(1), 1, 1e-15) << name;
        }
    }
}

TEST(PxEase, OutMirrorsInAndInOutIsHalfwayAtHalfTime) {
    for (const auto& family : families) {
        EXPECT_NEAR(family.inOut(0.5), 0.5, 1e-15) << family.name;
        if (std::string(family.name) == "elastic") continue;  // its Out is not the mirror of its In
        // For quad at 0.5 the mirror reads 0.75 = 1 - 0.25.
        for (const double t : {0.1, 0.3, 0.5, 0.8})
            EXPECT_NEAR(family.out(t), 1 - family.in(1 - t), 1e-12) << family.name << " at " << t;
    }
}

TEST(PxEase, BackDipsAndOvershootsTheBounceCurveIsContinuous) {
    double minimum = 1, at = 0;
    // The scan finds the lowest point to the nearest 0.001, which the tolerance of 0.005 on its
    // position allows for.
    for (int i = 0; i <= 1000; ++i) {
        const double t = i / 1000.0;
        if (PxEase::backIn(t) < minimum) {
            minimum = PxEase::backIn(t);
            at = t;
        }
    }
    EXPECT_NEAR(minimum, -0.1, 0.001);
    EXPECT_NEAR(at, 0.42, 0.005);
    // By the mirror rule the dip to -0.1 becomes a peak of 1 + 0.1 at the mirrored time.
    EXPECT_NEAR(PxEase::backOut(1 - at), 1.1, 0.001);
    // Sampling just before a joint and on it compares the two pieces that meet there; both must
    // touch 1.
    for (const double joint : {PxEase::B1, PxEase::B2, PxEase::B4}) {
        EXPECT_NEAR(PxEase::bounceOut(joint - 1e-12), 1, 1e-9) << joint;
        EXPECT_NEAR(PxEase::bounceOut(joint), 1, 1e-9) << joint;
    }
}

TEST(PxEase, OutsideZeroToOneNothingIsClamped) {
    EXPECT_EQ(PxEase::quadIn(2), 4);
    EXPECT_EQ(PxEase::linear(-1), -1);
    // The root of 1 - 1.5^2 is not real. NaN is unequal even to itself, so EXPECT_EQ could not
    // test for it.
    EXPECT_TRUE(std::isnan(PxEase::circIn(1.5)));
}

TEST(PxEase, TheElasticSettingsAreReadOnEveryCall) {
    const double before = PxEase::elasticOut(0.3);
    PxEase::ELASTIC_PERIOD = 0.3;
    const double shorter = PxEase::elasticOut(0.3);
    PxEase::ELASTIC_AMPLITUDE = 2;
    const double wider = PxEase::elasticOut(0.3);
    // Both settings go back before the checks. The values written here must equal those in force
    // at the start, or the exact comparison at the end fails.
    PxEase::ELASTIC_PERIOD = 0.4;
    PxEase::ELASTIC_AMPLITUDE = 1;
    EXPECT_NE(shorter, before);
    EXPECT_NE(wider, shorter);
    EXPECT_EQ(PxEase::elasticOut(0.3), before);
}

}  // namespace

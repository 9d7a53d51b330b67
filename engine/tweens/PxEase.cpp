// PxEase: the easing formulas.
#include "engine/tweens/PxEase.hpp"

#include <cmath>
#include <numbers>

namespace pxe::tweens {

namespace {

// Turns linear progress into eased progress with closed formulas that keep no state between calls.
// The bounce, smooth-step and elastic families share the helpers below, and many of the out and
// in-out forms are one curve mirrored, shifted or run at double speed over each half. Only the
// elastic eases depend on values that can change at run time.
constexpr double PI = std::numbers::pi;
// The back eases' overshoot constant and that constant plus one.
constexpr double BACK = 1.70158;
// Must stay exactly one above BACK: backIn(1) is the difference of the two and has to come out as
// 1.
constexpr double BACK_1 = 2.70158;

// The bounce curve: four parabolic arcs, each ending at 1.
double bounce(double x) {
    // 7.5625 is 2.75 squared, so this arc reaches 1 at x = 1/2.75. The later arcs are the same
    // parabola moved sideways and lifted: at B1 the second gives 0.25 + 0.75 = 1, so the curve has
    // no jump there.
    if (x < PxEase::B1) return 7.5625 * x * x;
    if (x < PxEase::B2) return 7.5625 * (x - PxEase::B3) * (x - PxEase::B3) + 0.75;
    if (x < PxEase::B4) return 7.5625 * (x - PxEase::B5) * (x - PxEase::B5) + 0.9375;
    return 7.5625 * (x - PxEase::B6) * (x - PxEase::B6) + 0.984375;
}

// The slope is zero at 0 and 1, and the curve passes through 0.5 at the middle, which the in and
// out forms rely on.
double smoothStep(double t) {
    return t * t * (3 - 2 * t);
}

// Here the second derivative is zero at both ends as well; the middle is still 0.5.
double smootherStep(double t) {
    return t * t * t * (t * (6 * t - 15) + 10);
}

// The elastic phase shift: 0.1 with an amplitude of 1 and a period of 0.4.
double elasticShift() {
    // The amplitude must be at least 1 in size, or asin gives NaN.
    return std::asin(1 / PxEase::ELASTIC_AMPLITUDE) * PxEase::ELASTIC_PERIOD / (2 * PI);
}

}  // namespace

// Half of pi, not twice: it stretches t over a quarter wave.
const double PxEase::PI2 = PI / 2;
const double PxEase::B1 = 1 / 2.75;
const double PxEase::B2 = 2 / 2.75;
const double PxEase::B3 = 1.5 / 2.75;
const double PxEase::B4 = 2.5 / 2.75;
const double PxEase::B5 = 2.25 / 2.75;
const double PxEase::B6 = 2.625 / 2.75;

double PxEase::linear(double t) {
    return t;
}

double PxEase::quadIn(double t) {
    return t * t;
}

double PxEase::quadOut(double t) {
    return -t * (t - 2);
}

double PxEase::quadInOut(double t) {
    return t <= 0.5 ? 2 * t * t : 1 - 2 * (t - 1) * (t - 1);
}

double PxEase::cubeIn(double t) {
    return t * t * t;
}

double PxEase::cubeOut(double t) {
    return 1 + std::pow(t - 1, 3);
}

double PxEase::cubeInOut(double t) {
    return t <= 0.5 ? 4 * t * t * t : 1 + 4 * std::pow(t - 1, 3);
}

double PxEase::quartIn(double t) {
    return std::pow(t, 4);
}

double PxEase::quartOut(double t) {
    // The even power drops the sign of t - 1, so it is subtracted, where cubeOut and quintOut add
    // an odd power.
    return 1 - std::pow(t - 1, 4);
}

double PxEase::quartInOut(double t) {
    return t <= 0.5 ? 8 * std::pow(t, 4) : 0.5 + 0.5 * (1 - std::pow(2 * t - 2, 4));
}

double PxEase::quintIn(double t) {
    return std::pow(t, 5);
}

double PxEase::quintOut(double t) {
    return 1 + std::pow(t - 1, 5);
}

double PxEase::quintInOut(double t) {
    const double u = 2 * t;
    return u < 1 ? std::pow(u, 5) / 2 : (std::pow(u - 2, 5) + 2) / 2;
}

double PxEase::smoothStepIn(double t) {
    // Stretches the first half of the S-curve to the full range: t = 1 reads its middle, 0.5, and
    // doubles it to 1.
    return 2 * smoothStep(t / 2);
}

double PxEase::smoothStepOut(double t) {
    return 2 * smoothStep(t / 2 + 0.5) - 1;
}

double PxEase::smoothStepInOut(double t) {
    return smoothStep(t);
}

double PxEase::smootherStepIn(double t) {
    return 2 * smootherStep(t / 2);
}

double PxEase::smootherStepOut(double t) {
    return 2 * smootherStep(t / 2 + 0.5) - 1;
}

double PxEase::smootherStepInOut(double t) {
    return smootherStep(t);
}

double PxEase::sineIn(double t) {
    return 1 - std::cos(t * PI2);
}

double PxEase::sineOut(double t) {
    return std::sin(t * PI2);
}

double PxEase::sineInOut(double t) {
    return 0.5 - std::cos(PI * t) / 2;
}

double PxEase::bounceIn(double t) {
    return 1 - bounce(1 - t);
}

double PxEase::bounceOut(double t) {
    return bounce(t);
}

double PxEase::bounceInOut(double t) {
    // Each half runs a whole bounce at double speed and half height; the two meet at 0.5, since
    // bounce(0) is 0.
    return t < 0.5 ? (1 - bounce(1 - 2 * t)) / 2 : bounce(2 * t - 1) / 2 + 0.5;
}

double PxEase::circIn(double t) {
    return 1 - std::sqrt(1 - t * t);
}

double PxEase::circOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}

double PxEase::circInOut(double t) {
    return t <= 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (1 + std::sqrt(1 - (2 * t - 2) * (2 * t - 2))) / 2;
}

double PxEase::expoIn(double t) {
    return std::pow(2, 10 * (t - 1));
}

double PxEase::expoOut(double t) {
    return 1 - std::pow(2, -10 * t);
}

double PxEase::expoInOut(double t) {
    // The ends miss by 2^-11, half the gap of expoIn and expoOut.
    return t < 0.5 ? std::pow(2, 10 * (2 * t - 1)) / 2 : (2 - std::pow(2, -10 * (2 * t - 1))) / 2;
}

double PxEase::backIn(double t) {
    // Negative until t passes BACK / BACK_1, about 0.63.
    return t * t * (BACK_1 * t - BACK);
}

double PxEase::backOut(double t) {
    const double v = t - 1;
    // Equals 1 - backIn(1 - t), with v = t - 1.
    return 1 - v * v * (-BACK_1 * v - BACK);
}

double PxEase::backInOut(double t) {
    const double u = 2 * t;
    if (u < 1) return u * u * (BACK_1 * u - BACK) / 2;
    const double w = u - 2;
    return (1 - w * w * (-BACK_1 * w - BACK)) / 2 + 0.5;
}

double PxEase::elasticIn(double t) {
    const double s = elasticShift();
    return -(ELASTIC_AMPLITUDE * std::pow(2, 10 * (t - 1)) *
             std::sin((t - 1 - s) * (2 * PI) / ELASTIC_PERIOD));
}

double PxEase::elasticOut(double t) {
    const double s = elasticShift();
    // The shift makes the sine term exactly cancel the 1 at t = 0, whatever valid amplitude is
    // set.
    return ELASTIC_AMPLITUDE * std::pow(2, -10 * t) * std::sin((t - s) * (2 * PI) / ELASTIC_PERIOD) + 1;
}

double PxEase::elasticInOut(double t) {
    const double v = t - 0.5;
    // The quarter-period shift makes the wave -1 at t = 0.5, so both branches give 0.5 there.
    const double wave = std::sin((v - ELASTIC_PERIOD / 4) * (2 * PI) / ELASTIC_PERIOD);
    return t < 0.5 ? -0.5 * std::pow(2, 10 * v) * wave : 0.5 * std::pow(2, -10 * v) * wave + 1;
}

}  // namespace pxe::tweens

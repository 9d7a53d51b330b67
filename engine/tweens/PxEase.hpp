// PxEase: the easing functions a tween may shape its progress with, each mapping linear progress t (0 to 1)
// to eased progress.
#pragma once

namespace pxe::tweens {

// Arguments outside 0..1 are not clamped: the curves extrapolate (circIn above 1 gives NaN).
class PxEase {
public:
    PxEase() = delete;

    static const double PI2;
    // The bounce curve's arcs reach 1 at B1, B2 and B4; B3, B5 and B6 are the low points between them.
    static const double B1, B2, B3, B4, B5, B6;

    // Read on every call of the elastic eases: A of elasticIn and elasticOut, and the period of all three.
    static inline double ELASTIC_AMPLITUDE = 1;
    static inline double ELASTIC_PERIOD = 0.4;

    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double smoothStepIn(double t);
    static double smoothStepOut(double t);
    static double smoothStepInOut(double t);
    static double smootherStepIn(double t);
    static double smootherStepOut(double t);
    static double smootherStepInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    // Not exactly 0 and 1 at the ends: expoIn(0) is 2^-10, expoOut(1) is 1 - 2^-10.
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    // Overshoot: backIn dips to about -0.1 near t = 0.42, backOut rises as far above 1.
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    // Oscillate around the ends: elasticIn(0) is -2^-10 and elasticOut(1) is 1 + 2^-10 by default.
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);
};

}  // namespace pxe::tweens

/*
 * Turns linear progress into curved progress. ease() settles both ends first, then builds the
 * wanted mode by mirroring, halving and shifting the one shape that ease_in() returns. Nothing is
 * stored between calls.
 */
#include "engine/core/easing.hpp"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;

// n equals d squared, so neighbouring arcs meet at 1: at t = 2/d the second gives 0.25 + 0.75.
double bounce_out(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// The "in" form of each curve; the other modes are built from it.
double ease_in(double t, Trans trans) {
    switch (trans) {
        case Trans::linear: return t;
        case Trans::sine: return 1 - std::cos(t * kPi / 2);
        case Trans::quad: return t * t;
        case Trans::cubic: return t * t * t;
        case Trans::quart: return t * t * t * t;
        case Trans::quint: return t * t * t * t * t;
        case Trans::expo: return (std::pow(2.0, 10 * t) - 1) / 1023.0;
        case Trans::circ: return 1 - std::sqrt(1 - t * t);
        case Trans::back: {
            constexpr double s = 1.70158;
            return t * t * ((s + 1) * t - s);
        }
        case Trans::elastic: {
            // The formula gives about -0.0005 at 0, and out_in passes exactly 0 at its midpoint.
            if (t <= 0 || t >= 1) return t;
            return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1.075) * (2 * kPi) / 0.3);
        }
        case Trans::bounce: return 1 - bounce_out(1 - t);
    }
    return t;
}

}  // namespace

double ease(double t, Trans trans, Ease mode) {
    // Written as a negation so that NaN, which fails every ordered comparison, ends here too.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (mode) {
        case Ease::in: return ease_in(t, trans);
        case Ease::out: return 1 - ease_in(1 - t, trans);
        case Ease::in_out:
            // With quad, t = 0.25 gives 0.5 * 0.5 / 2 = 0.125 and t = 0.75 gives 0.875.
            return t < 0.5 ? ease_in(2 * t, trans) / 2 : 1 - ease_in(2 - 2 * t, trans) / 2;
        case Ease::out_in:
            return t < 0.5 ? (1 - ease_in(1 - 2 * t, trans)) / 2 : 0.5 + ease_in(2 * t - 1, trans) / 2;
    }
    return t;
}

}  // namespace engine

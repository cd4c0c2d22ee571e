/*
 * Collects frame timings as a rate per counted second, a smoothed work time and a list of samples
 * that take_spread sorts, reads and empties.
 */
#include "server/frame_figures.hpp"

#include <algorithm>

namespace tavri {

namespace {

constexpr double SMOOTHING = 0.1;
constexpr size_t KEPT = 1000000;

// Zero means no figure yet, so the first one is taken whole; 10 followed by 20 then gives 11.
double smooth(double was, double now) { return was == 0 ? now : was + SMOOTHING * (now - was); }

}  // namespace

void FrameFigures::add(double dt, double ms) {
    if (dt > 0) {
        counted_s_ += dt;
        ++counted_;
        if (counted_s_ >= 1.0) {
            fps_ = counted_ / counted_s_;
            counted_s_ = 0;
            counted_ = 0;
        }
    }
    process_ms_ = smooth(process_ms_, ms);
    if (period_ms_.size() < KEPT) period_ms_.push_back(ms);
}

std::pair<double, double> FrameFigures::take_spread() {
    if (period_ms_.empty()) return {0, 0};
    std::sort(period_ms_.begin(), period_ms_.end());
    // With 100 samples the index is 99 * 99 / 100 = 98, the second longest.
    const std::pair<double, double> spread{period_ms_.back(), period_ms_[(period_ms_.size() - 1) * 99 / 100]};
    period_ms_.clear();
    return spread;
}

}  // namespace tavri

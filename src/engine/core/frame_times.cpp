#include "engine/core/frame_times.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

double FrameTimes::total_ms() const { return std::accumulate(ms_.begin(), ms_.end(), 0.0); }

double FrameTimes::percentile(double p) const {
    if (ms_.empty()) return 0;
    std::vector<double> sorted = ms_;
    // Nearest rank: the smallest time that at least a share p of the frames stay within.
    const size_t rank = size_t(std::ceil(std::clamp(p, 0.0, 1.0) * double(sorted.size())));
    const size_t i = std::clamp<size_t>(rank, 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + long(i), sorted.end());
    return sorted[i];
}

}  // namespace engine

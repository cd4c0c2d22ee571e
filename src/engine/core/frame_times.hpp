#pragma once
// The times a run of frames took, for telling how smooth a stretch of play was: the
// median, the 99th percentile and the longest frame.
#include <cstddef>
#include <vector>

namespace engine {

class FrameTimes {
public:
    void add(double ms) { ms_.push_back(ms); }
    void clear() { ms_.clear(); }
    size_t count() const { return ms_.size(); }
    double total_ms() const;
    // The share p (0..1) of frames took at most this long (nearest rank); 0 without frames.
    double percentile(double p) const;
    double p50() const { return percentile(0.5); }
    double p99() const { return percentile(0.99); }
    double max() const { return percentile(1); }

private:
    std::vector<double> ms_;
};

}  // namespace engine

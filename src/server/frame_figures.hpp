#pragma once
// The dedicated server's frame figures for its load line: the frame rate, the time the
// tree's frame took (smoothed), and every frame's time since the last line for the worst
// ones. The rate is the frames counted over each whole second: a frame that follows a
// late one starts at once and is very short, and smoothing the rates of single frames let
// such frames show a paced 60 Hz server as running at hundreds of frames a second.
#include <utility>
#include <vector>

namespace tavri {

class FrameFigures {
public:
    // One frame: the time since the frame before (s) and what its work took (ms).
    void add(double dt, double ms);
    // Over the last whole second; 0 before the first one has passed.
    double fps() const { return fps_; }
    double process_ms() const { return process_ms_; }
    // The longest frame and the 99th percentile since the last call.
    std::pair<double, double> take_spread();

private:
    double fps_ = 0, process_ms_ = 0;
    double counted_s_ = 0;
    int counted_ = 0;
    std::vector<double> period_ms_;
};

}  // namespace tavri

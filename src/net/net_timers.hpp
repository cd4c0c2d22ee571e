#pragma once
// One-shot timers on the network service's own clock.
#include <cstdint>
#include <functional>
#include <vector>

namespace tavri {

// Net's clock moves only by the frame times given to poll(), so a time-out
// fires at the same point of the game's time however slow the frames are.
// A timer's callback may add timers or clear them all.
class NetTimers {
public:
    void after(double delay, std::function<void()> fn);
    void advance(double dt);
    void clear();
    double now() const { return now_; }
    size_t pending() const { return timers_.size(); }

private:
    struct Timer {
        double due;
        uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Timer> timers_;
    double now_ = 0;
    uint64_t seq_ = 0;
};

}  // namespace tavri

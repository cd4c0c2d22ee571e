#include "engine/core/main_loop.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/clock.hpp"
#include "engine/core/quit_signals.hpp"

namespace engine {

MainLoop::MainLoop(NodeTree& tree) : tree_(tree) {
    sleeper_ = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

void MainLoop::set_max_fps(int fps) { max_fps_ = fps > 0 ? fps : 0; }

void MainLoop::frame() {
    const double start = clock().engine_seconds();
    last_delta_ = started_ ? std::max(0.0, start - last_start_) : 0.0;
    if (!started_) next_deadline_ = start;
    started_ = true;
    last_start_ = start;

    if (frame_start_) frame_start_();
    tree_.process_frame(last_delta_);
    if (frame_end_) frame_end_();

    if (max_fps_ > 0) {
        const double period = 1.0 / max_fps_;
        next_deadline_ += period;
        const double now = clock().engine_seconds();
        if (next_deadline_ > now) {
            sleeper_(next_deadline_ - now);
        } else if (now - next_deadline_ > period) {
            // Far behind (a long frame): start counting again instead of racing to catch up.
            next_deadline_ = now;
        }
    }
}

int MainLoop::run() {
    if (handle_signals_) QuitSignals::install();
    for (;;) {
        if (QuitSignals::received()) tree_.quit(0);
        // A held quit keeps the frames (and the screen) going until its holders are done.
        if (tree_.quit_requested() && !tree_.quit_held()) break;
        frame();
    }
    quitting.emit();
    return tree_.exit_status();
}

}  // namespace engine

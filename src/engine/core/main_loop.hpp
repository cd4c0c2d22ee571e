#pragma once
// The one main loop: each frame it lets the platform read its events, runs the scene
// tree's frame with the time since the last one, lets the platform draw, and then waits
// out the rest of the frame when a frame-rate cap is set. It ends when the tree asks to
// quit or a quit signal arrives, once nothing holds the quit any more, and reports the
// exit status. Time comes from clock(), and the wait can be replaced, so tests run it on
// a fake clock.
#include <functional>

#include "engine/core/node_tree.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class MainLoop {
public:
    explicit MainLoop(NodeTree& tree);

    // Frames per second at most; 0 runs as fast as it can.
    void set_max_fps(int fps);
    int max_fps() const { return max_fps_; }

    // Called at the start of each frame (read input) and after the tree's frame (draw).
    void set_frame_start(std::function<void()> fn) { frame_start_ = std::move(fn); }
    void set_frame_end(std::function<void()> fn) { frame_end_ = std::move(fn); }
    // Replaces the real sleep (seconds).
    void set_sleeper(std::function<void(double)> fn) { sleeper_ = std::move(fn); }

    // Runs frames until a quit; returns the exit status (0 after a quit signal). Unless
    // switched off, it first routes SIGINT and SIGTERM to an orderly quit.
    int run();
    void set_handle_quit_signals(bool on) { handle_signals_ = on; }
    // Runs one frame, timed by the clock, with the cap's wait.
    void frame();
    double last_delta() const { return last_delta_; }

    // Emitted once when the loop is about to end, before run() returns.
    Signal<> quitting;

private:
    NodeTree& tree_;
    int max_fps_ = 0;
    std::function<void()> frame_start_;
    std::function<void()> frame_end_;
    std::function<void(double)> sleeper_;
    bool handle_signals_ = true;
    bool started_ = false;
    double last_start_ = 0;
    double next_deadline_ = 0;
    double last_delta_ = 0;
};

}  // namespace engine

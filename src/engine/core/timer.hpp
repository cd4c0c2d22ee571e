#pragma once
// A countdown node: after wait_time seconds of frames it emits timeout, then either stops
// (one-shot) or starts over (repeating). As a child of the node it serves, it is freed with
// it and so can never fire for a node that is gone. Switching its processing off pauses it.
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace engine {

class Timer : public Node {
public:
    explicit Timer(double wait_time = 1.0, bool one_shot = false, std::string name = "Timer");

    // Starts (or restarts) the countdown; a positive `wait_time` replaces the stored one.
    void start(double wait_time = -1);
    void stop();
    bool is_stopped() const { return stopped_; }
    double time_left() const { return stopped_ ? 0.0 : left_; }

    double wait_time() const { return wait_; }
    void set_wait_time(double s);
    bool one_shot() const { return one_shot_; }
    void set_one_shot(bool on) { one_shot_ = on; }
    // Starts on entering the tree.
    void set_autostart(bool on) { autostart_ = on; }
    // Frees the timer after a one-shot timeout.
    void set_free_on_timeout(bool on) { free_on_timeout_ = on; }

    Signal<> timeout;

    void process(double dt) override;

protected:
    void on_enter_tree() override;

private:
    double wait_;
    double left_ = 0;
    bool one_shot_;
    bool stopped_ = true;
    bool autostart_ = false;
    bool free_on_timeout_ = false;
};

}  // namespace engine

#include "engine/core/timer.hpp"

#include <cmath>

namespace engine {

namespace {
// The shortest countdown: a zero or broken wait would fire every frame forever otherwise.
constexpr double kMinWait = 1e-6;

double sane_wait(double s) { return std::isfinite(s) && s > kMinWait ? s : kMinWait; }
}  // namespace

Timer::Timer(double wait_time, bool one_shot, std::string name)
    : Node(std::move(name)), wait_(sane_wait(wait_time)), one_shot_(one_shot) {}

void Timer::set_wait_time(double s) { wait_ = sane_wait(s); }

void Timer::start(double wait_time) {
    if (wait_time > 0) set_wait_time(wait_time);
    left_ = wait_;
    stopped_ = false;
}

void Timer::stop() { stopped_ = true; }

void Timer::on_enter_tree() {
    if (autostart_ && stopped_) start();
}

void Timer::process(double dt) {
    if (stopped_ || !(dt > 0)) return;
    left_ -= dt;
    if (left_ > 0) return;
    if (one_shot_) {
        stopped_ = true;
    } else {
        // At most one timeout per frame; a long frame does not make a burst.
        left_ = std::fmod(left_, wait_) + wait_;
        if (left_ <= 0) left_ = wait_;
    }
    NodeRef self(this);
    timeout.emit();
    if (self && one_shot_ && stopped_ && free_on_timeout_) queue_free();
}

}  // namespace engine

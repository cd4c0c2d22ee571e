#pragma once
// A tween animates values over time: steps run one after another, or together when made
// parallel. It lives while the node it is bound to exists and stops without a trace when
// that node goes; each step on another node also checks that node first. kill()
// interrupts it where it stands (values stay as they are, finished is not emitted).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/easing.hpp"
#include "engine/core/node_ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vec2.hpp"

namespace engine {

class Node;

class Tween {
public:
    explicit Tween(Node& bound);

    // Curve of the steps added from now on.
    Tween& set_trans(Trans t) {
        trans_ = t;
        return *this;
    }
    Tween& set_ease(Ease e) {
        ease_ = e;
        return *this;
    }
    // All steps added from now on run together with the previous one.
    Tween& set_parallel(bool on) {
        parallel_all_ = on;
        return *this;
    }
    // Only the next step runs together with the previous one.
    Tween& parallel() {
        parallel_next_ = true;
        return *this;
    }

    // Calls set(from..to) over `seconds`.
    Tween& tween_method(std::function<void(double)> set, double from, double to, double seconds);
    // A node value: its start is read when the step begins.
    Tween& tween_position(Node& n, Vec2 to, double seconds);
    Tween& tween_scale(Node& n, Vec2 to, double seconds);
    Tween& tween_modulate(Node& n, Color to, double seconds);
    // Any other value of a node, through its getter and setter.
    Tween& tween_property(Node& n, std::function<double()> get, std::function<void(double)> set, double to,
                          double seconds);
    Tween& tween_interval(double seconds);
    Tween& tween_callback(std::function<void()> fn);

    void kill() { state_ = State::killed; }
    bool is_running() const { return state_ == State::running; }
    bool is_finished() const { return state_ == State::finished; }
    bool is_killed() const { return state_ == State::killed; }
    Signal<> finished;

    // Advances by dt; false once the tween is over (finished, killed or its node gone).
    bool step(double dt);

private:
    struct Step {
        NodeRef target;
        bool has_target = false;
        double duration = 0;
        double elapsed = 0;
        bool started = false;
        Trans trans = Trans::linear;
        Ease ease = Ease::in_out;
        std::function<void()> begin;
        std::function<void(double)> apply;  // eased progress 0..1
    };
    Tween& add(Step s);
    template <class T>
    Tween& tween_node(Node& n, T to, double seconds, T (*get)(const Node&), void (*set)(Node&, T));

    enum class State { running, finished, killed };
    NodeRef bound_;
    std::vector<std::vector<Step>> groups_;
    size_t current_ = 0;
    Trans trans_ = Trans::linear;
    Ease ease_ = Ease::in_out;
    bool parallel_all_ = false;
    bool parallel_next_ = false;
    State state_ = State::running;
};

}  // namespace engine

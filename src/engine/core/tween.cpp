/*
 * Queues value changes in groups and plays them as step(dt) is called: groups run in turn, and the
 * steps inside one group run side by side. The tween_ methods do no animation themselves; they
 * build a Step from a begin and an apply function and hand it to add(), which picks its group.
 * step() calls begin once when the group is reached, then apply with eased progress, and carries
 * the time left over into the next group.
 */
#include "engine/core/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"

namespace engine {

namespace {

// NaN, infinity and negative lengths become 0, which step() treats as finished at once, with
// progress 1.
double sane_duration(double s) { return std::isfinite(s) && s > 0 ? s : 0.0; }

constexpr double kEndSlack = 1e-9;

}  // namespace

Tween::Tween(Node& bound) : bound_(&bound) {}

Tween& Tween::add(Step s) {
    s.trans = trans_;
    s.ease = ease_;
    // The first step opens a group whatever the flags say. Later ones join the last group under
    // set_parallel(true) or after parallel(), whose flag is used up here by one step.
    if (groups_.empty() || !(parallel_all_ || parallel_next_)) groups_.emplace_back();
    groups_.back().push_back(std::move(s));
    parallel_next_ = false;
    return *this;
}

Tween& Tween::tween_method(std::function<void(double)> set, double from, double to, double seconds) {
    Step s;
    s.duration = sane_duration(seconds);
    s.apply = [set = std::move(set), from, to](double k) { set(from + (to - from) * k); };
    return add(std::move(s));
}

template <class T>
Tween& Tween::tween_node(Node& n, T to, double seconds, T (*get)(const Node&), void (*set)(Node&, T)) {
    Step s;
    s.target = NodeRef(&n);
    s.has_target = true;
    s.duration = sane_duration(seconds);
    // Held by pointer because begin writes it and apply reads it, and step() calls both through
    // copies that must still share one start value.
    auto from = std::make_shared<T>();
    NodeRef target(&n);
    s.begin = [from, target, get] {
        if (Node* t = target.get()) *from = get(*t);
    };
    s.apply = [from, target, to, set](double k) {
        if (Node* t = target.get()) set(*t, from->lerp(to, static_cast<float>(k)));
    };
    return add(std::move(s));
}

Tween& Tween::tween_position(Node& n, Vec2 to, double seconds) {
    return tween_node<Vec2>(
        n, to, seconds, [](const Node& x) { return x.position(); }, [](Node& x, Vec2 v) { x.set_position(v); });
}

Tween& Tween::tween_scale(Node& n, Vec2 to, double seconds) {
    return tween_node<Vec2>(
        n, to, seconds, [](const Node& x) { return x.scale(); }, [](Node& x, Vec2 v) { x.set_scale(v); });
}

Tween& Tween::tween_modulate(Node& n, Color to, double seconds) {
    return tween_node<Color>(
        n, to, seconds, [](const Node& x) { return x.modulate(); }, [](Node& x, Color c) { x.set_modulate(c); });
}

Tween& Tween::tween_property(Node& n, std::function<double()> get, std::function<void(double)> set, double to,
                             double seconds) {
    Step s;
    s.target = NodeRef(&n);
    s.has_target = true;
    s.duration = sane_duration(seconds);
    auto from = std::make_shared<double>(0.0);
    NodeRef target(&n);
    s.begin = [from, target, get = std::move(get)] {
        if (target) *from = get();
    };
    s.apply = [from, target, to, set = std::move(set)](double k) {
        if (target) set(*from + (to - *from) * k);
    };
    return add(std::move(s));
}

Tween& Tween::tween_interval(double seconds) {
    Step s;
    s.duration = sane_duration(seconds);
    return add(std::move(s));
}

Tween& Tween::tween_callback(std::function<void()> fn) {
    Step s;
    s.begin = std::move(fn);
    return add(std::move(s));
}

bool Tween::step(double dt) {
    if (state_ != State::running) return false;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // A step's callbacks may kill this tween or free its node: check after each one.
    auto alive = [this] {
        if (state_ == State::running && !bound_) state_ = State::killed;
        return state_ == State::running;
    };
    if (!alive()) return false;
    while (current_ < groups_.size()) {
        // Index access throughout: a callback may add steps and so move the storage.
        double need = 0;
        for (size_t i = 0; i < groups_[current_].size(); ++i) {
            Step& s = groups_[current_][i];
            // With its time full the step adds 0 to need, so a lost node does not hold up the rest
            // of the group.
            if (s.has_target && !s.target) s.elapsed = s.duration;  // its node is gone
            if (!s.started) {
                s.started = true;
                if (s.begin) {
                    // Called through a copy: the callback may add a step to this very group, which
                    // moves s and the function stored in it while it runs.
                    auto begin = s.begin;
                    begin();
                    if (!alive()) return false;
                }
            }
            const Step& again = groups_[current_][i];
            need = std::max(need, again.duration - again.elapsed);
        }
        // Frame deltas add up with rounding; a hair short of the end counts as the end.
        const bool ends = dt + kEndSlack >= need;
        for (size_t i = 0; i < groups_[current_].size(); ++i) {
            Step& s = groups_[current_][i];
            // With steps of 0.2 and 0.5 seconds side by side, the shorter one stays at 0.2 after
            // 0.3 seconds and is applied again at progress 1 until the longer one ends.
            s.elapsed = ends ? s.duration : std::min(s.duration, s.elapsed + dt);
            if (s.apply && (!s.has_target || s.target)) {
                double t = s.duration > 0 ? s.elapsed / s.duration : 1.0;
                auto apply = s.apply;
                apply(ease(t, s.trans, s.ease));
                if (!alive()) return false;
            }
        }
        if (!ends) return true;
        // With dt 0.5 and need 0.3, the next group starts in this same call with 0.2.
        dt = std::max(0.0, dt - need);
        ++current_;
    }
    state_ = State::finished;
    finished.emit();
    return false;
}

}  // namespace engine

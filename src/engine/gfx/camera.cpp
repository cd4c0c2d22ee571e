/*
 * Moves the view centre toward a target kept inside the limits, and derives the drawing transform
 * and the visible world rectangle from that centre. update() is meant to run before those are read
 * each frame.
 */
#include "engine/gfx/camera.hpp"

#include <cmath>

namespace engine {

Vec2 Camera::clamped(Vec2 c) const {
    if (!limits) return c;
    float z = zoom > 0 ? zoom : 1.f;
    float hw = viewport.x / z / 2, hh = viewport.y / z / 2;
    const Rect& l = *limits;
    auto axis = [](float v, float lo, float hi, float half) {
        // This test also keeps the lower bound passed to clamp below the upper one.
        if (hi - lo <= 2 * half) return (lo + hi) / 2;
        return std::clamp(v, lo + half, hi - half);
    };
    return {axis(c.x, l.x, l.x + l.w, hw), axis(c.y, l.y, l.y + l.h, hh)};
}

void Camera::update(double dt) {
    Vec2 goal = clamped(target);
    if (!smoothing) {
        center_ = goal;
        return;
    }
    if (dt <= 0) return;
    // The exponential makes two short frames cover what one long frame would: at speed 5, 0.1
    // seconds closes about 39 percent of the gap.
    float k = 1.f - std::exp(-smoothing_speed * float(dt));
    center_ = center_ + (goal - center_) * k;
    center_ = clamped(center_);
}

void Camera::reset_smoothing() { center_ = clamped(target); }

Transform2D Camera::transform() const {
    float z = zoom > 0 ? zoom : 1.f;
    Vec2 c{std::round(center_.x * z) / z, std::round(center_.y * z) / z};  // whole pixels keep pixel art crisp
    return {viewport / 2 - c * z, z};
}

Rect Camera::visible_rect() const {
    float z = zoom > 0 ? zoom : 1.f;
    Vec2 half = viewport / z / 2;
    return {center_ - half, viewport / z};
}

}  // namespace engine

#pragma once
#include <optional>

#include "engine/gfx/canvas.hpp"

namespace engine {

// The 2D camera that follows the player: it eases toward its target (smoothing),
// never shows outside its limits (a map smaller than the view is centred), and converts
// between world and screen positions.
class Camera {
public:
    Vec2 target;           // world point to centre on
    Vec2 viewport{1280, 720};
    float zoom = 1.f;
    bool smoothing = true;
    float smoothing_speed = 5.f;  // higher follows faster
    std::optional<Rect> limits;   // world rectangle the view stays inside

    void update(double dt);
    // Jumps to the target at once (after a teleport or a scene change).
    void reset_smoothing();
    Vec2 center() const { return center_; }
    Transform2D transform() const;
    Vec2 world_to_screen(Vec2 world) const { return transform().apply(world); }
    Vec2 screen_to_world(Vec2 screen) const { return transform().inverse(screen); }
    Rect visible_rect() const;

private:
    Vec2 clamped(Vec2 c) const;
    Vec2 center_;
};

}  // namespace engine

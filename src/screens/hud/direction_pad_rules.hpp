#pragma once
// The on-screen direction pad's rules: while a finger or the left mouse button holds the
// pad outside its dead zone (28 % of the smaller half side around the centre), it names
// one of the four directions, the larger of the two offsets winning (the horizontal one
// on the diagonal); back inside the dead zone the direction is kept, and only a release
// stops it. Its opacity tells whether it is held. Plain state; the pad's view feeds it.
#include "engine/core/cell.hpp"
#include "engine/core/vec2.hpp"
#include "engine/gfx/image.hpp"

namespace tavri {

class DirectionPadRules {
public:
    static constexpr float IDLE_A = 0.85f, PRESS_A = 1.0f;
    static constexpr float DEAD_SHARE = 0.28f;
    static constexpr int SOURCE_SIZE = 128;

    enum class Event { press, release, drag, other };

    // One event at a point in the pad's own coordinates, on a pad of that size. True when
    // the event gave a point (the pad then keeps it from the map).
    bool input(Event e, engine::Vec2 point, engine::Vec2 size);
    // (0, 0) while no direction is held; y grows downward.
    engine::Cell dir() const { return dir_; }
    float alpha() const { return alpha_; }
    // Switching the pad off ends a walk at once.
    void stop();

    // The direction a point names, or (0, 0) inside the dead zone.
    static engine::Cell direction_at(engine::Vec2 point, engine::Vec2 size);
    // The pad's picture from its sheet square: every pixel that shows at all gets opacity
    // min(opacity x 4.5, 0.9), so the faint pad reads on any ground.
    static engine::Image bold_copy(const engine::Image& square);

private:
    engine::Cell dir_{0, 0};
    float alpha_ = IDLE_A;
};

}  // namespace tavri

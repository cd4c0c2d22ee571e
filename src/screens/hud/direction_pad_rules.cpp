/*
 * Turns points on the pad into one held direction and an opacity, and prepares the pad's picture.
 */
#include "screens/hud/direction_pad_rules.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

// The dead zone is a square: on a 100 by 100 pad it reaches 14 each way from the centre. The point
// (70, 40) has offsets 20 and -10, so it gives (1, 0).
engine::Cell DirectionPadRules::direction_at(engine::Vec2 point, engine::Vec2 size) {
    const float dx = point.x - size.x / 2, dy = point.y - size.y / 2;
    const float dead = DEAD_SHARE * std::min(size.x / 2, size.y / 2);
    if (std::abs(dx) < dead && std::abs(dy) < dead) return {0, 0};
    if (std::abs(dx) >= std::abs(dy)) return {dx >= 0 ? 1 : -1, 0};
    return {0, dy >= 0 ? 1 : -1};
}

bool DirectionPadRules::input(Event e, engine::Vec2 point, engine::Vec2 size) {
    const bool has_point = e == Event::press || e == Event::drag;
    if (e == Event::release) dir_ = {0, 0};
    // A press inside the dead zone already shows as held, though it names no direction yet.
    alpha_ = dir_ == engine::Cell{0, 0} && !has_point ? IDLE_A : PRESS_A;
    if (!has_point) return false;
    const engine::Cell d = direction_at(point, size);
    if (d != engine::Cell{0, 0}) dir_ = d;
    return true;
}

void DirectionPadRules::stop() {
    dir_ = {0, 0};
    alpha_ = IDLE_A;
}

engine::Image DirectionPadRules::bold_copy(const engine::Image& square) {
    engine::Image out = square;
    for (int y = 0; y < out.height(); ++y) {
        engine::Pixel* row = out.row(y);
        // Opacity 40 becomes 180, while 100 is capped at 230; fully clear pixels stay clear.
        for (int x = 0; x < out.width(); ++x)
            if (row[x].a > 0) row[x].a = uint8_t(std::lround(std::min(row[x].a / 255.0 * 4.5, 0.9) * 255));
    }
    return out;
}

}  // namespace tavri

#pragma once
// How far a window drawn at `size` shrinks to stand inside `room`: 1 when it fits as it
// is, never larger, never more than it must.
#include <algorithm>

#include "engine/core/vec2.hpp"

namespace engine {

inline float fit_scale(Vec2 size, Vec2 room) {
    if (size.x <= 0 || size.y <= 0 || room.x <= 0 || room.y <= 0) return 1;
    return std::min({1.f, room.x / size.x, room.y / size.y});
}

}  // namespace engine

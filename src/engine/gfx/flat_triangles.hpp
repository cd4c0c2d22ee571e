#pragma once
// Internal to the gfx folder: one-coloured triangles filled straight into the memory of a
// software canvas. The software renderer sets up a picture of its own for every triangle
// and blends it over, some microseconds each; rain streaks, the quest guide's dots and the
// head-up display's discs are hundreds a frame, most of them moving. These cover the very
// pixels the renderer's triangles cover (corners cut to whole pixels, pixel centres
// tested, shared edges drawn once) and blend each triangle as it does, so a frame comes
// out the same either way.
#include <cstddef>

#include "engine/core/vec2.hpp"
#include "engine/gfx/image.hpp"
#include "engine/gfx/soft_blend.hpp"

namespace engine {

class FlatTriangles {
public:
    // Whether the triangles (three points each, device pixels) can be filled here: not
    // when two in a row make an upright rectangle, which the renderer fills as one, nor
    // when a point lies too far out for its sums.
    static bool fillable(const Vec2* points, size_t count);
    // Each triangle laid over the target in turn, in `colour` (straight alpha).
    static void fill(const SoftBlend::Target& t, const Vec2* points, size_t count, Pixel colour);
};

}  // namespace engine

#pragma once
#include <vector>

#include "engine/gfx/geometry.hpp"

namespace engine {

// The parts of `area` that none of `covers` overlaps, as rectangles that do not overlap
// each other (none when all of it is covered). A layer hidden in places under opaque
// panels draws these parts only.
std::vector<Rect> uncovered(const Rect& area, const std::vector<Rect>& covers);

}  // namespace engine

/*
 * Turns a box size into a fixed seed and draws each stain's centre and radius from it in turn.
 */
#include "screens/social/paper_stains.hpp"

#include <cmath>

#include "engine/core/rng.hpp"

namespace tavri {

std::vector<PaperStain> PaperStains::for_box(engine::Vec2 size) {
    const double seed = std::floor(double(size.x) * 7 + double(size.y) * 13);
    // A 268 by 340 box gives 1876 + 4420 = 6296. A seed that is not finite or reaches 1e18 becomes
    // 0, as casting it to int64_t could be undefined.
    engine::Rng rng(std::isfinite(seed) && std::abs(seed) < 1e18 ? static_cast<uint64_t>(static_cast<int64_t>(seed)) : 0);
    std::vector<PaperStain> out;
    out.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        PaperStain s;
        s.centre.x = float(rng.randf_range(EDGE, 1 - EDGE)) * size.x;
        s.centre.y = float(rng.randf_range(EDGE, 1 - EDGE)) * size.y;
        s.radius = float(rng.randf_range(MIN_RADIUS, MAX_RADIUS));
        out.push_back(s);
    }
    return out;
}

}  // namespace tavri

/*
 * Keeps doors in a vector for their order and a map from cell to vector position for lookup; add
 * fills both together.
 */
#include "world/door_map.hpp"

namespace tavri {

void DoorMap::add(engine::Cell c, engine::Json value) {
    if (contains(c)) return;
    index_.emplace(c, doors_.size());
    doors_.emplace_back(c, std::move(value));
}

const engine::Json* DoorMap::find(engine::Cell c) const {
    auto it = index_.find(c);
    return it == index_.end() ? nullptr : &doors_[it->second].second;
}

void DoorMap::widen(const std::function<bool(engine::Cell)>& blocked) {
    // Fixed before the loop, so claimed cells are not visited. Doors at x 4 and 6: the first takes
    // 3 and 5, the second only 7.
    const size_t original = doors_.size();
    for (size_t i = 0; i < original; ++i) {
        const engine::Cell door = doors_[i].first;
        for (int dx : {-1, 1}) {
            engine::Cell n{door.x + dx, door.y};
            if (contains(n) || (blocked && blocked(n))) continue;
            // Copy before add: add may grow the vector under the reference.
            engine::Json v = doors_[i].second;
            add(n, std::move(v));
        }
    }
}

}  // namespace tavri

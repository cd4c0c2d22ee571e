#pragma once
// Door cells of one kind (item shops, trainers, skin shops, warehouse, guild hall), each
// with the value that door opens (a shop record, a name). Kept in the order the doors
// were added, because widening lets the first door claim a shared neighbour.
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class DoorMap {
public:
    // A cell already present keeps its first value.
    void add(engine::Cell c, engine::Json value);
    bool contains(engine::Cell c) const { return index_.count(c) > 0; }
    // Null when the cell is not a door.
    const engine::Json* find(engine::Cell c) const;
    const std::vector<std::pair<engine::Cell, engine::Json>>& doors() const { return doors_; }
    size_t size() const { return doors_.size(); }
    bool empty() const { return doors_.empty(); }

    // Each door present now claims its left and right neighbours that are neither doors
    // nor blocked, so one door cell becomes three; claimed cells are not widened again.
    void widen(const std::function<bool(engine::Cell)>& blocked);

private:
    std::vector<std::pair<engine::Cell, engine::Json>> doors_;
    std::unordered_map<engine::Cell, size_t> index_;
};

}  // namespace tavri

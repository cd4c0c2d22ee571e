#pragma once
// The activities' share of a walk grid built where no world runs (the load bot's), read
// from their tables the way their live objects read them: the water and the resource
// nodes the map lists (Gathering), the rent keeper's cell and the rented lands, which
// admit only their tenant (RentLand). The nodes a server keeps change as players harvest;
// like a client's Gathering, this share then follows the server's node snapshot on
// entering and its node events.
#include <memory>
#include <string>
#include <unordered_set>

#include "activities/land_cells.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "world/walk_grid_builder.hpp"

namespace tavri {

class WalkGrid;
class WorldMap;

class ActivityWalkCells : public WalkGridBuilder::Part {
public:
    // The leases are the server's and the walker never rents: every land stays closed.
    explicit ActivityWalkCells(const WorldMap& map);

    void take_cells(WalkGrid& grid) override;

    // The server's nodes (NodeState records) replace every node known so far.
    void apply_nodes(WalkGrid& grid, const engine::Json& nodes);
    // One node event of the server: "spawn", "remove" or "set".
    void node_event(WalkGrid& grid, const std::string& op, const engine::Json& data);
    const LandCells& lands() const { return *lands_; }

private:
    void place_node(WalkGrid& grid, engine::Cell c, const std::string& kind);
    void clear_node(WalkGrid& grid, engine::Cell c);

    const WorldMap& map_;
    std::shared_ptr<LandCells> lands_;
    // Cells holding a node, and those of them the node took (nothing else blocks them).
    std::unordered_set<engine::Cell> nodes_, node_blocks_;
};

}  // namespace tavri

/*
 * Blocks the water, the listed nodes and the keeper's cell on a walk grid, then keeps the nodes in
 * step with the server. `take_cells` fills the grid first; `apply_nodes` and `node_event` change
 * it later through `place_node` and `clear_node`, which share the two cell sets.
 */
#include "activities/activity_walk_cells.hpp"

#include "activities/gathering.hpp"
#include "activities/rent_land_config.hpp"
#include "activities/resource_node.hpp"
#include "world/cell_json.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;

ActivityWalkCells::ActivityWalkCells(const WorldMap& map)
    : map_(map), lands_(std::make_shared<LandCells>(LandCells::read(map.record))) {}

void ActivityWalkCells::take_cells(WalkGrid& grid) {
    for (const auto& r : map_.ground)
        if (Gathering::is_water(r)) grid.blocked.insert(r.cell);
    // The first entry on a cell is its node, as the world places them. The server may
    // leave some out (zone and event rules); its snapshot on entering tells which.
    const Json& listed = Gathering::listed_nodes(map_);
    if (listed.is_array())
        for (const Json& e : listed) {
            if (!e.is_object()) continue;
            const Cell c{int(engine::json_int(e, "x", 0)), int(engine::json_int(e, "y", 0))};
            if (!nodes_.count(c)) place_node(grid, c, engine::json_str(e, "kind", "wood"));
        }
    const RentLandConfig cfg = RentLandConfig::load();
    if (cfg.has_npc) grid.blocked.insert(cfg.npc_cell);
    // The test holds its own share of the lands, so it does not depend on this object's lifetime.
    grid.can_enter = [lands = lands_](Cell c) { return lands->admits(c, "", nullptr); };
}

void ActivityWalkCells::place_node(WalkGrid& grid, Cell c, const std::string& kind) {
    nodes_.insert(c);
    // Only a fresh block is the node's own: on a cell already blocked by water, clearing the node
    // later leaves the water blocked.
    if (ResourceNode::blocks_walking(kind) && grid.blocked.insert(c).second) node_blocks_.insert(c);
    grid.refresh(c);
}

void ActivityWalkCells::clear_node(WalkGrid& grid, Cell c) {
    if (!nodes_.erase(c)) return;
    if (node_blocks_.erase(c)) grid.blocked.erase(c);
    grid.refresh(c);
}

void ActivityWalkCells::apply_nodes(WalkGrid& grid, const Json& nodes) {
    // Works on a copy, since `clear_node` erases from `nodes_` during the loop.
    const std::unordered_set<Cell> known = nodes_;
    for (Cell c : known) clear_node(grid, c);
    if (!nodes.is_array()) return;
    for (const Json& e : nodes)
        if (e.is_object()) node_event(grid, "spawn", e);
}

void ActivityWalkCells::node_event(WalkGrid& grid, const std::string& op, const Json& data) {
    const auto c = CellJson::from_array(data.is_object() ? data.value("c", Json()) : Json());
    if (!c) return;
    if (op == "remove") {
        clear_node(grid, *c);
    } else if (op == "spawn") {
        // Clearing first drops the old node's block, even when the new kind is unknown and nothing
        // is placed.
        clear_node(grid, *c);
        const std::string kind = engine::json_str(data, "kind", "");
        if (ResourceNode::is_kind(kind)) place_node(grid, *c, kind);
    }
}

}  // namespace tavri

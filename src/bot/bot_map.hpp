#pragma once
// The cells a load bot may walk on, read from the packaged map.
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "net/tile.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"

namespace tavri {

class ActivityWalkCells;

// The walk grid the game's world and the dedicated server build, built the same way from
// the packaged map and tables (town figures, water, resource nodes, the rent keeper and
// rented land, which never admits a bot), and kept in step with the server's resource
// nodes as the bots hear of them. Loaded once and shared by every bot, on whichever of
// the swarm's threads drives it.
class BotMap {
public:
    BotMap();
    ~BotMap();

    // False (with the reason) when the packaged map cannot be read.
    bool load(std::string* error);
    bool walkable(Tile t) const;
    // A cell the server refused a step onto; no bot tries it again.
    void refuse(Tile t);
    // The `i`-th of the walkable cells in a fixed order (wrapping), so bots spread out:
    // over the whole map, or within `radius` tiles of its start tile when above 0.
    Tile spot(size_t i, int radius = 0);
    // The `i`-th nearest walkable cell around `centre` (wrapping), never `centre` itself.
    Tile spot_near(Tile centre, size_t i) const;
    // A walkable cell beside the monster spawn point nearest to `t` (outside the town's
    // safe cells, where no monster spawns); none when the map has no such point.
    Tile spawn_near(Tile t) const;
    // The cells of a shortest walk from `from` to `to`, both included; empty when `to`
    // cannot be reached.
    std::vector<Tile> path(Tile from, Tile to) const;
    // The server's resource nodes: all of them on entering, then one event at a time.
    void apply_nodes(const engine::Json& nodes);
    void node_event(const std::string& op, const engine::Json& data);
    size_t size() const { return cells_.size(); }
    // The map's start tile, where a killed player wakes.
    Tile start() const { return start_; }

private:
    mutable std::shared_mutex mutex_;
    std::optional<WorldMap> map_;
    std::unique_ptr<ActivityWalkCells> activities_;
    WalkGrid grid_;
    Tile start_;
    std::vector<Tile> cells_;
    std::vector<Tile> spawns_;
    std::set<std::pair<int32_t, int32_t>> refused_;
    int near_radius_ = -1;
    std::vector<Tile> near_;  // the cells within near_radius_ of the start
};

}  // namespace tavri

#pragma once
// The cells a load bot may walk on, read from the packaged map.
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/tile.hpp"
#include "world/walk_grid.hpp"

namespace tavri {

// The map's ground cells that nothing blocks, as the server's movement check reads them,
// and a list of them to start from. Loaded once and shared by every bot, on whichever of
// the swarm's threads drives it.
class BotMap {
public:
    // False (with the reason) when the packaged map cannot be read.
    bool load(std::string* error);
    bool walkable(Tile t) const;
    // A cell the server refused a step onto (a figure, a gathering node, rented land: what
    // the map file does not show); no bot tries it again.
    void refuse(Tile t);
    // The `i`-th of the walkable cells in a fixed order (wrapping), so bots spread out:
    // over the whole map, or within `radius` tiles of its start tile when above 0.
    Tile spot(size_t i, int radius = 0);
    // The `i`-th nearest walkable cell around `centre` (wrapping), never `centre` itself.
    Tile spot_near(Tile centre, size_t i) const;
    size_t size() const { return cells_.size(); }

private:
    // Guards what the bots change as they play: the refused cells and the start area.
    mutable std::shared_mutex mu_;
    WalkGrid grid_;
    Tile start_;
    std::vector<Tile> cells_;
    std::set<std::pair<int32_t, int32_t>> refused_;
    int near_radius_ = -1;
    std::vector<Tile> near_;  // the cells within near_radius_ of the start
};

}  // namespace tavri

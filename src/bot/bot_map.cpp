/*
 * Builds a walk grid from the packaged map and answers the bots' questions about it: where to
 * stand, which spawn point is near, which way leads to a cell. A load comes first and fills the
 * grid, the sorted walkable cells and the spawn points that the lookups read. Later node messages
 * change the grid and refusals fill a set of their own, while the cell list stays as loaded. The
 * methods here share one mutex: plain lookups hold it together, writers and the path search alone.
 */
#include "bot/bot_map.hpp"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "activities/activity_walk_cells.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "world/monster_spawner.hpp"
#include "world/safe_zone.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/town_layout.hpp"
#include "world/walk_grid_builder.hpp"

namespace tavri {

namespace {

// Widened to 64 bits before subtracting, so tiles far apart cannot overflow.
int64_t cheb(Tile a, Tile b) { return std::max(std::abs(int64_t{a.x} - b.x), std::abs(int64_t{a.y} - b.y)); }

bool row_order(Tile a, Tile b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

}  // namespace

BotMap::BotMap() = default;
BotMap::~BotMap() = default;

bool BotMap::load(std::string* error) {
    std::unique_lock lock(mutex_);
    const auto record = engine::load_json_file(engine::data_path("data/peta_baru.json"));
    if (!record) {
        if (error) *error = "data/peta_baru.json cannot be read";
        return false;
    }
    map_ = WorldMap::parse(*record, error);
    if (!map_) return false;
    grid_ = WalkGrid{};
    activities_ = std::make_unique<ActivityWalkCells>(*map_);
    WalkGridBuilder::build(grid_, *map_, ShopStock::load(), SkinStock::load(), TownLayout::read(), activities_.get());
    start_ = {map_->start.x, map_->start.y};
    // Forgets the cached radius, so the next spot call with a radius gathers its cells from the
    // new list.
    near_radius_ = -1;
    cells_.clear();
    for (const engine::Cell& c : grid_.ground_tiles)
        if (grid_.is_walkable(c)) cells_.push_back({c.x, c.y});
    // The set's order is the library's: sort, so a seed means the same cells everywhere.
    std::sort(cells_.begin(), cells_.end(), row_order);
    SafeZone safe;
    safe.load_from(map_->record);
    spawns_.clear();
    for (const engine::Json& e : MonsterSpawner::map_entries(engine::json_array(map_->record, "spawns"))) {
        const Tile t{int32_t(engine::json_int(e, "x", 0)), int32_t(engine::json_int(e, "y", 0))};
        if (!safe.is_safe({t.x, t.y})) spawns_.push_back(t);
    }
    if (cells_.empty() && error) *error = "the map has no walkable cell";
    return !cells_.empty();
}

bool BotMap::walkable(Tile t) const {
    std::shared_lock lock(mutex_);
    // Refused cells are kept outside the grid, so a node change there cannot open them again.
    return grid_.is_walkable({t.x, t.y}) && !refused_.contains({t.x, t.y});
}

void BotMap::refuse(Tile t) {
    std::unique_lock lock(mutex_);
    refused_.insert({t.x, t.y});
}

Tile BotMap::spot(size_t i, int radius) {
    std::unique_lock lock(mutex_);
    if (radius > 0 && radius != near_radius_) {
        near_radius_ = radius;
        near_.clear();
        for (const Tile t : cells_)
            if (cheb(t, start_) <= radius) near_.push_back(t);
    }
    // With no cell inside the radius the whole map serves instead.
    const std::vector<Tile>& from = radius > 0 && !near_.empty() ? near_ : cells_;
    if (from.empty()) return NO_TILE;
    // A stride through the sorted cells scatters neighbours in the list across the area.
    return from[(i * 7919) % from.size()];
}

Tile BotMap::spot_near(Tile centre, size_t i) const {
    std::shared_lock lock(mutex_);
    std::vector<std::pair<int64_t, Tile>> near;
    for (const Tile t : cells_) {
        const int64_t d = cheb(t, centre);
        // Leaves out the centre and keeps the 7 by 7 square around it, at most 48 cells.
        if (d > 0 && d <= 3) near.emplace_back(d, t);
    }
    if (near.empty()) return NO_TILE;
    // Nearest first; among equals the sorted order of the cells.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return near[i % near.size()].second;
}

Tile BotMap::spawn_near(Tile t) const {
    Tile best = NO_TILE;
    int64_t best_d = std::numeric_limits<int64_t>::max();
    {
        // Held only for the search: spot_near locks the same mutex, which one thread must not take
        // twice.
        std::shared_lock lock(mutex_);
        for (const Tile s : spawns_)
            if (const int64_t d = cheb(s, t); d < best_d) best = s, best_d = d;
    }
    return best.is_none() ? NO_TILE : spot_near(best, 0);
}

std::vector<Tile> BotMap::path(Tile from, Tile to) const {
    // The search's scratch memory lives in the grid.
    std::unique_lock lock(mutex_);
    std::vector<Tile> out;
    // The search does not look at refused cells; LoadBot::walk asks walkable before each step and
    // drops the route at one.
    for (const engine::Cell c : grid_.find_path({from.x, from.y}, {to.x, to.y})) out.push_back({c.x, c.y});
    return out;
}

void BotMap::apply_nodes(const engine::Json& nodes) {
    std::unique_lock lock(mutex_);
    // Does nothing before a load has made activities_.
    if (activities_) activities_->apply_nodes(grid_, nodes);
}

void BotMap::node_event(const std::string& op, const engine::Json& data) {
    std::unique_lock lock(mutex_);
    if (activities_) activities_->node_event(grid_, op, data);
}

}  // namespace tavri

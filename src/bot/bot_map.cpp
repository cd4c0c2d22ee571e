#include "bot/bot_map.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "world/world_map.hpp"

namespace tavri {

bool BotMap::load(std::string* error) {
    const auto record = engine::load_json_file(engine::data_path("data/peta_baru.json"));
    if (!record) {
        if (error) *error = "data/peta_baru.json cannot be read";
        return false;
    }
    const auto map = WorldMap::parse(*record, error);
    if (!map) return false;
    grid_.read_cells(*map);
    start_ = {map->start.x, map->start.y};
    near_radius_ = -1;
    cells_.clear();
    for (const engine::Cell& c : grid_.ground_tiles)
        if (!grid_.blocked.contains(c)) cells_.push_back({c.x, c.y});
    // The set's order is the library's: sort, so a seed means the same cells everywhere.
    std::sort(cells_.begin(), cells_.end(), [](Tile a, Tile b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    if (cells_.empty() && error) *error = "the map has no walkable cell";
    return !cells_.empty();
}

bool BotMap::walkable(Tile t) const {
    const engine::Cell c{t.x, t.y};
    const std::shared_lock lock(mu_);
    return grid_.ground_tiles.contains(c) && !grid_.blocked.contains(c) && !refused_.contains({t.x, t.y});
}

void BotMap::refuse(Tile t) {
    const std::unique_lock lock(mu_);
    refused_.insert({t.x, t.y});
}

Tile BotMap::spot(size_t i, int radius) {
    const std::unique_lock lock(mu_);
    if (radius > 0 && radius != near_radius_) {
        near_radius_ = radius;
        near_.clear();
        for (const Tile t : cells_)
            if (std::max(std::abs(int64_t{t.x} - start_.x), std::abs(int64_t{t.y} - start_.y)) <= radius) near_.push_back(t);
    }
    const std::vector<Tile>& from = radius > 0 && !near_.empty() ? near_ : cells_;
    if (from.empty()) return NO_TILE;
    // A stride through the sorted cells scatters neighbours in the list across the area.
    return from[(i * 7919) % from.size()];
}

Tile BotMap::spot_near(Tile centre, size_t i) const {
    std::vector<std::pair<int64_t, Tile>> near;
    for (const Tile t : cells_) {
        const int64_t d = std::max(std::abs(int64_t{t.x} - centre.x), std::abs(int64_t{t.y} - centre.y));
        if (d > 0 && d <= 3) near.emplace_back(d, t);
    }
    if (near.empty()) return NO_TILE;
    // Nearest first; among equals the sorted order of the cells.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return near[i % near.size()].second;
}

}  // namespace tavri

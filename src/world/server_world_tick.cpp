/*
 * Runs one server step in a fixed order: players are filed on the grid, the list of active
 * monsters is refreshed when due, the listed monsters act, then combat bookkeeping runs. The grid
 * comes first because target_for and player_at answer from it, so their view of the players is the
 * one taken at the last build_grid. monsters_near keeps a separate chunk index with its own age,
 * rebuilt on demand and not by the tick.
 */
#include "world/server_world_tick.hpp"

#include <algorithm>

#include "engine/core/json.hpp"
#include "world/monster.hpp"
#include "world/safe_zone.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

// The monster list and safe zone are held by reference, so both must outlive this object.
ServerWorldTick::ServerWorldTick(const std::vector<engine::NodeRef>& monsters, const SafeZone& safe, Sources src)
    : monsters_(monsters), safe_(safe), src_(std::move(src)) {}

Cell ServerWorldTick::grid_cell(Cell t) { return {G::floor_div(t.x, SRV_CELL), G::floor_div(t.y, SRV_CELL)}; }

void ServerWorldTick::build_grid() {
    players_.clear();
    grid_.clear();
    if (src_.players) src_.players(players_);
    for (size_t i = 0; i < players_.size(); ++i) {
        const Player& p = players_[i];
        // A player without a tile stays in players_ but is not filed, so the stored indices still
        // match the vector and lookups through the grid never meet it.
        if (G::is_none(p.tile)) continue;
        const Cell g = grid_cell(p.tile);
        grid_.push_back({g.x, g.y, static_cast<uint32_t>(i)});
    }
    std::sort(grid_.begin(), grid_.end());
}

std::pair<const ServerWorldTick::Filed*, const ServerWorldTick::Filed*> ServerWorldTick::column(int gx, int gy0,
                                                                                              int gy1) const {
    // Player index 0 is the lowest possible, so the search lands on the first entry of row gy0 or,
    // if that is empty, of the next filled row.
    const Filed* from = std::lower_bound(grid_.data(), grid_.data() + grid_.size(), Filed{gx, gy0, 0});
    const Filed* to = from;
    while (to != grid_.data() + grid_.size() && to->gx == gx && to->gy <= gy1) ++to;
    return {from, to};
}

void ServerWorldTick::mark_active() {
    active_.clear();
    centres_.clear();
    for (const Player& p : players_) {
        if (G::is_none(p.tile)) continue;
        const Cell ch = {G::floor_div(p.tile.x, CHUNK), G::floor_div(p.tile.y, CHUNK)};
        // Players sharing a chunk would add the same 5 by 5 block again, so only the first one
        // does.
        if (!centres_.insert(ch).second) continue;
        for (int dx = -ACTIVE_RING; dx <= ACTIVE_RING; ++dx)
            for (int dy = -ACTIVE_RING; dy <= ACTIVE_RING; ++dy) active_.insert({ch.x + dx, ch.y + dy});
    }
}

void ServerWorldTick::refresh_list() {
    list_.clear();
    mark_active();
    if (active_.empty()) return;
    for (const engine::NodeRef& r : monsters_) {
        auto* m = r.as<Monster>();
        if (m && active_.contains({G::floor_div(m->tile.x, CHUNK), G::floor_div(m->tile.y, CHUNK)}))
            list_.push_back(r);
    }
}

void ServerWorldTick::tick(double dt) {
    build_grid();
    // Starts at 0, so the first tick with a positive dt already builds the list.
    refresh_left_ -= dt;
    if (refresh_left_ <= 0) {
        refresh_left_ = REFRESH;
        refresh_list();
    }
    // The list may be older than this tick, so each reference is resolved again and skipped when
    // it no longer gives a monster.
    for (const engine::NodeRef& r : list_)
        if (auto* m = r.as<Monster>()) m->tick(dt);
    combat_acc_ += dt;
    if (combat_acc_ >= COMBAT_EVERY) {
        // Passes the time really gathered, not the nominal 0.1: two ticks of 0.06 s give one run
        // with 0.12.
        if (src_.combat_tick) src_.combat_tick(combat_acc_);
        combat_acc_ = 0;
    }
}

std::optional<MonsterHooks::Target> ServerWorldTick::target_for(const Monster& m) const {
    const int aggro = int(engine::json_int(m.def, "aggro", DEFAULT_AGGRO));
    // The grid search spans the larger of the two ranges, so it covers whichever limit applies
    // below.
    const int lim0 = std::max(aggro, Monster::LEASH);
    const bool animal = engine::json_bool(m.def, "animal", false);
    const int limit = m.provoked ? Monster::LEASH : aggro;
    const Cell lo = grid_cell({m.tile.x - lim0, m.tile.y - lim0}), hi = grid_cell({m.tile.x + lim0, m.tile.y + lim0});
    const Player* best = nullptr;
    int best_d = 0;
    for (int cx = lo.x; cx <= hi.x; ++cx) {
        const auto [from, to] = column(cx, lo.y, hi.y);
        for (const Filed* f = from; f != to; ++f) {
            const Player& p = players_[f->player];
            if (!p.fighter) continue;
            // Stored in the player's record, so later monsters reuse the answer until build_grid
            // refills the list.
            if (p.safe < 0) p.safe = safe_.is_safe(p.tile) ? 1 : 0;
            if (p.safe) continue;
            // An animal goes only for the peer that provoked it, however near the others are.
            if (animal && p.peer != m.provoked_by) continue;
            const int d = G::cheb(p.tile, m.tile);
            // The limit is inclusive: with an aggro of 5, distance 5 counts and 6 does not. At
            // equal distance the first one found stays, by grid column, then row, then roster
            // order.
            if (d > limit || (best && d >= best_d)) continue;
            best = &p;
            best_d = d;
        }
    }
    if (!best) return std::nullopt;
    return MonsterHooks::Target{best->peer, best->tile};
}

bool ServerWorldTick::player_at(Cell c) const {
    const Cell g = grid_cell(c);
    // Players on the same tile share a grid cell, so scanning that one cell is enough.
    const auto [from, to] = column(g.x, g.y, g.y);
    for (const Filed* f = from; f != to; ++f)
        if (players_[f->player].tile == c) return true;
    return false;
}

std::vector<Monster*> ServerWorldTick::monsters_near(Cell tile, int radius) {
    const double now = src_.now_ms ? src_.now_ms() : 0;
    if (now - area_ms_ > AREA_MAX_AGE_MS) {
        area_.clear();
        for (const engine::NodeRef& r : monsters_)
            if (auto* m = r.as<Monster>()) area_[{G::floor_div(m->tile.x, CHUNK), G::floor_div(m->tile.y, CHUNK)}].push_back(r);
        area_ms_ = now;
    }
    std::vector<Monster*> out;
    // Monsters are filed under the chunk they stood in when indexed, so the search reaches further
    // than the radius. Around x 20 with radius 10 it spans 6 to 34, chunks 0 to 2, and still finds
    // a monster filed at 32 that now stands at 30. The distance test below uses the current tile,
    // so the slack adds no monster outside the radius.
    const int reach = radius + AREA_SLACK;
    for (int cx = G::floor_div(tile.x - reach, CHUNK); cx <= G::floor_div(tile.x + reach, CHUNK); ++cx)
        for (int cy = G::floor_div(tile.y - reach, CHUNK); cy <= G::floor_div(tile.y + reach, CHUNK); ++cy) {
            auto it = area_.find({cx, cy});
            if (it == area_.end()) continue;
            for (const engine::NodeRef& r : it->second)
                if (auto* m = r.as<Monster>(); m && G::cheb(m->tile, tile) <= radius) out.push_back(m);
        }
    return out;
}

}  // namespace tavri

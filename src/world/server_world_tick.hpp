#pragma once
// The dedicated server's world step, run instead of the frame: it files the players in
// the world on a grid of 8-tile cells, refreshes every 0.2 s the list of monsters standing
// in the active chunks (the 16-tile chunks within two chunks of any player) and runs their
// behaviour, and drives the server's combat bookkeeping ten times a second.
// It answers the monsters' questions (which player to go for, whether a player stands on
// a cell) from that grid, and the network's "monsters around this tile" from a chunk
// index at most half a second old.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/node_ref.hpp"
#include "world/monster_hooks.hpp"

namespace tavri {

class Monster;
class SafeZone;

class ServerWorldTick {
public:
    static constexpr int SRV_CELL = 8;
    static constexpr int CHUNK = 16;
    static constexpr int ACTIVE_RING = 2;  // chunks around a player's chunk
    static constexpr double REFRESH = 0.2, COMBAT_EVERY = 0.1;
    static constexpr double AREA_MAX_AGE_MS = 500;
    static constexpr int AREA_SLACK = 4;  // tiles a monster may have walked since the index
    static constexpr int DEFAULT_AGGRO = 5;

    // A player of the world as this tick sees it: its accepted tile, and whether it can be
    // fought (a combat state, alive).
    struct Player {
        int peer = 0;
        engine::Cell tile;
        bool fighter = false;
        // Whether it stands in a safe zone, asked at most once a frame, by the first monster
        // that looks at it: -1 before.
        mutable signed char safe = -1;
    };
    struct Sources {
        // The players in the world with a known tile, in roster order.
        std::function<void(std::vector<Player>&)> players;
        // The server combat's regeneration and pushes, with the seconds since the last run.
        std::function<void(double)> combat_tick;
        // Milliseconds since the program started.
        std::function<double()> now_ms;
    };

    ServerWorldTick(const std::vector<engine::NodeRef>& monsters, const SafeZone& safe, Sources src);

    void tick(double dt);
    // The nearest player a monster may go for, or none.
    std::optional<MonsterHooks::Target> target_for(const Monster& m) const;
    bool player_at(engine::Cell c) const;
    // The monsters (dead ones included) within Chebyshev `radius` of a tile.
    std::vector<Monster*> monsters_near(engine::Cell tile, int radius);

    size_t ticking() const { return list_.size(); }
    // The chunks of the last refresh: only the refresh asks which chunks are active.
    size_t active_chunks() const { return active_.size(); }

private:
    static engine::Cell grid_cell(engine::Cell t);
    void build_grid();
    void mark_active();
    void refresh_list();

    const std::vector<engine::NodeRef>& monsters_;
    const SafeZone& safe_;
    Sources src_;
    std::vector<Player> players_;
    // The grid: (grid cell, index into players_) sorted by cell column, then row, then
    // roster order, so one column's cells in a row range lie side by side.
    struct Filed {
        int gx, gy;
        uint32_t player;
        bool operator<(const Filed& o) const {
            return gx != o.gx ? gx < o.gx : gy != o.gy ? gy < o.gy : player < o.player;
        }
    };
    // The filed players of column gx with rows gy0..gy1, in that order.
    std::pair<const Filed*, const Filed*> column(int gx, int gy0, int gy1) const;
    std::vector<Filed> grid_;
    std::unordered_set<engine::Cell> active_, centres_;
    std::vector<engine::NodeRef> list_;
    double refresh_left_ = 0, combat_acc_ = 0;
    std::unordered_map<engine::Cell, std::vector<engine::NodeRef>> area_;
    double area_ms_ = -100000;
};

}  // namespace tavri

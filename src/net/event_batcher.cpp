#include "net/event_batcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "net/net_text.hpp"

namespace tavri {

namespace {

using Json = EventBatcher::Json;

constexpr const char* DIRS[] = {"down", "up", "left", "right"};

int64_t cell_key(int32_t cx, int32_t cy) {
    return (static_cast<int64_t>(cx) << 32) | static_cast<int64_t>(static_cast<uint32_t>(cy));
}

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Chebyshev distance in 64 bits: tiles far apart in 32 bits do not wrap.
int64_t chebyshev(Tile a, Tile b) {
    return std::max(std::llabs(int64_t{a.x} - b.x), std::llabs(int64_t{a.y} - b.y));
}

// The news of one grid cell: what reaches its 3 x 3 ring and what its 5 x 5 ring.
struct CellNews {
    std::vector<int32_t> near_pos, near_st, far_mon;
    Json near_list = Json::array();
    Json far_list = Json::array();
};

// What one player gets beyond the batch of its cell.
struct Extras {
    std::vector<int32_t> pos, st;
    Json list = Json::array();
};

void append(std::vector<int32_t>& to, const std::vector<int32_t>& from) { to.insert(to.end(), from.begin(), from.end()); }

void append(Json& to, const Json& from) {
    for (const auto& e : from) to.push_back(e);
}

}  // namespace

Json EventBatcher::Batch::args() const { return Json::array({pos, st, mon, list}); }

int EventBatcher::dir_code(std::string_view dir) {
    for (int i = 0; i < 4; ++i)
        if (dir == DIRS[i]) return i;
    return 0;
}

const char* EventBatcher::dir_name(int code) { return DIRS[code & 3]; }

int32_t EventBatcher::round32(double v) {
    if (!std::isfinite(v)) return 0;
    return clamp32(static_cast<int64_t>(std::clamp(std::round(v), -9.0e18, 9.0e18)));
}

int32_t EventBatcher::cell_of(int32_t v, int side) {
    const int64_t q = int64_t{v} / side;
    return static_cast<int32_t>(int64_t{v} % side < 0 ? q - 1 : q);
}

Json EventBatcher::mon_entry(const NetMonster& m) {
    return Json::array({m.id, m.mid, m.tile.x, m.tile.y, m.hp, m.hp_max, m.dir, m.level});
}

// --- news -------------------------------------------------------------------------------

void EventBatcher::pos(int id, Tile tile, std::string_view dir, bool moving) {
    Event e{Kind::pos, id, tile, {id, tile.x, tile.y, dir_code(dir) + (moving ? 4 : 0), 0}, {}};
    events_.push_back(std::move(e));
}

void EventBatcher::attack(int id, Tile at) { events_.push_back({Kind::attack, id, at, {}, Json::array({"a", id})}); }

void EventBatcher::vitals(int id, double hp, double mp, double hp_max, double mp_max) {
    statq_[id] = {hp, mp, hp_max, mp_max};
}

void EventBatcher::mon_moved(const NetMonster& m) {
    events_.push_back({Kind::mon_move, 0, m.tile,
                       {clamp32(m.id), m.tile.x, m.tile.y, dir_code(m.dir), 0}, {}});
}

void EventBatcher::mon_spawned(const NetMonster& m) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"ms", mon_entry(m)})});
}

void EventBatcher::mon_attack(const NetMonster& m, Tile face) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"ma", m.id, net_text::tile_json(face)})});
}

void EventBatcher::mon_hp(const NetMonster& m, int by, double dmg) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"mh", m.id, m.hp, by, dmg})});
}

void EventBatcher::mon_died(const NetMonster& m, int by) {
    events_.push_back({Kind::mon_op, 0, m.tile, {}, Json::array({"md", m.id, by})});
}

void EventBatcher::loot(Tile tile, const Json& items) {
    events_.push_back({Kind::global, 0, NO_TILE, {}, Json::array({"l", net_text::tile_json(tile), items})});
}

void EventBatcher::node(std::string_view op, const Json& record) {
    events_.push_back({Kind::global, 0, NO_TILE, {}, Json::array({"n", std::string(op), record})});
}

void EventBatcher::chat(int from_id, std::string_view from_name, std::string_view text) {
    events_.push_back(
        {Kind::chat, from_id, NO_TILE, {}, Json::array({"c", from_id, std::string(from_name), std::string(text)})});
}

void EventBatcher::forget(int id) {
    vis_.erase(id);
    for (auto& [other, seen] : vis_) seen.erase(id);
    mon_chunk_.erase(id);
    statq_.erase(id);
}

const std::set<int>* EventBatcher::seen_by(int id) const {
    auto it = vis_.find(id);
    return it == vis_.end() ? nullptr : &it->second;
}

// --- the tick -----------------------------------------------------------------------------

std::vector<EventBatcher::Delivery> EventBatcher::flush(const std::map<int, Spot>& roster, const Sources& src) {
    std::vector<Delivery> out;
    if (idle()) return out;

    // Players by cell.
    std::unordered_map<int64_t, std::vector<int>> grid;
    std::vector<int64_t> occupied;  // in the order first seen, so batches go out in a steady order
    for (const auto& [id, spot] : roster) {
        if (spot.tile.is_none()) continue;
        const int64_t k = cell_key(cell_of(spot.tile.x, GRID), cell_of(spot.tile.y, GRID));
        auto& list = grid[k];
        if (list.empty()) occupied.push_back(k);
        list.push_back(id);
    }

    // Waiting vitals become events at their players' tiles.
    for (const auto& [id, v] : statq_) {
        auto it = roster.find(id);
        const Tile at = it == roster.end() ? NO_TILE : it->second.tile;
        events_.push_back({Kind::vitals, id, at, {id, round32(v[0]), round32(v[1]), round32(v[2]), round32(v[3])}, {}});
    }
    statq_.clear();

    // Sort the news into cells once.
    std::unordered_map<int64_t, CellNews> news;
    struct Global {
        Json op;
        int except = 0;
    };
    std::vector<Global> globals;
    std::vector<std::pair<int, Tile>> movers;
    std::map<int, size_t> mover_at;
    for (Event& e : events_) {
        if (e.kind == Kind::global || e.kind == Kind::chat) {
            globals.push_back({std::move(e.op), e.kind == Kind::chat ? e.who : 0});
            continue;
        }
        if (e.tile.is_none()) continue;
        CellNews& c = news[cell_key(cell_of(e.tile.x, GRID), cell_of(e.tile.y, GRID))];
        switch (e.kind) {
        case Kind::pos:
            if (auto m = mover_at.find(e.who); m != mover_at.end()) movers[m->second].second = e.tile;
            else mover_at[e.who] = movers.size(), movers.emplace_back(e.who, e.tile);
            c.near_pos.insert(c.near_pos.end(), e.nums.begin(), e.nums.begin() + 4);
            break;
        case Kind::vitals: c.near_st.insert(c.near_st.end(), e.nums.begin(), e.nums.begin() + 5); break;
        case Kind::attack: c.near_list.push_back(std::move(e.op)); break;
        case Kind::mon_move: c.far_mon.insert(c.far_mon.end(), e.nums.begin(), e.nums.begin() + 4); break;
        case Kind::mon_op: c.far_list.push_back(std::move(e.op)); break;
        case Kind::global:
        case Kind::chat: break;
        }
    }
    events_.clear();

    // Sight: who came into and went out of view of each player who moved.
    std::map<int, Extras> extras;
    for (const auto& [mover, tile] : movers) {
        if (!roster.contains(mover)) continue;
        std::set<int> now;
        const int32_t cx0 = cell_of(clamp32(int64_t{tile.x} - AOI), GRID), cx1 = cell_of(clamp32(int64_t{tile.x} + AOI), GRID);
        const int32_t cy0 = cell_of(clamp32(int64_t{tile.y} - AOI), GRID), cy1 = cell_of(clamp32(int64_t{tile.y} + AOI), GRID);
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            for (int64_t cy = cy0; cy <= cy1; ++cy) {
                auto g = grid.find(cell_key(static_cast<int32_t>(cx), static_cast<int32_t>(cy)));
                if (g == grid.end()) continue;
                for (int other : g->second)
                    if (other != mover && chebyshev(roster.at(other).tile, tile) <= AOI) now.insert(other);
            }
        }
        std::set<int>& before = vis_[mover];
        for (int other : now) {
            if (before.contains(other)) continue;
            const Spot& s = roster.at(other);
            Extras& x = extras[mover];
            x.pos.insert(x.pos.end(), {other, s.tile.x, s.tile.y, dir_code(s.dir)});
            if (src.vitals) {
                if (auto v = src.vitals(other))
                    x.st.insert(x.st.end(), {other, round32(std::max((*v)[0], 0.0)), round32((*v)[1]), round32((*v)[2]),
                                             round32((*v)[3])});
            }
            vis_[other].insert(mover);
        }
        for (int other : before) {
            if (now.contains(other) || !roster.contains(other)) continue;
            extras[mover].list.push_back(Json::array({"o", other}));
            extras[other].list.push_back(Json::array({"o", mover}));
            vis_[other].erase(mover);
        }
        vis_[mover] = std::move(now);
        if (src.monsters_near) {
            const Chunk chunk{cell_of(tile.x, CHUNK), cell_of(tile.y, CHUNK)};
            auto c = mon_chunk_.find(mover);
            if (c == mon_chunk_.end() || c->second != chunk) {
                mon_chunk_[mover] = chunk;
                extras[mover].list.push_back(Json::array({"mn", src.monsters_near(tile, VIEW)}));
            }
        }
    }

    std::set<int> senders;
    Json global_list = Json::array();
    for (const Global& g : globals) {
        if (g.except) senders.insert(g.except);
        global_list.push_back(g.op);
    }
    // A player's own copy: the shared batch without its own chat lines, plus its extras.
    auto own_copy = [&](const Batch& base, size_t cell_entries, int id) {
        Batch b;
        b.pos = base.pos;
        b.st = base.st;
        b.mon = base.mon;
        for (size_t i = 0; i < cell_entries; ++i) b.list.push_back(base.list[i]);
        for (const Global& g : globals)
            if (g.except != id) b.list.push_back(g.op);
        if (auto x = extras.find(id); x != extras.end()) {
            append(b.pos, x->second.pos);
            append(b.st, x->second.st);
            append(b.list, x->second.list);
        }
        return b;
    };
    auto deliver = [&](Batch b, std::vector<int> to) {
        if (!b.empty() && !to.empty()) out.push_back({std::move(b), std::move(to)});
    };

    std::set<int> served;
    for (const int64_t k : occupied) {
        const auto cx = static_cast<int32_t>(k >> 32);
        const auto cy = static_cast<int32_t>(static_cast<uint32_t>(k));
        Batch base;
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                auto n = news.find(cell_key(clamp32(int64_t{cx} + dx), clamp32(int64_t{cy} + dy)));
                if (n == news.end()) continue;
                const CellNews& c = n->second;
                if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
                    append(base.pos, c.near_pos);
                    append(base.st, c.near_st);
                    append(base.list, c.near_list);
                }
                append(base.mon, c.far_mon);
                append(base.list, c.far_list);
            }
        }
        const size_t cell_entries = base.list.size();
        std::vector<int> shared;
        for (int id : grid[k]) {
            if (extras.contains(id) || senders.contains(id)) {
                served.insert(id);
                deliver(own_copy(base, cell_entries, id), {id});
            } else if (!base.empty() || !global_list.empty()) {
                shared.push_back(id);
            }
        }
        if (base.empty() && global_list.empty()) continue;
        append(base.list, global_list);
        for (int id : shared) served.insert(id);
        deliver(std::move(base), std::move(shared));
    }
    // Players in no batch yet: their own sight changes, and the news for everyone.
    std::vector<int> rest;
    for (const auto& [id, spot] : roster) {
        if (served.contains(id)) continue;
        const bool in_cell = !spot.tile.is_none();
        if (extras.contains(id) || senders.contains(id)) {
            deliver(own_copy(Batch{}, 0, id), {id});
        } else if (!global_list.empty() && !in_cell) {
            rest.push_back(id);
        }
    }
    Batch everyone;
    everyone.list = global_list;
    deliver(std::move(everyone), std::move(rest));
    return out;
}

}  // namespace tavri

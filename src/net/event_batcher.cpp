#include "net/event_batcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_set>

#include "net/msgpack_check.hpp"
#include "net/net_text.hpp"
#include "net/rpc_codec.hpp"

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

constexpr uint32_t NO_OP = std::numeric_limits<uint32_t>::max();

// The news of one grid cell: what reaches its 3 x 3 ring and what its 5 x 5 ring.
struct CellNews {
    std::vector<int32_t> near_pos, near_st, far_mon;
    std::vector<uint32_t> near_list, far_list;
};

// What one player gets beyond the batch of its cell.
struct Extras {
    std::vector<int32_t> pos, st;
    std::vector<uint32_t> list;
};

// A roster player listed under its grid cell.
struct Member {
    int id;
    Tile tile;
};

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

void insert_sorted(std::vector<int>& v, int id) {
    auto at = std::lower_bound(v.begin(), v.end(), id);
    if (at == v.end() || *at != id) v.insert(at, id);
}

void erase_sorted(std::vector<int>& v, int id) {
    auto at = std::lower_bound(v.begin(), v.end(), id);
    if (at != v.end() && *at == id) v.erase(at);
}

// MessagePack as the JSON library writes it: every integer in its smallest form, those
// not below zero in the unsigned ones, so a batch packs to the same bytes either way.
void put_big_endian(std::string& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void pack_int(std::string& out, int64_t v) {
    const auto u = static_cast<uint64_t>(v);
    if (v >= 0) {
        if (v < 128) out.push_back(static_cast<char>(v));
        else if (v <= 0xff) out.push_back('\xcc'), put_big_endian(out, u, 1);
        else if (v <= 0xffff) out.push_back('\xcd'), put_big_endian(out, u, 2);
        else if (v <= 0xffffffffLL) out.push_back('\xce'), put_big_endian(out, u, 4);
        else out.push_back('\xcf'), put_big_endian(out, u, 8);
    } else {
        if (v >= -32) out.push_back(static_cast<char>(static_cast<int8_t>(v)));
        else if (v >= std::numeric_limits<int8_t>::min()) out.push_back('\xd0'), put_big_endian(out, u, 1);
        else if (v >= std::numeric_limits<int16_t>::min()) out.push_back('\xd1'), put_big_endian(out, u, 2);
        else if (v >= std::numeric_limits<int32_t>::min()) out.push_back('\xd2'), put_big_endian(out, u, 4);
        else out.push_back('\xd3'), put_big_endian(out, u, 8);
    }
}

void pack_array_head(std::string& out, size_t n) {
    if (n <= 15) out.push_back(static_cast<char>(0x90 | n));
    else if (n <= 0xffff) out.push_back('\xdc'), put_big_endian(out, n, 2);
    else out.push_back('\xdd'), put_big_endian(out, n, 4);
}

void pack_ints(std::string& out, const std::vector<int32_t>& v) {
    pack_array_head(out, v.size());
    for (int32_t x : v) pack_int(out, x);
}

}  // namespace

Json EventBatcher::Tick::list(const Batch& b) const {
    Json out = Json::array();
    for (uint32_t i : b.list) out.push_back(ops[i].json);
    return out;
}

Json EventBatcher::Tick::args(const Batch& b) const { return Json::array({b.pos, b.st, b.mon, list(b)}); }

std::string EventBatcher::Tick::packed_args(const Batch& b) const {
    std::string out;
    size_t ops_size = 0;
    for (uint32_t i : b.list) ops_size += ops[i].packed.size();
    out.reserve(16 + 5 * (b.pos.size() + b.st.size() + b.mon.size()) + ops_size);
    pack_array_head(out, 4);
    pack_ints(out, b.pos);
    pack_ints(out, b.st);
    pack_ints(out, b.mon);
    pack_array_head(out, b.list.size());
    for (uint32_t i : b.list) out += ops[i].packed;
    return out;
}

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
    for (auto& [other, seen] : vis_) erase_sorted(seen, id);
    mon_chunk_.erase(id);
    statq_.erase(id);
}

const std::vector<int>* EventBatcher::seen_by(int id) const {
    auto it = vis_.find(id);
    return it == vis_.end() ? nullptr : &it->second;
}

// --- the tick -----------------------------------------------------------------------------

EventBatcher::Tick EventBatcher::flush(const std::map<int, Spot>& roster, const Sources& src) {
    Tick out;
    if (idle()) return out;
    // Every list entry is packed (and checked) once, however many batches carry it.
    auto add_op = [&out](Json op) -> uint32_t {
        std::string packed;
        Json::to_msgpack(op, packed);
        // Inside a batch it sits two arrays deep.
        if (MsgpackCheck::check(packed, RpcCodec::MAX_DEPTH - 2) != MsgpackCheck::Result::ok) return NO_OP;
        out.ops.push_back({std::move(op), std::move(packed)});
        return static_cast<uint32_t>(out.ops.size() - 1);
    };
    auto add_to = [&add_op](std::vector<uint32_t>& list, Json op) {
        if (const uint32_t i = add_op(std::move(op)); i != NO_OP) list.push_back(i);
    };

    // Players by cell.
    std::unordered_map<int64_t, std::vector<Member>> grid;
    grid.reserve(roster.size());
    std::vector<int64_t> occupied;  // in the order first seen, so batches go out in a steady order
    for (const auto& [id, spot] : roster) {
        if (spot.tile.is_none()) continue;
        const int64_t k = cell_key(cell_of(spot.tile.x, GRID), cell_of(spot.tile.y, GRID));
        auto& list = grid[k];
        if (list.empty()) occupied.push_back(k);
        list.push_back({id, spot.tile});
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
        uint32_t op;
        int except = 0;
    };
    std::vector<Global> globals;
    std::vector<std::pair<int, Tile>> movers;
    std::unordered_map<int, size_t> mover_at;
    for (Event& e : events_) {
        if (e.kind == Kind::global || e.kind == Kind::chat) {
            if (const uint32_t i = add_op(std::move(e.op)); i != NO_OP) globals.push_back({i, e.kind == Kind::chat ? e.who : 0});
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
        case Kind::attack: add_to(c.near_list, std::move(e.op)); break;
        case Kind::mon_move: c.far_mon.insert(c.far_mon.end(), e.nums.begin(), e.nums.begin() + 4); break;
        case Kind::mon_op: add_to(c.far_list, std::move(e.op)); break;
        case Kind::global:
        case Kind::chat: break;
        }
    }
    events_.clear();

    // Sight: who came into and went out of view of each player who moved.
    std::unordered_map<int, Extras> extras;
    std::vector<int> now;
    for (const auto& [mover, tile] : movers) {
        if (!roster.contains(mover)) continue;
        now.clear();
        const int32_t cx0 = cell_of(clamp32(int64_t{tile.x} - AOI), GRID), cx1 = cell_of(clamp32(int64_t{tile.x} + AOI), GRID);
        const int32_t cy0 = cell_of(clamp32(int64_t{tile.y} - AOI), GRID), cy1 = cell_of(clamp32(int64_t{tile.y} + AOI), GRID);
        for (int64_t cx = cx0; cx <= cx1; ++cx) {
            for (int64_t cy = cy0; cy <= cy1; ++cy) {
                auto g = grid.find(cell_key(static_cast<int32_t>(cx), static_cast<int32_t>(cy)));
                if (g == grid.end()) continue;
                for (const Member& other : g->second)
                    if (other.id != mover && chebyshev(other.tile, tile) <= AOI) now.push_back(other.id);
            }
        }
        std::sort(now.begin(), now.end());
        std::vector<int>& before = vis_[mover];
        // Both lists are sorted: one walk finds who came and who went.
        size_t b = 0;
        for (int other : now) {
            while (b < before.size() && before[b] < other) {
                const int gone = before[b++];
                if (!roster.contains(gone)) continue;
                add_to(extras[mover].list, Json::array({"o", gone}));
                add_to(extras[gone].list, Json::array({"o", mover}));
                erase_sorted(vis_[gone], mover);
            }
            if (b < before.size() && before[b] == other) {
                ++b;
                continue;
            }
            const Spot& s = roster.at(other);
            Extras& x = extras[mover];
            x.pos.insert(x.pos.end(), {other, s.tile.x, s.tile.y, dir_code(s.dir)});
            if (src.vitals) {
                if (auto v = src.vitals(other))
                    x.st.insert(x.st.end(), {other, round32(std::max((*v)[0], 0.0)), round32((*v)[1]), round32((*v)[2]),
                                             round32((*v)[3])});
            }
            insert_sorted(vis_[other], mover);
        }
        for (; b < before.size(); ++b) {
            const int gone = before[b];
            if (!roster.contains(gone)) continue;
            add_to(extras[mover].list, Json::array({"o", gone}));
            add_to(extras[gone].list, Json::array({"o", mover}));
            erase_sorted(vis_[gone], mover);
        }
        vis_[mover].assign(now.begin(), now.end());
        if (src.monsters_near) {
            const Chunk chunk{cell_of(tile.x, CHUNK), cell_of(tile.y, CHUNK)};
            auto c = mon_chunk_.find(mover);
            if (c == mon_chunk_.end() || c->second != chunk) {
                mon_chunk_[mover] = chunk;
                add_to(extras[mover].list, Json::array({"mn", src.monsters_near(tile, VIEW)}));
            }
        }
    }

    std::unordered_set<int> senders;
    std::vector<uint32_t> global_list;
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
        b.list.assign(base.list.begin(), base.list.begin() + static_cast<std::ptrdiff_t>(cell_entries));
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
        if (!b.empty() && !to.empty()) out.deliveries.push_back({std::move(b), std::move(to)});
    };
    auto own = [&](int id) { return extras.contains(id) || senders.contains(id); };

    std::unordered_set<int> served;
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
        for (const Member& m : grid[k]) {
            if (own(m.id)) {
                served.insert(m.id);
                deliver(own_copy(base, cell_entries, m.id), {m.id});
            } else if (!base.empty() || !global_list.empty()) {
                shared.push_back(m.id);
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
        if (own(id)) {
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

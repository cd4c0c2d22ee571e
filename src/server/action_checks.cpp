/*
 * Judges a player's reported step, chat line, harvest hit or loot change against the session's own
 * record and the world's map. Steps and chat lines pass through heard, then refill with the result
 * of stall, then pay from their bucket; the order matters, because stall reads what heard has just
 * written. A living player's step is then tested by reachable for short walks and by jump_allowed
 * for the rest. An accepted tile is not stored here; only a refused entry into the world sets the
 * avatar's tile. Times and tokens on the session can change even when the answer is a refusal.
 */
#include "server/action_checks.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "core/items.hpp"
#include "core/player_text.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/rich_text.hpp"
#include "server/player_session.hpp"
#include "server/rule_context.hpp"
#include "server/server_link.hpp"
#include "server/server_world.hpp"

namespace tavri {

using engine::Json;

namespace {

// Distances in 64 bits: tiles at the ends of the 32-bit range must not wrap.
int64_t manhattan(Tile a, Tile b) { return std::llabs(int64_t{a.x} - b.x) + std::llabs(int64_t{a.y} - b.y); }

// A session without a cs counts as alive.
bool is_dead(const PlayerSession& s) { return s.cs && s.cs->dead; }

// A loot entry's item and count, when it has at least those two whole numbers.
bool entry_of(const Json& e, int64_t& item, int64_t& count) {
    // The size test comes before the indexing; on false, item and count keep the caller's values.
    if (!e.is_array() || e.size() < 2 || !e[0].is_number_integer() || !e[1].is_number_integer()) return false;
    item = e[0].get<int64_t>();
    count = e[1].get<int64_t>();
    return true;
}

struct Lock {
    int64_t item = 0;
    std::string owner;
    int64_t until = 0;
    // Gives the order std::map needs for its key. All three fields take part, so two stacks whose
    // lock ends differ by one are under different locks.
    auto operator<=>(const Lock&) const = default;
};

// The lock an entry carries: its owner and lock end, when it has both.
std::optional<Lock> lock_of(const Json& e, int64_t item) {
    // Entries of two or three values carry no lock. Callers run entry_of first, so e is known to
    // be an array here.
    if (e.size() < 4 || !e[2].is_string() || !e[3].is_number()) return std::nullopt;
    return Lock{item, e[2].get<std::string>(), engine::to_int(e[3], 0)};
}

}  // namespace

// Every stack locked for another owner must come back as a stack of its own with the same
// item, owner and lock end and at least its count; matching by item totals alone would let
// a client rewrite the owner and take it. The owner of a stack taken, or "".
std::string ActionChecks::foreign_lock_taken(std::string_view me, const Json& current, const Json& items) const {
    const int64_t now = core_.now();
    std::map<Lock, std::vector<int64_t>> locked, offered;
    for (const auto& e : current) {
        int64_t item = 0, count = 0;
        if (!entry_of(e, item, count)) continue;
        const std::optional<Lock> lock = lock_of(e, item);
        // A lock counts only while its end lies after now; at the exact end the stack is free to
        // take.
        if (lock && !lock->owner.empty() && lock->owner != me && lock->until > now) locked[*lock].push_back(count);
    }
    if (locked.empty()) return {};
    for (const auto& e : items) {
        int64_t item = 0, count = 0;
        if (!entry_of(e, item, count)) continue;
        if (const std::optional<Lock> lock = lock_of(e, item); lock && locked.contains(*lock))
            offered[*lock].push_back(count);
    }
    // Largest against largest: the pairing that can hold whenever any pairing can.
    for (auto& [lock, counts] : locked) {
        // Indexing creates an empty list when no stack came back under this lock, so the loop
        // below refuses at its first count. With 5 and 3 locked, an offer of 4 and 4 fails on 5
        // against 4, although both sides total 8.
        std::vector<int64_t>& back = offered[lock];
        std::sort(counts.rbegin(), counts.rend());
        std::sort(back.rbegin(), back.rend());
        for (size_t i = 0; i < counts.size(); ++i)
            if (i >= back.size() || back[i] < counts[i]) return lock.owner;
    }
    return {};
}

std::string ActionChecks::tile_text(Tile t) {
    return engine::format("(%d, %d)", {int64_t{t.x}, int64_t{t.y}});
}

void ActionChecks::heard(PlayerSession& s) const {
    const double t = core_.nowf();
    // A negative heard_t means nothing was heard before, so the first report never counts as the
    // end of a stall. After 10 seconds of silence quiet becomes 10 and quiet_end now; reports that
    // follow closely leave both alone.
    if (s.watch.heard_t >= 0 && t - s.watch.heard_t > QUIET_MIN) {
        s.watch.quiet = std::min(t - s.watch.heard_t, QUIET_MAX);
        s.watch.quiet_end = t;
    }
    // Written last, because the gap above is measured from the previous report.
    s.watch.heard_t = t;
}

double ActionChecks::stall(const PlayerSession& s) const {
    return s.watch.quiet_end > 0 && core_.nowf() - s.watch.quiet_end < CATCH_UP ? s.watch.quiet : 0.0;
}

void ActionChecks::refill(double& tokens, double& at, double size, double rate, double stall) const {
    const double t = core_.nowf();
    // The cap grows along with the stall. With size 8 and rate 3, a full bucket after a 10 second
    // stall holds 8 + 30 = 38 tokens; once stall answers 0 again, the next refill cuts any surplus
    // back to 8.
    tokens = std::min(size + stall * rate, tokens + (t - at) * rate);
    at = t;
}

bool ActionChecks::walkable_for(const PlayerSession& s, Tile t) const {
    const ServerWorld* w = core_.server_world();
    // Without a world there is no map to test against, so each tile passes. Dungeon floor tiles
    // pass without the map and entry tests below.
    if (!w || w->on_dungeon_floor(t)) return true;
    return w->walkable(t) && w->can_enter_for(t, s.character.name);
}

// Breadth-first over walkable tiles, at most `dist` expansions: only shortest four-way
// paths count. The target's own walkability was tested before.
bool ActionChecks::reachable(const PlayerSession& s, Tile from, Tile to, int64_t dist) const {
    // Distance 1 is a neighbour with no tile in between, so there is nothing to search.
    if (dist <= 1) return true;
    static constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::set<std::pair<int64_t, int64_t>> seen{{from.x, from.y}};
    std::vector<Tile> frontier{from};
    // The depth limit is the straight distance, so a detour fails: from (0, 0) to (2, 0) with (1,
    // 0) blocked, the way round takes 4 steps and only 2 are allowed.
    for (int64_t depth = 0; depth < dist && !frontier.empty(); ++depth) {
        std::vector<Tile> next;
        for (const Tile c : frontier) {
            for (const auto& d : STEPS) {
                const int64_t nx = int64_t{c.x} + d[0], ny = int64_t{c.y} + d[1];
                if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX) continue;
                const Tile n{static_cast<int32_t>(nx), static_cast<int32_t>(ny)};
                // A tile farther from the target than dist cannot lie on a shortest path, which
                // keeps the search small.
                if (!seen.insert({nx, ny}).second || manhattan(n, to) > dist) continue;
                if (n == to) return true;
                if (walkable_for(s, n)) next.push_back(n);
            }
        }
        frontier = std::move(next);
    }
    return false;
}

bool ActionChecks::jump_allowed(Tile from, Tile to) const {
    const ServerWorld* w = core_.server_world();
    if (!w) return false;
    if (to == w->start_tile()) return true;
    const bool from_floor = w->on_dungeon_floor(from), to_floor = w->on_dungeon_floor(to);
    if (from_floor && to_floor) return true;
    // Going in, the tile being left must be near a gate; coming out, it is the tile arrived at.
    if (to_floor && !from_floor) return w->near_dungeon_gate(from, GATE_IN);
    if (from_floor && !to_floor) return w->near_dungeon_gate(to, GATE_OUT);
    return false;
}

std::string ActionChecks::check_move(int peer, Tile tile) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || !s->avatar.in_world) return "belum di dunia";
    const double t = core_.nowf();
    heard(*s);
    // Refilled before any early return, so reports that are ignored or stand still also bring the
    // bucket up to date.
    refill(s->buckets.move_tok, s->buckets.move_t, core_.n("move_burst_tiles", 8), core_.n("move_tiles_per_sec", 3.0), stall(*s));
    if (s->avatar.tile.is_none()) return entering(*s, tile);
    // Reporting the tile the server already holds ends a pending correction.
    if (tile == s->avatar.tile) {
        s->watch.corr_t.reset();
        return "";
    }
    // The dead may only go to the start tile. That trip skips the cooldown but starts it, so a
    // jump right after it is refused.
    if (is_dead(*s)) {
        if (core_.server_world() && tile == core_.server_world()->start_tile()) {
            s->watch.tp_t = t;
            s->watch.corr_t.reset();
            return "";
        }
        return "skip";
    }
    if (s->watch.corr_t) {
        // While a correction is pending, other tiles are ignored for under 4 seconds; the first
        // one after that clears it and asks for a new correction.
        if (t - *s->watch.corr_t < CORRECTION_HOLD) return "skip";
        s->watch.corr_t.reset();
        return "lag:menunggu koreksi";
    }
    const int64_t dist = manhattan(s->avatar.tile, tile);
    if (!walkable_for(*s, tile))
        return engine::format("menembus tembok / keluar peta / lahan sewa orang lain %s", {tile_text(tile)});
    const auto gap = static_cast<int64_t>(core_.n("move_gap_tiles", 3));
    if (dist <= gap && reachable(*s, s->avatar.tile, tile, dist)) {
        s->buckets.move_tok -= static_cast<double>(dist);
        // The bucket may be overdrawn by up to one token: a 2 tile step from 1.5 leaves -0.5 and
        // passes, from 0.5 it leaves -1.5 and is a speed hit.
        if (s->buckets.move_tok >= BUCKET_FLOOR) return "";
        s->buckets.move_tok = 0;
        std::erase_if(s->watch.speed_hits, [&](double h) { return t - h >= SPEED_MEMORY; });
        s->watch.speed_hits.push_back(t);
        // With speed_strikes at 4, three hits within 30 seconds are answered as lag and the fourth
        // as a violation, after which counting starts afresh.
        if (static_cast<double>(s->watch.speed_hits.size()) >= core_.n("speed_strikes", 4)) {
            s->watch.speed_hits.clear();
            return "terlalu cepat berulang kali (speed hack?)";
        }
        return "lag:terlalu cepat";
    }
    if (!jump_allowed(s->avatar.tile, tile)) {
        // Short steps that found no shortest path end up here too, so being cut off by a wall
        // reads as lag, not as a teleport.
        if (static_cast<double>(dist) <= core_.n("move_lag_tiles", 10)) return engine::format("lag:lompat %d petak", {dist});
        return engine::format("teleport %s -> %s", {tile_text(s->avatar.tile), tile_text(tile)});
    }
    // A refused jump leaves tp_t alone, so retrying does not lengthen the wait.
    if (t - s->watch.tp_t < core_.n("teleport_cooldown", 2.0)) return "teleport terlalu sering";
    s->watch.tp_t = t;
    return "";
}

Tile ActionChecks::saved_tile(const PlayerSession* s) {
    const Json& pos = s ? engine::json_array(s->character.save, "pos") : Json::array();
    if (pos.size() < 2 || !pos[0].is_number() || !pos[1].is_number()) return NO_TILE;
    const auto whole = [](const Json& v) {
        // Values beyond 32 bits are pinned to the nearest end instead of wrapping to some other
        // tile.
        return static_cast<int32_t>(std::clamp<int64_t>(engine::to_int(v, 0), INT32_MIN, INT32_MAX));
    };
    return Tile{whole(pos[0]), whole(pos[1])};
}

// The first report after entering the world sets the place. The game puts a character on
// its saved tile, or on the start when it cannot take that one; anything else is put back.
std::string ActionChecks::entering(PlayerSession& s, Tile tile) const {
    const ServerWorld* w = core_.server_world();
    const Tile saved = saved_tile(&s);  // none when the record holds no place
    const bool known = tile == saved || (w && tile == w->start_tile()) || (saved.is_none() && !w);
    if (known && !tile.is_none()) return "";
    // Set before the message is built, which names the tile the player is put back on.
    s.avatar.tile = !saved.is_none() && walkable_for(s, saved) ? saved : w ? w->start_tile() : saved;
    return engine::format("masuk di %s, bukan di tempat tersimpan %s", {tile_text(tile), tile_text(s.avatar.tile)});
}

std::string ActionChecks::check_chat(int peer, std::string_view text) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || s->character.name.empty()) return "";
    heard(*s);
    refill(s->buckets.chat_tok, s->buckets.chat_t, core_.n("chat_burst", 5), core_.n("chat_per_sec", 0.7), stall(*s));
    // A refused line costs no token. At 0.7 tokens a second, an empty bucket allows the next line
    // after about 1.4 seconds.
    if (s->buckets.chat_tok < 1.0) {
        core_.link().notice(peer, "Jangan spam chat.");
        return "";
    }
    s->buckets.chat_tok -= 1.0;
    // The limit is raised to 0 first, since converting a negative double to size_t is undefined.
    return PlayerText::chat(text, static_cast<size_t>(std::max(0.0, core_.n("chat_max_len", 160))));
}

bool ActionChecks::check_node_hit(int peer, Tile cell) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || !s->avatar.in_world) return false;
    const double t = core_.nowf();
    if (t - s->watch.node_t < core_.n("node_hit_min_interval", 0.3)) return false;
    // Chebyshev distance makes the reach a square: a cell 2 across and 2 down still counts.
    if (chebyshev(cell, s->avatar.tile) > REACH) {
        core_.strike(peer, engine::format("panen dari jauh %s (posisi %s)", {tile_text(cell), tile_text(s->avatar.tile)}));
        return false;
    }
    // Only accepted hits restart the interval, so hitting too fast does not push the next valid
    // hit back.
    s->watch.node_t = t;
    return true;
}

bool ActionChecks::check_loot(int peer, Tile tile, const Json& items, const Json& current) {
    PlayerSession* s = core_.find_session(peer);
    if (!s || !s->avatar.in_world) return false;
    // One wrapper around all the tests, so whichever of them refuses, rev moves on exactly once.
    if (loot_allowed(*s, peer, tile, items, current)) return true;
    ++s->saves.rev;
    return false;
}

bool ActionChecks::loot_allowed(PlayerSession& s, int peer, Tile tile, const Json& items, const Json& current) {
    const double rate = core_.n("loot_ops_per_sec", 5);
    // The rate is also the bucket's size, so at most one second's worth can be saved up, and
    // stalls add nothing.
    refill(s.buckets.loot_tok, s.buckets.loot_t, rate, rate);
    if (s.buckets.loot_tok < 1.0) return false;
    s.buckets.loot_tok -= 1.0;
    if (chebyshev(tile, s.avatar.tile) > REACH) {
        core_.strike(peer,
                     engine::format("ubah loot dari jauh %s (posisi %s)", {tile_text(tile), tile_text(s.avatar.tile)}));
        return false;
    }
    if (!items.is_array() || items.size() > LOOT_MAX) return false;
    const Items& table = Items::instance();
    // Totals per item, so splitting a stack of 10 into 4 and 6 is neither a drop nor a pick-up.
    std::map<int64_t, int64_t> after, before;
    for (const auto& e : items) {
        int64_t item = 0, count = 0;
        if (!entry_of(e, item, count) || !table.exists(item) || count < 1 || count > 999) {
            core_.strike(peer, "loot berisi item tidak sah");
            return false;
        }
        after[item] += count;
    }
    const Json& old_list = current.is_array() ? current : Json::array();
    for (const auto& e : old_list) {
        int64_t item = 0, count = 0;
        if (entry_of(e, item, count)) before[item] += count;
    }
    if (const std::string owner = foreign_lock_taken(s.character.name, old_list, items); !owner.empty()) {
        core_.log_cheat(peer, engine::format("mengambil loot terkunci milik %s", {owner}));
        return false;
    }
    double dropped = 0;
    for (const auto& [item, count] : after) {
        const int64_t old = before.contains(item) ? before[item] : 0;
        if (count > old) dropped += static_cast<double>(count - old) * static_cast<double>(table.price(item));
    }
    for (const auto& [item, old] : before) {
        const int64_t count = after.contains(item) ? after[item] : 0;
        if (old > count) s.saves.pick[item] += old - count;
    }
    const double t = core_.nowf();
    // The window is fixed, not sliding: begun at second 100, it adds up drops through second 160,
    // and a change at 161 starts again from 0.
    if (t - s.buckets.loot_v_t > 60.0) {
        s.buckets.loot_v_t = t;
        s.buckets.loot_v = 0;
    }
    s.buckets.loot_v += dropped;
    if (s.buckets.loot_v > core_.n("loot_value_per_min", 60000)) {
        core_.strike(peer, engine::format("menjatuhkan loot bernilai %d emas dalam 1 menit",
                                          {static_cast<int64_t>(s.buckets.loot_v)}));
        return false;
    }
    return true;
}

}  // namespace tavri

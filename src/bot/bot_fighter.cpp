/*
 * Keeps a table of monsters from Net's events and uses it to decide where the bot walks and what
 * it hits. The event handlers fill the table and the counters; walking and striking both read the
 * table, with one shared test for reach. Walking yields no step once a monster is in reach, which
 * is when a strike can go out. The counters can be cleared for a new measurement without
 * forgetting the monsters.
 */
#include "bot/bot_fighter.hpp"

#include <algorithm>
#include <vector>

#include "bot/bot_map.hpp"

namespace tavri {

BotFighter::BotFighter(Net& net, const BotMap& map) : net_(net), map_(map) {
    // Entries are merged into the table; a monster absent from the list keeps its old entry.
    net_.mon_near.connect(conns_, [this](const Json& list) {
        for (const Json& e : list) upsert(e);
    });
    net_.mon_spawn.connect(conns_, [this](const Json& e) { upsert(e); });
    net_.mon_move.connect(conns_, [this](int64_t id, Tile t, const std::string&) {
        ++moves_;
        // Looked up with find, since operator[] would invent a monster at a default tile for an
        // unknown id. The move is counted either way.
        if (auto it = mons_.find(id); it != mons_.end()) it->second.tile = t;
    });
    net_.mon_hp.connect(conns_, [this](int64_t id, double hp, int by, double) {
        if (by == net_.my_id()) ++own_hits_;
        else ++others_hits_;
        if (auto it = mons_.find(id); it != mons_.end()) it->second.hp = hp;
    });
    net_.mon_die.connect(conns_, [this](int64_t id, int by) {
        kills_.push_back(Json::array({id, by}));
        // Marked, not erased: a later entry for the same id with hp above zero brings it back.
        if (auto it = mons_.find(id); it != mons_.end()) it->second.dead = true;
    });
    net_.hurt.connect(conns_, [this](double, const std::string&, int64_t, const std::string&, double, double, bool,
                                     const std::string&) { ++hurts_; });
    net_.reward.connect(conns_, [this](const std::string& mid, int64_t xp, int64_t gold, const Json&, Tile t, bool) {
        rewards_.push_back(Json{{"mid", mid}, {"xp", xp}, {"gold", gold}, {"tile", Json::array({t.x, t.y})}});
    });
}

void BotFighter::upsert(const Json& e) {
    // Checked before the table is touched, so a malformed entry leaves no half-filled monster.
    // Index 0 is the id, 2 and 3 the tile, 4 the hp.
    if (!e.is_array() || e.size() < 6 || !e[0].is_number_integer() || !e[2].is_number_integer() ||
        !e[3].is_number_integer() || !e[4].is_number())
        return;
    Mon& m = mons_[e[0].get<int64_t>()];
    m.tile = {e[2].get<int32_t>(), e[3].get<int32_t>()};
    m.hp = e[4].get<double>();
    m.dead = m.hp <= 0;
}

std::optional<int64_t> BotFighter::target(Tile at) const {
    std::optional<int64_t> best;
    int64_t best_d = 0;
    for (const auto& [id, m] : mons_) {
        if (m.dead) continue;
        const int64_t d = chebyshev(at, m.tile);
        if (!best || d < best_d) best = id, best_d = d;
    }
    return best;
}

// No step can mean a monster is in reach, or that none is alive or reachable, so a caller must not
// read it as arrival.
std::optional<Tile> BotFighter::step(Tile at) {
    if (in_reach(at)) return std::nullopt;
    // Along the walk grid, around walls, water and figures; the route's last cell is the
    // monster's own.
    auto toward = [&](int64_t id) -> std::optional<Tile> {
        const std::vector<Tile> route = map_.path(at, mons_.at(id).tile);
        // More than two cells means there is one between the bot and the monster, so the bot never
        // steps onto the monster's cell. An empty route gives no step either.
        if (route.size() > 2) return route[1];
        return std::nullopt;
    };
    // The one being chased while it lives, so two wandering monsters do not pull the bot
    // back and forth.
    if (const auto it = chased_ ? mons_.find(*chased_) : mons_.end(); it != mons_.end() && !it->second.dead)
        if (const auto next = toward(*chased_)) return next;
    chased_.reset();
    std::vector<std::pair<int64_t, int64_t>> alive;  // distance, id
    for (const auto& [id, m] : mons_)
        if (!m.dead) alive.emplace_back(chebyshev(at, m.tile), id);
    // Only distance is compared, and the stable sort keeps equally distant monsters in table
    // order.
    std::stable_sort(alive.begin(), alive.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The nearest few: a monster across the water is passed over.
    constexpr size_t TRIED = 4;
    // At most four route searches here, however many monsters are known.
    for (size_t i = 0; i < alive.size() && i < TRIED; ++i)
        if (const auto next = toward(alive[i].second)) {
            chased_ = alive[i].second;
            return next;
        }
    return std::nullopt;
}

std::optional<int64_t> BotFighter::in_reach(Tile at) const {
    const auto id = target(at);
    // Testing the nearest is enough: if it is more than one tile off, so are all the others.
    if (!id || chebyshev(at, mons_.at(*id).tile) > 1) return std::nullopt;
    return id;
}

void BotFighter::strike(double dt, Tile at) {
    // Runs down even with nothing in reach, so after a long walk the first hit goes out at once.
    hit_t_ -= dt;
    if (hit_t_ > 0) return;
    const auto id = in_reach(at);
    if (!id) return;
    hit_t_ = HIT_EVERY;
    net_.mon_hit(*id, CLAIM, Json::array());
    ++sent_;
    // Each id is listed once, however many hits it takes.
    if (std::find(fought_.begin(), fought_.end(), Json(*id)) == fought_.end()) fought_.push_back(*id);
}

void BotFighter::reset_figures() {
    // The monster table, the chase and the hit timer are left alone, so the bot carries on
    // mid-fight.
    moves_ = own_hits_ = others_hits_ = hurts_ = sent_ = 0;
    kills_ = Json::array();
    rewards_ = Json::array();
    fought_ = Json::array();
}

void BotFighter::report(Json& out) const {
    out["peer"] = net_.my_id();
    // Counts dead monsters too, since they stay in the table.
    out["monsters_known"] = mons_.size();
    out["monster_moves"] = moves_;
    out["hits_sent"] = sent_;
    out["own_hits"] = own_hits_;
    out["others_hits"] = others_hits_;
    out["hurts"] = hurts_;
    out["fought"] = fought_;
    out["kills_seen"] = kills_;
    out["rewards"] = rewards_;
}

}  // namespace tavri

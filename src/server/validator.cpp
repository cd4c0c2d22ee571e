#include "server/validator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/saturating.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"
#include "server/server_config.hpp"

namespace tavri {

using engine::Json;

namespace {

// The keys a character save may hold, in the order a cleaned save keeps them.
constexpr std::array<const char*, 24> SAVE_KEYS = {
    "gold", "level", "xp",     "hp",       "mp",       "vocation", "gender", "skills",
    "equipped", "bag", "equip", "whs",     "skins",    "quests",   "gather", "stats",
    "gv",   "pos",   "farm",   "farm_xp",  "equip_dur", "pvp",     "pvp_since", "hotbar"};

constexpr double VITAL_MAX = 1000000.0;
constexpr size_t WH_ENTRIES_MAX = 2000;
constexpr int WH_CELLS = 100;
// The parts the check does not read go to the character file as sent: a proposal may nest
// at most this deep, hold at most this many values and no text or key longer than this.
constexpr int DEPTH_MAX = 12;
constexpr size_t VALUES_MAX = 50000;
constexpr size_t TEXT_MAX = 1024;

std::string fmt(std::string_view f, const std::vector<engine::FmtArg>& args) { return engine::format(f, args); }

double num(const Json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}

// The whole number a value holds; nothing for reals, texts and everything else.
std::optional<int64_t> integral(const Json& v) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
}

// Any number's whole part, saturated; 0 for everything else.
int64_t whole(const Json& v) {
    if (auto i = integral(v)) return *i;
    if (v.is_number_float()) return trunc_to_i64(v.get<double>());
    if (v.is_number_unsigned()) return INT64_MAX;
    return 0;
}

// A rate's allowance as a whole number; a huge configured rate saturates.
int64_t allowance(double v) { return trunc_to_i64(v); }

enum class Shape { ok, too_big, not_finite };

// Walks the whole proposal once: depth, number of values, text lengths and finite numbers.
Shape shape(const Json& v, int depth, size_t& values) {
    if (++values > VALUES_MAX || depth > DEPTH_MAX) return Shape::too_big;
    switch (v.type()) {
        case Json::value_t::number_float:
            return std::isfinite(v.get<double>()) ? Shape::ok : Shape::not_finite;
        case Json::value_t::string:
            return v.get_ref<const std::string&>().size() > TEXT_MAX ? Shape::too_big : Shape::ok;
        case Json::value_t::array:
            for (const Json& e : v)
                if (Shape s = shape(e, depth + 1, values); s != Shape::ok) return s;
            return Shape::ok;
        case Json::value_t::object:
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.key().size() > TEXT_MAX) return Shape::too_big;
                if (Shape s = shape(it.value(), depth + 1, values); s != Shape::ok) return s;
            }
            return Shape::ok;
        default:
            return Shape::ok;
    }
}

bool in_table(int64_t id) { return Items::instance().exists(id); }

// A record's skills as the skill point rule counts them; a rank out of range counts as the nearest one.
SkillRanks ranks_of(const Json& skills) {
    SkillRanks out;
    if (!skills.is_object()) return out;
    for (const auto& [id, r] : skills.items())
        out[id] = static_cast<int>(std::clamp<int64_t>(whole(r), 0, VocationData::MAX_RANK));
    return out;
}

// One part of a "tab_cell" key from `p` up to `stop` (or the end): plain digits without a
// leading zero, so that one cell has exactly one key.
bool key_number(const char*& p, const char* end, char stop, int64_t& out) {
    const char* const from = p;
    int64_t n = 0;
    for (; p != end && *p != stop; ++p) {
        if (*p < '0' || *p > '9' || p - from >= 9) return false;
        n = n * 10 + (*p - '0');
    }
    if (p == from || (p - from > 1 && *from == '0')) return false;
    out = n;
    return true;
}

// "tab_cell" split into its two numbers; false when the key is not of that shape.
bool wh_key(const std::string& key, int64_t& tab, int64_t& cell) {
    const char* p = key.data();
    const char* const end = p + key.size();
    if (!key_number(p, end, '_', tab) || p == end) return false;
    ++p;
    return key_number(p, end, '\0', cell) && p == end;
}

// (tab, item) -> count over the warehouse tabs from a given one upward, sorted by tab and
// item; malformed entries are skipped.
using TabCounts = std::vector<std::pair<std::pair<int64_t, int64_t>, int64_t>>;

// A list of (key, count) summed per key: sorting the list once costs less than a tree
// insert per warehouse cell.
template <class Key>
std::vector<std::pair<Key, int64_t>> summed(std::vector<std::pair<Key, int64_t>> cells) {
    std::sort(cells.begin(), cells.end());
    size_t out = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (out > 0 && cells[out - 1].first == cells[i].first) cells[out - 1].second = sat_add(cells[out - 1].second, cells[i].second);
        else cells[out++] = cells[i];
    }
    cells.resize(out);
    return cells;
}

// What the check reads of one save's items, in one pass over its warehouse: the item
// counts (nothing when anything is malformed) and the counts of the tabs from
// `locked_from` up, which skip malformed entries instead.
struct ItemTally {
    std::optional<Validator::Counts> items;
    TabCounts locked;
};

constexpr int64_t NONE_LOCKED = INT64_MAX;

ItemTally tally(const Json& save, int64_t locked_from) {
    ItemTally out;
    if (!save.is_object()) {
        out.items = Validator::Counts{};
        return out;
    }
    bool ok = true;
    std::vector<std::pair<int64_t, int64_t>> cells;
    auto fail = [&ok, &cells] {
        ok = false;
        cells.clear();
    };

    const auto bag = save.find("bag");
    if (bag != save.end()) {
        if (!bag->is_array() || bag->size() > size_t(Inventory::BAG_SIZE)) fail();
        for (size_t i = 0; ok && i < bag->size(); ++i) {
            const Json& cell = (*bag)[i];
            if (cell.is_null()) continue;
            const auto id_j = cell.is_object() ? cell.find("id") : cell.end();
            const auto n_j = cell.is_object() ? cell.find("n") : cell.end();
            if (!cell.is_object() || id_j == cell.end() || n_j == cell.end()) {
                fail();
                break;
            }
            const auto id = integral(*id_j), n = integral(*n_j);
            if (!id || !n || *n < 1 || *n > Inventory::STACK_MAX) fail();
            else cells.emplace_back(*id, *n);
        }
    }
    const auto equip = ok ? save.find("equip") : save.end();
    if (ok && equip != save.end()) {
        if (!equip->is_object()) fail();
        for (auto it = equip->begin(); ok && it != equip->end(); ++it) {
            const auto worn = integral(it.value());
            if (!worn) {
                fail();
                break;
            }
            const int64_t id = *worn;
            if (id == 0) continue;
            if (!in_table(id) || !Items::is_slot(it.key()) ||
                engine::json_str(Items::instance().get_item(id), "slot", "") != it.key())
                fail();
            else cells.emplace_back(id, 1);
        }
    }
    const auto whs = save.find("whs");
    if (whs != save.end() && whs->is_object()) {
        const auto& entries = whs->get_ref<const Json::object_t&>();
        if (entries.size() > WH_ENTRIES_MAX) fail();
        if (ok) cells.reserve(cells.size() + entries.size());
        for (const auto& [key, v] : entries) {
            if (!ok && locked_from == NONE_LOCKED) break;
            int64_t tab = 0, cell = 0;
            const bool shaped = wh_key(key, tab, cell) && v.is_array() && v.size() >= 2;
            const auto id = shaped ? integral(v[0]) : std::nullopt;
            const auto n = shaped ? integral(v[1]) : std::nullopt;
            if (id && n && tab >= locked_from) out.locked.push_back({{tab, *id}, *n});
            if (!ok) continue;
            if (!shaped || tab >= Inventory::WH_TABS || cell >= WH_CELLS || !id || !n || *n < 1 || *n > Inventory::STACK_MAX)
                fail();
            else cells.emplace_back(*id, *n);
        }
    } else if (whs != save.end()) {
        fail();
    }
    out.locked = summed(std::move(out.locked));
    if (!ok) return out;
    Validator::Counts counts = summed(std::move(cells));
    for (const auto& [id, n] : counts)
        if (!in_table(id)) return out;
    out.items = std::move(counts);
    return out;
}

}  // namespace

double Validator::limit(const char* key, double def) const { return cfg_.n(key, def); }

SaveAllowance::Rates Validator::rates() const {
    SaveAllowance::Rates r;
    r.levels = {limit("level_per_min", 3), 1};
    r.items = {limit("items_per_min", 150), 20};
    r.value = {limit("item_value_per_min", 40000), 2000.0};
    r.gold = {limit("gold_per_min", 20000), 500};
    // Gathering levels the server never sees rise like the character's level.
    r.gather = r.levels;
    return r;
}

int64_t Validator::gather_rise(const Json& old, const Json& neu) {
    const Json& after = engine::json_object(neu, "gather");
    const Json& before = engine::json_object(old, "gather");
    int64_t rise = 0;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!it.value().is_object()) continue;
        const auto was = before.find(it.key());
        const int64_t from = was != before.end() && was->is_object() ? engine::json_int(*was, "lv", 1) : 1;
        rise = sat_add(rise, std::max<int64_t>(0, sat_sub(engine::json_int(it.value(), "lv", 1), from)));
    }
    return rise;
}

const std::vector<std::string>& Validator::save_keys() {
    static const std::vector<std::string> keys(SAVE_KEYS.begin(), SAVE_KEYS.end());
    return keys;
}

double Validator::price(int64_t id) { return static_cast<double>(Items::instance().price(id)); }

std::optional<Validator::Counts> Validator::count_items(const Json& save) { return tally(save, NONE_LOCKED).items; }

std::string Validator::check(const Json& old, const Json& neu, double dt, const Ledger& ledger,
                             const SaveAllowance::Amounts& allowed, SaveAllowance::Amounts* used) const {
    if (!neu.is_object()) return "format emas/level rusak";
    const auto& keys = save_keys();
    for (const auto& [k, v] : neu.items())
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) return fmt("kunci data tidak dikenal: %s", {k});
    size_t values = 0;
    switch (shape(neu, 0, values)) {
        case Shape::too_big: return "data terlalu besar atau terlalu dalam";
        case Shape::not_finite: return "angka tidak wajar";
        case Shape::ok: break;
    }

    const Json gold_j = neu.contains("gold") ? neu["gold"] : Json(0);
    const Json level_j = neu.contains("level") ? neu["level"] : Json(1);
    if (!gold_j.is_number() || !level_j.is_number()) return "format emas/level rusak";
    const int64_t lv = whole(level_j);
    if (lv < 1 || static_cast<double>(lv) > limit("max_level", 1000000)) return fmt("level di luar batas (%d)", {lv});
    const double gold = gold_j.get<double>();
    const bool xp_ok = !neu.contains("xp") || neu["xp"].is_number();
    if (!xp_ok || num(neu, "xp", 0) < 0 || gold < 0 || gold > static_cast<double>(GOLD_MAX)) return "xp/emas tidak wajar";
    for (const char* k : {"hp", "mp"})
        if (neu.contains(k) && !neu[k].is_number()) return "HP/MP tidak wajar";
    if (num(neu, "hp", 1) > VITAL_MAX || num(neu, "mp", 1) > VITAL_MAX) return "HP/MP tidak wajar";

    if (neu.contains("vocation") && old.contains("vocation") && neu["vocation"] != old["vocation"])
        return "vocation tidak boleh berubah";

    if (auto s = neu.find("skills"); s != neu.end() && s->is_object()) {
        const Json none = Json::object();
        const Json& before = old.contains("skills") && old["skills"].is_object() ? old["skills"] : none;
        bool rose = false;
        for (const auto& [id, rv] : s->items()) {
            const auto rank = integral(rv);
            if (!rank || *rank < 0 || *rank > VocationData::MAX_RANK) return "rank skill tidak wajar";
            const int64_t r = *rank;
            const int64_t r0 = before.contains(id) ? whole(before[id]) : 0;
            if (r0 <= 0 && r > 1) return fmt("skill %s langsung naik ke rank %d", {id, r});
            rose = rose || r > r0;
        }
        // No more points than the level gives, or than the last accepted save had spent already.
        const int spent = VocationData::points_spent(ranks_of(*s));
        if (rose && spent > std::max(VocationData::points_total(lv), VocationData::points_spent(ranks_of(before))))
            return "poin skill tidak cukup";
    }

    const int64_t locked_from = ledger.wh_open < Inventory::WH_TABS ? ledger.wh_open : NONE_LOCKED;
    const ItemTally now = tally(neu, locked_from);
    if (!now.items) return "isi tas/gudang/perlengkapan rusak atau memuat item yang tidak ada di game";
    const ItemTally then = tally(old, locked_from);

    for (const auto& [tab_item, n] : now.locked) {
        const auto it = std::lower_bound(then.locked.begin(), then.locked.end(), tab_item,
                                         [](const auto& e, const auto& k) { return e.first < k; });
        const int64_t had = it != then.locked.end() && it->first == tab_item ? it->second : 0;
        if (n > had) return fmt("mengisi tab gudang %d yang belum dibuka", {tab_item.first + 1});
    }

    const Counts& now_items = *now.items;
    static const Counts none;
    const Counts& then_items = then.items ? *then.items : none;
    const int64_t secs = trunc_to_i64(dt);

    const int64_t dl = sat_sub(lv, whole(old.contains("level") ? old["level"] : Json(1)));
    if (dl > allowance(allowed.levels)) return fmt("level naik %d dalam %d detik", {dl, secs});
    const int64_t dgl = gather_rise(old, neu);
    if (dgl > allowance(allowed.gather)) return fmt("level mengumpulkan naik %d dalam %d detik", {dgl, secs});

    int64_t pick_n = 0;
    double pick_v = 0;
    for (const auto& [id, n] : ledger.pick) {
        pick_n = sat_add(pick_n, n);
        pick_v += price(id) * static_cast<double>(n);
    }
    int64_t gained_n = 0;
    double gained_v = 0, lost_v = 0;
    // Both lists are sorted by item: one walk over the two finds every rise and fall.
    auto a = then_items.begin(), b = now_items.begin();
    while (a != then_items.end() || b != now_items.end()) {
        int64_t id = 0, d = 0;
        if (b == now_items.end() || (a != then_items.end() && a->first < b->first)) {
            id = a->first;
            d = -(a++)->second;
        } else if (a == then_items.end() || b->first < a->first) {
            id = b->first;
            d = (b++)->second;
        } else {
            id = a->first;
            d = (b++)->second - (a++)->second;
        }
        if (d > 0) {
            gained_n += d;
            gained_v += price(id) * static_cast<double>(d);
        } else if (d < 0) {
            lost_v += price(id) * static_cast<double>(-d);
        }
    }
    const int64_t dg = sat_sub(trunc_to_i64(gold), whole(old.contains("gold") ? old["gold"] : Json(0)));

    if (gained_n > sat_add(allowance(allowed.items), pick_n)) return fmt("%d item bertambah dalam %d detik", {gained_n, secs});
    const double spent = static_cast<double>(std::max<int64_t>(0, sat_sub(0, dg)));
    if (gained_v > allowed.value + spent + pick_v)
        return fmt("nilai item bertambah %d emas dalam %d detik", {trunc_to_i64(gained_v), secs});
    const double sold = lost_v * limit("sell_ratio", 0.6);
    const int64_t gold_room = sat_add(allowance(allowed.gold + sold), ledger.earn_gold);
    if (dg > gold_room) return fmt("emas bertambah %d dalam %d detik", {dg, secs});
    if (used) {
        // Only what the server's own credits do not explain comes out of the allowance.
        used->levels = static_cast<double>(std::max<int64_t>(0, dl));
        used->gather = static_cast<double>(dgl);
        used->items = static_cast<double>(std::max<int64_t>(0, sat_sub(gained_n, pick_n)));
        used->value = std::max(0.0, gained_v - spent - pick_v);
        used->gold = std::max(0.0, static_cast<double>(sat_sub(dg, ledger.earn_gold)) - sold);
    }
    return "";
}

bool Validator::gold_fits(const Json& save, int64_t earned, int64_t more) {
    const int64_t now = whole(save.contains("gold") ? save["gold"] : Json(0));
    return sat_add(sat_add(now, earned), more) <= Validator::GOLD_MAX;
}

}  // namespace tavri

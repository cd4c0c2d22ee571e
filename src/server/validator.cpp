#include "server/validator.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"

namespace tavri {

using engine::Json;

namespace {

constexpr double GOLD_MAX = static_cast<double>(Validator::GOLD_MAX);
constexpr double VITAL_MAX = 1000000.0;
constexpr size_t WH_ENTRIES_MAX = 2000;
constexpr int WH_CELLS = 100;
constexpr int SKILL_RANK_MAX = 5;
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

// The points a skill of rank r has cost: the first rank is free.
int64_t rank_cost(int64_t r) { return r < 2 ? 0 : (r * (r + 1)) / 2 - 1; }

int64_t points_spent(const Json& skills) {
    int64_t sum = 0;
    if (!skills.is_object()) return 0;
    for (const auto& [id, r] : skills.items())
        sum = sat_add(sum, rank_cost(std::clamp<int64_t>(whole(r), 0, SKILL_RANK_MAX)));
    return sum;
}

// A part of a "tab_cell" key: plain digits without a leading zero, so that one cell has
// exactly one key.
std::optional<int64_t> key_number(std::string_view s) {
    if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "tab_cell" split into its two numbers; nothing when the key is not of that shape.
std::optional<std::pair<int64_t, int64_t>> wh_key(std::string_view key) {
    const size_t u = key.find('_');
    if (u == std::string::npos) return std::nullopt;
    const auto a = key_number(key.substr(0, u)), b = key_number(key.substr(u + 1));
    if (!a || !b) return std::nullopt;
    return std::pair<int64_t, int64_t>{*a, *b};
}

// (tab, item) -> count over the warehouse tabs from `from` upward, sorted by tab and item;
// malformed entries are skipped. A sorted list, as a tree of up to 2000 nodes per save
// would cost more than the rest of the check.
using TabCounts = std::vector<std::pair<std::pair<int64_t, int64_t>, int64_t>>;

TabCounts locked_tab_counts(const Json& save, int64_t from) {
    TabCounts cells;
    const auto it = save.find("whs");
    if (it == save.end() || !it->is_object()) return cells;
    for (const auto& [key, v] : it->items()) {
        const auto k = wh_key(key);
        if (!k || k->first < from || !v.is_array() || v.size() < 2) continue;
        const auto id = integral(v[0]), n = integral(v[1]);
        if (id && n) cells.push_back({{k->first, *id}, *n});
    }
    std::sort(cells.begin(), cells.end());
    TabCounts out;
    for (const auto& c : cells) {
        if (!out.empty() && out.back().first == c.first) out.back().second = sat_add(out.back().second, c.second);
        else out.push_back(c);
    }
    return out;
}

}  // namespace

double Validator::limit(const char* key, double def) const { return cfg_.n(key, def); }

double Validator::price(int64_t id) { return static_cast<double>(Items::instance().price(id)); }

std::optional<Validator::Counts> Validator::count_items(const Json& save) {
    Counts out;
    const Json none_list = Json::array(), none_map = Json::object();
    const Json& bag = save.contains("bag") ? save["bag"] : none_list;
    if (!bag.is_array() || bag.size() > size_t(Inventory::BAG_SIZE)) return std::nullopt;
    for (const Json& cell : bag) {
        if (cell.is_null()) continue;
        if (!cell.is_object() || !cell.contains("id") || !cell.contains("n")) return std::nullopt;
        const auto id = integral(cell["id"]), n = integral(cell["n"]);
        if (!id || !n || !in_table(*id) || *n < 1 || *n > Inventory::STACK_MAX) return std::nullopt;
        out[*id] += *n;
    }
    const Json& equip = save.contains("equip") ? save["equip"] : none_map;
    if (!equip.is_object()) return std::nullopt;
    for (const auto& [slot, v] : equip.items()) {
        const auto worn = integral(v);
        if (!worn) return std::nullopt;
        const int64_t id = *worn;
        if (id == 0) continue;
        if (!in_table(id) || !Items::is_slot(slot)) return std::nullopt;
        if (engine::json_str(Items::instance().get_item(id), "slot", "") != slot) return std::nullopt;
        out[id] += 1;
    }
    const Json& whs = save.contains("whs") ? save["whs"] : none_map;
    if (!whs.is_object() || whs.size() > WH_ENTRIES_MAX) return std::nullopt;
    for (const auto& [key, v] : whs.items()) {
        const auto k = wh_key(key);
        if (!k || !v.is_array() || v.size() < 2) return std::nullopt;
        if (k->first >= Inventory::WH_TABS || k->second >= WH_CELLS) return std::nullopt;
        const auto id = integral(v[0]), n = integral(v[1]);
        if (!id || !n || !in_table(*id) || *n < 1 || *n > Inventory::STACK_MAX) return std::nullopt;
        out[*id] += *n;
    }
    return out;
}

std::string Validator::check(const Json& old, const Json& neu, double dt, const Ledger& ledger) const {
    if (!neu.is_object()) return "format emas/level rusak";
    const auto& keys = ServerCore::save_keys();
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
    if (!xp_ok || num(neu, "xp", 0) < 0 || gold < 0 || gold > GOLD_MAX) return "xp/emas tidak wajar";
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
            if (!rank || *rank < 0 || *rank > SKILL_RANK_MAX) return "rank skill tidak wajar";
            const int64_t r = *rank;
            const int64_t r0 = before.contains(id) ? whole(before[id]) : 0;
            if (r0 <= 0 && r > 1) return fmt("skill %s langsung naik ke rank %d", {id, r});
            rose = rose || r > r0;
        }
        if (rose && points_spent(*s) > std::max(std::max<int64_t>(0, lv - 7), points_spent(before)))
            return "poin skill tidak cukup";
    }

    const std::optional<Counts> now_items = count_items(neu);
    if (!now_items) return "isi tas/gudang/perlengkapan rusak atau memuat item yang tidak ada di game";

    if (ledger.wh_open < Inventory::WH_TABS) {
        const TabCounts before = locked_tab_counts(old, ledger.wh_open);
        for (const auto& [tab_item, n] : locked_tab_counts(neu, ledger.wh_open)) {
            const auto it = std::lower_bound(before.begin(), before.end(), tab_item,
                                             [](const auto& e, const auto& k) { return e.first < k; });
            const int64_t had = it != before.end() && it->first == tab_item ? it->second : 0;
            if (n > had) return fmt("mengisi tab gudang %d yang belum dibuka", {tab_item.first + 1});
        }
    }

    const Counts then_items = count_items(old).value_or(Counts{});
    const double minutes = std::max(dt, 5.0) / 60.0;
    const int64_t secs = trunc_to_i64(dt);

    const int64_t dl = sat_sub(lv, whole(old.contains("level") ? old["level"] : Json(1)));
    if (dl > sat_add(allowance(limit("level_per_min", 3) * minutes), 1)) return fmt("level naik %d dalam %d detik", {dl, secs});

    int64_t pick_n = 0;
    double pick_v = 0;
    for (const auto& [id, n] : ledger.pick) {
        pick_n = sat_add(pick_n, n);
        pick_v += price(id) * static_cast<double>(n);
    }
    int64_t gained_n = 0;
    double gained_v = 0, lost_v = 0;
    std::set<int64_t> ids;
    for (const auto& [id, n] : *now_items) ids.insert(id);
    for (const auto& [id, n] : then_items) ids.insert(id);
    for (int64_t id : ids) {
        const auto a = then_items.find(id), b = now_items->find(id);
        const int64_t d = (b == now_items->end() ? 0 : b->second) - (a == then_items.end() ? 0 : a->second);
        if (d > 0) {
            gained_n += d;
            gained_v += price(id) * static_cast<double>(d);
        } else if (d < 0) {
            lost_v += price(id) * static_cast<double>(-d);
        }
    }
    const int64_t dg = sat_sub(trunc_to_i64(gold), whole(old.contains("gold") ? old["gold"] : Json(0)));

    if (gained_n > sat_add(sat_add(allowance(limit("items_per_min", 150) * minutes), pick_n), 20))
        return fmt("%d item bertambah dalam %d detik", {gained_n, secs});
    const double spent = static_cast<double>(std::max<int64_t>(0, sat_sub(0, dg)));
    if (gained_v > limit("item_value_per_min", 40000) * minutes + spent + pick_v + 2000.0)
        return fmt("nilai item bertambah %d emas dalam %d detik", {trunc_to_i64(gained_v), secs});
    const int64_t gold_room =
        sat_add(sat_add(allowance(limit("gold_per_min", 20000) * minutes + lost_v * limit("sell_ratio", 0.6)), ledger.earn_gold), 500);
    if (dg > gold_room) return fmt("emas bertambah %d dalam %d detik", {dg, secs});
    return "";
}

bool Validator::gold_fits(const Json& save, int64_t earned, int64_t more) {
    const int64_t now = whole(save.contains("gold") ? save["gold"] : Json(0));
    return sat_add(sat_add(now, earned), more) <= Validator::GOLD_MAX;
}

}  // namespace tavri

/*
 * Reads the crafting table, works out what a recipe asks for, and turns ingredients in an
 * Inventory into items. The queries go through cfg, which loads the table on first use and keeps
 * it; unlock levels, skill progress and ingredient counts meet in block_reason, which craft asks
 * first. craft then works round by round: it takes the ingredients, rolls a variant, places it,
 * and adds counters and xp. The table, its path and the icon cache are shared by the whole
 * process, and replacing the table also clears the cache.
 */
#include "core/crafting.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/quests.hpp"
#include "core/saturating.hpp"
#include "core/skill_climb.hpp"
#include "engine/core/format.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

namespace {

// Stands for no limit from the bag: max_times returns it for a recipe without ingredients.
constexpr int64_t UNLIMITED = 999999;

std::optional<engine::Json>& table_slot() {
    static std::optional<engine::Json> table;
    return table;
}

std::string& table_path() {
    static std::string path;
    return path;
}

std::map<std::tuple<std::string, int64_t, int64_t>, int64_t>& icon_cache() {
    static std::map<std::tuple<std::string, int64_t, int64_t>, int64_t> cache;
    return cache;
}

// Takes the skill's own list first, then the shared one, then the built-in one, so the result is
// never empty and unlock_level can clamp into it.
std::vector<int64_t> unlock_list(std::string_view kind) {
    if (!kind.empty()) {
        const engine::Json& own = engine::json_array(engine::json_object(engine::json_object(Crafting::cfg(), "skills"), kind), "unlock");
        if (!own.empty()) {
            std::vector<int64_t> out;
            for (const auto& v : own) out.push_back(engine::to_int(v, 1));
            return out;
        }
    }
    const engine::Json& common = engine::json_array(Crafting::cfg(), "unlock");
    if (!common.empty()) {
        std::vector<int64_t> out;
        for (const auto& v : common) out.push_back(engine::to_int(v, 1));
        return out;
    }
    return {1, 5, 10, 16, 23, 31, 40, 48};
}

int64_t ing_count(const engine::Json& ing) { return engine::json_int(ing, "n", 1); }

// Takes `need` matching items out of the bag, lowest variant first; false on a shortfall.
bool take_ingredient(Inventory& inv, const engine::Json& ing, int64_t need) {
    std::vector<std::pair<int64_t, size_t>> cells;  // (variant, cell)
    for (size_t i = 0; i < inv.bag.size(); ++i) {
        const BagCell& c = inv.bag[i];
        if (!c || !Crafting::matches(ing, c->id)) continue;
        cells.emplace_back(engine::json_int(Items::instance().get_item(c->id), "v", 0), i);
    }
    // The stable sort keeps cell order among equal variants. Needing 5 from three of variant 1 and
    // four of variant 2 takes 3 and then 2, leaving 2.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [v, cell] : cells) {
        if (need <= 0) break;
        BagCell& c = inv.bag[cell];
        const int64_t give = std::min<int64_t>(need, c->n);
        c->n -= static_cast<int>(give);
        need -= give;
        if (c->n <= 0) c.reset();
    }
    // On a shortfall the items already taken stay out of the bag; the caller has to put them back,
    // as craft does from its snapshot.
    return need <= 0;
}

void bump(Counters& counters, const std::string& key, int64_t by) {
    int64_t& v = counters[key];
    v = sat_add(v, by);
}

}  // namespace

// References handed out point into the stored table, so they must not be held across set_cfg or
// use_file.
const engine::Json& Crafting::cfg() {
    auto& slot = table_slot();
    if (slot) return *slot;
    // A missing or broken file is tried again at the next use.
    static engine::Json empty = engine::Json::object();
    auto parsed = engine::read_json_object(table_path().empty() ? engine::data_path("data/crafting.json") : table_path());
    if (!parsed) return empty;
    slot = std::move(*parsed);
    return *slot;
}

void Crafting::set_cfg(engine::Json table) {
    // A value that is not an object becomes an empty table, which still counts as loaded, so no
    // file is read afterwards until use_file.
    table_slot() = table.is_object() ? std::move(table) : engine::Json::object();
    icon_cache().clear();
}

void Crafting::use_file(const std::string& path) {
    table_path() = path;
    // Emptying the slot makes the next cfg call read the new path; an empty path means the default
    // data file.
    table_slot().reset();
    icon_cache().clear();
}

const engine::Json& Crafting::stations() { return engine::json_array(cfg(), "stations"); }

std::string Crafting::skill_label(std::string_view kind) {
    return engine::json_str(engine::json_object(engine::json_object(cfg(), "skills"), kind), "label", kind);
}

std::string Crafting::skill_verb(std::string_view kind) {
    return engine::json_str(engine::json_object(engine::json_object(cfg(), "skills"), kind), "verb", "Membuat");
}

int64_t Crafting::level(const Inventory& inv, std::string_view kind) {
    // Skill progress sits in the gather map, keyed by kind; a skill without an entry counts as
    // level 1 here and as 0 xp in xp.
    const auto& g = inv.gather;
    auto it = g.find(std::string(kind));
    return it == g.end() ? 1 : it->second.lv;
}

int64_t Crafting::xp(const Inventory& inv, std::string_view kind) {
    const auto& g = inv.gather;
    auto it = g.find(std::string(kind));
    return it == g.end() ? 0 : it->second.xp;
}

int64_t Crafting::xp_next(int64_t lv) {
    // Level 1 needs 80 (50 + 30) and level 2 needs 166 (136.6 cut to 136, plus 30).
    return sat_add(trunc_to_i64(50.0 * std::pow(static_cast<double>(lv), 1.45)), 30);
}

int64_t Crafting::max_level() { return engine::json_int(cfg(), "max_level", 50); }

int64_t Crafting::unlock_level(int64_t tier, std::string_view kind) {
    const std::vector<int64_t> list = unlock_list(kind);
    // With the built-in list, tier 5 gives 23; tiers below 1 use the first entry and tiers past
    // the end the last.
    const int64_t idx = std::clamp<int64_t>(tier, 1, static_cast<int64_t>(list.size())) - 1;
    return list[static_cast<size_t>(idx)];
}

int64_t Crafting::recipe_v(const engine::Json& recipe) {
    // An explicit variant wins; otherwise the highest variant among the ingredients sets it, at
    // least 1.
    if (engine::json_has(recipe, "v")) return std::max<int64_t>(1, engine::json_int(recipe, "v", 1));
    int64_t best = 1;
    for (const auto& ing : engine::json_array(recipe, "in")) best = std::max(best, engine::json_int(ing, "v", 1));
    return best;
}

int64_t Crafting::recipe_unlock(const engine::Json& recipe) {
    const int64_t tier = engine::json_int(recipe, "tier", 1);
    const std::string station = engine::json_str(recipe, "station", "");
    const int64_t base = unlock_level(tier, station);
    const int64_t v = recipe_v(recipe);
    if (v <= 1) return base;
    const int64_t next = tier < 8 ? unlock_level(tier + 1, station) : max_level();
    // Each variant above 1 adds a quarter of the gap to the next tier's level. With the built-in
    // list, tier 3 at variant 3 gives 10 + 6 * 2 / 4 = 13; a next level below the base adds
    // nothing.
    return sat_add(base, sat_mul(std::max<int64_t>(sat_sub(next, base), 0), v - 1) / 4);
}

std::string Crafting::add_xp(Inventory& inv, std::string_view kind, int64_t amount) {
    // The multiplier applies before rounding; the lambda builds the text for a level reached.
    const int64_t gained = round_half_away(static_cast<double>(amount) * Premium::mult("craft_xp"));
    return SkillClimb::add(inv, kind, gained, max_level(), &Crafting::xp_next, [&](int64_t lv) {
        return engine::format("Skill %s naik ke Lv %d!", {skill_label(kind), lv});
    });
}

std::vector<engine::Json> Crafting::recipes_for(std::string_view station) {
    std::vector<engine::Json> out;
    for (const auto& r : engine::json_array(cfg(), "recipes")) {
        if (engine::json_str(r, "station", "") != station) continue;
        if (!Items::instance().exists(engine::json_int(r, "out", 0))) continue;
        out.push_back(r);
    }
    return out;
}

int64_t Crafting::recipe_xp(const engine::Json& recipe) {
    return sat_mul(engine::json_int(cfg(), "xp_base", 12), std::max<int64_t>(1, engine::json_int(recipe, "tier", 1)));
}

bool Crafting::matches(const engine::Json& ing, int64_t item_id) {
    if (engine::json_has(ing, "item")) return engine::json_int(ing, "item", 0) == item_id;
    const engine::Json& def = Items::instance().get_item(item_id);
    const std::string res = engine::json_str(def, "res", "");
    // An item without res never matches, even when the ingredient names none either.
    if (res.empty() || res != engine::json_str(ing, "res", "")) return false;
    if (engine::json_int(def, "tier", 0) != engine::json_int(ing, "tier", 0)) return false;
    // Without v in the ingredient, any variant of that resource and tier will do.
    if (engine::json_has(ing, "v") && engine::json_int(def, "v", 0) != engine::json_int(ing, "v", 0)) return false;
    return true;
}

int64_t Crafting::have(const Inventory& inv, const engine::Json& ing) {
    if (engine::json_has(ing, "item")) return inv.bag_count(engine::json_int(ing, "item", 0));
    int64_t total = 0;
    for (const BagCell& c : inv.bag) {
        if (c && matches(ing, c->id)) total = sat_add(total, c->n);
    }
    return total;
}

std::string Crafting::res_label(std::string_view res) {
    if (res == "ore") return "Bijih";
    if (res == "wood") return "Kayu";
    if (res == "hide") return "Kulit";
    if (res == "fish") return "Ikan";
    if (res == "fishmeat") return "Daging Ikan";
    return std::string(res);
}

std::string Crafting::ing_name(const engine::Json& ing) {
    if (engine::json_has(ing, "item")) return Items::instance().item_name(engine::json_int(ing, "item", 0));
    const std::string label = res_label(engine::json_str(ing, "res", ""));
    const int64_t tier = engine::json_int(ing, "tier", 0);
    const int64_t v = engine::json_int(ing, "v", 0);
    if (v >= 2) return engine::format("%s T%d.%d (jenis apa pun)", {label, tier, v});
    return engine::format("%s T%d (jenis apa pun)", {label, tier});
}

int64_t Crafting::ing_icon_id(const engine::Json& ing) {
    if (engine::json_has(ing, "item")) return engine::json_int(ing, "item", 0);
    const std::string res = engine::json_str(ing, "res", "");
    const int64_t tier = engine::json_int(ing, "tier", 0);
    const bool by_v = engine::json_has(ing, "v");
    const int64_t want_v = by_v ? engine::json_int(ing, "v", 0) : -1;
    // -1 marks a request for any variant, which keeps it apart from one that asks for variant 0.
    const auto key = std::make_tuple(res, tier, want_v);
    auto& cache = icon_cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    int64_t best = -1;
    int64_t best_v = 0;
    for (const auto& el : Items::instance().defs().items()) {
        const engine::Json& def = el.value();
        if (engine::json_str(def, "res", "") != res || engine::json_int(def, "tier", 0) != tier) continue;
        if (by_v && engine::json_int(def, "v", 0) != want_v) continue;
        int64_t id = 0;
        const std::string& k = el.key();
        if (std::from_chars(k.data(), k.data() + k.size(), id).ec != std::errc{}) continue;
        const int64_t v = engine::json_int(def, "v", 1);
        if (best < 0 || v < best_v) {
            best = id;
            best_v = v;
        }
    }
    // A miss is stored as -1 too, so the item table is not searched again for it.
    cache[key] = best;
    return best;
}

int64_t Crafting::max_times(const Inventory& inv, const engine::Json& recipe) {
    const engine::Json& ins = engine::json_array(recipe, "in");
    if (ins.empty()) return UNLIMITED;
    int64_t most = UNLIMITED;
    bool first = true;
    for (const auto& ing : ins) {
        // Whole rounds only: 10 held with 3 needed allows 3. Each ingredient is counted on its
        // own, so two that match the same items can promise more rounds than the bag yields.
        const int64_t n = have(inv, ing) / std::max<int64_t>(1, ing_count(ing));
        most = first ? n : std::min(most, n);
        first = false;
    }
    return most;
}

// Checks the level before the ingredients; an empty string means the recipe can be made.
std::string Crafting::block_reason(const Inventory& inv, const engine::Json& recipe) {
    const std::string station = engine::json_str(recipe, "station", "");
    const int64_t need = recipe_unlock(recipe);
    const int64_t lv = level(inv, station);
    if (lv < need) return engine::format("Butuh skill %s Lv %d (levelmu %d).", {skill_label(station), need, lv});
    if (max_times(inv, recipe) <= 0) return "Bahan belum cukup.";
    return {};
}

CraftResult Crafting::craft(Inventory& inv, const engine::Json& recipe, int64_t times, const Draw& draw) {
    if (std::string reason = block_reason(inv, recipe); !reason.empty()) return CraftResult{0, reason, {}};
    Items& items = Items::instance();
    const std::string station = engine::json_str(recipe, "station", "");
    const int64_t out = engine::json_int(recipe, "out", 0);
    const int64_t per = std::max<int64_t>(1, engine::json_int(recipe, "n", 1));
    times = std::min(times, max_times(inv, recipe));
    int64_t made = 0;
    std::string up;
    std::vector<std::pair<int64_t, int64_t>> tally;  // rolled id -> copies, first come first

    for (int64_t round = 0; round < times; ++round) {
        // A round either completes or leaves the bag exactly as it was.
        const auto snapshot = inv.bag;
        bool short_of_ingredients = false;
        for (const auto& ing : engine::json_array(recipe, "in")) {
            if (!take_ingredient(inv, ing, ing_count(ing))) {
                short_of_ingredients = true;
                break;
            }
        }
        // Reachable despite the max_times limit when ingredients overlap. A failure in the first
        // round is reported as an error; a later one ends the loop and keeps the finished rounds.
        if (short_of_ingredients) {
            inv.bag = snapshot;
            if (made == 0) {
                inv.changed.emit();
                return CraftResult{0, "Bahan belum cukup.", {}};
            }
            break;
        }
        const int64_t rolled = items.roll_quality(out, draw ? draw() : engine::global_rng().randf());
        // The ingredients are already gone, so the cells they freed can take the product. Any
        // leftover undoes the whole round, including pieces that were placed.
        if (inv.add_item(rolled, per, true) > 0) {
            inv.bag = snapshot;
            if (made == 0) {
                inv.changed.emit();
                return CraftResult{0, "Ransel penuh! Kosongkan satu slot.", {}};
            }
            break;
        }
        ++made;
        auto it = std::find_if(tally.begin(), tally.end(), [&](const auto& t) { return t.first == rolled; });
        if (it == tally.end()) tally.emplace_back(rolled, per);
        else it->second = sat_add(it->second, per);
        // Both counters rise by pieces, not rounds: craft under the rolled id, craft_st under the
        // station.
        bump(inv.stats.craft, std::to_string(rolled), per);
        bump(inv.stats.craft_st, station, per);
        if (std::string text = add_xp(inv, station, recipe_xp(recipe)); !text.empty()) up = text;
    }

    if (made > 0) {
        // Quests hear once per call, with the recipe's plain output id and all pieces, whatever
        // variants were rolled.
        for (const std::string& line : Quests::on_craft(inv, out, sat_mul(made, per))) inv.message.emit(line);
    }
    inv.changed.emit();
    inv.save();

    std::string msg;
    // Two kinds of rolls read like "A x2, B x1."; a single kind without base_id gets the short
    // form under the output's own name.
    if (tally.size() > 1 || (tally.size() == 1 && engine::json_has(items.get_item(out), "base_id"))) {
        msg = "Berhasil membuat ";
        for (size_t i = 0; i < tally.size(); ++i) {
            if (i) msg += ", ";
            msg += engine::format("%s x%d", {items.item_name(tally[i].first), tally[i].second});
        }
        msg += ".";
    } else {
        msg = engine::format("Berhasil membuat %s x%d.", {items.item_name(out), sat_mul(made, per)});
    }
    return CraftResult{made, msg, up};
}

}  // namespace tavri

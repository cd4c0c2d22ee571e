/*
 * Holds the state behind the workshop window and turns recipes into display-ready rows. `open`
 * picks the station, its recipes, categories and starting tier; later changes of tier or filter go
 * through `list`, which rebuilds the rows from `tier_recipes`. The selection is an index into
 * those rows, and `select` and `list` keep it either -1 or in range, which `chips`, `info_text`
 * and `make` rely on. After a craft the rows are rebuilt as well, because the inventory they were
 * counted from may have changed.
 */
#include "screens/modal/workshop_rules.hpp"

#include <algorithm>
#include <array>

#include "core/crafting.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/market_data.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"
#include "screens/modal/item_bonus_text.hpp"

namespace tavri {

namespace {

// Indexed by the entry chosen in the class filter, so the order must match that list; the empty
// first key means no class filter.
constexpr std::array<const char*, 3> VOC_KEYS = {"", "warrior", "wizard"};

int64_t product(const engine::Json& recipe) { return engine::json_int(recipe, "out", 0); }

// The station record a door or a master's talk names, or the record itself.
engine::Json station_of(const engine::Json& door) {
    // A record without a `station` stands for itself, and a non-object becomes an empty one. An id
    // that no station carries gives a record with just that id, so `open` keeps the kind but falls
    // back to the default title.
    const std::string id = engine::json_str(door, "station", "");
    if (id.empty()) return door.is_object() ? door : engine::Json::object();
    for (const auto& s : Crafting::stations())
        if (engine::json_str(s, "id", "") == id) return s;
    return {{"id", id}};
}

}  // namespace

void WorkshopRules::open(const engine::Json& door) {
    station_ = station_of(door);
    kind_ = engine::json_str(station_, "id", "");
    if (kind_.empty()) kind_ = "smith";
    title_ = engine::json_str(station_, "name", "");
    if (title_.empty()) title_ = "Kerajinan";
    message_.clear();
    sel_ = -1;
    all_ = Crafting::recipes_for(kind_);

    cat_ = "all";
    voc_.clear();
    ench_ = 0;
    cats_ = {"all"};
    // Keeps the order of the market's categories and leaves out those no recipe here produces.
    // "all" is already the first entry, so it is skipped.
    for (const auto& c : MarketData::CATS) {
        if (c.key == "all") continue;
        const bool here = std::any_of(all_.begin(), all_.end(),
                                      [&](const engine::Json& r) { return MarketData::cat_of(product(r)) == c.key; });
        if (here) cats_.emplace_back(c.key);
    }

    tier_ = 1;
    // Runs upwards without stopping, so the highest match wins. With recipes in tiers 1, 2 and 4
    // and tiers 1 to 3 unlocked, it settles on 2; with no match tier 1 stays.
    for (int t = 1; t <= TIERS; ++t)
        if (!tier_locked(t) && tier_has_recipes(t)) tier_ = t;
    list();
}

void WorkshopRules::set_filter(Field f, int index) {
    // A negative index counts as the first entry. Past the end, the category falls back to "all",
    // while class and enchant stop at their last entry.
    index = std::max(index, 0);
    switch (f) {
    case Field::cat: cat_ = static_cast<size_t>(index) < cats_.size() ? cats_[static_cast<size_t>(index)] : "all"; break;
    case Field::voc: voc_ = VOC_KEYS[static_cast<size_t>(std::min(index, 2))]; break;
    case Field::ench: ench_ = std::min(index, 4); break;
    }
    sel_ = -1;
    message_.clear();
    list();
}

bool WorkshopRules::tier_locked(int t) const { return Crafting::level(inv_, kind_) < Crafting::unlock_level(t, kind_); }

bool WorkshopRules::tier_has_recipes(int t) const {
    return std::any_of(all_.begin(), all_.end(), [t](const engine::Json& r) { return engine::json_int(r, "tier", 1) == t; });
}

void WorkshopRules::set_tier(int t) {
    tier_ = std::clamp(t, 1, TIERS);
    sel_ = -1;
    message_.clear();
    list();
}

std::vector<engine::Json> WorkshopRules::tier_recipes(int t, bool filtered) const {
    const Items& items = Items::instance();
    std::vector<engine::Json> out;
    // With 40 recipes or fewer the filter row is hidden and the filters are ignored, even when the
    // caller asks for them.
    const bool filter = filtered && filter_row_shown();
    for (const auto& r : all_) {
        if (engine::json_int(r, "tier", 1) != t) continue;
        if (filter) {
            const int64_t id = product(r);
            if (cat_ != "all" && MarketData::cat_of(id) != cat_) continue;
            const std::string voc = engine::json_str(items.get_item(id), "voc", "");
            // An item that names no class passes whichever class is chosen.
            if (!voc_.empty() && !voc.empty() && voc != voc_) continue;
            const int64_t v = Crafting::recipe_v(r);
            // Entry 1 takes variants up to 1, while entries 2 to 4 need exactly that variant;
            // entry 0 takes them all.
            if (ench_ == 1 && v > 1) continue;
            if (ench_ >= 2 && v != ench_) continue;
        }
        out.push_back(r);
    }
    // Groups products by the thousands of their id, then orders by variant. Ids 2500 (variant 1)
    // and 2001 (variant 3) share group 2, so 2500 comes first. The stable sort keeps the station's
    // own order among equals.
    std::stable_sort(out.begin(), out.end(), [](const engine::Json& a, const engine::Json& b) {
        const int64_t ga = product(a) / 1000, gb = product(b) / 1000;
        if (ga != gb) return ga < gb;
        return Crafting::recipe_v(a) < Crafting::recipe_v(b);
    });
    return out;
}

void WorkshopRules::list() {
    // Copied before the rows are cleared, since the recipe is needed afterwards to find the
    // selection again.
    const engine::Json chosen = sel_ >= 0 && static_cast<size_t>(sel_) < rows_.size() ? rows_[static_cast<size_t>(sel_)].recipe
                                                                                      : engine::Json();
    rows_.clear();
    const int64_t lv = Crafting::level(inv_, kind_);
    for (auto& r : tier_recipes(tier_, true)) {
        // A new row starts as `short_of`, so the last branch below sets the text alone.
        Row row;
        const int64_t id = product(r);
        const int64_t n = engine::json_int(r, "n", 1);
        row.name = Items::instance().item_name(id) + (n > 1 ? engine::format(" x%d", {n}) : "");
        row.stats = stat_text(id);
        const int64_t unlock = Crafting::recipe_unlock(r);
        const int64_t times = Crafting::max_times(inv_, r);
        // The level is tested before the ingredients: a locked recipe shows its unlock level even
        // when the bag holds enough for it.
        if (lv < unlock) {
            row.right = engine::format("Terbuka Lv %d", {unlock});
            row.status = Status::locked;
        } else if (times > 0) {
            row.right = engine::format("Bisa %d", {times});
            row.status = Status::can;
        } else {
            row.right = "Bahan kurang";
        }
        // The recipe is moved out of `r` here, so anything read from `r` has to come earlier.
        row.recipe = std::move(r);
        rows_.push_back(std::move(row));
    }
    // The selection follows its recipe through a rebuild, and is dropped when it is gone.
    sel_ = -1;
    // Compares recipes by content, since positions may have shifted. If two rows hold equal
    // recipes, the later one is selected.
    if (!chosen.is_null())
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].recipe == chosen) sel_ = static_cast<int>(i);
}

void WorkshopRules::select(int index) {
    sel_ = index >= 0 && static_cast<size_t>(index) < rows_.size() ? index : -1;
    message_.clear();
}

std::string WorkshopRules::skill_line() const {
    const int64_t lv = Crafting::level(inv_, kind_);
    const std::string progress = lv >= Crafting::max_level()
                                     ? "MAKS"
                                     : engine::format("XP %d/%d", {Crafting::xp(inv_, kind_), Crafting::xp_next(lv)});
    return engine::format("%s Lv %d   %s", {Crafting::skill_label(kind_), lv, progress});
}

double WorkshopRules::skill_percent() const {
    const int64_t lv = Crafting::level(inv_, kind_);
    if (lv >= Crafting::max_level()) return 100;
    // At least 1, so the division is defined even if the next level asks for nothing. 30 XP of 120
    // gives 25.
    const double next = static_cast<double>(std::max<int64_t>(1, Crafting::xp_next(lv)));
    return std::clamp(static_cast<double>(Crafting::xp(inv_, kind_)) / next * 100, 0.0, 100.0);
}

std::vector<WorkshopRules::Chip> WorkshopRules::chips() const {
    std::vector<Chip> out;
    if (sel_ < 0) return out;
    for (const auto& ing : engine::json_array(rows_[static_cast<size_t>(sel_)].recipe, "in")) {
        Chip c;
        c.icon_id = Crafting::ing_icon_id(ing);
        const int64_t have = Crafting::have(inv_, ing), need = engine::json_int(ing, "n", 1);
        c.count = engine::format("%d/%d", {have, need});
        c.enough = have >= need;
        // Only an ingredient given by `res` gets a tier mark; the others leave it empty.
        if (engine::json_has(ing, "res")) c.tier = engine::format("T%d", {engine::json_int(ing, "tier", 0)});
        c.tooltip = Crafting::ing_name(ing);
        out.push_back(std::move(c));
    }
    return out;
}

std::string WorkshopRules::info_text() const {
    // The result of the last craft takes precedence over the hint and the recipe's details until a
    // new selection, tier, filter or station clears it.
    if (!message_.empty()) return message_;
    if (sel_ < 0) return HINT;
    const engine::Json& r = rows_[static_cast<size_t>(sel_)].recipe;
    const std::string block = Crafting::block_reason(inv_, r);
    return (block.empty() ? "" : block + "  ") + engine::format("XP +%d per buat.", {Crafting::recipe_xp(r)});
}

std::vector<int> WorkshopRules::make(int64_t amount) {
    if (sel_ < 0) return {};
    const engine::Json recipe = rows_[static_cast<size_t>(sel_)].recipe;
    // Zero or less asks for `MAKE_MAX` and leaves the real limit to the craft itself.
    const CraftResult res = Crafting::craft(inv_, recipe, amount <= 0 ? MAKE_MAX : amount);
    message_ = res.msg;
    std::vector<int> sounds;
    if (res.made > 0) {
        sounds.push_back(SOUND_MADE);
        if (!res.up.empty()) {
            message_ += "  " + res.up;
            sounds.push_back(SOUND_LEVEL);
        }
    } else {
        sounds.push_back(SOUND_FAILED);
    }
    // Recounts what can be made and may unlock rows after a level gain. It leaves `message_`
    // alone, so the result text stays visible.
    list();
    return sounds;
}

std::string WorkshopRules::stat_text(int64_t id) {
    const engine::Json& d = Items::instance().get_item(id);
    std::vector<std::string> parts;
    for (const auto& [elem, range] : engine::json_object(d, "dmg").items()) {
        std::string label = elem;
        for (size_t i = 0; i < Inventory::ELEMS.size(); ++i)
            if (Inventory::ELEMS[i] == elem) label = std::string(Items::ELEM_LABEL[i]);
        // A range [5, 9] reads "5-9" and a lone [5] reads "5-5"; a value that is no array, or an
        // empty one, reads "0-0".
        const int64_t lo = range.is_array() && !range.empty() ? engine::to_int(range[0], 0) : 0;
        const int64_t hi = range.is_array() && range.size() > 1 ? engine::to_int(range[1], lo) : lo;
        parts.push_back(engine::format("%s %d-%d", {label, lo, hi}));
    }
    for (auto& p : item_bonus_parts(d)) parts.push_back(std::move(p));
    if (engine::json_has(d, "heal_hp")) parts.push_back(engine::format("Pulihkan HP %d", {engine::json_int(d, "heal_hp", 0)}));
    if (engine::json_has(d, "heal_mp")) parts.push_back(engine::format("Pulihkan MP %d", {engine::json_int(d, "heal_mp", 0)}));
    if (engine::json_has(d, "buff")) parts.push_back(Inventory::buff_text(d));
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "  ") + p;
    return out;
}

}  // namespace tavri

/*
 * Holds the item, monster and spawn tables as JSON and answers lookups on items and monsters.
 * Loading replaces all three tables, rebuilds the id index over the items and drops the sprite
 * index, which monster_for_sprite builds again on its next call. The item getters go through
 * get_item, which gives an empty object for an unlisted id, so their defaults apply without a
 * separate check. monster_for_sprite is the one lookup that can add a record to a table.
 */
#include "core/items.hpp"

#include <algorithm>
#include <charconv>

#include "core/table_file.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

namespace {

// One static object, so the reference that get_item and get_monster return for a miss stays valid
// after the call.
const Json& empty_object() {
    static const Json e = Json::object();
    return e;
}

// Missing file: warning; unparsable or wrong top level: silently the fallback.
Json read_table(const std::string& path, bool want_array) {
    auto text = TableFile::read_text(path);
    return text ? Items::parse_table(*text, want_array) : (want_array ? Json::array() : Json::object());
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

Items& Items::instance() {
    static Items items;
    return items;
}

Items::Items() { load(); }

std::string_view Items::slot_bg(std::string_view slot) {
    // Matched to SLOTS by position: "cape" is index 2 in both. Reordering or extending one array
    // needs the same change in the other.
    static constexpr std::array<std::string_view, 9> BG = {
        "button_helmet_idle_175", "button_amulet_idle_175", "cape_button_equipped_idle_175",
        "button_ring_idle_175",   "button_equipped_idle_175", "button_armor_idle_175",
        "button_shield_idle_175", "button_legs_idle_175",   "button_marketplace_idle"};
    for (size_t i = 0; i < SLOTS.size(); ++i)
        if (SLOTS[i] == slot) return BG[i];
    return {};
}

bool Items::is_slot(std::string_view slot) {
    return std::find(SLOTS.begin(), SLOTS.end(), slot) != SLOTS.end();
}

int Items::elem_index(std::string_view el) {
    for (size_t i = 0; i < ELEMENTS.size(); ++i)
        if (ELEMENTS[i] == el) return static_cast<int>(i);
    return -1;
}

int Items::elem_fx(std::string_view el, bool crit) {
    int i = elem_index(el);
    // An unknown element gives 3 even for a critical hit. For a known one such as "ice", index 2,
    // the result is 5, or 13 when critical.
    if (i < 0) return 3;
    return crit ? ELEM_FX_CRIT[i] : ELEM_FX[i];
}

std::string Items::elem_label(std::string_view el) {
    int i = elem_index(el);
    return std::string(i < 0 ? el : ELEM_LABEL[i]);
}

void Items::load() {
    load_from(engine::data_path("data/items.json"), engine::data_path("data/monsters.json"),
              engine::data_path("data/spawns.json"));
}

void Items::load_from(const std::string& items_path, const std::string& monsters_path,
                      const std::string& spawns_path) {
    defs_ = read_table(items_path, false);
    // Must directly follow the change of defs_: the index holds pointers into that table, and
    // those of the previous table are no longer usable.
    index_items();
    monsters_ = read_table(monsters_path, false);
    spawns_ = read_table(spawns_path, true);
    // The sprite index was derived from the old monsters, so it is cleared together with its flag;
    // clearing only the map would leave it empty for good.
    sprite_index_built_ = false;
    sprite_index_.clear();
}

Json Items::parse_table(std::string_view text, bool want_array) {
    Json fallback = want_array ? Json::array() : Json::object();
    auto parsed = engine::parse_json(text);
    if (!parsed) return fallback;
    // Valid JSON of the wrong kind is replaced too, so the rest of the class can rely on objects
    // for items and monsters and an array for spawns.
    if (want_array ? !parsed->is_array() : !parsed->is_object()) return fallback;
    return std::move(*parsed);
}

void Items::load_texts(std::string_view items, std::string_view monsters, std::string_view spawns) {
    defs_ = parse_table(items, false);
    index_items();
    monsters_ = parse_table(monsters, false);
    spawns_ = parse_table(spawns, true);
    sprite_index_built_ = false;
    sprite_index_.clear();
}

void Items::index_items() {
    item_index_.clear();
    item_index_.reserve(defs_.size());
    for (auto it = defs_.begin(); it != defs_.end(); ++it) {
        const std::string& k = it.key();
        int64_t id = 0;
        auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), id);
        // Only the exact decimal text of an id is found by a lookup ("07" or "7.0" never was).
        if (ec != std::errc() || end != k.data() + k.size() || key(id) != k) continue;
        item_index_.emplace(id, &it.value());  // the first record under an id wins
    }
}

const Json& Items::get_item(int64_t id) const {
    auto it = item_index_.find(id);
    // A record that is not an object is treated like a missing one, so callers can read fields
    // from the result without checking its type.
    if (it == item_index_.end() || !it->second->is_object()) return empty_object();
    return *it->second;
}

bool Items::exists(int64_t id) const {
    const Json& d = get_item(id);
    // A listed but empty record {} also counts as not existing.
    return !d.empty();
}

std::string Items::item_name(int64_t id) const { return engine::json_str(get_item(id), "name", "?"); }

bool Items::is_stackable(int64_t id) const { return engine::json_bool(get_item(id), "stack", true); }

double Items::weight(int64_t id) const { return engine::json_num(get_item(id), "w", 0.0); }

int64_t Items::price(int64_t id) const { return engine::json_int(get_item(id), "price", 0); }

int Items::quality_of(int64_t id) const {
    // The clamp keeps the value within int before the narrowing cast.
    return static_cast<int>(std::clamp<int64_t>(engine::json_int(get_item(id), "quality", 0), -1000000, 1000000));
}

int64_t Items::base_of(int64_t id) const {
    const Json& d = get_item(id);
    auto it = d.find("base_id");
    if (it == d.end() || !it->is_number()) return id;
    return engine::to_int(*it, id);
}

// Without a positive tier both numbers are 0. Enchant needs tier 2 or more and v of 2 or more, and
// is capped at 4: tier 3 with v 4 gives {3, 4}, tier 3 with v 1 gives {3, 0}, and tier 1 with v 4
// gives {1, 0}.
std::pair<int, int> Items::tier_of_def(const Json& def) {
    int64_t tier = engine::json_int(def, "tier", 0);
    if (tier <= 0) return {0, 0};
    int64_t v = engine::json_int(def, "v", 0);
    int ench = (tier >= 2 && v >= 2) ? static_cast<int>(std::clamp<int64_t>(v, 0, 4)) : 0;
    return {static_cast<int>(std::min<int64_t>(tier, 1000000)), ench};
}

std::pair<int, int> Items::tier_of(int64_t id) const { return tier_of_def(get_item(id)); }

// The global generator is advanced by one draw on each call, even when the item has no family and
// comes back unchanged.
int64_t Items::roll_quality(int64_t id) const { return roll_quality(id, engine::global_rng().randf()); }

int64_t Items::roll_quality(int64_t id, double r) const {
    const Json& d = get_item(id);
    auto it = d.find("base_id");
    // Without a numeric base_id the item belongs to no quality family and keeps its id.
    if (it == d.end() || !it->is_number()) return id;
    int64_t b = engine::to_int(*it, id);
    // Running sums of the grade chances from 4 down, written out so no rounding drift
    // moves a boundary.
    static constexpr std::array<double, 4> UPTO = {0.001, 0.011, 0.061, 0.311};
    int grade = 0;
    for (int i = 0; i < 4; ++i) {
        // The first bound above r decides: r = 0.0005 gives grade 4, r = 0.05 passes 0.001 and
        // 0.011 and gives grade 2, and r = 0.5 passes them all and stays at grade 0.
        if (r < UPTO[i]) {
            grade = 4 - i;
            break;
        }
    }
    // Saturating add keeps a hostile base_id near the int64 edge defined.
    auto member = [b](int g) { return b > INT64_MAX - g ? INT64_MAX : b + g; };
    // Steps down past grades that are unlisted or marked legacy. With base 340 and only 340 to 342
    // listed, a rolled grade 4 ends at 342. Grade 0 is returned without a lookup.
    while (grade > 0) {
        const Json& m = get_item(member(grade));
        if (!m.empty() && !engine::json_bool(m, "legacy", false)) break;
        --grade;
    }
    return member(grade);
}

const Json& Items::get_monster(std::string_view id) const {
    auto it = monsters_.find(std::string(id));
    if (it == monsters_.end() || !it->is_object()) return empty_object();
    return *it;
}

// Tests the key alone, so it is true even for an entry that get_monster would answer with an empty
// object.
bool Items::has_monster(std::string_view id) const { return monsters_.contains(std::string(id)); }

std::string Items::monster_for_sprite(int64_t pack, int64_t si) {
    if (!sprite_index_built_) {
        sprite_index_built_ = true;
        // Needed only while building, to compare a candidate with the entry already chosen for the
        // same sprite.
        std::map<std::pair<int64_t, int64_t>, int> rank;
        for (auto it = monsters_.begin(); it != monsters_.end(); ++it) {
            const std::string& id = it.key();
            const Json& m = it.value();
            std::pair<int64_t, int64_t> k{engine::json_int(m, "pack", -1), engine::json_int(m, "si", -1)};
            // The lowest rank wins when several monsters share a sprite: a plain name (0), then
            // the "m<pack>_<si>" form (1), then "dg_" (2), then "ani_" (3). Equal ranks go to the
            // id that sorts first, so the choice does not depend on file order.
            int r = 0;
            if (starts_with(id, "ani_")) r = 3;
            else if (starts_with(id, "dg_")) r = 2;
            else if (id == "m" + std::to_string(k.first) + "_" + std::to_string(k.second)) r = 1;
            auto found = sprite_index_.find(k);
            if (found == sprite_index_.end() || r < rank[k] || (r == rank[k] && id < found->second)) {
                sprite_index_[k] = id;
                rank[k] = r;
            }
        }
    }
    auto found = sprite_index_.find({pack, si});
    if (found != sprite_index_.end()) return found->second;

    std::string id = "m" + std::to_string(pack) + "_" + std::to_string(si);
    // An entry of that name drawn with another sprite is kept rather than overwritten.
    if (monsters_.contains(id)) {
        sprite_index_[{pack, si}] = id;
        return id;
    }
    // No monster uses this sprite, so a basic one is made up. It is stored in monsters_, so
    // get_monster finds it under the returned id, and the next call for the sprite is answered
    // from the index. Loading tables again discards it.
    Json m = Json::object();
    m["name"] = "Monster " + std::to_string(pack) + "-" + std::to_string(si);
    m["pack"] = pack;
    m["si"] = si;
    m["hp"] = 40;
    m["atk"] = 7;
    m["def"] = 1;
    m["xp"] = 15;
    m["move"] = 0.8;
    m["aggro"] = 5;
    m["interval"] = 1.2;
    m["gold"] = Json::array({1, 6});
    m["loot"] = Json::array({Json{{"item", 101}, {"chance", 0.1}}});
    monsters_[id] = std::move(m);
    sprite_index_[{pack, si}] = id;
    return id;
}

}  // namespace tavri

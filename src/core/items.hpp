#pragma once
// Item and monster tables and the item vocabulary every other part of the game shares.
//
// Access: the one global instance is `tavri::Items::instance()`. It reads
// data/items.json, data/monsters.json and data/spawns.json from the packaged data folder
// on first use (main creates it before the first scene). Tests load fixture tables with
// `Items::instance().load_from(items, monsters, spawns)`, which replaces everything.
//
// Item identifiers are whole numbers (int64_t); the table keys are their decimal text.
// Records are ordered JSON (file order kept): iterate `defs()` for "item table order".
//
// Sample-table layout (data/items.json), for anyone writing rules or content against it:
//   1-9 potions (heal_hp / heal_mp / buff), 20-29 food (slot "potion", no "potion" in name)
//   40-45 backpacks (cap), 97 starter weapon, 98 wizard starter staff, 101 default loot,
//   102-130 monster drops, 139 quest letter (no_trade), 200-207 gems (res "gem", tier 1-8), 250-257 herbs (res "herb"),
//   310-314 / 320-324 / 330-334 older quality families (322 legacy), 340-342 a family
//   without grades 3 and 4,
//   raw and refined materials, each 29 ids from a base: base+0 = T1, and for tier t >= 2
//   and variant v 1..4: base + 1 + 4*(t-2) + (v-1):
//     400 wood, 430 ore, 460 fish, 490 hide (res = the gathering kind),
//     520 fishmeat, 550 plank, 580 bar, 610 leather (res = that class),
//   700-707 seeds, 740-747 their crops (crop true, same order), 720/722 hoes (ftool "hoe"),
//   721/723 sickles (ftool "sickle"),
//   760-767 axes (tool "axe"), 770-777 pickaxes ("pickaxe"), 780-787 rods ("rod"),
//   790-797 skinning knives ("knife"), tier 1-8,
//   820-851 skill books (gbook wood/ore/fish/hide, tier 1-8 each),
//   900-910 rare drops (910 no_trade), 950-957 rare equipment (colorize / tint),
//   quality lines 10000-22999: id = line*1000 + pos*10 + grade, pos = tier*10 (+v for
//   enchant 2..4); lines 10 sword, 11 staff, 12 helmet, 13 hood, 14 armor, 15 robe,
//   16 warrior legs, 17 wizard legs, 18 shield, 19 spell book (shield slot), 20 amulet,
//   21 ring, 22 cape. Lines 10, 11, 14, 15 have enchant variants for tiers 2-8.
// Icons: pack 5, group "items", sprite index = item id. Monsters: pack 33, group "creatures".
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/json.hpp"

namespace tavri {

using engine::Json;

// Owns the item table, the monster table and the spawn list for the program's life, and
// answers the lookups, the tier/enchant reading and the quality roll on every peer.
class Items {
public:
    static Items& instance();
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;

    // Equipment slots in the fixed order every screen and the server's save check use.
    static constexpr std::array<std::string_view, 9> SLOTS = {
        "helmet", "amulet", "cape", "ring", "weapon", "armor", "shield", "legs", "backpack"};
    // Interface image an empty equipment cell shows; "" for a non-slot.
    static std::string_view slot_bg(std::string_view slot);
    static bool is_slot(std::string_view slot);

    // The five damage elements, in this order; their table rows share the index.
    static constexpr std::array<std::string_view, 5> ELEMENTS = {"hit", "fire", "ice", "energy", "holy"};
    static constexpr std::array<std::string_view, 5> ELEM_LABEL = {"Hit", "Api", "Es", "Petir", "Soul"};
    static constexpr std::array<std::string_view, 5> ELEM_COLOR = {"#d8d8d8", "#ff9a3c", "#8fd8ff", "#ffe95c",
                                                                   "#8af06a"};
    static constexpr std::array<int, 5> ELEM_ICON = {0, 1, 2, 3, 4};  // cell x of icons_symbols (23 px)
    static constexpr std::array<int, 5> ELEM_FX = {3, 4, 5, 6, 7};
    static constexpr std::array<int, 5> ELEM_FX_CRIT = {11, 12, 13, 14, 15};
    // Index into the element tables, -1 for anything else.
    static int elem_index(std::string_view el);
    // Hit effect of an element (crit: the critical one); 3 for an unknown element.
    static int elem_fx(std::string_view el, bool crit = false);
    // Label of an element, the key itself for an unknown one.
    static std::string elem_label(std::string_view el);

    struct Rgb {
        double r, g, b;
    };
    static constexpr std::array<std::string_view, 5> QUALITY_NAMES = {"Normal", "Bagus", "Luar Biasa", "Istimewa",
                                                                      "Mahakarya"};
    static constexpr std::array<Rgb, 5> QUALITY_COLORS = {
        Rgb{0.93, 0.88, 0.74}, Rgb{0.5, 0.7, 1.0}, Rgb{0.95, 0.62, 0.3}, Rgb{0.92, 0.94, 0.98}, Rgb{1.0, 0.8, 0.2}};
    static constexpr std::array<double, 5> QUALITY_CHANCE = {0.689, 0.25, 0.05, 0.01, 0.001};

    // Reads the packaged tables (data/items.json, data/monsters.json, data/spawns.json).
    void load();
    // Replaces all state with the tables at these full paths (tests, tools).
    void load_from(const std::string& items_path, const std::string& monsters_path,
                   const std::string& spawns_path);
    // Same from the texts of the three files (fuzzing, tools).
    void load_texts(std::string_view items, std::string_view monsters, std::string_view spawns);
    // A table's text: the object (or array) it holds, else an empty one of that kind.
    static Json parse_table(std::string_view text, bool want_array);

    // The tables themselves. `monsters_mut` is for monster_for_sprite-like writers only.
    const Json& defs() const { return defs_; }
    const Json& monsters() const { return monsters_; }
    const Json& spawns() const { return spawns_; }

    // The stored record (not a copy); an empty object for an unlisted id.
    const Json& get_item(int64_t id) const;
    bool exists(int64_t id) const;
    std::string item_name(int64_t id) const;     // "?" when unlisted or unnamed
    bool is_stackable(int64_t id) const;         // `stack`, default true
    double weight(int64_t id) const;             // `w` kg, 0 default
    int64_t price(int64_t id) const;             // `price`, 0 when absent
    int quality_of(int64_t id) const;            // `quality`, 0 default
    int64_t base_of(int64_t id) const;           // `base_id`, else the id itself
    std::pair<int, int> tier_of(int64_t id) const;  // (tier, enchant)
    // Tier/enchant rule on a record (for records not in the table).
    static std::pair<int, int> tier_of_def(const Json& def);

    // Family member a newly created item becomes; draws from the global generator.
    int64_t roll_quality(int64_t id) const;
    // Same with the uniform draw r in [0, 1) given (tests, deterministic callers).
    int64_t roll_quality(int64_t id, double r) const;

    // Monster record by identifier; an empty object when unknown.
    const Json& get_monster(std::string_view id) const;
    bool has_monster(std::string_view id) const;
    // Monster standing for a creature sprite of the map; makes up "m<pack>_<si>" once.
    std::string monster_for_sprite(int64_t pack, int64_t si);

    // Whole-number key used for an id in the table.
    static std::string key(int64_t id) { return std::to_string(id); }

private:
    Items();
    // Maps each id to its record so lookups do not walk the ordered table.
    void index_items();
    Json defs_ = Json::object();
    std::unordered_map<int64_t, const Json*> item_index_;
    Json monsters_ = Json::object();
    Json spawns_ = Json::array();
    bool sprite_index_built_ = false;
    std::map<std::pair<int64_t, int64_t>, std::string> sprite_index_;
};

}  // namespace tavri

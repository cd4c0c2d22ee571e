#pragma once
// Inventory holds one character: bag, worn equipment and their durability, warehouse,
// gold, level and experience, skills, buffs, quests, gathering and crafting skills, farm
// plots, skins, counters, last position and the PvP flag. It computes every derived stat
// (attack, defence, maxima, resistances, weapon values), applies wear and repairs, and
// writes and reads the save record, upgrading old records. The rules are handed the
// character they act on. The client plays one, `instance()`, which its wiring hands to
// the world; the dedicated server keeps an Inventory of its own per player session, whose
// `is_server` hook keeps it from ever writing a local file.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/character_records.hpp"
#include "core/inventory_hooks.hpp"
#include "core/ordered_map.hpp"
#include "core/warehouse_tabs.hpp"
#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"

namespace tavri {

class Inventory {
public:
    static constexpr int BAG_SIZE = 18;
    static constexpr int STACK_MAX = 999;
    static constexpr double BASE_CAPACITY = 500.0;
    static constexpr int WH_TABS = WarehouseTabs::TABS;
    static constexpr int WH_SLOTS = WarehouseTabs::SLOTS;
    static constexpr int DUR_MAX = 100;
    static constexpr double RES_CAP = 80.0;
    static constexpr std::array<std::string_view, 5> ELEMS = {"hit", "fire", "ice", "energy", "holy"};
    static constexpr int GV = 3;  // save format version written

    struct Pos {
        int32_t x = -9999;
        int32_t y = -9999;
        friend bool operator==(const Pos&, const Pos&) = default;
    };

    using Tab = WarehouseTabs::Tab;
    using Roll = std::map<std::string, int64_t>;

    // The client's one character; only the program's wiring reaches for it.
    static Inventory& instance();
    Inventory();

    // --- state ---------------------------------------------------------------
    std::string char_name;
    int64_t gold = 0;
    int64_t level = 1;
    int64_t xp = 0;
    double hp = 1.0;
    double mp = 1.0;
    std::string vocation = "warrior";
    std::string gender = "male";
    std::array<BagCell, BAG_SIZE> bag{};
    std::map<std::string, int64_t> equip;   // slot -> item id
    std::map<std::string, int> equip_dur;   // slot -> 0..100; absent means 100
    WarehouseTabs wh_tabs;
    std::map<std::string, int> skills;      // skill id -> rank 1..5
    std::map<std::string, std::string> equipped;  // skill slot -> skill id
    std::map<std::string, BuffEntry> buffs;
    OrderedMap<QuestEntry> quests;
    std::map<std::string, SkillProgress> gather;
    StatsRecord stats;
    std::vector<std::string> skins_owned;
    std::string skin_worn;
    engine::Json skin_base = engine::Json::object();
    engine::Json farm = engine::Json::object();  // "x,y" -> plot record, owned by farming
    int64_t farm_xp = 0;
    Pos last_pos;
    bool last_dg = false;
    bool pvp = false;
    int64_t pvp_since = 0;
    std::array<int64_t, 9> hotbar{};
    std::string last_fail;  // "weight", "slots" or empty
    bool save_hold = false;
    bool _save_pending = false;
    // The character is the server's: its saves go to the server only, even once the
    // connection is lost, so it never writes over a local character of the same name.
    bool from_server = false;
    // Number of the server's latest change of this character that this state holds: the
    // server's copy came with one, and each change it makes on its own (a market step, a
    // trade) comes with the next. Every save names it; the server refuses older ones.
    int64_t server_rev = 0;
    // A change the server numbered `rev` is now applied; only the very next number moves
    // it on, so a change the client never heard of keeps the older one (and its saves are
    // refused in favour of the server's copy).
    void applied_server_change(int64_t rev) {
        if (rev == server_rev + 1) server_rev = rev;
    }

    // Calls into the network and gathering layers; set by them at start.
    InventoryHooks hooks;

    // --- signals ---------------------------------------------------------------
    engine::Signal<> changed;
    engine::Signal<std::string> message;
    engine::Signal<int64_t> leveled;

    // --- bag -------------------------------------------------------------------
    // Returns the count that did not fit; durability -1 (or 100) gives plain copies.
    int64_t add_item(int64_t id, int64_t count = 1, bool force = false, int dur = -1);
    std::string full_text() const;
    double carried_weight() const;
    double capacity() const;
    // The bag's placing rule on any cells: same stacks first, then empty cells in order;
    // the count that found no cell.
    static int64_t place(BagCell* cells, int n_cells, int64_t id, int64_t count, int dur);
    // What carried_weight and capacity compute, for a bag and equipment other than these.
    static double weight_of(const BagCell* cells, int n_cells, const std::map<std::string, int64_t>& worn);
    static double capacity_of(const std::map<std::string, int64_t>& worn);
    void remove_at(int cell, int64_t count = 1);
    // Takes up to `count` of the item out of the bag, lowest cells first.
    void remove_item(int64_t id, int64_t count);
    // The entry taken, nullopt for an empty cell; count <= 0 takes the whole entry.
    std::optional<BagEntry> drop_slot(int cell, int64_t count = -1);
    int64_t bag_count(int64_t id) const;
    // "book", "potion", "equip" or "".
    std::string use_slot(int cell);
    // As use_slot for the lowest cell holding the item, "none" when no cell does.
    std::string use_item_id(int64_t id);
    bool unequip(const std::string& slot);
    std::string equip_block(int64_t id) const;

    // --- warehouse ---------------------------------------------------------------
    void wh_init();
    int wh_used(int tab) const;
    int64_t wh_add(int tab, int64_t id, int64_t count, int dur = -1);
    int64_t wh_deposit(int cell, int64_t count, int tab);
    int64_t wh_withdraw(int tab, int cell, int64_t count);
    int64_t warehouse_count(int64_t id) const;

    // --- counters ------------------------------------------------------------------
    void count_kill(const std::string& monster_id);
    void count_got(int64_t id, int64_t n);
    void count_harvest(const std::string& kind);
    bool has_skin(std::string_view id) const;

    // --- stats -------------------------------------------------------------------
    int64_t bonus(std::string_view stat) const;
    int64_t atk() const;
    int64_t magic() const;
    int64_t attack_power() const;
    int64_t def_() const;
    double hp_max() const;
    double mp_max() const;
    int64_t attack_range() const;
    double resist(std::string_view elem) const;
    int64_t xp_next() const;
    Roll weapon_roll() const;
    static double roll_total(const Roll& roll);
    std::string weapon_elem() const;
    double weapon_speed() const;
    std::string weapon_kind() const;
    int64_t weapon_mana() const;
    double buff_mult(std::string_view stat) const;
    void add_buff(const std::string& id, const std::string& name, const BuffStats& stats, double duration);
    void tick_buffs(double delta);
    static std::string buff_text(const engine::Json& item_def);
    void gain_xp(int64_t n);
    bool quick_potion(std::string_view kind);

    // --- skills ------------------------------------------------------------------
    int skill_rank(std::string_view id) const;
    void train_skill(const std::string& id);
    void equip_skill(const std::string& id);

    // --- durability ----------------------------------------------------------------
    static bool has_dur(int64_t id);
    static int dur_break();
    static std::string dur_text(int64_t durability);
    void wear_hit();
    void wear_tool(int64_t id);
    std::string wear_equipment(int64_t amount, bool with_bag = false);
    std::vector<BagEntry> take_all_for_drop(bool with_equip);
    int64_t repair_cost(double mult) const;
    void repair_all();

    // --- save record ---------------------------------------------------------------
    engine::Json to_dict() const;
    // Replaces the whole state from a summary {name, level, vocation, gender, look keys}
    // and a record (null or {} for a new character).
    void load_from_dict(const engine::Json& summary, const engine::Json& record = engine::Json());
    void load_for(const engine::Json& summary);
    void save();
    void save_char_look(const engine::Json& look);
    // "save_<name>.json" with every character a file name may not hold made "_".
    static std::string save_file_name(std::string_view name);
    static std::string save_path(std::string_view name);

    // Durability of a worn slot (100 when unrecorded).
    int slot_dur(const std::string& slot) const;
    // Worn slots in the fixed slot order, then any other recorded slot names.
    std::vector<std::string> worn_slots() const;

private:
    void clamp_vitals();
    void low_dur_warning(const std::string& key, const std::string& name, int d);
    void consolidate(BagCell* cells, int n_cells);
    void reset_state(const engine::Json& summary);
    void give_starter_kit();
    void read_record(const engine::Json& rec);
    void move_blocked_equipment();
    void update_character_list(const engine::Json* look);
    std::string potion(int cell);
    std::string wear_from(int cell, const std::string& slot);
    bool online_client() const;
    bool on_server() const;

    // Wear fractions and warning marks, keyed "e:<slot>" / "t:<item id>"; not saved and
    // kept across loads.
    std::map<std::string, double> wear_acc_;
    std::map<std::string, int> dur_warned_;
};

}  // namespace tavri

// Inventory: the character save record, loading with its migrations, and saving.
#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "core/damaged_file.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/saturating.hpp"
#include "core/save_migration.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

namespace tavri {
namespace {

using engine::Json;

// Turns the character into a JSON record and back, and decides where that record is kept. load_for
// takes it from the server or the local file, and load_from_dict clears the old state, then reads
// the record or gives a starter kit. read_record checks each value and converts older layouts step
// by step, with later steps relying on earlier ones. save() sends the to_dict() result to the
// server or writes it locally, followed by the level in the character list. from_server, set at
// load, keeps a server character out of the local files even after the connection is gone.
constexpr std::string_view GATHER_KINDS[] = {"wood", "ore", "fish", "hide"};

// The "dur" key is left out for an entry without durability, and read_record turns its absence
// back into -1.
Json entry_json(const BagEntry& e) {
    Json j = Json{{"id", e.id}, {"n", e.n}};
    if (e.has_dur()) j["dur"] = e.dur;
    return j;
}

Json counters_json(const Counters& c) {
    Json j = Json::object();
    for (const auto& [k, v] : c) j[k] = v;
    return j;
}

// Values that are not numbers are skipped one by one, so a bad entry does not cost the rest of the
// counters.
void read_counters(const Json& obj, Counters& out) {
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it->is_number()) out[it.key()] = engine::to_int(it.value(), 0);
}

// The gender rule of the look: an explicit gender, else the face decides.
std::string gender_of(const Json& summary) {
    std::string g = engine::json_str(summary, "gender", "");
    if (g == "male" || g == "female") return g;
    int64_t face = engine::json_int(summary, "face", 3);
    // Faces 17 to 21 and 24 to 28 give female; 22, 23 and all others, including the default 3,
    // give male.
    bool female = (face >= 17 && face <= 21) || (face >= 24 && face <= 28);
    return female ? "female" : "male";
}

// "tab_cell" with both parts plain decimal numbers.
bool parse_wh_key(const std::string& key, int64_t& tab, int64_t& cell) {
    size_t us = key.find('_');
    // At least one character must stand on each side of the underscore, so "_5" and "3_" are
    // refused.
    if (us == std::string::npos || us == 0 || us + 1 >= key.size()) return false;
    const char* b = key.data();
    auto r1 = std::from_chars(b, b + us, tab);
    // The number must end exactly at the underscore: "1x_5" stops early and fails, and a number
    // too big for 64 bits sets ec. A minus sign does parse, so the caller still has to check the
    // range.
    if (r1.ec != std::errc() || r1.ptr != b + us) return false;
    auto r2 = std::from_chars(b + us + 1, b + key.size(), cell);
    return r2.ec == std::errc() && r2.ptr == b + key.size();
}

// A count from a record as it may stand in one cell.
std::optional<int> cell_count(const Json& v) {
    // A missing count arrives here as JSON null and makes the caller skip the entry, just as zero
    // or a negative count does.
    if (!v.is_number()) return std::nullopt;
    int64_t n = engine::to_int(v, 0);
    if (n <= 0) return std::nullopt;
    return static_cast<int>(std::min<int64_t>(n, Inventory::STACK_MAX));
}

int dur_value(const Json& v) { return clamp_to_int(engine::to_int(v, Inventory::DUR_MAX), 0, Inventory::DUR_MAX); }

}  // namespace

// --- writing -------------------------------------------------------------------------

Json Inventory::to_dict() const {
    Json bag_j = Json::array();
    // Empty cells are written as null, because the place in the array is the cell number on
    // loading.
    for (const BagCell& c : bag) bag_j.push_back(c ? entry_json(*c) : Json());

    // Keys are unique by construction: build the object in one go rather than by 2000
    // keyed inserts, each of which would search the keys before it.
    std::vector<std::pair<const std::string, Json>> wh_cells;
    for (int t = 0; t < WH_TABS; ++t)
        for (int i = 0; i < WH_SLOTS; ++i) {
            const BagCell& c = wh_tabs[static_cast<size_t>(t)][static_cast<size_t>(i)];
            if (!c) continue;
            // A cell is [id, count], with durability as a third element only where it has one. The
            // key is tab and cell, so cell 5 of tab 0 is "0_5".
            Json v = Json::array({c->id, c->n});
            if (c->has_dur()) v.push_back(c->dur);
            wh_cells.emplace_back(std::to_string(t) + "_" + std::to_string(i), std::move(v));
        }
    Json whs = Json::object();
    whs.get_ref<Json::object_t&>() = Json::object_t(wh_cells.begin(), wh_cells.end());

    Json equip_j = Json::object();
    for (const auto& [slot, id] : equip) equip_j[slot] = id;
    Json dur_j = Json::object();
    for (const auto& [slot, d] : equip_dur) dur_j[slot] = d;
    Json skills_j = Json::object();
    for (const auto& [id, r] : skills) skills_j[id] = r;
    Json equipped_j = Json::object();
    for (const auto& [slot, id] : equipped) equipped_j[slot] = id;

    Json quests_j = Json::object();
    for (const auto& [id, q] : quests) {
        Json e = Json{{"s", q.s}, {"p", q.p}};
        // Written only when true; the reader takes a missing "off" as false.
        if (q.off) e["off"] = true;
        quests_j[id] = std::move(e);
    }
    Json gather_j = Json::object();
    for (const auto& [kind, g] : gather) gather_j[kind] = Json{{"lv", g.lv}, {"xp", g.xp}};

    Json stats_j = Json{{"kills", counters_json(stats.kills)},
                        {"got", counters_json(stats.got)},
                        {"harv", counters_json(stats.harv)}};
    if (!stats.craft.empty()) stats_j["craft"] = counters_json(stats.craft);
    if (!stats.craft_st.empty()) stats_j["craft_st"] = counters_json(stats.craft_st);
    if (!stats.gbook.empty()) {
        Json gb = Json::object();
        for (const auto& [kind, b] : stats.gbook) gb[kind] = Json{{"n", b.n}, {"g", b.g}};
        stats_j["gbook"] = std::move(gb);
    }
    // pk and pd are optional values: an unset one leaves no key, so after a reload it is still
    // unset rather than 0.
    if (stats.pk) stats_j["pk"] = *stats.pk;
    if (stats.pd) stats_j["pd"] = *stats.pd;
    if (!stats.met.empty()) {
        Json met = Json::object();
        for (const auto& [k, v] : stats.met) met[k] = v;
        stats_j["met"] = std::move(met);
    }

    Json owned = Json::array();
    for (const std::string& s : skins_owned) owned.push_back(s);

    Json hot = Json::array();
    for (int64_t h : hotbar) hot.push_back(h);

    // "gv" tells read_record which conversions a record still needs, so a change to the layout or
    // the ids has to go along with it. buffs are not part of the record and end with a reload.
    return Json{{"gold", gold},
                {"level", level},
                {"xp", xp},
                {"hp", hp},
                {"mp", mp},
                {"vocation", vocation},
                {"gender", gender},
                {"skills", std::move(skills_j)},
                {"equipped", std::move(equipped_j)},
                {"bag", std::move(bag_j)},
                {"equip", std::move(equip_j)},
                {"whs", std::move(whs)},
                {"skins", Json{{"owned", std::move(owned)}, {"worn", skin_worn}, {"base", skin_base}}},
                {"quests", std::move(quests_j)},
                {"gather", std::move(gather_j)},
                {"stats", std::move(stats_j)},
                {"gv", GV},
                {"pos", Json::array({last_pos.x, last_pos.y, last_dg ? 1 : 0})},
                {"farm", farm},
                {"farm_xp", farm_xp},
                {"equip_dur", std::move(dur_j)},
                {"pvp", pvp},
                {"pvp_since", pvp_since},
                {"hotbar", std::move(hot)}};
}

// --- loading ---------------------------------------------------------------------------

void Inventory::reset_state(const Json& summary) {
    // read_record mostly adds to containers and skips bad entries, so whatever is not cleared here
    // would pass from the previous character to the next. A new saved field needs a reset here
    // too. hp and mp are set afterwards, on both paths of load_from_dict.
    char_name = engine::json_str(summary, "name", "Pemain");
    last_pos = Pos{};
    last_dg = false;
    farm = Json::object();
    farm_xp = 0;
    bag.fill(std::nullopt);
    equip.clear();
    wh_init();
    skins_owned.clear();
    skin_worn.clear();
    skin_base = Json::object();
    quests.clear();
    gather.clear();
    stats = StatsRecord{};
    gold = 0;
    level = std::max<int64_t>(1, engine::json_int(summary, "level", 1));
    xp = 0;
    skills.clear();
    equipped.clear();
    buffs.clear();
    equip_dur.clear();
    pvp = false;
    pvp_since = 0;
    hotbar.fill(0);
    // The summary's vocation picks the starter kit, and is the fallback when a record names none.
    vocation = engine::json_str(summary, "vocation", "warrior");
    gender = gender_of(summary);
}

// Needs vocation to be set and the bag to be empty, as reset_state leaves them. Kit entries are
// [item, count] pairs, and malformed ones are passed over.
void Inventory::give_starter_kit() {
    const Json& v = VocationData::voc(vocation);
    gold = engine::json_int(v, "gold", 50);
    equip["weapon"] = engine::json_int(v, "weapon", 97);
    for (const Json& k : engine::json_array(v, "kit")) {
        if (!k.is_array() || k.size() < 2) continue;
        add_item(engine::to_int(k[0], 0), engine::to_int(k[1], 0));
    }
}

void Inventory::move_blocked_equipment() {
    for (const std::string& slot : worn_slots()) {
        const int64_t id = equip[slot];
        // equip_block gives a reason as text; an empty one means the item may stay worn.
        if (equip_block(id).empty()) continue;
        auto free = std::find_if(bag.begin(), bag.end(), [](const BagCell& c) { return !c; });
        if (free == bag.end()) return;  // stays worn
        // Read before the slot's entries are erased below. Full durability goes into the bag as
        // -1, the same form repair_all leaves.
        const int d = slot_dur(slot);
        *free = BagEntry{id, 1, has_dur(id) && d < DUR_MAX ? d : -1};
        equip.erase(slot);
        equip_dur.erase(slot);
    }
}

// Each cell of a stackable item, front to back, is topped up from the later cells of the
// same item until it is full. The cells are grouped by item first, so a tab of 100 cells
// does not walk all later cells for each one.
void Inventory::consolidate(BagCell* cells, int n_cells) {
    const Items& items = Items::instance();
    std::vector<std::pair<int64_t, int>> order;  // (item, cell), sorted: each item's cells in place order
    order.reserve(static_cast<size_t>(std::max(n_cells, 0)));
    // Cells with a durability of their own are left out, since merging two of them would lose one
    // of the values.
    for (int i = 0; i < n_cells; ++i)
        if (cells[i] && !cells[i]->has_dur()) order.emplace_back(cells[i]->id, i);
    std::sort(order.begin(), order.end());
    for (size_t first = 0; first < order.size();) {
        size_t last = first + 1;
        while (last < order.size() && order[last].first == order[first].first) ++last;
        if (last - first > 1 && items.is_stackable(order[first].first)) {
            // `to` fills from `from` onward; the cells between them are emptied by then.
            size_t to = first, from = first + 1;
            // With a STACK_MAX of 100, cells of 60, 70 and 50 become 100, 80 and empty: 40 move
            // into the first, then the remaining 30 take the 50 of the third.
            while (from < last) {
                BagCell& a = cells[order[to].second];
                // Both indexes on one cell would move items from the cell into itself, changing
                // nothing, and the loop would never end.
                if (to == from) {
                    ++from;
                } else if (!a || a->n >= STACK_MAX) {
                    ++to;
                } else {
                    BagCell& b = cells[order[from].second];
                    const int move = std::min(STACK_MAX - a->n, b->n);
                    a->n += move;
                    b->n -= move;
                    // If something is left in b, then a is full, and the next round moves `to` on
                    // while `from` stays.
                    if (b->n <= 0) {
                        b.reset();
                        ++from;
                    }
                }
            }
        }
        first = last;
    }
}

// Expects the state left by reset_state. The order matters: vocation decides which skills count,
// skills decide what may be equipped, and items are placed before stacks are merged and the bag
// overflow is handed out.
void Inventory::read_record(const Json& rec) {
    // A hand-edited or damaged record never holds debt (too much is saturated by the reader).
    gold = std::max<int64_t>(0, engine::json_int(rec, "gold", 0));
    // Below 1 the experience curve has no meaning (and no end); such a record is damaged.
    level = std::max<int64_t>(1, engine::json_int(rec, "level", 1));
    xp = std::max<int64_t>(0, engine::json_int(rec, "xp", 0));
    vocation = engine::json_str(rec, "vocation", vocation);
    gender = engine::json_str(rec, "gender", gender);

    const Json& sk = engine::json_object(rec, "skills");
    for (auto it = sk.begin(); it != sk.end(); ++it) {
        if (!it->is_number() || !VocationData::has_skill(it.key())) continue;
        // Skills of another vocation are dropped along with unknown ones. The rest get a rank from
        // 1 to MAX_RANK.
        if (engine::json_str(VocationData::skill(it.key()), "vocation", "") != vocation) continue;
        skills[it.key()] = clamp_to_int(engine::to_int(it.value(), 1), 1, VocationData::MAX_RANK);
    }
    // Only a skill that survived the checks above can be equipped, so this has to follow them.
    const Json& eq = engine::json_object(rec, "equipped");
    for (auto it = eq.begin(); it != eq.end(); ++it)
        if (it->is_string() && skills.count(it->get<std::string>())) equipped[it.key()] = it->get<std::string>();

    if (rec.contains("farm") && rec["farm"].is_object()) farm = rec["farm"];
    farm_xp = std::max<int64_t>(0, engine::json_int(rec, "farm_xp", 0));
    pvp = engine::json_bool(rec, "pvp", false);
    pvp_since = engine::json_int(rec, "pvp_since", 0);
    // PvP that is on without a valid start time counts as started now.
    if (pvp && pvp_since <= 0) pvp_since = engine::unix_time();
    const Json& hot = engine::json_array(rec, "hotbar");
    // Entries beyond the hotbar are ignored, and places the record does not fill keep the 0 from
    // reset_state.
    for (size_t i = 0; i < hot.size() && i < hotbar.size(); ++i) hotbar[i] = engine::to_int(hot[i], 0);
    const Json& ed = engine::json_object(rec, "equip_dur");
    for (auto it = ed.begin(); it != ed.end(); ++it)
        if (it->is_number()) equip_dur[it.key()] = dur_value(it.value());
    const Json& pos = engine::json_array(rec, "pos");
    if (pos.size() >= 3) {
        // Clamped before the cast, because a 64-bit number outside the int32 range would otherwise
        // turn into a different position.
        last_pos.x = static_cast<int32_t>(std::clamp<int64_t>(engine::to_int(pos[0], -9999), INT32_MIN, INT32_MAX));
        last_pos.y = static_cast<int32_t>(std::clamp<int64_t>(engine::to_int(pos[1], -9999), INT32_MIN, INT32_MAX));
        last_dg = engine::to_int(pos[2], 0) == 1;
    }

    // A record without "gv" counts as version 1 and gets both conversions: item ids below 2 and
    // gathering levels below 3. A version 2 record keeps its ids and has only the levels
    // converted.
    const int64_t gv = engine::json_int(rec, "gv", 1);
    const bool old = gv < 2;
    auto item_id = [old](const Json& v) {
        int64_t id = engine::to_int(v, 0);
        return old ? SaveMigration::convert_old_item_id(id) : id;
    };

    // Bag: positions past the 18 cells are set aside and placed after the fixed cells.
    std::vector<BagEntry> overflow;
    const Json& bag_j = engine::json_array(rec, "bag");
    for (size_t i = 0; i < bag_j.size(); ++i) {
        const Json& e = bag_j[i];
        if (!e.is_object() || !e.contains("id") || !e["id"].is_number()) continue;
        std::optional<int> n = cell_count(e.contains("n") ? e["n"] : Json());
        if (!n) continue;
        BagEntry entry{item_id(e["id"]), *n, e.contains("dur") && e["dur"].is_number() ? dur_value(e["dur"]) : -1};
        if (i < static_cast<size_t>(BAG_SIZE))
            bag[i] = entry;
        else
            overflow.push_back(entry);
    }

    const Json& eqj = engine::json_object(rec, "equip");
    for (auto it = eqj.begin(); it != eqj.end(); ++it)
        if (it->is_number()) equip[it.key()] = engine::to_int(it.value(), 0);

    // The presence of a "whs" object picks the layout, independently of "gv"; the old "warehouse"
    // map is read only without it.
    if (rec.contains("whs") && rec["whs"].is_object()) {
        const Json& whs = rec["whs"];
        for (auto it = whs.begin(); it != whs.end(); ++it) {
            int64_t tab, cell;
            if (!parse_wh_key(it.key(), tab, cell)) continue;
            // parse_wh_key lets negative and huge numbers through, so this check is what keeps the
            // array indexes below in range.
            if (tab < 0 || tab >= WH_TABS || cell < 0 || cell >= WH_SLOTS) continue;
            const Json& v = it.value();
            if (!v.is_array() || v.size() < 2 || !v[0].is_number()) continue;
            std::optional<int> n = cell_count(v[1]);
            if (!n) continue;
            int dur = -1;
            // Unlike a bag entry, where a negative number is raised to 0, a negative durability
            // here means none and stays -1.
            if (v.size() >= 3 && v[2].is_number() && engine::to_num(v[2], -1.0) >= 0) dur = dur_value(v[2]);
            wh_tabs[static_cast<size_t>(tab)][static_cast<size_t>(cell)] = BagEntry{item_id(v[0]), *n, dur};
        }
    } else {
        // Records from before warehouse tabs: one map of item id to count.
        std::vector<std::pair<int64_t, int64_t>> old_wh;
        const Json& wh = engine::json_object(rec, "warehouse");
        for (auto it = wh.begin(); it != wh.end(); ++it) {
            int64_t id;
            const std::string& k = it.key();
            auto r = std::from_chars(k.data(), k.data() + k.size(), id);
            if (r.ec != std::errc() || r.ptr != k.data() + k.size() || !it->is_number()) continue;
            int64_t n = engine::to_int(it.value(), 0);
            if (n > 0) old_wh.emplace_back(id, n);
        }
        // Sorted by number, so that the items fill the tabs in id order and not in the text order
        // of the keys, where "10" comes before "9".
        std::sort(old_wh.begin(), old_wh.end());
        for (auto [id, n] : old_wh) {
            int64_t left = n;
            const int64_t new_id = old ? SaveMigration::convert_old_item_id(id) : id;
            // wh_add returns what did not fit, and the next tab goes on with that remainder.
            for (int t = 0; t < WH_TABS && left > 0; ++t) left = wh_add(t, new_id, left);
        }
    }

    // Runs before the overflow is placed, so that gear which may not be worn gets the free bag
    // cells first.
    move_blocked_equipment();
    consolidate(bag.data(), BAG_SIZE);
    wh_tabs.for_each_made([this](Tab& t) { consolidate(t.data(), WH_SLOTS); });

    bool spilled = false;
    for (const BagEntry& e : overflow) {
        // The bag is tried once more, since merging may have emptied cells. Only the remainder
        // goes to the warehouse, and only into tabs open to this player.
        int64_t left = place(bag.data(), BAG_SIZE, e.id, e.n, e.dur);
        if (left <= 0) continue;
        spilled = true;
        const int open = Premium::wh_open_tabs();
        for (int t = 0; t < open && left > 0; ++t) left = wh_add(t, e.id, left, e.dur);
    }
    if (!overflow.empty()) {
        // Placing fills part stacks before empty cells, which can leave a small stack ahead
        // of a full one of the same item; merged now, a reload finds nothing left to move.
        consolidate(bag.data(), BAG_SIZE);
        wh_tabs.for_each_made([this](Tab& t) { consolidate(t.data(), WH_SLOTS); });
        // The first call stops when the bag is full, so gear left worn then gets another try now
        // that merging may have freed a cell.
        move_blocked_equipment();
    }
    if (spilled) message.emit("Tas sekarang 18 slot: sebagian isi tas dipindah ke Gudang kota.");

    const Json& skins = engine::json_object(rec, "skins");
    for (const Json& s : engine::json_array(skins, "owned"))
        if (s.is_string() && std::find(skins_owned.begin(), skins_owned.end(), s.get<std::string>()) == skins_owned.end())
            skins_owned.push_back(s.get<std::string>());
    skin_worn = engine::json_str(skins, "worn", "");
    skin_base = engine::json_object(skins, "base");

    const Json& qs = engine::json_object(rec, "quests");
    for (auto it = qs.begin(); it != qs.end(); ++it) {
        if (!it->is_object()) continue;
        QuestEntry q;
        q.s = engine::json_str(it.value(), "s", "");
        q.p = engine::json_array(it.value(), "p");
        q.off = engine::json_bool(it.value(), "off", false);
        quests[it.key()] = std::move(q);
    }
    // A learned skill implies its unlock quest, so a record lacking that quest gets it as done.
    // This follows the quest loop so that an entry from the record, whatever its state, is kept.
    for (const auto& [id, rank] : skills) {
        const std::string q = VocationData::unlock_quest(id);
        if (rank > 0 && !quests.contains(q)) quests[q] = QuestEntry{"done", Json::array(), false};
    }

    const Json& ga = engine::json_object(rec, "gather");
    for (auto it = ga.begin(); it != ga.end(); ++it) {
        if (!it->is_object()) continue;
        gather[it.key()] = SkillProgress{std::max<int64_t>(1, engine::json_int(it.value(), "lv", 1)),
                                         engine::json_int(it.value(), "xp", 0)};
    }
    // Changes the levels just read, so it must come after the loop above. Kinds the record does
    // not have stay absent, and progress within the level restarts at 0.
    if (gv < 3)
        for (std::string_view kind : GATHER_KINDS) {
            auto it = gather.find(std::string(kind));
            if (it == gather.end()) continue;
            it->second.lv = SaveMigration::migrate_gather_level(it->second.lv);
            it->second.xp = 0;
        }

    const Json& st = engine::json_object(rec, "stats");
    read_counters(engine::json_object(st, "kills"), stats.kills);
    read_counters(engine::json_object(st, "got"), stats.got);
    read_counters(engine::json_object(st, "harv"), stats.harv);
    read_counters(engine::json_object(st, "craft"), stats.craft);
    read_counters(engine::json_object(st, "craft_st"), stats.craft_st);
    const Json& gb = engine::json_object(st, "gbook");
    for (auto it = gb.begin(); it != gb.end(); ++it)
        if (it->is_object())
            stats.gbook[it.key()] = BookCounter{engine::json_int(it.value(), "n", 0), engine::json_int(it.value(), "g", 0)};
    if (st.contains("pk") && st["pk"].is_number()) stats.pk = engine::to_int(st["pk"], 0);
    if (st.contains("pd") && st["pd"].is_number()) stats.pd = engine::to_int(st["pd"], 0);

    // Read last, as the fallback maximums are asked for only once level, vocation, skills and
    // equipment are in place. load_from_dict then limits both values.
    hp = engine::json_num(rec, "hp", hp_max());
    mp = engine::json_num(rec, "mp", mp_max());
}

void Inventory::load_from_dict(const Json& summary, const Json& record) {
    // null and an empty object both count as no record and lead to the starter kit.
    const bool has_record = record.is_object() && !record.empty();
    reset_state(summary);
    if (has_record) {
        read_record(record);
    } else {
        give_starter_kit();
        hp = hp_max();
        mp = mp_max();
    }
    // A character saved with 0 hp comes back with 1, while mp may be 0. A value above the maximum
    // is cut to it.
    hp = std::max(1.0, std::min(hp, hp_max()));
    mp = std::max(0.0, std::min(mp, mp_max()));
    // Sent only after the limits are applied, so listeners see the finished state. Loading by
    // itself does not save.
    changed.emit();
}

void Inventory::load_for(const Json& summary) {
    // Fixed at load time and checked again by save(), which is why a later loss of the connection
    // does not turn this into a local character.
    from_server = online_client();
    if (from_server) {
        // Never the local file of the same name: without the server's copy, a fresh start.
        std::optional<Json> rec = hooks.online_save ? hooks.online_save() : std::nullopt;
        load_from_dict(summary, rec ? *rec : Json::object());
        server_rev = hooks.online_rev ? hooks.online_rev() : 0;
        return;
    }
    const std::string path = save_path(engine::json_str(summary, "name", "Pemain"));
    Json record;
    // With no file, record stays null and the character starts fresh. The same happens after a
    // damaged file has been moved aside.
    if (engine::file_exists(path)) {
        std::optional<Json> parsed = engine::read_json_object(path);
        if (parsed) {
            record = std::move(*parsed);
        } else {
            // Keep the damaged file instead of letting the next autosave replace it.
            DamagedFile::move_aside(path);
        }
    }
    load_from_dict(summary, record);
}

// --- saving ------------------------------------------------------------------------------

std::string Inventory::save_file_name(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        // char may be signed, and then the UTF-8 bytes of an accented letter are negative and
        // would pass as below 0x20. As unsigned they are kept, while "A/B" still becomes
        // "save_A_B.json".
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '_';
        switch (c) {
            case ':': case '/': case '\\': case '?': case '*': case '"': case '|': case '%': case '<': case '>':
                c = '_';
                break;
            default:
                break;
        }
    }
    return "save_" + safe + ".json";
}

std::string Inventory::save_path(std::string_view name) { return engine::user_path(save_file_name(name)); }

void Inventory::save() {
    // An empty name means there is no character to store yet, and the server process does not
    // write one from here.
    if (char_name.empty() || on_server()) return;
    if (online_client() || from_server) {
        // While saves are held, only the flag is set and no record is built. The later save takes
        // the state of that moment, so many held calls need just one.
        if (save_hold) {
            _save_pending = true;
            return;
        }
        if (hooks.send_save) hooks.send_save(to_dict());
        return;
    }
    engine::make_dirs(engine::user_dir());
    const std::string path = save_path(char_name);
    if (!engine::write_atomic(path, engine::dump_compact(to_dict()))) {
        // The old file is still whole; say so rather than pretend the progress is stored.
        engine::log_warning("Gagal menyimpan karakter ke " + path);
        return;
    }
    // Reached only after a successful write, so the list does not show a level that the save file
    // lacks.
    update_character_list(nullptr);
}

void Inventory::save_char_look(const Json& look) {
    if (char_name.empty() || on_server() || online_client() || from_server) return;
    update_character_list(&look);
}

// With a look, its keys are merged into this character's entry and the others stay; with nullptr,
// only the level is updated.
void Inventory::update_character_list(const Json* look) {
    const std::string path = engine::user_path("characters.json");
    std::optional<std::string> text = engine::read_text(path);
    // If the list is missing or does not parse as an array, nothing is written, so an unreadable
    // file is not replaced.
    if (!text) return;
    std::optional<Json> list = engine::parse_json(*text);
    if (!list || !list->is_array()) return;
    for (Json& e : *list) {
        if (!e.is_object() || engine::json_str(e, "name", "") != char_name || !e.contains("name")) continue;
        if (look) {
            if (look->is_object())
                for (auto it = look->begin(); it != look->end(); ++it) e[it.key()] = it.value();
        } else {
            e["level"] = level;
        }
    }
    engine::write_atomic(path, engine::dump_compact(*list));
}

}  // namespace tavri

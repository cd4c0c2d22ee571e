/*
 * Moves items between bag, worn slots and warehouse, and keeps the counters and trained skills
 * beside them. Bag and warehouse cells are filled by the one `place` rule; `add_item` puts the
 * weight limit in front of it, `wh_add` does not. Both return what did not fit, and the warehouse
 * moves take only the difference out of the source, so a partial move loses nothing. A worn piece
 * lives in `equip` and `equip_dur` under the same slot; the two change together, followed by
 * `clamp_vitals`.
 */
#include "core/inventory.hpp"

#include <algorithm>
#include <cmath>

#include "core/inventory_text.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/saturating.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/format.hpp"

namespace tavri {
namespace {

using engine::Json;

const Json& def_of(int64_t id) { return Items::instance().get_item(id); }

bool is_equip_slot(std::string_view slot) { return Items::is_slot(slot); }

}  // namespace

Inventory& Inventory::instance() {
    static Inventory inv;
    return inv;
}

Inventory::Inventory() = default;

bool Inventory::online_client() const { return hooks.is_client_online && hooks.is_client_online(); }

bool Inventory::on_server() const { return hooks.is_server && hooks.is_server(); }

int Inventory::slot_dur(const std::string& slot) const {
    auto it = equip_dur.find(slot);
    return it == equip_dur.end() ? DUR_MAX : it->second;
}

std::vector<std::string> Inventory::worn_slots() const {
    std::vector<std::string> out;
    for (std::string_view s : Items::SLOTS)
        if (equip.count(std::string(s))) out.emplace_back(s);
    // Slots recorded under a name outside `Items::SLOTS` follow in map order, so pieces worn there
    // are not passed over.
    for (const auto& [slot, id] : equip)
        if (!is_equip_slot(slot)) out.push_back(slot);
    return out;
}

// Lowers hp and mp to the present maxima and never raises them; needed after an equipment change,
// which may have lowered the maxima.
void Inventory::clamp_vitals() {
    hp = std::min(hp, hp_max());
    mp = std::min(mp, mp_max());
}

// --- bag ---------------------------------------------------------------------

int64_t Inventory::place(BagCell* cells, int n_cells, int64_t id, int64_t count, int dur) {
    int64_t left = std::max<int64_t>(count, 0);
    // Only a durability of 0 to 99 on an item that has durability makes a worn piece; anything
    // else is stored as a plain copy with -1.
    const bool worn = dur >= 0 && dur < DUR_MAX && has_dur(id);
    const bool stackable = Items::instance().is_stackable(id) && !worn;
    if (stackable) {
        // Plain stacks are topped up before a new cell is opened: 1500 pieces with a stack of 990
        // present put 9 there, then 999 and 492 into the next two empty cells.
        for (int i = 0; i < n_cells && left > 0; ++i) {
            BagCell& c = cells[i];
            if (!c || c->id != id || c->has_dur() || c->n >= STACK_MAX) continue;
            int64_t take = std::min<int64_t>(left, STACK_MAX - c->n);
            c->n += static_cast<int>(take);
            left -= take;
        }
    }
    for (int i = 0; i < n_cells && left > 0; ++i) {
        BagCell& c = cells[i];
        if (c) continue;
        // Pieces that do not stack take a cell each; a worn one must, since a cell has one
        // durability for its whole count.
        int64_t put = stackable ? std::min<int64_t>(left, STACK_MAX) : 1;
        c = BagEntry{id, static_cast<int>(put), worn ? dur : -1};
        left -= put;
    }
    return left;
}

// The weight limit cuts the count first, then `place` fills cells, and the result adds up what
// each turned away. An unknown id gives 0, the same as full success, so a caller that empties a
// source must check `exists` first, as `wh_withdraw` does.
int64_t Inventory::add_item(int64_t id, int64_t count, bool force, int dur) {
    if (!Items::instance().exists(id)) return 0;
    last_fail.clear();
    count = std::max<int64_t>(count, 0);
    int64_t over = 0;
    const double w = Items::instance().weight(id);
    if (!force && w > 0) {
        // The small tolerance keeps rounding from refusing an item that exactly fills the
        // capacity. With room for 10 and a weight of 3, floor(3.33) lets 3 of 5 pieces in and
        // leaves 2 over.
        double room = (capacity() - carried_weight() + 0.0001) / w;
        int64_t fits = room <= 0 ? 0 : trunc_to_i64(std::floor(room));
        if (fits < count) {
            over = count - fits;
            count = fits;
            last_fail = "weight";
            if (count == 0) return over;
        }
    }
    int64_t left = place(bag.data(), BAG_SIZE, id, count, dur);
    // Weight stays the reported reason when both limits were hit; `full_text` picks its message by
    // it.
    if (left > 0 && last_fail.empty()) last_fail = "slots";
    changed.emit();
    return sat_add(left, over);
}

std::string Inventory::full_text() const {
    if (last_fail == "weight")
        return engine::format("Terlalu berat! Kapasitas %d kg (pakai tas untuk menambah).",
                              {trunc_to_i64(capacity())});
    return no_free_cell_text();
}

double Inventory::carried_weight() const { return weight_of(bag.data(), BAG_SIZE, equip); }

double Inventory::capacity() const { return capacity_of(equip); }

double Inventory::weight_of(const BagCell* cells, int n_cells, const std::map<std::string, int64_t>& worn) {
    const Items& items = Items::instance();
    double total = 0.0;
    for (int i = 0; i < n_cells; ++i)
        if (const BagCell& c = cells[i]) total += items.weight(c->id) * c->n;
    // Worn pieces count towards the load too, so moving one between bag and slot leaves the total
    // unchanged.
    for (const auto& [slot, id] : worn) total += items.weight(id);
    return total;
}

double Inventory::capacity_of(const std::map<std::string, int64_t>& worn) {
    double cap = 0.0;
    auto it = worn.find("backpack");
    // Only the "backpack" slot raises capacity: a `cap` of 200 gives 500 + 200 = 700.
    if (it != worn.end()) cap = static_cast<double>(engine::json_int(def_of(it->second), "cap", 0));
    return BASE_CAPACITY + cap;
}

void Inventory::remove_at(int cell, int64_t count) {
    if (cell < 0 || cell >= BAG_SIZE) return;
    BagCell& c = bag[static_cast<size_t>(cell)];
    if (!c) return;
    // A negative count takes nothing, and asking for more than the cell holds empties it.
    int64_t n = sat_sub(c->n, std::max<int64_t>(count, 0));
    if (n <= 0)
        c.reset();
    else
        c->n = static_cast<int>(n);
    changed.emit();
}

void Inventory::remove_item(int64_t id, int64_t count) {
    for (int cell = 0; cell < BAG_SIZE && count > 0; ++cell) {
        const BagCell& c = bag[static_cast<size_t>(cell)];
        if (!c || c->id != id) continue;
        const int64_t take = std::min<int64_t>(count, c->n);
        remove_at(cell, take);
        count -= take;
    }
}

std::optional<BagEntry> Inventory::drop_slot(int cell, int64_t count) {
    if (cell < 0 || cell >= BAG_SIZE) return std::nullopt;
    BagCell& c = bag[static_cast<size_t>(cell)];
    if (!c) return std::nullopt;
    int take = count <= 0 ? c->n : static_cast<int>(std::min<int64_t>(count, c->n));
    BagEntry out{c->id, take, c->dur};
    c->n -= take;
    if (c->n <= 0) c.reset();
    changed.emit();
    return out;
}

int64_t Inventory::bag_count(int64_t id) const {
    int64_t n = 0;
    for (const BagCell& c : bag)
        if (c && c->id == id) n += c->n;
    return n;
}

// The definition chooses the use: a `gbook` key wins over the slot, then come potions, then worn
// slots; other items give "".
std::string Inventory::use_slot(int cell) {
    if (cell < 0 || cell >= BAG_SIZE || !bag[static_cast<size_t>(cell)]) return "";
    const int64_t id = bag[static_cast<size_t>(cell)]->id;
    const Json& def = def_of(id);
    if (def.contains("gbook")) {
        if (!hooks.use_book) return "";
        BookUse r = hooks.use_book(*this, id);
        // The hook's message is shown for a refusal as well, but the book is used up only on
        // success.
        message.emit(r.msg);
        if (!r.ok) return "";
        remove_at(cell, 1);
        save();
        return "book";
    }
    const std::string slot = engine::json_str(def, "slot", "misc");
    if (slot == "potion") return potion(cell);
    if (is_equip_slot(slot)) return wear_from(cell, slot);
    return "";
}

std::string Inventory::use_item_id(int64_t id) {
    for (int i = 0; i < BAG_SIZE; ++i)
        if (bag[static_cast<size_t>(i)] && bag[static_cast<size_t>(i)]->id == id) return use_slot(i);
    return "none";
}

std::string Inventory::equip_block(int64_t id) const {
    const Json& def = def_of(id);
    const std::string name = Items::instance().item_name(id);
    int64_t need = engine::json_int(def, "lv", 0);
    if (level < need) return engine::format("%s butuh level %d (levelmu %d).", {name, need, level});
    std::string voc = engine::json_str(def, "voc", "");
    if (!voc.empty() && voc != vocation)
        return engine::format("%s khusus %s.", {name, std::string(voc == "warrior" ? "Warrior" : "Wizard")});
    return "";
}

// Puts on one piece from a filled cell and returns the piece worn before to the bag. Every refusal
// comes before the first change, so a refused item leaves bag and equipment as they were.
std::string Inventory::wear_from(int cell, const std::string& slot) {
    BagCell& c = bag[static_cast<size_t>(cell)];
    const int64_t id = c->id;
    std::string blocked = equip_block(id);
    if (!blocked.empty()) {
        message.emit(blocked);
        return "";
    }
    auto old_it = equip.find(slot);
    const bool has_old = old_it != equip.end();
    // The old id and durability are copied now, because the new piece overwrites both map entries.
    const int64_t old = has_old ? old_it->second : 0;
    const int d0 = slot_dur(slot);
    const bool has_empty = std::any_of(bag.begin(), bag.end(), [](const BagCell& b) { return !b; });
    const Items& items = Items::instance();

    // A stack keeps its cell after giving up one piece, so the old piece needs an empty cell or a
    // plain stack of its kind below 999; only a stackable one at full durability can join.
    if (c->n > 1) {
        if (has_old && !has_empty) {
            bool joins = items.is_stackable(old) && d0 == DUR_MAX &&
                         std::any_of(bag.begin(), bag.end(), [&](const BagCell& b) {
                             return b && b->id == old && !b->has_dur() && b->n < STACK_MAX;
                         });
            if (!joins) {
                message.emit(no_free_cell_text());
                return "";
            }
        }
        c->n -= 1;
        equip[slot] = id;
        equip_dur[slot] = c->dur_or_full();
        if (has_old) add_item(old, 1, true, has_dur(old) ? d0 : -1);
    } else {
        equip[slot] = id;
        equip_dur[slot] = c->dur_or_full();
        c.reset();
        if (has_old) {
            // The old piece takes the cell just emptied, so a swap works with a full bag. If it is
            // plain and stackable it then joins another stack with space, which frees the cell
            // again.
            c = BagEntry{old, 1, has_dur(old) ? d0 : -1};
            if (!c->has_dur() && items.is_stackable(old)) {
                for (int i = 0; i < BAG_SIZE; ++i) {
                    BagCell& o = bag[static_cast<size_t>(i)];
                    if (i == cell || !o || o->id != old || o->has_dur() || o->n + 1 > STACK_MAX) continue;
                    o->n += 1;
                    c.reset();
                    break;
                }
            }
        }
    }
    clamp_vitals();
    changed.emit();
    return "equip";
}

bool Inventory::unequip(const std::string& slot) {
    auto it = equip.find(slot);
    if (it == equip.end()) return false;
    // An empty cell is required even for a piece that could join a stack, so the `add_item` below
    // finds a place.
    if (std::none_of(bag.begin(), bag.end(), [](const BagCell& b) { return !b; })) {
        message.emit(no_free_cell_text());
        return false;
    }
    const int64_t id = it->second;
    // Read before the erase, after which `slot_dur` would answer 100.
    const int d = slot_dur(slot);
    equip.erase(it);
    equip_dur.erase(slot);
    clamp_vitals();
    // Forced, since taking off a backpack lowers the capacity and the piece has already left its
    // slot.
    add_item(id, 1, true, has_dur(id) ? d : -1);
    return true;
}

// --- warehouse -------------------------------------------------------------------

void Inventory::wh_init() {
    wh_tabs.clear();
}

int Inventory::wh_used(int tab) const {
    if (tab < 0 || tab >= WH_TABS) return 0;
    const Tab& t = wh_tabs[static_cast<size_t>(tab)];
    return static_cast<int>(std::count_if(t.begin(), t.end(), [](const BagCell& c) { return c.has_value(); }));
}

int64_t Inventory::wh_add(int tab, int64_t id, int64_t count, int dur) {
    if (tab < 0 || tab >= WH_TABS) return std::max<int64_t>(count, 0);
    return place(wh_tabs[static_cast<size_t>(tab)].data(), WH_SLOTS, id, count, dur);
}

int64_t Inventory::wh_deposit(int cell, int64_t count, int tab) {
    if (cell < 0 || cell >= BAG_SIZE || !bag[static_cast<size_t>(cell)]) return 0;
    // Deposits need a tab that Premium has open, while `wh_withdraw` accepts any of `WH_TABS`, so
    // goods in a tab no longer open can still be taken out.
    if (tab < 0 || tab >= Premium::wh_open_tabs()) return 0;
    BagCell& c = bag[static_cast<size_t>(cell)];
    int64_t amount = count <= 0 ? c->n : std::min<int64_t>(count, c->n);
    int64_t moved = amount - wh_add(tab, c->id, amount, c->dur);
    if (moved > 0) {
        c->n -= static_cast<int>(moved);
        if (c->n <= 0) c.reset();
        changed.emit();
        save();
    }
    return moved;
}

int64_t Inventory::wh_withdraw(int tab, int cell, int64_t count) {
    if (tab < 0 || tab >= WH_TABS || cell < 0 || cell >= WH_SLOTS) return 0;
    BagCell& c = wh_tabs[static_cast<size_t>(tab)][static_cast<size_t>(cell)];
    // For an unknown id `add_item` answers 0, which would read as all moved and wipe the entry;
    // this check keeps it in the warehouse.
    if (!c || !Items::instance().exists(c->id)) return 0;
    int64_t amount = count <= 0 ? c->n : std::min<int64_t>(count, c->n);
    int64_t moved = amount - add_item(c->id, amount, false, c->dur);
    if (moved > 0) {
        c->n -= static_cast<int>(moved);
        if (c->n <= 0) c.reset();
        save();
    }
    return moved;
}

int64_t Inventory::warehouse_count(int64_t id) const {
    int64_t n = 0;
    wh_tabs.for_each_made([&](const Tab& t) {
        for (const BagCell& c : t)
            if (c && c->id == id) n += c->n;
    });
    return n;
}

// --- counters ------------------------------------------------------------------------

void Inventory::count_kill(const std::string& monster_id) {
    // A monster not yet counted starts at 0, and the saturating sum stops at the limit instead of
    // overflowing.
    int64_t& n = stats.kills[monster_id];
    n = sat_add(n, 1);
}

void Inventory::count_got(int64_t id, int64_t n) {
    int64_t& c = stats.got[std::to_string(id)];
    c = sat_add(c, n);
}

void Inventory::count_harvest(const std::string& kind) {
    int64_t& n = stats.harv[kind];
    n = sat_add(n, 1);
}

bool Inventory::has_skin(std::string_view id) const {
    if (std::find(skins_owned.begin(), skins_owned.end(), id) != skins_owned.end()) return true;
    return Premium::has_skin(id);
}

// --- skills ----------------------------------------------------------------------------

int Inventory::skill_rank(std::string_view id) const {
    auto it = skills.find(std::string(id));
    return it == skills.end() ? 0 : it->second;
}

void Inventory::train_skill(const std::string& id) {
    if (!VocationData::has_skill(id)) return;
    int rank = skill_rank(id);
    if (rank >= VocationData::MAX_RANK) return;
    skills[id] = rank + 1;
    const std::string slot = VocationData::skill_slot(id);
    // Training fills the skill's slot only when it is empty, so it does not push out the player's
    // choice; `equip_skill` is what replaces it.
    auto it = equipped.find(slot);
    if (it == equipped.end() || it->second.empty()) equipped[slot] = id;
    changed.emit();
    save();
}

void Inventory::equip_skill(const std::string& id) {
    if (!VocationData::has_skill(id) || skill_rank(id) <= 0) return;
    equipped[VocationData::skill_slot(id)] = id;
    changed.emit();
    save();
}

}  // namespace tavri

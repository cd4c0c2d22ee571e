// Inventory: durability, wear, breaking, warnings and repair.
#include <algorithm>
#include <cmath>

#include "core/durability_settings.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/saturating.hpp"
#include "engine/core/format.hpp"

namespace tavri {
namespace {

using engine::Json;

// Wears items down, destroys those that fall below dur_break(), and prices and carries out
// repairs. Worn items keep their durability in equip_dur by slot, bag items in their own cell.
// wear_hit and wear_tool add fractions to wear_acc_ and take off points once a whole one has
// gathered, while wear_equipment takes a given amount at once. repair_cost and repair_all must
// pick the same items, those at or above the threshold, so that the price matches the work.
// Changes end with changed.emit() and then save().
constexpr std::string_view WEARING_SLOTS[] = {"weapon", "armor", "helmet", "legs", "shield", "amulet", "ring", "backpack"};

// Whole points of wear taken out of an accumulator; the fraction stays.
int64_t take_whole(double& acc) {
    // With 0.4 wear per use, the third use brings the accumulator to about 1.2: one point is taken
    // and about 0.2 stays for later uses.
    double whole = std::floor(acc);
    acc -= whole;
    return trunc_to_i64(whole);
}

// The result stays within 0 and DUR_MAX, so a large amount ends at 0 and a negative one cannot
// raise an item above full.
int lowered(int d, int64_t amount) { return clamp_to_int(sat_sub(d, amount), 0, Inventory::DUR_MAX); }

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

}  // namespace

bool Inventory::has_dur(int64_t id) {
    const Json& def = Items::instance().get_item(id);
    // Tools wear whatever their slot says. Anything else needs a slot from WEARING_SLOTS, and an
    // item without a slot reads as "" and does not wear.
    if (def.contains("tool") || def.contains("ftool")) return true;
    std::string slot = engine::json_str(def, "slot", "");
    return std::find(std::begin(WEARING_SLOTS), std::end(WEARING_SLOTS), slot) != std::end(WEARING_SLOTS);
}

int Inventory::dur_break() { return DurabilitySettings::get().dur_break; }

std::string Inventory::dur_text(int64_t durability) {
    return engine::format("Durabilitas %d/%d%s",
                          {durability, int64_t{DUR_MAX}, std::string(durability <= 0 ? " (RUSAK)" : "")});
}

void Inventory::low_dur_warning(const std::string& key, const std::string& name, int d) {
    // The stricter limit comes first, so a fall from 30 straight to 8 gives one message, not two.
    // For slow wear, 15 warns and stores 20, 8 warns again and stores 10, and 7 stays silent
    // because neither limit is below the stored 10.
    for (int limit : {10, 20}) {
        if (d > limit) continue;
        auto it = dur_warned_.find(key);
        int warned = it == dur_warned_.end() ? 999 : it->second;
        if (warned <= limit) continue;
        dur_warned_[key] = limit;
        message.emit(engine::format(
            "Peringatan: durabilitas %s tinggal %d%%. Perbaiki di Bram sebelum pecah (di bawah %d%%).",
            {name, int64_t{d}, int64_t{dur_break()}}));
        return;
    }
    // Above 20 the memory is cleared, so a repaired item warns afresh on its next decline.
    if (d > 20) dur_warned_.erase(key);
}

void Inventory::wear_hit() {
    const double a = DurabilitySettings::get().wear_hit;
    if (!(a > 0)) return;
    const int threshold = dur_break();
    bool any = false;
    for (const std::string& slot : worn_slots()) {
        const int64_t id = equip[slot];
        if (!has_dur(id)) continue;
        const std::string key = "e:" + slot;
        // This is a reference into the map, so adding and taking whole points both update the
        // stored fraction. The key names the slot, not the item, so a replacement in the slot
        // carries on with the fraction left there.
        double& acc = wear_acc_[key];
        acc += a;
        if (acc < 1.0) continue;
        const int nd = lowered(slot_dur(slot), take_whole(acc));
        // Set only when a whole point came off, so hits that merely add fractions cause no signal
        // and no save.
        any = true;
        const std::string name = Items::instance().item_name(id);
        if (nd < threshold) {
            message.emit(engine::format("%s PECAH karena aus (durabilitas di bawah %d%%)!", {name, int64_t{threshold}}));
            equip.erase(slot);
            equip_dur.erase(slot);
        } else {
            equip_dur[slot] = nd;
            low_dur_warning(key, name, nd);
        }
    }
    if (any) {
        clamp_vitals();
        changed.emit();
        save();
    }
}

void Inventory::wear_tool(int64_t id) {
    const double a = DurabilitySettings::get().wear_gather;
    if (!(a > 0) || id <= 0) return;
    int pick = -1;
    for (int i = 0; i < BAG_SIZE; ++i) {
        const BagCell& c = bag[static_cast<size_t>(i)];
        if (!c || c->id != id) continue;
        // The most worn copy takes the wear, and on a tie the earliest cell, so one tool is used
        // up before the next begins.
        if (pick < 0 || c->dur_or_full() < bag[static_cast<size_t>(pick)]->dur_or_full()) pick = i;
    }
    if (pick < 0) return;
    const std::string key = "t:" + std::to_string(id);
    double& acc = wear_acc_[key];
    acc += a;
    if (acc < 1.0) return;
    BagCell& c = bag[static_cast<size_t>(pick)];
    const int nd = lowered(c->dur_or_full(), take_whole(acc));
    const std::string name = Items::instance().item_name(id);
    if (nd < dur_break()) {
        message.emit(engine::format("%s PECAH karena aus!", {name}));
        // Only one copy of a stack breaks. A stack of 3 becomes 2 at full durability, since the
        // cell holds a single value for all its copies.
        if (c->n > 1) {
            c->n -= 1;
            c->dur = DUR_MAX;  // the next copy starts fresh
        } else {
            c.reset();
        }
    } else {
        c->dur = nd;
        low_dur_warning(key, name, nd);
    }
    changed.emit();
    save();
}

// Takes the same whole amount off each wearing item, past the accumulators and low_dur_warning.
// The returned text names every worn item affected, but bag items only if they broke.
std::string Inventory::wear_equipment(int64_t amount, bool with_bag) {
    const int threshold = dur_break();
    std::vector<std::string> parts;
    for (const std::string& slot : worn_slots()) {
        const int64_t id = equip[slot];
        if (!has_dur(id)) continue;
        const int nd = lowered(slot_dur(slot), amount);
        const std::string name = Items::instance().item_name(id);
        if (nd < threshold) {
            parts.push_back(engine::format("%s PECAH", {name}));
            equip.erase(slot);
            equip_dur.erase(slot);
        } else {
            parts.push_back(engine::format("%s %d%%", {name, int64_t{nd}}));
            equip_dur[slot] = nd;
        }
    }
    if (with_bag) {
        for (BagCell& c : bag) {
            if (!c || !has_dur(c->id)) continue;
            const int nd = lowered(c->dur_or_full(), amount);
            if (nd < threshold) {
                parts.push_back(engine::format("%s PECAH", {Items::instance().item_name(c->id)}));
                c.reset();
            } else {
                c->dur = nd;
            }
        }
    }
    clamp_vitals();
    changed.emit();
    save();
    return join(parts, ", ");
}

std::vector<BagEntry> Inventory::take_all_for_drop(bool with_equip) {
    std::vector<BagEntry> out;
    for (BagCell& c : bag) {
        if (!c) continue;
        out.push_back(*c);
        c.reset();
    }
    if (with_equip) {
        // Durability is read through slot_dur here, so equip and equip_dur may be cleared only
        // after this loop. -1 marks an item that does not wear.
        for (const std::string& slot : worn_slots()) {
            const int64_t id = equip[slot];
            out.push_back(BagEntry{id, 1, has_dur(id) ? slot_dur(slot) : -1});
        }
        equip.clear();
        equip_dur.clear();
    }
    clamp_vitals();
    changed.emit();
    save();
    return out;
}

int64_t Inventory::repair_cost(double mult) const {
    const int threshold = dur_break();
    const Items& items = Items::instance();
    auto price_of = [&](int64_t id) {
        return static_cast<double>(std::max<int64_t>(1, engine::json_int(items.get_item(id), "price", 20)));
    };
    // Whole points lost per price, summed exactly; the multiplier is applied once at the end
    // so that e.g. 200 x 0.3 x 40 / 100 gives 24, not a hair above it.
    double sum = 0.0;
    for (const auto& [slot, id] : equip) {
        // Items below the threshold add nothing to the price, because repair_all leaves them as
        // they are.
        const int d = slot_dur(slot);
        const int lost = DUR_MAX - d;
        if (lost > 0 && d >= threshold) sum += price_of(id) * lost;
    }
    for (const BagCell& c : bag) {
        if (!c || !c->has_dur()) continue;
        const int lost = DUR_MAX - c->dur;
        if (lost > 0 && c->dur >= threshold) sum += price_of(c->id) * lost;
    }
    double cost = sum * mult / 100.0;
    double nearest = std::round(cost);
    // A cost within rounding error of a whole number takes that number; others go up. Price 20
    // with 3 points lost at multiplier 0.3 is 0.18 and costs 1.
    if (std::fabs(cost - nearest) < 1e-9 * std::max(1.0, std::fabs(cost))) return trunc_to_i64(nearest);
    return trunc_to_i64(std::ceil(cost));
}

void Inventory::repair_all() {
    const int threshold = dur_break();
    // Erasing the entry is the repair: a worn slot without one counts as full. The iterator comes
    // from erase(), as the erased one is no longer valid.
    for (auto it = equip_dur.begin(); it != equip_dur.end();) {
        if (equip.count(it->first) && it->second >= threshold)
            it = equip_dur.erase(it);
        else
            ++it;
    }
    for (BagCell& c : bag)
        if (c && c->has_dur() && c->dur >= threshold) c->dur = -1;
    hp = std::min(hp, hp_max());
    changed.emit();
    save();
}

}  // namespace tavri

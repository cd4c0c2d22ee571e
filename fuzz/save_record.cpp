// A character save record from arbitrary bytes (online it comes from a peer): load it the
// way the server does, read every derived value, use the bag, and write it back. No value
// may come out NaN or infinite, and writing then reloading must give the same record.
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "fuzz_input.hpp"

using engine::Json;
using tavri::Inventory;

namespace {

void check_finite(double v, const char* what) {
    if (!std::isfinite(v)) {
        std::fprintf(stderr, "%s is not finite: %f\n", what, v);
        std::abort();
    }
}

void check_values(Inventory& inv) {
    check_finite(inv.hp, "hp");
    check_finite(inv.mp, "mp");
    check_finite(inv.hp_max(), "hp_max");
    check_finite(inv.mp_max(), "mp_max");
    check_finite(inv.carried_weight(), "carried_weight");
    check_finite(inv.capacity(), "capacity");
    check_finite(inv.weapon_speed(), "weapon_speed");
    for (std::string_view e : Inventory::ELEMS) check_finite(inv.resist(e), "resist");
    check_finite(Inventory::roll_total(inv.weapon_roll()), "roll");
    inv.attack_power();
    inv.def_();
    inv.atk();
    inv.magic();
    inv.attack_range();
    inv.weapon_mana();
    inv.weapon_elem();
    inv.xp_next();
    inv.repair_cost(0.3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 2);
    std::optional<Json> record = engine::parse_json(parts[0]);
    std::optional<Json> summary = engine::parse_json(parts[1]);
    static Inventory inv;  // one instance, as the server reuses it for every player

    inv.load_from_dict(summary ? *summary : Json{{"name", "x"}}, record ? *record : Json());
    inv.char_name.clear();  // never write a file
    check_values(inv);

    const Json first = inv.to_dict();
    inv.load_from_dict(summary ? *summary : Json{{"name", "x"}}, first);
    inv.char_name.clear();
    const Json second = inv.to_dict();
    if (first != second) {
        std::fprintf(stderr, "record changed on reload:\n%s\n%s\n", first.dump().c_str(), second.dump().c_str());
        std::abort();
    }

    // Use what was loaded.
    for (int c = 0; c < Inventory::BAG_SIZE; ++c) inv.use_slot(c);
    for (std::string_view s : tavri::Items::SLOTS) inv.unequip(std::string(s));
    inv.gain_xp(1000);
    inv.wear_hit();
    inv.wear_equipment(7, true);
    inv.tick_buffs(100);
    inv.add_item(1, 5);
    inv.wh_deposit(0, 0, 0);
    inv.wh_withdraw(0, 0, 0);
    inv.repair_all();
    check_values(inv);
    engine::dump_compact(inv.to_dict());
    return 0;
}

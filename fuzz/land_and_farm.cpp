// Rented land and farming from arbitrary bytes: the map's lands and plots, the land rules
// file, the farming table, the lease file, a land event from the network and a character's
// plot entries, then the lookups, dialogue, renting and plot taps that read them.
// Input: six texts separated by NUL bytes.
#include <filesystem>

#include "activities/farming.hpp"
#include "activities/rent_land.hpp"
#include "core/inventory.hpp"
#include "fuzz_input.hpp"
#include "net/net.hpp"
#include "world/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 6);
    // A small ground patch for the lands and plots to lie on.
    tavri::World world(tavri::Inventory::instance(), tavri::net().session(), fuzz::map_with_ground(parts[0], 12));
    if (!world.build()) return 0;

    engine::make_dirs(engine::user_dir());
    engine::write_text(engine::user_path(tavri::RentLand::FILE), parts[3]);
    tavri::RentLand rent(world);
    rent.build(tavri::RentLandConfig::from(fuzz::object_or_empty(parts[1])));
    rent.after_change();
    if (auto ev = engine::parse_json(parts[4])) {
        rent.on_net_event(1, "land", *ev);
        rent.on_net_event(1, "lands", *ev);
        rent.after_change();
    }
    for (const auto& [id, land] : rent.lands()) {
        rent.owner_of(id);
        rent.sign_of(id);
        rent.notify(id, true);
        for (auto c : land.cells) rent.can_enter_for(c, "Pemain");
    }
    for (const char* a : {"rent_list", "rent_mine", "rent_pick_1", "rent_buy_1", "rent_pick_-5", "rent_buy_"})
        rent.npc_action(a);
    for (const auto& p : rent.cfg.plans) rent.server_quote("Pemain", 1, p.id);

    tavri::Inventory& inv = tavri::Inventory::instance();
    if (auto f = engine::parse_json(parts[5])) inv.farm = *f;
    tavri::Farming farm(world);
    farm.land = &rent;
    farm.build(tavri::FarmingTable::from(fuzz::object_or_empty(parts[2])));
    for (const auto& [c, p] : farm.plots()) {
        farm.state_of(c);
        farm.progress(c);
        farm.remaining(c);
        farm.interact(c);
        for (const auto& crop : farm.table.crops) farm.plant(c, crop.id);
    }
    farm.seed_choices();
    farm.process(1.0);
    farm.level();
    std::filesystem::remove(engine::user_path(tavri::RentLand::FILE));
    return 0;
}

// PvP from arbitrary bytes: the PvP settings table, the map's zone lists and a PvP event
// from the network, then the zone lookups, the rule check, the arena and the event
// handling that read them.
// Input: four texts separated by NUL bytes (settings, map, event data, event kind).
#include "activities/pvp.hpp"
#include "core/inventory.hpp"
#include "fuzz_input.hpp"
#include "net/net.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 4);
    tavri::World world(tavri::Inventory::instance(), tavri::net().session(), fuzz::map_with_ground(parts[1], 8));
    if (!world.build()) return 0;

    tavri::Pvp pvp(world, tavri::PvpSettings(fuzz::object_or_empty(parts[0])));
    pvp.load_zones(world.map().record);
    pvp.setup_arena();
    {
        tavri::PvpLinks::Avatar other{{3, 3}, true, true, "Lawan", 50, 80, {}};
        pvp.links.avatar = [other](int peer) -> std::optional<tavri::PvpLinks::Avatar> {
            if (peer == 2) return other;
            return std::nullopt;
        };
        pvp.links.damage_player = [](double raw, const std::string&, const std::string&) {
            tavri::Inventory::instance().hp -= raw;
        };
        pvp.links.send_pvp = [](int, const std::string&, const engine::Json& d) { (void)d.dump(); };
    }
    for (const auto& [cell, zone] : pvp.zones().cells) {
        pvp.zone_at(cell);
        pvp.zone_name(zone);
        pvp.rule_check(cell, {3, 3}, false, true);
        if (pvp.zones().cells.size() > 64) break;
    }
    pvp.arena_name();
    pvp.arena_lock_left();
    pvp.lock_left();
    pvp.refresh_hud();
    pvp.tick();
    pvp.tick_arena();
    if (auto ev = engine::parse_json(parts[2])) {
        const std::string kind(parts[3]);
        for (int from : {2, 9}) {
            pvp.on_event(from, kind, *ev);
            for (const char* k : {"hit", "result", "kill"}) pvp.on_event(from, k, *ev);
        }
    }
    pvp.set_target(2);
    pvp.combat_tick();
    pvp.on_killed_by("Lawan");
    return 0;
}

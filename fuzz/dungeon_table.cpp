// Dungeon floors from arbitrary bytes: the dungeon table, a hand-made floor layout the
// table may name as "lantai.json", then the queries, population, export and travel that
// read them. Floor sizes are held small so that one input stays quick.
// Input: two texts separated by a NUL byte.
#include <algorithm>

#include "activities/dungeon.hpp"
#include "activities/dungeon_travel.hpp"
#include "core/inventory.hpp"
#include "fuzz_input.hpp"
#include "net/net.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace {

void hold_sizes(engine::Json& table) {
    auto hold = [](engine::Json& obj) {
        if (!obj.is_object() || !obj.contains("size") || !obj["size"].is_array()) return;
        for (auto& v : obj["size"])
            if (v.is_number()) v = std::clamp<int64_t>(engine::to_int(v, 0), -8, 96);
    };
    hold(table);
    if (table.contains("floors") && table["floors"].is_array()) {
        if (table["floors"].size() > 6) table["floors"].erase(table["floors"].begin() + 6, table["floors"].end());
        for (auto& f : table["floors"]) hold(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 2);
    tavri::World world(tavri::Inventory::instance(), tavri::net().session(), fuzz::map_with_ground("", 8));
    if (!world.build()) return 0;
    fuzz::scratch_file("lantai.json", parts[1]);
    auto table = engine::parse_json(parts[0]);
    if (table && table->is_object()) hold_sizes(*table);
    tavri::Dungeon d(world);
    d.layout_dir = fuzz::scratch_dir();
    d.build(table ? std::optional<engine::Json>(*table) : std::nullopt);
    if (!d.valid) return 0;
    for (int i = 0; i < int(d.floors.size()); ++i) d.ensure(i);
    d.spawn_list();
    d.all_rect();
    for (int i = 0; i < int(d.floors.size()); ++i) {
        d.local_no(i);
        d.gate_of(i);
        d.export_layout(i);
        const auto& f = d.floors[i];
        d.free_spot(f.exit_cell);
        d.floor_by_rect(f.spawn_cell);
    }
    // Walk the triggers: every gate, then each floor's exit and stairs.
    for (const auto& g : d.gates) {
        world.movement().place(g.first);
        d.on_step(g.first);
        d.process(3.0);
        d.process(3.0);
    }
    for (int i = 0; i < int(d.floors.size()); ++i) {
        d.enter_silent(i);
        for (auto c : {d.floors[i].exit_cell, d.floors[i].down_cell}) {
            world.movement().place(c);
            d.on_step(c);
            d.travel().menu_close();
            d.travel().warning_cancel();
            d.process(3.0);
            d.process(3.0);
        }
    }
    d.leave_instant();
    return 0;
}

// The world map record, the shop table and the skin table from arbitrary bytes, then the
// walk grid, the safe zones and a few paths and taps on what they describe. Input: the
// three texts separated by NUL bytes.
#include "fuzz_input.hpp"
#include "world/player_movement.hpp"
#include "world/safe_zone.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/walk_grid.hpp"
#include "world/world_map.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parts = fuzz::split(data, size, 3);
    auto rec = engine::parse_json(parts[0]);
    const tavri::ShopStock stock = tavri::ShopStock::load(fuzz::scratch_file("shop_stock.json", parts[1]));
    const tavri::SkinStock skins = tavri::SkinStock::load(fuzz::scratch_file("skin_stock.json", parts[2]));
    if (!rec) return 0;
    auto map = tavri::WorldMap::parse(*rec);
    if (!map) return 0;
    // Maps far larger than any real one would only measure memory.
    if (int64_t(map->bounds.w) * map->bounds.h > 1'000'000) return 0;
    tavri::WalkGrid grid;
    grid.read_cells(*map);
    grid.read_doors(*map, stock, skins);
    grid.build(map->bounds);
    tavri::SafeZone safe;
    safe.load_from(map->record, fuzz::scratch_file("safe_zones.json", "{}"));
    grid.safe = &safe;
    tavri::PlayerMovement mv(grid, &safe);
    mv.place(map->start);
    mv.restore_position(map->warehouse_sign_cell(), false);
    for (const auto& door : map->shops) {
        mv.click_move(tavri::WorldGeometry::center(door));
        for (int i = 0; i < 8; ++i) {
            mv.advance(0.25);
            mv.decide(std::nullopt);
        }
        grid.monster_walkable(door);
    }
    return 0;
}

#pragma once
// A world for the server rules without a map: every answer is a field a test sets.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "server/server_world.hpp"

namespace tavri::test {

struct FakeServerWorld : ServerWorld {
    using Cells = std::set<std::pair<int32_t, int32_t>>;
    std::map<std::string, double, std::less<>> pvp;
    Cells arena, blocked, floor, gates;
    bool all_ground = true;
    Cells ground;  // used when all_ground is false
    std::map<std::pair<int32_t, int32_t>, std::string> land;  // cell -> the only character let on
    Tile start{0, 0};
    std::map<std::pair<int32_t, int32_t>, Json> loot;
    Json owners = nullptr;
    std::vector<Tile> hits;

    static std::pair<int32_t, int32_t> key(Tile t) { return {t.x, t.y}; }

    Json snapshot_nodes() const override { return Json::array(); }
    Json snapshot_loot() const override { return Json::array(); }
    Json loot_items_at(Tile t) const override {
        auto it = loot.find(key(t));
        return it == loot.end() ? Json::array() : it->second;
    }
    void node_hit(Tile c) override { hits.push_back(c); }
    Json land_owners() const override { return owners; }
    double pvp_num(std::string_view k, double def) const override {
        auto it = pvp.find(k);
        return it == pvp.end() ? def : it->second;
    }
    bool in_arena(Tile c) const override { return arena.contains(key(c)); }
    bool walkable(Tile c) const override {
        return (all_ground || ground.contains(key(c))) && !blocked.contains(key(c));
    }
    bool can_enter_for(Tile c, std::string_view name) const override {
        auto it = land.find(key(c));
        return it == land.end() || it->second == name;
    }
    Tile start_tile() const override { return start; }
    bool on_dungeon_floor(Tile c) const override { return floor.contains(key(c)); }
    bool near_dungeon_gate(Tile c, int radius) const override {
        for (const auto& [x, y] : gates)
            if (std::max(std::llabs(int64_t{x} - c.x), std::llabs(int64_t{y} - c.y)) <= radius) return true;
        return false;
    }
};

}  // namespace tavri::test

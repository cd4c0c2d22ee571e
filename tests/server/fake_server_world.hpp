#pragma once
// A world for the server rules without a map: every answer is a field a test sets.
#include <map>
#include <optional>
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
    // PvP zones by cell (blue elsewhere); the rule is the world's: arena pairs always,
    // else the lower zone: town and blue never, black always, yellow and red with a flag.
    std::map<std::pair<int32_t, int32_t>, int> zones;
    // Rented land: lands with their price per plan and days, the tenants and the kit.
    struct Plan {
        int64_t cost = 0, days = 0;
    };
    std::map<std::string, Plan> plans;
    std::set<int64_t> lands;
    std::map<int64_t, std::pair<std::string, int64_t>> tenants;  // land -> tenant, until
    std::vector<std::pair<int64_t, int64_t>> kit = {{720, 1}, {721, 1}, {700, 10}};
    int64_t now = 0;

    static std::pair<int32_t, int32_t> key(Tile t) { return {t.x, t.y}; }

    Json snapshot_nodes() const override { return Json::array(); }
    Json snapshot_loot() const override { return Json::array(); }
    Json loot_items_at(Tile t) const override {
        auto it = loot.find(key(t));
        return it == loot.end() ? Json::array() : it->second;
    }
    void node_hit(Tile c) override { hits.push_back(c); }
    // The leases as the world keeps them: `owners` when a test sets it, else the tenants.
    Json land_owners() const override {
        if (!owners.is_null()) return owners;
        Json out = Json::object();
        for (const auto& [land, t] : tenants) out[std::to_string(land)] = Json{{"owner", t.first}, {"until", t.second}};
        return out;
    }
    // Where a step writes the leases with other files; empty: the world keeps them elsewhere.
    std::string lease_path;
    std::optional<std::pair<std::string, std::string>> lease_file(const Json& leases) const override {
        if (lease_path.empty()) return std::nullopt;
        return std::pair{lease_path, leases.dump()};
    }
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
    int zone_at(Tile c) const override {
        auto it = zones.find(key(c));
        return it == zones.end() ? 0 : it->second;
    }
    std::string zone_name(int zone) const override { return "Zona " + std::to_string(zone); }
    std::string pvp_refusal(Tile a, Tile b, bool a_on, bool b_on) const override {
        if (in_arena(a) && in_arena(b)) return "";
        const int z = std::min(zone_at(a), zone_at(b));
        if (z <= 0) return "tidak ada PvP";
        return z >= 3 || a_on || b_on ? "" : "aktifkan PvP dulu";
    }
    bool has_land_rules() const override { return !lands.empty(); }
    Json land_quote(std::string_view name, int64_t land, const std::string& plan) const override {
        if (!lands.contains(land)) return Json{{"ok", false}, {"msg", "Lahan itu tidak ada."}};
        auto p = plans.find(plan);
        if (p == plans.end()) return Json{{"ok", false}, {"msg", "Paket sewa tidak ditemukan."}};
        const std::string owner = land_owner(land);
        if (!owner.empty() && owner != name) return Json{{"ok", false}, {"msg", "Lahan sudah disewa " + owner + "."}};
        const int64_t from = owner.empty() ? now : std::max(now, tenants.at(land).second);
        return Json{{"ok", true}, {"cost", p->second.cost}, {"until", from + p->second.days * 86400}};
    }
    std::string land_owner(int64_t land) const override {
        auto it = tenants.find(land);
        return it == tenants.end() || it->second.second <= now ? "" : it->second.first;
    }
    void set_land_owner(int64_t land, const std::string& name, int64_t until) override { tenants[land] = {name, until}; }
    std::vector<std::pair<int64_t, int64_t>> farm_kit() const override { return kit; }
    bool near_dungeon_gate(Tile c, int radius) const override {
        for (const auto& [x, y] : gates)
            if (std::max(std::llabs(int64_t{x} - c.x), std::llabs(int64_t{y} - c.y)) <= radius) return true;
        return false;
    }
};

}  // namespace tavri::test

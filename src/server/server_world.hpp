#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/json.hpp"
#include "net/event_batcher.hpp"
#include "net/net_world.hpp"
#include "net/tile.hpp"

namespace tavri {

// One monster of the server's world as the combat rules read it.
struct ServerMonster {
    NetMonster net;
    const engine::Json* def = nullptr;  // the definition in force; never null in a returned view
    bool dead = false;
};

// Everything the dedicated server reads of its world screen, in one place: the map's
// walkability, the start tile, dungeon floors and gates, rented land, the PvP settings
// and arena, and (through NetWorld) floor loot, monsters near a tile, harvest hits and
// the land owners. The world screen implements it and registers itself with the server
// core (and Net) while it lives; without a world the rules use their defaults.
class ServerWorld : public NetWorld {
public:
    // A key of the PvP settings, or `def`.
    virtual double pvp_num(std::string_view key, double def) const = 0;
    virtual bool in_arena(Tile cell) const = 0;
    // One of the map's ground tiles that nothing blocks.
    virtual bool walkable(Tile cell) const = 0;
    // Rented land admits only its tenant; true where no land is rented.
    virtual bool can_enter_for(Tile cell, std::string_view char_name) const = 0;
    virtual Tile start_tile() const = 0;
    virtual bool on_dungeon_floor(Tile cell) const = 0;
    // A dungeon gate lies within `radius` tiles (Chebyshev).
    virtual bool near_dungeon_gate(Tile cell, int radius) const = 0;

    // PvP zones: -1 town, 0 blue, 1 yellow, 2 red, 3 black. Without zone rules every
    // tile is town, where nobody fights.
    virtual int zone_at(Tile /*cell*/) const { return -1; }
    virtual std::string zone_name(int /*zone*/) const { return "?"; }
    // "" when players on the two tiles with these PvP flags may fight, else the refusal.
    virtual std::string pvp_refusal(Tile /*a*/, Tile /*b*/, bool /*a_on*/, bool /*b_on*/) const {
        return "Tidak ada PvP di sini.";
    }

    // Rented land, when the world has its rules.
    virtual bool has_land_rules() const { return false; }
    // {ok false, msg} or {ok true, cost (platinum), until (unix seconds)}.
    virtual Json land_quote(std::string_view /*char_name*/, int64_t /*land*/, const std::string& /*plan*/) const {
        return Json{{"ok", false}, {"msg", "Sewa lahan tidak tersedia."}};
    }
    // The current tenant, "" when the land is free.
    virtual std::string land_owner(int64_t /*land*/) const { return {}; }
    // Stores the lease and tells every player.
    virtual void set_land_owner(int64_t /*land*/, const std::string& /*char_name*/, int64_t /*until*/) {}
    // The lease file's path and its text when it holds `owners` (land_owners' form), so a
    // step can write it together with other files; none where leases are kept elsewhere.
    virtual std::optional<std::pair<std::string, std::string>> lease_file(const Json& /*owners*/) const {
        return std::nullopt;
    }
    // Item id and count pairs a new tenant is handed.
    virtual std::vector<std::pair<int64_t, int64_t>> farm_kit() const { return {}; }
    // --- the monsters, for server combat (a world without monsters keeps the defaults) ---
    virtual std::optional<ServerMonster> server_monster(int64_t /*net_id*/) const { return std::nullopt; }
    // `peer` hits the monster for `dmg`: it is provoked, the first hitter is kept, the last
    // one noted; a killing hit runs the world's death handling (and so the reward).
    virtual void hit_monster(int64_t /*net_id*/, int /*peer*/, double /*dmg*/) {}
    virtual bool is_safe(Tile /*cell*/) const { return false; }
    // One piece of `item` on the floor without owner.
    virtual void drop_loot(Tile /*cell*/, int64_t /*item*/) {}
    // The rare drops of the dungeon floor holding the cell, for a monster of `level`.
    virtual std::vector<int64_t> rare_drops(Tile /*cell*/, int64_t /*level*/) { return {}; }
};

}  // namespace tavri

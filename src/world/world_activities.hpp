#pragma once
// The world's activities (gathering, the quest guide, farming, dungeon floors, PvP zones
// and the arena, rented land) live in a library above the world, so the world reaches them
// through this interface, made for each world by the factory the program installs. A world
// without a factory (the world's own tests) has no activities.
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class World;
class PlayerMovement;

class WorldActivities {
public:
    using Factory = std::function<std::unique_ptr<WorldActivities>(World&)>;

    virtual ~WorldActivities() = default;

    // Build step 5, after the shops and figures: gathering, the quest guide, farming and
    // the dungeon floors, in that order.
    virtual void build_on_map() = 0;
    // Step 7, right after the safe zones: the PvP zones, their overlay and the arena.
    virtual void build_zones() = 0;
    // Step 11: spawn entries the activities add after the map's own (animals, floors).
    virtual void add_spawns(std::vector<engine::Json>& entries) = 0;
    // Whether a spawn entry may spawn under the activities' rules (animal variants, zones).
    virtual bool spawn_allowed(const engine::Json& entry) = 0;
    // Step 13, after the position is restored: rented land and its entry rules.
    virtual void build_after_restore() = 0;
    // The movement hooks the activities answer.
    virtual void hook_movement(PlayerMovement& movement) = 0;
    // A generated dungeon floor holds the cell (restoring a position inside a dungeon).
    virtual bool floor_holds(engine::Cell c) = 0;
    // Cells beyond the map the path finder must also cover (dungeon floors); empty: none.
    virtual engine::CellRect grid_area() { return {}; }
    // Gate and portal cells: a walk crosses one only when it ends there.
    virtual std::vector<engine::Cell> trigger_cells() { return {}; }
    // The shared gathering nodes a player entering this world receives (NodeState records).
    virtual engine::Json net_nodes() { return engine::Json::array(); }
    // net_nodes() packed, appended to `out`.
    virtual void pack_net_nodes(std::string& out) { engine::Json::to_msgpack(net_nodes(), out); }
    // What the authority's rules read of the activities; without one: its defaults.
    virtual double pvp_num(std::string_view /*key*/, double def) const { return def; }
    virtual bool in_arena(engine::Cell /*c*/) const { return false; }
    virtual bool near_gate(engine::Cell /*c*/, int /*radius*/) const { return false; }
    virtual bool can_enter_for(engine::Cell /*c*/, std::string_view /*char_name*/) const { return true; }
    // The rented lands' owner map; null without rented land.
    virtual engine::Json land_owners() const { return nullptr; }
    // The PvP zone of a cell (-1 town) and its name; "" from pvp_refusal lets the pair fight.
    virtual int zone_at(engine::Cell /*c*/) const { return -1; }
    virtual std::string zone_name(int /*zone*/) const { return "?"; }
    virtual std::string pvp_refusal(engine::Cell /*a*/, engine::Cell /*b*/, bool /*a_on*/, bool /*b_on*/) const {
        return "Tidak ada PvP di sini.";
    }
    // The rented land's rules for the authority: quote, tenant, lease and the new tenant's kit.
    virtual bool has_land_rules() const { return false; }
    virtual engine::Json land_quote(std::string_view /*char_name*/, int /*land*/, const std::string& /*plan*/) const {
        return engine::Json{{"ok", false}, {"msg", "Sewa lahan tidak tersedia."}};
    }
    virtual std::string land_owner(int /*land*/) const { return {}; }
    virtual void set_land_owner(int /*land*/, const std::string& /*char_name*/, int64_t /*until*/) {}
    // The lease file's path and text when it holds `owners`; none without one.
    virtual std::optional<std::pair<std::string, std::string>> lease_file(const engine::Json& /*owners*/) const {
        return std::nullopt;
    }
    virtual std::vector<std::pair<int64_t, int64_t>> farm_kit() const { return {}; }
    // A client's harvest hit that the authority accepted.
    virtual void node_hit(engine::Cell /*c*/) {}
    // Each frame, after the target marker: the PvP and arena ticks.
    virtual void tick(double dt) = 0;

    static void install(Factory factory);
    static std::unique_ptr<WorldActivities> make(World& world);
};

}  // namespace tavri

#pragma once
// The activities of one world screen: created with the world, built at its build steps,
// ticked by its frame and freed with it. Other parts reach an activity through
// `ActivitySet::of(world)` and the activity's field here.
#include <memory>

#include "world/world_activities.hpp"

namespace tavri {

class Dungeon;
class Gathering;
class FarmAndLand;
class Pvp;
class QuestGuide;
class World;

class ActivitySet : public WorldActivities {
public:
    explicit ActivitySet(World& world);
    ~ActivitySet() override;

    // Makes every world the program builds carry its activities.
    static void install();
    // The activities of a world; null for a world built without them.
    static ActivitySet* of(World& world);

    void build_on_map() override;
    void build_zones() override;
    void add_spawns(std::vector<engine::Json>& entries) override;
    bool spawn_allowed(const engine::Json& entry) override;
    void build_after_restore() override;
    void hook_movement(PlayerMovement& movement) override;
    bool floor_holds(engine::Cell c) override;
    engine::CellRect grid_area() override;
    std::vector<engine::Cell> trigger_cells() override;
    engine::Json net_nodes() override;
    void pack_net_nodes(std::string& out) override;
    double pvp_num(std::string_view key, double def) const override;
    bool in_arena(engine::Cell c) const override;
    bool near_gate(engine::Cell c, int radius) const override;
    bool can_enter_for(engine::Cell c, std::string_view char_name) const override;
    engine::Json land_owners() const override;
    std::string zone_name(int zone) const override;
    std::string pvp_refusal(engine::Cell a, engine::Cell b, bool a_on, bool b_on) const override;
    bool has_land_rules() const override;
    engine::Json land_quote(std::string_view char_name, int land, const std::string& plan) const override;
    std::string land_owner(int land) const override;
    void set_land_owner(int land, const std::string& char_name, int64_t until) override;
    std::optional<std::pair<std::string, std::string>> lease_file(const engine::Json& owners) const override;
    std::vector<std::pair<int64_t, int64_t>> farm_kit() const override;
    void node_hit(engine::Cell c) override;
    void tick(double dt) override;

    // The PvP zone of a cell: the town's safe cells -1, blue 0 where no zone is drawn.
    int zone_at(engine::Cell c) const override;

    World& world;
    // Resource nodes and the harvest; made first at step 5.
    std::unique_ptr<Gathering> gathering;
    // The path to the current quest's target; made at step 5, before the dungeon.
    std::unique_ptr<QuestGuide> quest_guide;
    // Dungeon floors; made at step 5.
    std::unique_ptr<Dungeon> dungeon;
    // PvP zones, the flag and the arena; made at step 7.
    std::unique_ptr<Pvp> pvp;
    // Farming (step 5) and rented land (step 13).
    std::unique_ptr<FarmAndLand> farm_and_land;

private:
    void build_gathering();
    void build_quest_guide();
    void build_dungeon();
};

}  // namespace tavri

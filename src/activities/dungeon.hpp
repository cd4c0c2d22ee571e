#pragma once
// The dungeon: floors that lie on the world grid in rectangles of their own, reached by
// gates, stairs and portals. It reads the dungeon table, builds every floor from its seed
// (or a hand-made layout), populates it, answers which floor holds a cell, and moves the
// player between the world and the floors. Nothing of a floor travels over the network:
// every peer builds the same floors from the same table and seeds.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "activities/dungeon_floor.hpp"
#include "activities/dungeon_population.hpp"
#include "activities/dungeon_portal.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "engine/gfx/color.hpp"

namespace tavri {

class World;
class DungeonTravel;
class DungeonPainter;
class DungeonMenu;

class Dungeon {
public:
    static constexpr engine::Cell DEFAULT_ENTRANCE{19, 1};
    static constexpr int INSIDE_MUSIC = 12;
    static constexpr int OUTSIDE_MUSIC = 23;

    explicit Dungeon(World& world);
    ~Dungeon();

    World& world;
    // Resource nodes made by the scatter and the layouts, and the nodes' cells.
    DungeonPopulation::Hooks node_hooks;
    // PvP zone of a cell (0 when there are no zones) and the zones' texts; unset: no zones.
    std::function<int(engine::Cell)> zone_at;
    std::function<std::string(int)> zone_name;
    std::function<std::string(int)> zone_info;
    std::function<engine::Color(int)> zone_color;
    // Weather and other outside-only parts follow the environment.
    std::function<void(bool inside)> environment_changed;

    bool valid = false;
    bool active = false;
    bool busy = false;
    int cur = -1;
    engine::Cell entrance = DEFAULT_ENTRANCE;
    // Gate cells in table order (the entrance first) with the floor each leads to.
    std::vector<std::pair<engine::Cell, int>> gates;
    std::vector<DungeonFloor> floors;
    std::vector<DungeonPortal> all_portals;
    std::unordered_map<engine::Cell, int> portal_at;
    std::unordered_map<engine::Cell, int> cell_floor;
    engine::Json table = engine::Json::object();
    // Folder of the hand-made floor layouts; the packaged data folder when empty.
    std::string layout_dir;

    // Reads data/dungeons.json; `given` replaces the file (tests, tools).
    void build(const std::optional<engine::Json>& given = std::nullopt);
    // Builds a floor that waits for its first need; nothing otherwise.
    void ensure(int i);

    int floor_at(engine::Cell c) const;
    int floor_by_rect(engine::Cell c) const;
    engine::CellRect all_rect() const;
    engine::CellRect rect() const;
    // The floor a gate on the cell leads to, -1 when the cell is no gate.
    int gate_floor(engine::Cell c) const;
    engine::Cell gate_of(int i) const;
    int local_no(int i) const;
    int floor_zone(int i) const;
    bool is_gate_near(engine::Cell c, int r = 1) const;
    bool near_portal(engine::Cell c, int r) const;

    // The working floor: the current one while inside; floor 0 otherwise.
    int working() const { return work_; }
    const engine::Json& cfg() const;
    engine::Cell exit_cell() const;
    engine::Cell down_cell() const;

    // Every built floor's spawn entries, with levels.
    std::vector<engine::Json> spawn_list();
    // Where a dungeon resource node from `home` may grow again; NO_TILE when nowhere.
    engine::Cell free_spot(engine::Cell home) const;

    // A walk ended on the cell.
    void on_step(engine::Cell t);
    void enter_silent(int fi);
    void leave_instant();
    void process(double dt);
    DungeonTravel& travel() { return *travel_; }
    DungeonPainter* painter() { return painter_.get(); }
    DungeonMenu* menu() { return menu_; }

    // Selects floor i as the working floor; answers the one selected before.
    int select(int i);
    // Draws floor i once (not on the dedicated server).
    void draw_floor(int i);
    // The floor as a hand-made layout object, for tools.
    engine::Json export_layout(int i);

private:
    void gen_floor(int i);
    // Shows the panel of the travel's open menu, or none.
    void show_menu();
    void commit(int i);
    DungeonFloor make_floor(const engine::Json& obj) const;

    int work_ = 0;
    engine::Rng rng_;
    std::unique_ptr<DungeonTravel> travel_;
    std::unique_ptr<DungeonPainter> painter_;
    DungeonMenu* menu_ = nullptr;
};

}  // namespace tavri

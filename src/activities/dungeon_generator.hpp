#pragma once
// Builds a floor's cells from its seeded generator: a split of the floor's rectangle into
// leaves, one rounded room per leaf, three-cell corridors that join every room and add a
// few loops, pillars in big rooms, then the exit, the arrival cell, the distances from the
// exit, the portals and the stairs down. Every draw comes in a fixed order, so one seed
// gives one floor on every peer.
#include <unordered_set>
#include <vector>

#include "activities/dungeon_floor.hpp"
#include "activities/dungeon_portal.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

class DungeonGenerator {
public:
    static constexpr int SPOT_RINGS = 14;
    static constexpr int SPOT_MIN_DIST = 10;

    // The world's ground and blocked cells: floor cells join the ground, portal arches the
    // blocked cells.
    DungeonGenerator(engine::Rng& rng, std::unordered_set<engine::Cell>& ground,
                     std::unordered_set<engine::Cell>& blocked)
        : rng_(rng), ground_(ground), blocked_(blocked) {}

    // Cells, rooms, exit, arrival, distances, portals (appended to `portals` for floor
    // `index`) and stairs of a generated floor.
    void generate(DungeonFloor& f, int index, std::vector<DungeonPortal>& portals);

    // Exit's arrival cell, distances and removal of what the exit cannot reach; shared by
    // generated and hand-made floors.
    static void measure(DungeonFloor& f, std::unordered_set<engine::Cell>& ground);
    // The first cell about `centre` (rings of radius 0 to 13) that has a free 5 x 6 floor
    // footprint and lies more than 10 steps from the exit; NO_TILE when none does.
    static engine::Cell portal_spot(const DungeonFloor& f, engine::Cell centre);

private:
    struct Leaf {
        int x, y, w, h;
    };
    void split(Leaf r, int depth, std::vector<Leaf>& leaves);
    void make_room(const Leaf& l);
    void corridor(engine::Cell a, engine::Cell b);
    void mark(int x, int y);
    bool inside(int x, int y) const { return x >= 2 && y >= 2 && x <= w_ - 3 && y <= h_ - 3; }
    void place_portals(DungeonFloor& f, int index, std::vector<DungeonPortal>& portals);
    void place_down(DungeonFloor& f);

    engine::Rng& rng_;
    std::unordered_set<engine::Cell>& ground_;
    std::unordered_set<engine::Cell>& blocked_;
    int w_ = 0, h_ = 0;
    std::vector<char> open_;
    std::vector<DungeonRoom> rooms_;
};

}  // namespace tavri

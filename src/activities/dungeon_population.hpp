#pragma once
// Scatters a floor's resource nodes, monster spawn points and animals by distance from
// the exit, drawing from the floor's generator in a fixed order, and sets the levels of
// the spawn entries from the floor's level range. Resource nodes are made through a hook
// (the resource-node service), which also marks them as the dungeon's own.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "activities/dungeon_floor.hpp"
#include "engine/core/rng.hpp"

namespace tavri {

class DungeonPopulation {
public:
    struct Hooks {
        // Makes a resource node on the cell; true when one stands there afterwards (the
        // service then keeps it as a dungeon node whose home is that cell).
        std::function<bool(engine::Cell, const std::string& kind, int tier, int variant)> make_node;
        // A resource node stands on the cell.
        std::function<bool(engine::Cell)> node_at;
        // Every dungeon resource node as {x, y, kind, tier, v}, for the layout export.
        std::function<std::vector<engine::Json>()> dungeon_nodes;
    };
    struct Rule {
        int min_d, open_hi, open_lo, keep_away;
    };
    static constexpr Rule NODES{4, 7, 5, 2}, MONSTERS{6, 5, 3, 2}, ANIMALS{6, 5, 3, 1};

    DungeonPopulation(engine::Rng& rng, const Hooks& hooks) : rng_(rng), hooks_(hooks) {}

    void scatter(DungeonFloor& f, bool do_nodes = true, bool do_mons = true);
    void scatter_animals(DungeonFloor& f);
    // Gives every entry without "lv" a level by its distance from the exit.
    static void set_levels(DungeonFloor& f);

    // Cells of `all` (in x, then y order) between the group's fractions of the largest
    // distance, with enough open neighbours; looser steps when too few.
    static std::vector<engine::Cell> candidates(const DungeonFloor& f, const std::vector<engine::Cell>& all,
                                                double min_frac, double max_frac, const Rule& rule, int count);
    static int open_count(const DungeonFloor& f, engine::Cell c);

private:
    using Used = std::unordered_set<engine::Cell>;
    // Shuffled candidates walked until `count` lie farther than the rule's distance from
    // every used cell; `place` gets each one.
    void place_group(const DungeonFloor& f, const std::vector<engine::Cell>& all, const engine::Json& group,
                     const Rule& rule, Used& used, const std::function<void(engine::Cell)>& place);
    void spawn_groups(DungeonFloor& f, const std::vector<engine::Cell>& all, const char* key, const Rule& rule,
                      int respawn, Used& used);

    engine::Rng& rng_;
    const Hooks& hooks_;
};

}  // namespace tavri

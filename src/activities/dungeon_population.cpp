/*
 * Picks cells for resource nodes, monsters and animals from the groups in a floor's configuration.
 * Each group becomes a list of candidate cells that is shuffled and walked, while a set of used
 * cells keeps the groups apart. Nodes go to a hook; monsters and animals become entries in
 * f.spawns. Animals avoid what already stands on the floor, so scatter belongs before
 * scatter_animals, and set_levels after both, as it only reaches entries that exist.
 */
#include "activities/dungeon_population.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

using engine::Cell;
using engine::Json;

namespace {

// A table's fraction times a distance, as a whole number that cannot overflow.
int whole_of(double v) { return int(std::clamp(v, -1e9, 1e9)); }

// Checks a square around the cell, the cell itself included: r 2 looks at 25 cells.
bool near_used(const std::unordered_set<Cell>& used, Cell c, int r) {
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
            if (used.count({c.x + dx, c.y + dy})) return true;
    return false;
}

}  // namespace

// Counts the held cells among the eight neighbours, diagonals included, so the result runs from 0
// to 8.
int DungeonPopulation::open_count(const DungeonFloor& f, Cell c) {
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if ((dx || dy) && f.holds({c.x + dx, c.y + dy})) ++n;
    return n;
}

// Each step lowers the near limit, and the last two also ask for fewer open neighbours; the far
// limit stays. With max_dist 40 and min_frac 0.5 the near limit goes 20, 16, 12, 8, but never
// under rule.min_d.
std::vector<Cell> DungeonPopulation::candidates(const DungeonFloor& f, const std::vector<Cell>& all, double min_frac,
                                                double max_frac, const Rule& rule, int count) {
    const int lo = whole_of(min_frac * f.max_dist);
    const int hi = whole_of(max_frac * f.max_dist);
    constexpr double STEPS[] = {1.0, 0.8, 0.6, 0.4};
    std::vector<Cell> out;
    for (int step = 0; step < 4; ++step) {
        const int need = step < 2 ? rule.open_hi : rule.open_lo;
        const int from = std::max(whole_of(lo * STEPS[step]), rule.min_d);
        out.clear();
        for (Cell c : all) {
            // A cell without a known distance gets -1 and falls below the near limit.
            const int d = f.dist_of(c, -1);
            if (d < from || d > hi) continue;
            if (open_count(f, c) >= need) out.push_back(c);
        }
        // Four candidates per wanted cell leave room for those the spacing rejects. If no step
        // reaches that, the loosest list is used, however short.
        if (int64_t(out.size()) >= 4 * int64_t(count)) break;
    }
    return out;
}

// Places fewer than count when the candidates run out. The shuffle draws from the shared
// generator, so changing one group also changes where later groups land.
void DungeonPopulation::place_group(const DungeonFloor& f, const std::vector<Cell>& all, const Json& group,
                                    const Rule& rule, Used& used, const std::function<void(Cell)>& place) {
    const int count = int(std::clamp<int64_t>(engine::json_int(group, "count", 1), 0, 1 << 20));
    std::vector<Cell> cand = candidates(f, all, engine::json_num(group, "min_frac", 0.0),
                                        engine::json_num(group, "max_frac", 1.0), rule, count);
    rng_.shuffle(cand);
    int placed = 0;
    for (Cell c : cand) {
        if (placed >= count) break;
        // With keep_away 2, two cells in one row must be at least 3 apart.
        if (near_used(used, c, rule.keep_away)) continue;
        used.insert(c);
        ++placed;
        place(c);
    }
}

void DungeonPopulation::spawn_groups(DungeonFloor& f, const std::vector<Cell>& all, const char* key, const Rule& rule,
                                     int respawn, Used& used) {
    for (const Json& g : engine::json_array(f.cfg, key)) {
        const std::string monster = engine::json_str(g, "monster", "");
        // A group that names no monster has nothing to spawn.
        if (monster.empty()) continue;
        const int64_t every = engine::json_int(g, "respawn", respawn);
        place_group(f, all, g, rule, used, [&](Cell c) {
            f.spawns.push_back(Json{{"x", c.x}, {"y", c.y}, {"monster", monster}, {"respawn", every}});
        });
    }
}

// Nodes and monsters share one used set and nodes go first, so monsters keep their distance from
// them.
void DungeonPopulation::scatter(DungeonFloor& f, bool do_nodes, bool do_mons) {
    Used used(f.portal_cells.begin(), f.portal_cells.end());
    if (f.has_down()) used.insert(f.down_cell);
    const std::vector<Cell> all = f.sorted_cells();
    if (do_nodes)
        for (const Json& g : engine::json_array(f.cfg, "nodes")) {
            // A group without a tier is malformed: it places nothing.
            if (!engine::json_has(g, "tier")) continue;
            const std::string kind = engine::json_str(g, "kind", "ore");
            const int tier = int(engine::json_int(g, "tier", 1));
            std::vector<int> variants;
            for (const Json& v : engine::json_array(g, "v")) variants.push_back(int(engine::to_int(v, 1)));
            if (variants.empty()) variants.push_back(1);
            place_group(f, all, g, NODES, used, [&](Cell c) {
                // The fallback variant above keeps the divisor from being zero. The draw happens
                // even without a make_node hook, so the generator advances the same way.
                const int v = variants[rng_.next_u32() % uint32_t(variants.size())];
                if (hooks_.make_node) hooks_.make_node(c, kind, tier, v);
            });
        }
    if (do_mons) spawn_groups(f, all, "monsters", MONSTERS, 30, used);
}

// Starts a fresh used set, so it has to collect exit, spawn entries and nodes again.
void DungeonPopulation::scatter_animals(DungeonFloor& f) {
    if (engine::json_array(f.cfg, "animals").empty() || f.dist.empty()) return;
    Used used(f.portal_cells.begin(), f.portal_cells.end());
    if (f.has_down()) used.insert(f.down_cell);
    used.insert(f.exit_cell);
    for (const Json& s : f.spawns) used.insert({int(engine::json_int(s, "x", 0)), int(engine::json_int(s, "y", 0))});
    const std::vector<Cell> all = f.sorted_cells();
    if (hooks_.node_at)
        for (Cell c : all)
            if (hooks_.node_at(c)) used.insert(c);
    spawn_groups(f, all, "animals", ANIMALS, 40, used);
}

// Entries that already have a level keep it. For levels 10 to 20 and max_dist 40, distance 10
// gives a quarter of the range, 12.5, which rounds to 13.
void DungeonPopulation::set_levels(DungeonFloor& f) {
    const Json& range = engine::json_array(f.cfg, "mon_level");
    if (range.size() < 2) return;
    const double lo = engine::to_num(range[0], 1), hi = engine::to_num(range[1], 1);
    const double md = std::max(1, f.max_dist);
    for (Json& s : f.spawns) {
        if (engine::json_has(s, "lv")) continue;
        const Cell c{int(engine::json_int(s, "x", 0)), int(engine::json_int(s, "y", 0))};
        const auto it = f.dist.find(c);
        // A spawn on a cell without a distance counts as halfway.
        const double frac = std::clamp((it == f.dist.end() ? md / 2 : double(it->second)) / md, 0.0, 1.0);
        const double lv = std::clamp(lo + (hi - lo) * frac, 1.0, 1e9);
        s["lv"] = std::max<int64_t>(1, int64_t(std::llround(lv)));
    }
}

}  // namespace tavri

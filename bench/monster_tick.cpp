// Monster thinking on the sample map: 500 monsters around a player standing out of town,
// every one of them close enough to chase, ticked through the world's frame as the client
// runs it (headless: no drawing). Reports microseconds per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "net/net.hpp"
#include "headless_bench.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/rng.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace {

using engine::Cell;

void BM_ChasingMonstersFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    tavri::DataServices::start(false);
    engine::FakeClock clock;
    engine::set_clock(&clock);
    engine::NodeTree tree;
    tree.change_scene_to(std::make_unique<tavri::World>(tavri::Inventory::instance(), tavri::net().session()));
    tree.process_frame(0);
    auto* w = dynamic_cast<tavri::World*>(tree.current_scene());
    if (!w || !w->built()) return state.SkipWithError("world did not start");
    // A player out in the fields, east of the town, who never loses health.
    Cell at = w->map().start;
    for (int dx = 1; dx < 80; ++dx)
        if (Cell c{at.x + dx, at.y}; w->is_walkable(c) && !w->safe().is_safe(c) && dx > 12) {
            at = c;
            break;
        }
    w->movement().place(at);
    w->spawner().monster_hooks.damage_player = nullptr;
    engine::Rng rng(3);
    int made = 0;
    for (int tries = 0; made < count && tries < count * 50; ++tries) {
        const Cell c{at.x + int(rng.randi_range(-26, 26)), at.y + int(rng.randi_range(-18, 18))};
        if (c == at || !w->monster_walkable(c) || w->monster_at(c)) continue;
        tavri::Monster* m = w->spawner().spawn_monster({{"x", c.x}, {"y", c.y}, {"monster", "goblin"}});
        if (!m) break;
        m->def["aggro"] = 40;
        ++made;
    }
    if (made < count) {
        std::fprintf(stderr, "made %d at %d,%d\n", made, at.x, at.y);
        return state.SkipWithError("not enough room for the monsters");
    }
    const double dt = 1.0 / 60.0;
    for (auto _ : state) {
        clock.advance(dt);
        tree.process_frame(dt);
    }
    int beside = 0;
    for (const auto& r : w->monsters)
        if (auto* m = r.as<tavri::Monster>(); m && std::abs(m->tile.x - at.x) + std::abs(m->tile.y - at.y) <= 2)
            ++beside;
    state.counters["monsters"] = double(w->monsters.size());
    state.counters["near_player"] = double(beside);
    engine::set_clock(nullptr);
}
BENCHMARK(BM_ChasingMonstersFrame)->Arg(500)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }

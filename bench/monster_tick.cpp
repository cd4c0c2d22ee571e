// Monster thinking on the sample map: 500 monsters around a player standing out of town,
// every one of them close enough to chase, ticked through the world's frame as the client
// runs it (headless: no drawing). Reports microseconds per frame. Beside it, the list of
// those monsters a player gets on walking into another chunk, built both ways.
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
#include "world/world_net.hpp"

namespace {

using engine::Cell;

// The sample map's world with `count` goblins around a player standing in the fields east
// of the town; null (and the benchmark skipped) when it could not be made.
struct Field {
    engine::FakeClock clock;
    engine::NodeTree tree;
    tavri::World* w = nullptr;
    Cell at;
    ~Field() { engine::set_clock(nullptr); }
};

std::unique_ptr<Field> field(benchmark::State& state, int count) {
    tavri::DataServices::start(false);
    auto f = std::make_unique<Field>();
    engine::set_clock(&f->clock);
    f->tree.change_scene_to(std::make_unique<tavri::World>(tavri::Inventory::instance(), tavri::net().session()));
    f->tree.process_frame(0);
    tavri::World* w = f->w = dynamic_cast<tavri::World*>(f->tree.current_scene());
    if (!w || !w->built()) {
        state.SkipWithError("world did not start");
        return nullptr;
    }
    // A player out in the fields, east of the town, who never loses health.
    Cell at = w->map().start;
    for (int dx = 1; dx < 80; ++dx)
        if (Cell c{at.x + dx, at.y}; w->is_walkable(c) && !w->safe().is_safe(c) && dx > 12) {
            at = c;
            break;
        }
    f->at = at;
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
        state.SkipWithError("not enough room for the monsters");
        return nullptr;
    }
    return f;
}

void BM_ChasingMonstersFrame(benchmark::State& state) {
    const auto f = field(state, int(state.range(0)));
    if (!f) return;
    const double dt = 1.0 / 60.0;
    for (auto _ : state) {
        f->clock.advance(dt);
        f->tree.process_frame(dt);
    }
    int beside = 0;
    for (const auto& r : f->w->monsters)
        if (auto* m = r.as<tavri::Monster>(); m && std::abs(m->tile.x - f->at.x) + std::abs(m->tile.y - f->at.y) <= 2)
            ++beside;
    state.counters["monsters"] = double(f->w->monsters.size());
    state.counters["near_player"] = double(beside);
}
BENCHMARK(BM_ChasingMonstersFrame)->Arg(500)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// The list of monsters around a player who walked into another chunk, as the server's tick
// adds it to that player's batch: built as JSON and packed (0), or packed straight (1).
void BM_MonsterListOnEnteringAChunk(benchmark::State& state) {
    const auto f = field(state, 500);
    if (!f) return;
    // Numbered as the server numbers its monsters: the lists leave out the others.
    int64_t id = 0;
    for (const auto& r : f->w->monsters)
        if (auto* m = r.as<tavri::Monster>()) m->network_id = ++id;
    const tavri::NetWorld& world = *f->w->network();
    const tavri::Tile at{f->at.x, f->at.y};
    const bool straight = state.range(0) == 1;
    std::string out;
    for (auto _ : state) {
        out.clear();
        if (straight) world.pack_monsters_near(at, tavri::EventBatcher::VIEW, out);
        else tavri::NetWorld::Json::to_msgpack(world.monsters_near(at, tavri::EventBatcher::VIEW), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.counters["monsters"] = double(f->w->network()->monsters_near(at, tavri::EventBatcher::VIEW).size());
}
BENCHMARK(BM_MonsterListOnEnteringAChunk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_headless(argc, argv); }

#pragma once
// A world scene on a small picture map with monsters placed by hand, a seeded random
// source and hooks that record what the monsters do to the player.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "support/held_input.hpp"
#include "world/monster.hpp"
#include "world/player_movement.hpp"
#include "world_scene_fixture.hpp"

namespace tavri::test {

class MonsterTest : public WorldSceneTest {
protected:
    static constexpr double STEP = 0.05;

    engine::Rng rng{7};
    MonsterHooks hooks;
    std::vector<double> hits;  // attack values that reached the player
    World* w = nullptr;

    static engine::Json slime(engine::Json extra = engine::Json::object()) {
        engine::Json d = {{"name", "Slime"}, {"hp", 30},   {"atk", 4},     {"interval", 1.0},
                          {"move", 0.5},     {"aggro", 5}, {"xp", 7},      {"gold", {0, 0}}};
        for (auto& [k, v] : extra.items()) d[k] = v;
        return d;
    }

    void SetUp() override {
        WorldSceneTest::SetUp();
        hooks.damage_player = [this](double atk, Monster&) { hits.push_back(atk); };
    }

    std::optional<HeldInput> held;

    World* open(const std::vector<std::string>& rows) { return open_map(picture_map(rows)); }
    // The player stands on the start cell, whatever position an earlier test saved.
    World* open_map(engine::Json map) {
        w = enter_map(std::move(map));
        if (!w) return w;
        place_player(w->map().start);
        // The player stands still and never strikes back at what these tests watch.
        held.emplace(*w);
        return w;
    }

    Monster* add(engine::Cell c, engine::Json def = slime(), const std::string& id = "slime") {
        auto* m = w->make_child<Monster>();
        m->setup(id, def, c, *w, &hooks, &rng);
        w->monsters.push_back(m->ref());
        return m;
    }
    void place_player(engine::Cell c) { w->movement().place(c); }
    // Runs frames for `seconds`; `each` sees every frame.
    template <class F>
    void run(double seconds, F each) {
        for (int i = 0, n = int(seconds / STEP + 0.5); i < n; ++i) {
            frame(STEP);
            each();
        }
    }
    void run(double seconds) {
        run(seconds, [] {});
    }
};

}  // namespace tavri::test

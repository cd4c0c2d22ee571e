#pragma once
// A world built headless on a small picture map with a Gathering of its own, a fixed
// random source, and the local character's bag emptied. Map characters beyond those of
// picture_map: 'w' water, 'g' plain ground that is not grass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../world/world_scene_fixture.hpp"
#include "activities/gathering.hpp"
#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/rng.hpp"
#include "world/player_movement.hpp"

namespace tavri::test {

class GatheringWorldTest : public WorldSceneTest {
protected:
    engine::Rng rng{7};
    std::unique_ptr<Gathering> g;
    World* w = nullptr;

    void TearDown() override {
        g.reset();
        Gathering::set_cfg(engine::Json::object());
        Gathering::load_file(engine::data_path("data/gathering.json"));
        WorldSceneTest::TearDown();
    }

    static engine::Json map_of(const std::vector<std::string>& rows, const engine::Json& nodes) {
        engine::Json m = picture_map(rows);
        for (auto& r : m["ground"]) {
            const char ch = rows[size_t(r[1].get<int>())][size_t(r[0].get<int>())];
            if (ch == 'w') {
                r[2] = 26;
                r[3] = 1;
            } else if (ch == 'g') {
                r[3] = 10;
            }
        }
        if (!nodes.is_null()) m["game_nodes"] = nodes;
        return m;
    }

    // Builds the world and its nodes; the grid is filled afterwards, as the world does.
    Gathering& open(const std::vector<std::string>& rows, const engine::Json& nodes) {
        w = enter_map(map_of(rows, nodes));
        EXPECT_TRUE(w && w->built());
        g = std::make_unique<Gathering>(*w);
        g->rng = &rng;
        g->build();
        w->grid().build(w->map().bounds);
        // A save of an earlier test may have restored the player elsewhere.
        w->movement().place(w->map().start);
        Inventory& inv = Inventory::instance();
        inv.bag.fill(std::nullopt);
        inv.gather.clear();
        inv.stats = StatsRecord{};
        return *g;
    }

    static engine::Json node(int x, int y, const char* kind = "wood", int tier = 1, int v = 1) {
        return engine::Json{{"x", x}, {"y", y}, {"kind", kind}, {"tier", tier}, {"v", v}};
    }

    // Frames of 0.05 s of the world and the gathering until the test's condition holds.
    template <class F>
    bool run_until(F&& done, double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            frame(0.05);
            g->process(0.05);
            if (done()) return true;
        }
        return false;
    }
    void run(double seconds) {
        run_until([] { return false; }, seconds);
    }
    std::vector<std::string> chat() const {
        std::vector<std::string> out;
        for (const auto& l : w->chat_lines()) out.push_back(l.text);
        return out;
    }
    bool said(const std::string& text) const {
        for (const auto& l : w->chat_lines())
            if (l.text == text) return true;
        return false;
    }
};

}  // namespace tavri::test

#pragma once
// A small world for the dungeon tests: a meadow whose gate stands on 2,2 (the cell below
// it open), the player on 1,1, and dungeon tables whose floors lie east of the meadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "activities/dungeon.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {

class DungeonTest : public WorldSceneTest {
protected:
    World* w = nullptr;
    std::unique_ptr<Dungeon> dg;
    std::vector<engine::Cell> made_nodes;
    std::string layout_dir;

    static engine::Json table(const char* floors_json, const char* extra = "") {
        std::string text = std::string(R"({"entrance": [2, 2], "name": "Gua Uji", )") + extra + R"("floors": )" +
                           floors_json + "}";
        return engine::Json::parse(text);
    }

    Dungeon& make(const engine::Json& t, bool with_nodes = true) {
        if (!w) w = enter({"......", ".S....", "......", "......", "......"});
        dg = std::make_unique<Dungeon>(*w);
        dg->layout_dir = layout_dir;
        if (with_nodes) {
            dg->node_hooks.make_node = [this](engine::Cell c, const std::string&, int, int) {
                made_nodes.push_back(c);
                return true;
            };
            dg->node_hooks.node_at = [this](engine::Cell c) {
                return std::find(made_nodes.begin(), made_nodes.end(), c) != made_nodes.end();
            };
        }
        dg->build(t);
        return *dg;
    }

    static std::vector<engine::Cell> sorted(const DungeonFloor& f) { return f.sorted_cells(); }
};

}  // namespace tavri::test

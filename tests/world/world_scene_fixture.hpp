/*
 * Runs the world screen without a window or real time: a test enters a map, then calls frame() for
 * each step it wants. SetUp installs the fake clock globally and TearDown removes it, so derived
 * fixtures must call both.
 */
#pragma once
// A scene tree with the world screen in it, an injected clock and a stand-in title scene
// for the world to return to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "net/net.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/scene_registry.hpp"
#include "world/world.hpp"
#include "world_fixture.hpp"

namespace tavri::test {

class WorldSceneTest : public ::testing::Test {
protected:
    // Declared before the tree, so it is destroyed after it.
    engine::FakeClock clock;
    engine::NodeTree tree;

    void SetUp() override {
        engine::set_clock(&clock);
        tree.scenes().add("scenes/main_menu", [] { return std::make_unique<engine::Node>("title"); });
    }
    void TearDown() override { engine::set_clock(nullptr); }

    World* enter(const std::vector<std::string>& rows, const std::string& name = "Pemain") {
        return enter_map(picture_map(rows), name);
    }
    World* enter_map(engine::Json map, const std::string& name = "Pemain") {
        tree.root().set_meta("current_char", engine::Json{{"name", name}, {"level", 1}});
        tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session(), std::move(map)));
        // A frame of zero length carries out the scene change without passing time. The cast gives
        // null if another scene is current by then.
        frame(0);
        return dynamic_cast<World*>(tree.current_scene());
    }
    void frame(double dt) {
        // The clock moves first, so code reading it during the frame sees the same time as dt
        // tells.
        clock.advance(dt);
        tree.process_frame(dt);
    }
};

}  // namespace tavri::test

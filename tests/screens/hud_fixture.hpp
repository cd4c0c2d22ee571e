#pragma once
// A world screen with its head-up frame in a shell on no screen: the sample character
// standing on the map's start cell with an emptied bag, and helpers to fill cells and the
// floor under the player.
#include <gtest/gtest.h>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/floor_loot.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri::test {

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        engine::FontLibrary::global().use_default_faces(engine::data_dir());
        engine::Json c = WorldShots::sample_character();
        c["name"] = character_name();
        world = WorldShots::enter(shell, c);
        ASSERT_NE(world, nullptr);
        hud = HudFrame::of(*world);
        ASSERT_NE(hud, nullptr);
        inv().bag = {};
        world->movement().place(world->map().start);
        clear_floor();
        frame();
    }
    // One per test, so that tests running side by side keep apart saves.
    virtual std::string character_name() const {
        return std::string("Hud") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    Inventory& inv() { return hud->inv; }
    LandscapeHud& land() { return *hud->landscape(); }
    void frame(double dt = 1.0 / 60) {
        shell.frame(dt, nullptr);
        shell.gui().layout();
    }
    void clear_floor() {
        const engine::Cell c = world->movement().tile_pos;
        world->loot().net_loot_changed(c, engine::Json::array());
    }
    // The first item of a slot kind ("potion", "weapon", "" for a plain material).
    int64_t item_with_slot(const std::string& slot, bool stackable = true) {
        for (const auto& [k, v] : Items::instance().defs().items()) {
            if (!v.is_object()) continue;
            if (engine::json_str(v, "slot", "") != slot) continue;
            const int64_t id = std::stoll(k);
            if (Items::instance().is_stackable(id) == stackable) return id;
        }
        return 0;
    }

    ClientShell shell{{1280, 720}};
    World* world = nullptr;
    HudFrame* hud = nullptr;
};

}  // namespace tavri::test

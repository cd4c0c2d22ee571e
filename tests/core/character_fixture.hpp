#pragma once
// A blank character of the test's own for the rules tests (quests, crafting, gathering):
// empty bag, no quests, skills or counters, a level-1 warrior without premium, and no file
// name, so no save is ever written. Tables a test replaces are put back from the packaged
// files.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"

namespace tavri::testing {

// A packaged table as parsed JSON (an empty object when it is missing).
inline engine::Json packaged(const std::string& name) {
    auto text = engine::read_text(engine::data_path("data/" + name));
    auto parsed = text ? engine::parse_json(*text) : std::nullopt;
    return parsed ? *parsed : engine::Json::object();
}

// A fixture written in the test; a typo in it fails the test instead of passing silently.
inline engine::Json json(const char* text) {
    auto parsed = engine::parse_json(text);
    if (!parsed) {
        ADD_FAILURE() << "fixture is not JSON: " << text;
        return engine::Json::object();
    }
    return *parsed;
}

class CharacterTest : public ::testing::Test {
protected:
    Inventory inv;
    std::vector<std::string> messages;  // lines sent through Inventory's message signal
    int changed_count = 0;

    void SetUp() override {
        blank();
        inv.message.connect(owner_, [this](std::string line) { messages.push_back(std::move(line)); });
        inv.changed.connect(owner_, [this] { ++changed_count; });
    }

    void TearDown() override {
        owner_.disconnect_owned();
        blank();
        Premium::set_offline();
        Premium::use_settings_file("");
    }

    void blank() {
        inv.char_name.clear();
        inv.gold = 0;
        inv.level = 1;
        inv.xp = 0;
        inv.vocation = "warrior";
        inv.bag.fill(std::nullopt);
        inv.equip.clear();
        inv.equip_dur.clear();
        inv.skills.clear();
        inv.equipped.clear();
        inv.buffs.clear();
        inv.quests.clear();
        inv.gather.clear();
        inv.stats = StatsRecord{};
        inv.last_fail.clear();
        inv.hooks = InventoryHooks{};
    }

    // Premium active for a day with these bonus factors, e.g. {"craft_xp": 1.5}.
    void premium(const engine::Json& bonus) {
        const std::string path = engine::user_path("premium_fixture.json");
        engine::make_dirs(engine::user_dir());
        engine::write_text(path, engine::dump_compact(engine::Json{{"bonus", bonus}}));
        Premium::use_settings_file(path);
        Premium::set_online_account(engine::Json{{"premium_until", Premium::now() + 86400}});
    }

    // Fills every empty bag cell with single copies of a non-stacking item.
    void fill_bag(int64_t filler) {
        for (auto& cell : inv.bag)
            if (!cell) cell = BagEntry{filler, 1, -1};
    }

    void put(int cell, int64_t id, int n, int dur = -1) { inv.bag[static_cast<size_t>(cell)] = BagEntry{id, n, dur}; }

private:
    engine::ConnectionOwner owner_;
};

}  // namespace tavri::testing

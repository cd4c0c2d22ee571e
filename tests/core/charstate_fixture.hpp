#pragma once
// Small item, vocation, skill, premium and wear tables from tests/fixtures/charstate for the
// character-state suites, a fake clock, an empty account and a fresh Inventory per test.
// The packaged tables come back afterwards so other suites see the real game data.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/durability_settings.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/premium.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"

namespace tavri {
inline void PrintTo(const BagEntry& e, std::ostream* os) {
    *os << "{id " << e.id << ", n " << e.n << (e.has_dur() ? ", dur " + std::to_string(e.dur) : std::string()) << "}";
}
}  // namespace tavri

namespace charstate_test {

inline std::string fixture(const std::string& name) {
    return std::string(TAVRI_TEST_FIXTURES_DIR) + "/charstate/" + name;
}

inline engine::Json read_fixture_json(const std::string& name) {
    auto text = engine::read_text(fixture(name));
    EXPECT_TRUE(text.has_value()) << name;
    auto j = text ? engine::parse_json(*text) : std::nullopt;
    EXPECT_TRUE(j.has_value()) << name;
    return j ? *j : engine::Json();
}

class CharStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::set_clock(&clock);
        tavri::Items::instance().load_from(fixture("items.json"), fixture("monsters.json"), fixture("spawns.json"));
        tavri::VocationData::load_from(fixture("vocations.json"), fixture("skills.json"));
        tavri::Premium::use_settings_file(fixture("premium.json"));
        tavri::DurabilitySettings::set(tavri::DurabilitySettings{});
        engine::remove_file(engine::user_path("account.json"));
        tavri::Premium::set_offline();
        inv.message.connect([this](std::string m) { messages.push_back(std::move(m)); });
        inv.changed.connect([this] { ++changes; });
        inv.leveled.connect([this](int64_t lv) { levels.push_back(lv); });
    }

    void TearDown() override {
        tavri::Premium::set_offline();
        engine::remove_file(engine::user_path("account.json"));
        tavri::Premium::use_settings_file("");
        tavri::DurabilitySettings::load_from(engine::data_path("data/pvp.json"));
        tavri::VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
        tavri::Items::instance().load();
        engine::set_clock(nullptr);
    }

    // Writes account.json as the offline account and makes Premium read it afresh.
    void write_account(const engine::Json& a) {
        engine::make_dirs(engine::user_dir());
        engine::write_text(engine::user_path("account.json"), a.dump());
        tavri::Premium::set_offline();
    }

    // A bag cell as {id, n, dur}; dur -1 is no mark.
    static tavri::BagCell cell(int64_t id, int n, int dur = -1) { return tavri::BagEntry{id, n, dur}; }

    engine::FakeClock clock;
    tavri::Inventory inv;
    std::vector<std::string> messages;
    std::vector<int64_t> levels;
    int changes = 0;
};

}  // namespace charstate_test

// Each player session holds its own character state: stats follow that player's gear
// only, and the process-wide Inventory never hears of it.
#include <gtest/gtest.h>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/core/scoped_connection.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

struct SessionStateTest : ServerTest {
    void SetUp() override {
        ServerTest::SetUp();
        Items::instance().load();
        start();
        playing(2, "rana", "Rana");
        playing(3, "bima", "Bima");
        clock.advance(60);
    }
    Json proposal(int peer, const Json& over) {
        Json p = core->sessions.at(peer).character.save;
        for (auto it = over.begin(); it != over.end(); ++it) p[it.key()] = it.value();
        return p;
    }
};

TEST_F(SessionStateTest, TwoSessionsWithDifferentGearHaveDifferentStats) {
    Inventory& rana = core->state(2);
    Inventory& bima = core->state(3);
    ASSERT_NE(&rana, &bima);
    ASSERT_EQ(rana.def_(), bima.def_());

    // Rana reaches level 3 and puts on the cloth armour and the bronze axe.
    ASSERT_EQ(client_save(2, proposal(2, {{"level", 3}, {"equip", {{"weapon", 310}, {"armor", 99}}}}), false), "");
    EXPECT_EQ(&core->state(2), &rana) << "the state is kept, not made again, by a save";
    EXPECT_EQ(rana.equip.at("weapon"), 310);
    EXPECT_GT(rana.def_(), bima.def_());
    EXPECT_GT(rana.attack_power(), bima.attack_power());
    const PlayerSession& r = core->sessions.at(2);
    const PlayerSession& b = core->sessions.at(3);
    EXPECT_GT(r.cs->def, b.cs->def);
    EXPECT_GT(r.cs->wmax, b.cs->wmax);
    EXPECT_GT(r.pvp.raw_cap, b.pvp.raw_cap);
    EXPECT_EQ(bima.equip.count("armor"), 0u);

    // No character of its own: a blank state, and no trace of the last caller's changes.
    core->state(9).gold = 12345;
    EXPECT_NE(core->state(9).gold, 12345);
}

TEST_F(SessionStateTest, ASessionStateIsNotTheSharedInventoryAndWritesNoLocalFile) {
    Inventory& shared = Inventory::instance();
    int heard = 0;
    engine::ScopedConnection conn = shared.changed.connect([&] { ++heard; });
    const int64_t shared_gold = shared.gold;

    playing(4, "cita", "Cita");
    ASSERT_EQ(client_save(2, proposal(2, {{"gold", 900}}), false), "");
    EXPECT_EQ(core->state(2).gold, 900);
    EXPECT_NE(&core->state(2), &shared);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(shared.gold, shared_gold);
    EXPECT_TRUE(shared.char_name.empty());

    core->state(2).save();
    EXPECT_FALSE(engine::file_exists(Inventory::save_path("Rana")));
    EXPECT_FALSE(engine::file_exists(engine::user_path("characters.json")));
}

TEST_F(SessionStateTest, WearStaysWithItsOwnCharacter) {
    ASSERT_EQ(client_save(2, proposal(2, {{"equip", {{"weapon", 97}, {"armor", 99}}}}), false), "");
    ASSERT_EQ(client_save(3, proposal(3, {{"equip", {{"weapon", 97}, {"armor", 99}}}}), false), "");
    core->state(2).wear_equipment(30);
    EXPECT_LT(core->state(2).slot_dur("armor"), Inventory::DUR_MAX);
    EXPECT_EQ(core->state(3).slot_dur("armor"), Inventory::DUR_MAX);

    // Choosing the character again starts from its accepted save, not from the worn state.
    Inventory* before = &core->state(2);
    ASSERT_FALSE(core->play(2, "Rana").contains("err"));
    EXPECT_NE(&core->state(2), before);
    EXPECT_EQ(core->state(2).slot_dur("armor"), Inventory::DUR_MAX);
}

TEST_F(SessionStateTest, AServerChangeToTheStateBecomesTheAcceptedSave) {
    PlayerSession& r = core->sessions.at(2);
    r.avatar.tile = {5, 6};
    r.saves.pick[1] = 2;
    core->state(2).gold = 4321;
    core->state(2).add_item(1, 3);
    core->state_changed(2);
    EXPECT_EQ(r.character.save["gold"], 4321);
    EXPECT_EQ(r.character.save["pos"], Json::array({5, 6, 0}));
    EXPECT_TRUE(r.disk.dirty);
    EXPECT_EQ(r.saves.pick.at(1), 2) << "what the client still has to save keeps its credit";
    // The next client save is measured against the changed state.
    clock.advance(60);
    EXPECT_EQ(client_save(2, proposal(2, {{"gold", 4321 + 20000}}), false), "");
}

}  // namespace
}  // namespace tavri::test

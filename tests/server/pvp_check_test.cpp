// The server's judgement of one player hitting another, and the kill log.
#include <gtest/gtest.h>

#include <cmath>

#include "core/items.hpp"
#include "fake_server_world.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Sends hits between three players in the world through core->check_pvp and looks at what comes
// back: an empty answer for a refused hit, otherwise the hit as the victim's side is to get it.
// Ani (2) and Budi (3) stand on neighbouring black tiles with 100 hit points each, while Citra (4)
// is far off as a bystander. An accepted hit goes on to core->pvp.hurt, which the fixture replaces
// with plain subtraction so that the numbers can be followed. Further results are read from the
// messages sent over the link, the cheat log, the kill log's file, the saves and the rankings.
class PvpTest : public ServerTest {
protected:
    FakeServerWorld world;
    std::vector<std::pair<int, double>> hurts;  // victim, raw
    PvpCheck::Hurt combat_hurt;                  // what the core deals hits with

    void SetUp() override {
        ServerTest::SetUp();
        start();
        playing(2, "ani", "Ani");
        playing(3, "budi", "Budi");
        playing(4, "citra", "Citra");
        // The players have to enter the world before the lines below move them and write through
        // their combat state.
        for (int p : {2, 3, 4}) ASSERT_TRUE(core->enter_world(p).is_object());
        core->world = &world;
        core->moved(2, {10, 10});
        core->moved(3, {11, 10});
        core->moved(4, {30, 30});
        world.zones[{10, 10}] = world.zones[{11, 10}] = 3;  // black: everyone fights
        for (int p : {2, 3}) {
            core->session(p).cs->hp = core->session(p).cs->hp_max = 100;
            core->session(p).pvp.raw_cap = 80;
        }
        // Kept before it is replaced, so that one test can put the core's own damage calculation
        // back.
        combat_hurt = core->pvp.hurt;
        // Raw damage straight off the hit points; 0 kills.
        core->pvp.hurt = [this](int victim, double raw, const std::string&, int, const std::string&) {
            hurts.emplace_back(victim, raw);
            CombatState& cs = *core->session(victim).cs;
            cs.hp -= raw;
            if (cs.hp <= 0) cs.dead = true;
            return raw;
        };
        clock.advance(10.0);
    }
    void TearDown() override {
        core->world = nullptr;
        ServerTest::TearDown();
    }
    // By default Ani hits Budi. The claim is always of element "fire"; only the amount, the two
    // peers and the kind vary.
    Json hit(double raw, int from = 2, int to = 3, const std::string& kind = "hit") {
        return core->check_pvp(from, to, kind, Json{{"raw", raw}, {"elem", "fire"}});
    }
    // Picks the PvP messages of one kind sent to a peer, oldest first; the kind is the second
    // argument, after the victim's number.
    std::vector<FakeLink::Sent> pvp_to(int peer, const std::string& kind) const {
        std::vector<FakeLink::Sent> out;
        for (const auto& s : link->to(peer, "_cl_pvp"))
            if (s.args[1] == kind) out.push_back(s);
        return out;
    }
};

TEST_F(PvpTest, HitsComeNoFasterThanTheInterval) {
    Json first = hit(10);
    ASSERT_FALSE(first.empty());
    // Name and tile are the attacker's. The hit points are not what the victim has left either,
    // since that would be 90 after this hit.
    EXPECT_EQ(first, (Json{{"raw", 10.0}, {"elem", "fire"}, {"name", "Ani"}, {"pvp", false}, {"hp", 100},
                           {"hp_max", 100}, {"tile", Json::array({10, 10})}}));
    clock.advance(0.3);
    EXPECT_TRUE(hit(10).empty());
    // Now 0.5 seconds after the first hit, but only 0.2 after the refused one. As 0.3 was too
    // soon, this passes only because a refused hit does not start the interval again.
    clock.advance(0.2);
    EXPECT_FALSE(hit(10).empty());
    EXPECT_EQ(hurts.size(), 2u);
    const auto results = pvp_to(2, "result");
    ASSERT_EQ(results.size(), 2u);
    // The attacker is told the victim's remaining hit points: 100 less two hits of 10 is 80.
    EXPECT_EQ(results.back().args, (Json::array({3, "result", {{"dmg", 10}, {"killed", false}, {"zone", 3},
                                                                 {"hp", 80}, {"hp_max", 100}}})));
    // Being hit counts as combat just as hitting does, so both sides get the time stamp.
    EXPECT_EQ(core->session(2).pvp.last_combat, core->now());
    EXPECT_EQ(core->session(3).pvp.last_combat, core->now());
}

TEST_F(PvpTest, TheZonesAndFlagsDecideWhoMayFight) {
    struct Case {
        int zone_a, zone_b;
        bool a_on, b_on, arena;
        bool counts;
    };
    // Zones rise from -1 for town to 3 for black, and the lower one of the two tiles applies: 3
    // against -1 is judged as town, so nothing counts. The arena goes before all that.
    const Case cases[] = {
        {-1, -1, true, true, false, false},  // town, even with both flags
        {0, 0, true, true, false, false},    // blue
        {1, 1, false, false, false, false},  // yellow needs a flag
        {1, 1, true, false, false, true},
        {2, 2, false, true, false, true},    // red, the victim's flag is enough
        {3, 3, false, false, false, true},   // black always
        {3, -1, false, false, false, false}, // the lower zone decides
        {-1, -1, false, false, true, true},  // the arena, whatever its zone
    };
    for (const Case& c : cases) {
        world.zones[{10, 10}] = c.zone_a;
        world.zones[{11, 10}] = c.zone_b;
        world.arena.clear();
        if (c.arena) world.arena = {{10, 10}, {11, 10}};
        core->session(2).pvp.on = c.a_on;
        core->session(3).pvp.on = c.b_on;
        // Keeps the hit interval from refusing a case that the zones would allow.
        clock.advance(1.0);
        EXPECT_EQ(!hit(5).empty(), c.counts) << c.zone_a << " " << c.zone_b << " " << c.a_on << c.b_on << c.arena;
    }
    // A hit refused because of zone or flags is no strike against the player, unlike one from out
    // of reach.
    EXPECT_TRUE(core->session(2).watch.strike_t.empty());
}

TEST_F(PvpTest, OnlyHitsFromPlayersInReachAndWithinTheCapCount) {
    core->moved(3, {13, 10});
    // The new tile is made black as well, so distance is the only thing that can refuse the hit.
    world.zones[{13, 10}] = 3;
    EXPECT_TRUE(hit(5).empty());  // range 1 reaches 2 tiles
    EXPECT_NE(cheat_log().find("serang PvP dari jarak (10, 10) -> (13, 10)"), std::string::npos);
    EXPECT_EQ(core->session(2).watch.strike_t.size(), 1u);
    // Two tiles away is still within reach.
    core->moved(3, {12, 10});
    world.zones[{12, 10}] = 3;
    clock.advance(1.0);
    // The claim is cut down, not refused: 500 becomes raw_cap, 80, and is dealt as 80.
    Json r = hit(500);
    EXPECT_EQ(r["raw"], 80.0);
    EXPECT_NE(cheat_log().find("damage PvP 500 dipotong ke batas 80"), std::string::npos);
    EXPECT_EQ(hurts.back(), (std::pair<int, double>{3, 80.0}));
    // A claim that is no number, other kinds, a player out of the world or oneself: nothing.
    clock.advance(1.0);
    r = core->check_pvp(2, 3, "hit", Json{{"raw", std::nan("")}, {"elem", "racun"}});
    // A raw value that is no number becomes 0 and an unknown element becomes "hit", but the hit
    // itself still goes through.
    EXPECT_EQ(r["raw"], 0.0);
    EXPECT_EQ(r["elem"], "hit");
    // "result" and "kill" are kinds the server sends out itself; a player claiming them gets
    // nothing.
    for (const char* kind : {"result", "kill", "land"}) {
        clock.advance(1.0);
        EXPECT_TRUE(hit(5, 2, 3, kind).empty()) << kind;
    }
    clock.advance(1.0);
    EXPECT_TRUE(hit(5, 2, 2).empty());
    EXPECT_TRUE(hit(5, 2, 99).empty());
    // Just the capped hit and the one worth 0 were dealt.
    EXPECT_EQ(hurts.size(), 2u);
}

TEST_F(PvpTest, TheServersCombatDealsACheckedHitAsPvpFromTheAttacker) {
    ASSERT_TRUE(combat_hurt);
    // From here the core's own combat decides the damage, so the checks ask for some loss of hit
    // points and not for an exact number.
    core->pvp.hurt = combat_hurt;
    hit(50);
    const auto sent = link->to(3, "_cl_hurt");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args[1], "pvp");
    EXPECT_EQ(sent[0].args[2], 2);
    EXPECT_EQ(sent[0].args[7], "Ani");
    EXPECT_GT(sent[0].args[0].get<double>(), 0);
    EXPECT_LT(core->session(3).cs->hp, 100);
    // Attacker and victim are told the same damage.
    EXPECT_EQ(pvp_to(2, "result").back().args[2]["dmg"], sent[0].args[0]);
}

TEST_F(PvpTest, AKillIsAnnouncedAndLoggedWithItsFame) {
    PlayerSession& budi = core->session(3);
    budi.character.save["level"] = 7;
    budi.character.save["equip"] = Json{{"weapon", 1}, {"armor", 2}, {"sayap", 1}, {"helmet", 0}};
    // Only weapon and armor are expected to count: "sayap" is left out although it holds an item,
    // and a helmet of 0 is an empty slot.
    const int64_t worn = Items::instance().price(1) + Items::instance().price(2);
    budi.cs->hp = 30;
    hit(50);
    EXPECT_TRUE(budi.cs->dead);
    EXPECT_EQ(pvp_to(2, "result").back().args[2]["killed"], true);
    // Citra stands far from the fight and gets the announcement too.
    for (int p : {2, 3, 4}) {
        ASSERT_EQ(pvp_to(p, "kill").size(), 1u) << p;
        EXPECT_EQ(pvp_to(p, "kill")[0].args, (Json::array({3, "kill", {{"killer", "Ani"}, {"victim", "Budi"}, {"zone", 3}}})));
    }
    // A hit on the dead is still forwarded, but deals nothing.
    clock.advance(1.0);
    EXPECT_FALSE(hit(50).empty());
    EXPECT_EQ(hurts.size(), 1u);

    // Read from disk straight after the hit, so the kill must have been written by then.
    const Json log = *engine::load_json_file(core->pvp.kills.path());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["k"], "Ani");
    EXPECT_EQ(log[0]["v"], "Budi");
    EXPECT_EQ(log[0]["place"], "Zona 3");
    EXPECT_EQ(log[0]["vl"], 7);
    EXPECT_EQ(log[0]["ve"], (Json{{"weapon", 1}, {"armor", 2}}));
    // A tenth of the price of what was worn, in whole numbers, plus 700 for this victim of level
    // 7.
    EXPECT_EQ(log[0]["fame"], worn / 10 + 700);
    // The name is looked up without regard to case.
    EXPECT_EQ(core->pvp.kills.fame_of("ANI"), worn / 10 + 700);
}

TEST_F(PvpTest, TheBoardsCountTheKillsTheServerSawNotWhatASaveSays) {
    PlayerSession& ani = core->session(2);
    // Copies the current save at each call, so the later forgery starts from the save that already
    // holds the true count. The claimed 999 kills are the only thing to be thrown out; the slime
    // count has to get through.
    const auto forged = [&] {
        Json save = ani.character.save;
        save["stats"] = Json{{"pk", 999}, {"pd", 0}, {"kills", {{"slime", 4}}}};
        return save;
    };
    // The save is accepted as a whole; only the PvP counts in it are replaced.
    ASSERT_EQ(client_save(2, forged()), "");
    EXPECT_FALSE(ani.character.save["stats"].contains("pk")) << "no kill the server saw";
    EXPECT_EQ(ani.character.save["stats"]["kills"]["slime"], 4) << "the rest of the stats is the client's";
    EXPECT_TRUE(core->rankings.query("pvp", "all", "Ani")["rows"].empty());

    core->session(3).cs->hp = 30;
    hit(50);
    ASSERT_TRUE(core->session(3).cs->dead);
    // The kill is counted in the live saves of both players at once, without waiting for a client
    // to save.
    EXPECT_EQ(ani.character.save["stats"]["pk"], 1);
    EXPECT_EQ(core->session(3).character.save["stats"]["pd"], 1);
    clock.advance(10);
    ASSERT_EQ(client_save(2, forged()), "");
    EXPECT_EQ(ani.character.save["stats"]["pk"], 1);
    EXPECT_EQ(ani.character.save["stats"]["pd"], Json()) << "nor a death it did not see";

    // The board was asked before the kill and came back empty, so over a minute passes before it
    // is asked again.
    clock.advance(61);
    const Json board = core->rankings.query("pvp", "all", "Ani");
    ASSERT_EQ(board["rows"].size(), 1u);
    EXPECT_EQ(board["rows"][0][1], "Ani");
    EXPECT_EQ(board["rows"][0][3], 1);
    // And the count is the character's own, on disk with it.
    ASSERT_TRUE(core->flush_save(ani));
    EXPECT_EQ(core->load_char("Ani")["save"]["stats"]["pk"], 1);
}

TEST_F(PvpTest, TheLogKeepsTheLastThousandAndAHistoryOfTwelve) {
    Json old = Json::array();
    // Every entry involves Ani: odd ones are her kills, even ones her deaths, with the name in
    // lower case.
    for (int i = 0; i < 1000; ++i)
        old.push_back(Json{{"t", i}, {"k", i % 2 ? "Ani" : "Dewi"}, {"v", i % 2 ? "Eka" : "ani"}, {"fame", 1}});
    ASSERT_TRUE(engine::write_text(core->pvp.kills.path(), old.dump()));
    core->session(3).cs->hp = 1;
    hit(5);
    const Json log = *engine::load_json_file(core->pvp.kills.path());
    ASSERT_EQ(log.size(), 1000u);
    // The new kill makes 1001 entries, so the oldest, with t 0, is dropped from the front.
    EXPECT_EQ(log[0]["t"], 1);
    EXPECT_EQ(log[999]["v"], "Budi");
    const Json h = core->pvp.kills.history("Ani");
    ASSERT_EQ(h.size(), 12u);
    // The history runs from newest to oldest, the reverse of the file: Budi's death, then 999,
    // then 998.
    EXPECT_EQ(h[0]["v"], "Budi");
    EXPECT_EQ(h[1]["t"], 999);
    EXPECT_EQ(h[2]["t"], 998);  // a death of "ani" counts too
    EXPECT_EQ(core->pvp.kills.history("Budi").size(), 1u);
}

}  // namespace
}  // namespace tavri::test

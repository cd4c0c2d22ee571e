/*
 * Checks both ends of a fight between players: choosing and striking a target, answering a hit
 * that arrives, and what a death costs in each zone. The other players are entries in a table that
 * the links read, so a test moves or removes one by editing that table. Outgoing messages gather
 * in `sent`, while incoming ones are handed to on_event as if a peer had sent them. The map's
 * columns carry the rules: the town lies at the west end, then come yellow, red and black ground,
 * and the arena begins at column 12. A LAN game must be hosted for attacks to be allowed.
 */
#include <gtest/gtest.h>

#include <map>

#include "net/net.hpp"
#include "world/floor_loot.hpp"
#include "world/player_damage.hpp"
#include "pvp_fixture.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using test::PvpTest;

// Replaces the links to avatars, damage and floor loot with recorders, so that the PvP rules can
// be tested without a second player.
class PvpCombatTest : public PvpTest {
protected:
    Inventory& inv = Inventory::instance();
    // The other players by peer id. What a test changes here is what the rules see at their next
    // lookup.
    std::map<int, PvpLinks::Avatar> avatars;
    struct Damage {
        double raw;
        std::string elem, killer;
    };
    std::vector<Damage> damage;
    // A negative value leaves the health alone; zero or more becomes the player's health, which is
    // how a test stages a wound or a kill.
    double damage_hp_after = -1;  // what a damage call leaves the player with
    struct Dropped {
        Cell cell;
        std::vector<PvpLinks::Drop> items;
        std::string owner;
        int64_t until;
    };
    std::vector<Dropped> drops;

    // Hosting comes before start(). The links are replaced after it, because they belong to the
    // PvP object that exists only once the world has started. Calling this again, as the zone
    // table does, sets up a new case.
    void start_links(bool lan) {
        if (lan) {
            ASSERT_EQ(net().host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
        }
        start();
        auto& l = pvp->links;
        l.avatar = [this](int peer) -> std::optional<PvpLinks::Avatar> {
            auto it = avatars.find(peer);
            if (it == avatars.end()) return std::nullopt;
            // The foot point is worked out from the tile at every lookup, so tests need to change
            // only the tile.
            it->second.foot = WorldGeometry::foot(it->second.tile);
            return it->second;
        };
        l.set_avatar_hp = [this](int peer, double hp, double hp_max) {
            avatars[peer].hp = hp;
            avatars[peer].hp_max = hp_max;
        };
        // Only the call is recorded and no armour or resistance is applied, so the raw number can
        // be compared exactly.
        l.damage_player = [this](double raw, const std::string& elem, const std::string& killer) {
            damage.push_back({raw, elem, killer});
            if (damage_hp_after >= 0) inv.hp = damage_hp_after;
        };
        l.drop_loot = [this](Cell c, const std::vector<PvpLinks::Drop>& items, const std::string& owner, int64_t until) {
            drops.push_back({c, items, owner, until});
        };
        // Full health gives the later hits a known starting point.
        inv.hp = inv.hp_max();
    }
    // The world is taken down first and the network afterwards; stop() also runs after tests that
    // never hosted.
    void TearDown() override {
        PvpTest::TearDown();
        net().stop();
    }
    // The new player is visible and has 100 of 100 health. The foot point is left empty because
    // the lookup fills it in.
    void add(int peer, Cell tile, bool flag = false, const std::string& name = "Raka") {
        avatars[peer] = {tile, true, flag, name, 100, 100, {}};
    }
    size_t sent_of(const std::string& kind) const {
        return size_t(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == kind; }));
    }
};

// Yellow wears the equipment by ten points, red drops the bag, black drops bag and equipment, and
// the unmarked ground at (3,1) costs nothing. Gold and XP stay as they were in all four cases.
TEST_F(PvpCombatTest, DeathPenaltiesFollowTheVictimsZone) {
    struct Case {
        Cell where;
        bool bag_dropped, equip_dropped;
        int weapon_dur;  // -1: gone from the character
        const char* answer;
    } cases[] = {
        {{4, 1}, false, false, 40,
         "Kamu dikalahkan Raka di Zona Kuning. Isi tas aman; durabilitas perlengkapan berkurang: Pedang Latihan 40%."},
        {{6, 1}, true, false, 50,
         "Kamu dikalahkan Raka di Zona Merah! Semua isi tas jatuh ke tanah (terkunci untuk Raka selama 3 menit)."},
        {{8, 1}, true, true, -1,
         "Kamu dikalahkan Raka di Zona Hitam! Semua barang jatuh ke tanah (terkunci untuk Raka selama 3 menit)."},
        {{3, 1}, false, false, 50, "Kamu dikalahkan Raka."},
    };
    for (const auto& c : cases) {
        start_links(false);
        drops.clear();
        place(c.where);
        inv.equip["weapon"] = 97;
        inv.equip_dur["weapon"] = 50;
        inv.bag[2] = BagEntry{99, 1, 70};
        inv.gold = 500;
        inv.xp = 33;
        // on_killed_by applies the penalty and returns the sentence; player_die, used in the next
        // test, is the path that puts it in the chat.
        EXPECT_EQ(pvp->on_killed_by("Raka"), c.answer);
        EXPECT_EQ(inv.bag[2].has_value(), !c.bag_dropped) << c.answer;
        if (c.weapon_dur < 0)
            EXPECT_FALSE(inv.equip.contains("weapon"));
        else
            EXPECT_EQ(inv.slot_dur("weapon"), c.weapon_dur);
        EXPECT_EQ(inv.gold, 500);
        EXPECT_EQ(inv.xp, 33);
        if (!c.bag_dropped) {
            EXPECT_TRUE(drops.empty());
            EXPECT_EQ(inv.bag[2]->dur, 70);  // the bag is never worn
            continue;
        }
        ASSERT_EQ(drops.size(), 1u);  // one drop for the whole cell
        EXPECT_EQ(drops[0].cell, c.where);
        EXPECT_EQ(drops[0].owner, "Raka");
        EXPECT_EQ(drops[0].until, engine::unix_time() + 180);
        std::vector<std::pair<int64_t, int>> got;
        for (const auto& d : drops[0].items) got.emplace_back(d.id, d.dur);
        // The order matters to this comparison: bag items come first and worn equipment after
        // them, with their durability unchanged by the fall.
        std::vector<std::pair<int64_t, int>> want{{99, 70}};
        if (c.equip_dropped) want.emplace_back(97, 50);
        EXPECT_EQ(got, want);
    }
}

TEST_F(PvpCombatTest, DyingToAPlayerOutsideTheArenaCountsAndSaysThePenalty) {
    start_links(true);
    place({6, 1});
    inv.bag[0] = BagEntry{99, 1, 70};
    inv.gold = 500;
    add(5, {6, 2}, true);
    pvp->set_target(5);
    // The killer's name is what makes player_die treat this as a PvP death, so it has to be set
    // before the call.
    w->damage().pvp_killer = "Raka";
    w->damage().player_die();
    EXPECT_EQ(inv.stats.pd, 1);
    EXPECT_EQ(pvp->target_id(), 0);
    EXPECT_EQ(inv.gold, 500);
    EXPECT_FALSE(inv.bag[0].has_value());
    EXPECT_EQ(last_line().rfind("Kamu dikalahkan Raka di Zona Merah!", 0), 0u);
}

TEST_F(PvpCombatTest, ABlackZoneDeathLaysEverythingOnTheFloorLockedToTheKiller) {
    start();  // the world's own floor
    place({8, 2});
    inv.equip["weapon"] = 97;
    inv.equip_dur["weapon"] = 50;
    // A stack of two without a durability of its own; the floor must keep the count as one entry,
    // not split it.
    inv.bag[3] = BagEntry{99, 2, -1};
    pvp->on_killed_by("Raka");
    const auto& floor = w->loot().floor();
    auto it = floor.find({8, 2});
    ASSERT_NE(it, floor.end());
    ASSERT_EQ(it->second.size(), 2u);
    EXPECT_EQ(it->second[0].id, 99);
    EXPECT_EQ(it->second[0].n, 2);
    EXPECT_EQ(it->second[1].id, 97);
    EXPECT_EQ(it->second[1].dur, 50);
    for (const auto& s : it->second) {
        EXPECT_EQ(s.owner, "Raka");
        EXPECT_EQ(s.until, engine::unix_time() + 180);
        EXPECT_TRUE(s.locked_for("Sari", engine::unix_time() + 179));
        // The lock's end is exclusive: another player is still refused at second 179 and may take
        // the item at second 180.
        EXPECT_FALSE(s.locked_for("Sari", engine::unix_time() + 180));
    }
}

TEST_F(PvpCombatTest, AttackingIsRefusedOfflineAndForUnknownOrHiddenPlayers) {
    start_links(false);
    add(5, {4, 2}, true);
    // The player exists and has the flag on, yet the offline reason is the one given. set_target
    // uses the same answer, keeps the target at 0 and shows the refusal in chat and above the
    // player.
    EXPECT_EQ(pvp->can_attack(5), "PvP hanya ada saat bermain online.");
    pvp->set_target(5);
    EXPECT_EQ(pvp->target_id(), 0);
    EXPECT_EQ(last_line(), "PvP hanya ada saat bermain online.");
    ASSERT_FALSE(floats().empty());
    EXPECT_EQ(floats().back().text, "Tidak bisa PvP");
    EXPECT_EQ(floats().back().size, 13);
}

TEST_F(PvpCombatTest, ChoosingATargetInALanGame) {
    start_links(true);
    place({4, 1});
    add(5, {4, 2}, true);
    add(6, {5, 2}, true);
    avatars[6].visible = false;
    EXPECT_EQ(pvp->can_attack(9), "Pemain itu tidak ada.");
    EXPECT_EQ(pvp->can_attack(6), "Pemain itu tidak terlihat.");
    int cleared = 0;
    // A player target and a monster target exclude each other, so choosing the one has to clear
    // the other.
    pvp->links.clear_monster_target = [&] { ++cleared; };
    pvp->set_target(5);
    EXPECT_EQ(pvp->target_id(), 5);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(last_line(), "Menyerang Raka!");
    int hidden = 0;
    pvp->links.hide_marker = [&] { ++hidden; };
    pvp->clear_target();
    // The second call finds no target and does nothing, so the marker is hidden once and not
    // twice.
    pvp->clear_target();
    EXPECT_EQ(pvp->target_id(), 0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(PvpCombatTest, InTheArenaATapTargetsAtOnceWhateverTheFlags) {
    start_links(true);
    place({12, 0});
    add(5, {13, 1}, false);
    // Both sides must stand inside. Peer 6 is refused with its flag on, while peer 5 is accepted
    // with its flag off; from (11,1) the same tap on peer 5 fails.
    add(6, {11, 0}, true);  // on the gate, outside
    EXPECT_FALSE(pvp->arena_tap(6));
    EXPECT_EQ(pvp->target_id(), 0);
    EXPECT_TRUE(pvp->arena_tap(5));
    EXPECT_EQ(pvp->target_id(), 5);
    place({11, 1});
    pvp->clear_target();
    EXPECT_FALSE(pvp->arena_tap(5));
}

TEST_F(PvpCombatTest, AMeleeAttackerStandingDiagonallyStepsToASideFirst) {
    start_links(true);
    place({4, 1});
    add(5, {5, 2}, true);
    pvp->set_target(5);
    pvp->combat_tick();
    EXPECT_EQ(sent_of("hit"), 0u);
    EXPECT_TRUE(w->movement().moving);
    w->movement().advance(PlayerMovement::MOVE_TIME);
    const Cell at = w->movement().tile_pos;
    // From (4,1) a target at (5,2) is one step away on both axes, which is too far for melee.
    // Either (5,1) or (4,2) would do, so the test asks for a distance of 1 and not for a certain
    // tile.
    EXPECT_EQ(std::abs(at.x - 5) + std::abs(at.y - 2), 1);
    // The cooldown is cleared so that the position alone decides whether the second tick strikes.
    w->timers.basic_cd = 0;
    pvp->combat_tick();
    EXPECT_EQ(sent_of("hit"), 1u);
}

TEST_F(PvpCombatTest, TheHitCarriesTheRawDamageAndTheAttackersState) {
    start_links(true);
    inv.vocation = "wizard";
    ASSERT_EQ(inv.attack_range(), 4);
    place({4, 0});
    // Range counts the longer axis: the distances are 4 and 4, so the target is at 4 and in reach.
    // Adding the two would give 8 and refuse the shot.
    add(5, {8, 4}, true);  // the range's own distance, diagonally
    // With the random spread fixed at 1, the raw damage is exactly the attack power times 0.7.
    pvp->spread = [] { return 1.0; };
    pvp->set_target(5);
    w->timers.basic_cd = 0;
    pvp->combat_tick();
    ASSERT_EQ(sent_of("hit"), 1u);
    const Json& hit = sent.back().second;
    EXPECT_EQ(hit["to"], 5);
    EXPECT_NEAR(hit["raw"].get<double>(), double(inv.attack_power()) * 0.7, 1e-9);
    EXPECT_EQ(hit["elem"], "hit");
    // This is the attacker's own flag, which is off; the target's flag was enough to allow the
    // strike. The tile is the attacker's too, so the receiver can judge the zone for itself.
    EXPECT_EQ(hit["pvp"], false);
    EXPECT_EQ(hit["tile"], Json::array({4, 0}));
    EXPECT_EQ(w->movement().facing, "down");
    EXPECT_GT(w->timers.basic_cd, 0);
    EXPECT_DOUBLE_EQ(pvp->last_combat, Pvp::now());
    // The cooldown holds the next one.
    pvp->combat_tick();
    EXPECT_EQ(sent_of("hit"), 1u);
}

TEST_F(PvpCombatTest, ATargetThatLeavesTheRulesOrTheRangeIsDropped) {
    start_links(true);
    place({4, 1});
    add(5, {5, 1}, true);
    pvp->set_target(5);
    // Entering the town breaks the rules, so the target is dropped and the reason is said once.
    // Being too far away, further down, drops it without a word.
    avatars[5].tile = {0, 1};  // into the town
    const size_t before = line_count();
    pvp->combat_tick();
    EXPECT_EQ(pvp->target_id(), 0);
    EXPECT_EQ(line_count(), before + 1);
    EXPECT_EQ(last_line(), "Zona Aman: tidak ada PvP di dalam kota.");

    // Two black floor cells eleven apart: allowed, but too far to chase.
    pvp->floor_zone = [](Cell c) -> std::optional<int> {
        if (c.x >= 20) return 3;
        return std::nullopt;
    };
    place({20, 1});
    add(6, {30, 1});
    pvp->set_target(6);
    ASSERT_EQ(pvp->target_id(), 6);
    pvp->combat_tick();
    EXPECT_EQ(pvp->target_id(), 6);  // ten cells: still chased
    // 31 - 20 is 11, one more than the ten cells that were still chased above.
    avatars[6].tile = {31, 1};
    const size_t quiet = line_count();
    pvp->combat_tick();
    EXPECT_EQ(pvp->target_id(), 0);
    EXPECT_EQ(line_count(), quiet);
    // Gone from the table: dropped.
    add(7, {21, 1});
    pvp->set_target(7);
    avatars.erase(7);
    // The plain tick is enough to notice that the target has gone; no strike has to be tried.
    pvp->tick();
    EXPECT_EQ(pvp->target_id(), 0);
}

TEST_F(PvpCombatTest, AResultUpdatesTheTargetAndAKillIsCounted) {
    start_links(true);
    place({6, 1});
    add(5, {6, 2}, true);
    pvp->set_target(5);
    // A result that does not kill updates the target's health and floats the damage, but keeps the
    // target for the next strike.
    pvp->on_event(5, "result", Json{{"dmg", 12}, {"killed", false}, {"zone", 2}, {"hp", 40}, {"hp_max", 90}});
    EXPECT_EQ(avatars[5].hp, 40);
    EXPECT_EQ(avatars[5].hp_max, 90);
    EXPECT_EQ(floats().back().text, "12");
    EXPECT_EQ(pvp->target_id(), 5);

    struct Case {
        int zone;
        const char* said;
    } cases[] = {{2, "Kamu mengalahkan Raka! Barangnya terkunci untukmu selama 3 menit."},
                 {3, "Kamu mengalahkan Raka! Barangnya terkunci untukmu selama 3 menit."},
                 {1, "Kamu mengalahkan Raka!"}};
    int64_t kills = 0;
    for (const auto& c : cases) {
        // The kill before this cleared the target, so each round has to choose it again.
        pvp->set_target(5);
        pvp->on_event(5, "result", Json{{"dmg", 40}, {"killed", true}, {"zone", c.zone}, {"hp", 0}, {"hp_max", 90}});
        EXPECT_EQ(inv.stats.pk, ++kills);
        EXPECT_EQ(last_line(), c.said);
        EXPECT_EQ(pvp->target_id(), 0);
    }
    // From nobody known: nothing.
    pvp->on_event(77, "result", Json{{"killed", true}});
    EXPECT_EQ(inv.stats.pk, kills);

    // The arena's cells are red, but an arena death drops nothing: no lock to announce.
    place({12, 0});
    add(6, {13, 1}, false);
    pvp->set_target(6);
    // The message is the same as in the first case, zone 2 included. Only the place differs, and
    // the sentence about locked goods is left out.
    pvp->on_event(6, "result", Json{{"dmg", 40}, {"killed", true}, {"zone", 2}, {"hp", 0}, {"hp_max", 90}});
    EXPECT_EQ(inv.stats.pk, ++kills);
    EXPECT_EQ(last_line(), "Kamu mengalahkan Raka!");
}

TEST_F(PvpCombatTest, AKillNewsLineNamesTheZone) {
    start_links(true);
    pvp->on_event(1, "kill", Json{{"killer", "Raka"}, {"victim", "Sari"}, {"zone", 3}});
    EXPECT_EQ(last_line(), "[PvP] Sari dikalahkan oleh Raka di Zona Hitam.");
    // Missing names become question marks, so an incomplete message still gives a readable line.
    pvp->on_event(1, "kill", Json{{"zone", 1}});
    EXPECT_EQ(last_line(), "[PvP] ? dikalahkan oleh ? di Zona Kuning.");
    const size_t n = line_count();
    pvp->on_event(1, "land", Json{{"id", 1}});
    // A payload that is not an object is passed over without a line, as is the event kind before
    // it.
    pvp->on_event(1, "kill", Json::array());
    EXPECT_EQ(line_count(), n);
}

TEST_F(PvpCombatTest, AHitTheRulesRefuseIsIgnored) {
    start_links(true);
    place({6, 1});
    add(5, {6, 2}, false);
    // Neither flag on in the red zone, and a hit from the town.
    pvp->on_event(5, "hit", Json{{"raw", 30}, {"pvp", false}, {"tile", {6, 2}}});
    pvp->on_event(5, "hit", Json{{"raw", 30}, {"pvp", true}, {"tile", {1, 1}}});
    EXPECT_TRUE(damage.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(pvp->last_combat, -1000.0);
    // A dead player ignores every hit.
    w->player_dead = true;
    // Flag on and red ground would allow this hit, so it is the player's death alone that stops
    // it.
    pvp->on_event(5, "hit", Json{{"raw", 30}, {"pvp", true}, {"tile", {6, 2}}});
    EXPECT_TRUE(damage.empty());
}

TEST_F(PvpCombatTest, AnAllowedLanHitIsAppliedAndAnswered) {
    start_links(true);
    inv.char_name = "Sari";
    place({6, 1});
    add(5, {6, 2}, true);
    const double hp0 = inv.hp;
    // The damage in the answer is the health actually lost, with the fraction cut off: 17.6 is
    // sent as 17, not 18. The raw 25.5 does not appear in it.
    damage_hp_after = hp0 - 17.6;
    pvp->on_event(5, "hit", Json{{"raw", 25.5}, {"elem", "fire"}, {"name", "Raka"}, {"pvp", true},
                                 {"hp", 60}, {"hp_max", 80}, {"tile", {6, 2}}});
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_DOUBLE_EQ(damage[0].raw, 25.5);
    EXPECT_EQ(damage[0].elem, "fire");
    EXPECT_EQ(damage[0].killer, "Raka");
    EXPECT_EQ(avatars[5].hp, 60);
    EXPECT_DOUBLE_EQ(pvp->last_combat, Pvp::now());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "result");
    EXPECT_EQ(sent[0].second["to"], 5);
    EXPECT_EQ(sent[0].second["dmg"], 17);
    EXPECT_EQ(sent[0].second["killed"], false);
    EXPECT_EQ(sent[0].second["zone"], 2);

    // A killing hit from the yellow band: the kill goes to everyone with the lower zone.
    sent.clear();
    damage_hp_after = 0;
    // The raw value is cut to 0, yet the hit kills, because a kill is read from the health left
    // after the damage call. The zone comes from the tile in the message, (5,1), not from the
    // table, where peer 5 still stands at (6,2): yellow is 1, the victim's red is 2, and the lower
    // one is sent.
    pvp->on_event(5, "hit", Json{{"raw", -50}, {"name", "Raka"}, {"pvp", true}, {"tile", {5, 1}}});
    EXPECT_DOUBLE_EQ(damage.back().raw, 0);  // a negative hit never heals
    EXPECT_EQ(damage.back().elem, "hit");
    // The attacker's result goes out first and the news of the kill second.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].second["killed"], true);
    EXPECT_EQ(sent[0].second["hp"], 0);
    EXPECT_EQ(sent[1].first, "kill");
    EXPECT_EQ(sent[1].second["to"], 0);
    EXPECT_EQ(sent[1].second["killer"], "Raka");
    EXPECT_EQ(sent[1].second["victim"], "Sari");
    EXPECT_EQ(sent[1].second["zone"], 1);
}

}  // namespace
}  // namespace tavri

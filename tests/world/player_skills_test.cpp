/*
 * Uses skills of each kind through PlayerSkills and checks what a use leaves behind: hit boosts,
 * buffs, shields, spent mana, the cooldown, a sound, a chat line and the id sent to the server.
 * The skills come from a small table written to disk and loaded into VocationData in place of the
 * usual one. A test wears a skill, uses it through its slot and reads the result from the combat,
 * damage, inventory and timer state. Cooldowns outlast a use, so a test that repeats a skill has
 * to clear or run down its timer first.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/vocation_data.hpp"
#include "engine/core/paths.hpp"
#include "world/player_skills.hpp"
#include "combat_fixture.hpp"
#include "support/held_input.hpp"

namespace tavri {
namespace {

using engine::Json;

// One skill of each kind (and one of no known kind), all at rank 1 with a 10 s cooldown.
constexpr const char* SKILLS = R"({
    "strike": {"name": "Tebas", "slot": "attack", "kind": "next_attacks", "count": 3, "vals": [50], "cd": [10]},
    "storm":  {"name": "Badai", "slot": "attack", "kind": "next_attacks", "count": 2, "radius": 2, "vals": [60], "cd": [10]},
    "cry":    {"name": "Pekik", "slot": "defense", "kind": "buff", "duration": 12, "vals": [10], "cd": [10]},
    "wall":   {"name": "Tembok", "slot": "defense", "kind": "buff", "stat": "taken", "vals": [20], "cd": [10]},
    "skin":   {"name": "Kulit", "slot": "defense", "kind": "reduce_hits", "vals": [30], "cd": [10]},
    "guard":  {"name": "Perisai", "slot": "defense", "kind": "shield", "vals": [10], "cd": [10], "mp": [6]},
    "veil":   {"name": "Tirai", "slot": "defense", "kind": "mana_shield", "vals": [0.05], "cd": [10]},
    "focus":  {"name": "Fokus", "slot": "attack", "kind": "mana_charge", "vals": [2], "cd": [10]},
    "dance":  {"name": "Tari", "slot": "attack", "kind": "dance", "vals": [1], "cd": [10]}
})";

class PlayerSkillsTest : public test::CombatTest {
protected:
    std::vector<std::string> sent;

    void SetUp() override {
        CombatTest::SetUp();
        const std::string path = engine::user_path("skills_test_skills.json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // load_from reads it.
        std::ofstream(path) << SKILLS;
        VocationData::load_from(engine::data_path("data/vocations.json"), path);
        ASSERT_TRUE(start({"S...", "...."}));
        w->skills().send_skill = [this](std::string_view id) { sent.emplace_back(id); };
        w->skills().sfx = [this](int64_t id) { sounds.push_back(id); };
        inv().skills.clear();
        inv().equipped.clear();
    }
    // VocationData is shared by the whole program, so without this reload the small table would
    // stay in place for later tests. It runs after a failed test too.
    void TearDown() override {
        VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
        CombatTest::TearDown();
    }
    // Learns the skill at rank 1 and puts it in its slot.
    void wear(const std::string& id) {
        inv().skills[id] = 1;
        // A slot holds one skill, so wearing a second one of the same slot replaces the first.
        inv().equipped[VocationData::skill_slot(id)] = id;
    }
    bool use(const std::string& id) { return w->skills().use(VocationData::skill_slot(id)); }
    double cooldown(const std::string& id) {
        auto it = w->timers.skill_cd.find(id);
        return it == w->timers.skill_cd.end() ? 0 : it->second;
    }
};

TEST_F(PlayerSkillsTest, EachKindLeavesItsRecord) {
    struct Case {
        const char* id;
        double mp;
        bool starts;
        std::function<void()> check;
        // An empty text means that the use must add no chat line at all.
        const char* said = "";
    };
    const std::vector<Case> cases = {
        {"strike", 10, true,
         [this] {
             const auto* b = combat().pending_hits.get("strike");
             ASSERT_NE(b, nullptr);
             // The 50 in vals is a percentage on top of the normal hit: 1 + 50 / 100 = 1.5.
             EXPECT_DOUBLE_EQ(b->dmg, 1.5);
             EXPECT_EQ(b->left, 3);
             EXPECT_EQ(b->radius, 0);
         }},
        // A splash skill boosts nothing on the main target.
        {"storm", 10, true,
         [this] {
             const auto* b = combat().pending_hits.get("storm");
             ASSERT_NE(b, nullptr);
             EXPECT_DOUBLE_EQ(b->dmg, 1.0);
             EXPECT_DOUBLE_EQ(b->splash, 0.6);
             EXPECT_EQ(b->radius, 2);
             EXPECT_EQ(b->left, 2);
         }},
        {"cry", 10, true,
         [this] {
             ASSERT_TRUE(inv().buffs.count("cry"));
             // The skill names no stat, and its buff then goes to atk: 1 + 10 / 100 = 1.1.
             EXPECT_DOUBLE_EQ(inv().buffs["cry"].stats["atk"], 1.1);
             EXPECT_DOUBLE_EQ(inv().buffs["cry"].left, 12);
         }},
        {"wall", 10, true,
         [this] {
             ASSERT_TRUE(inv().buffs.count("wall"));
             // A buff on taken lowers the factor instead: 1 - 20 / 100 = 0.8. The skill lists no
             // duration, and the buff lasts 10.
             EXPECT_DOUBLE_EQ(inv().buffs["wall"].stats["taken"], 0.8);
             EXPECT_DOUBLE_EQ(inv().buffs["wall"].left, 10);
         }},
        {"skin", 10, true,
         [this] {
             const auto* r = damage().reduce_hits.get("skin");
             ASSERT_NE(r, nullptr);
             EXPECT_DOUBLE_EQ(r->pct, 30);
             EXPECT_EQ(r->left, 5);
         }},
        {"guard", 10, true,
         [this] {
             EXPECT_DOUBLE_EQ(w->timers.shield_hp, inv().hp_max() * 0.1);
             EXPECT_DOUBLE_EQ(w->timers.shield_t, 30);
             EXPECT_DOUBLE_EQ(inv().mp, 4) << "its mana is paid";
         }},
        // Short of its mana: the same word the server's rule gives, and nothing happens.
        {"guard", 5.5, false,
         [this] {
             EXPECT_DOUBLE_EQ(w->timers.shield_hp, 0);
             EXPECT_DOUBLE_EQ(inv().mp, 5.5);
         },
         "MP tidak cukup untuk Perisai (butuh 6)."},
        {"veil", 10, true,
         [this] {
             // The table lists 0.05, yet the ratio in force is 0.1.
             EXPECT_DOUBLE_EQ(damage().mana_shield_ratio, 0.1);
             EXPECT_DOUBLE_EQ(w->timers.mana_shield_t, 30);
         }},
        {"focus", 10, true,
         [this] {
             // All the mana is spent at once: 10 points at 2 each give 20.
             EXPECT_DOUBLE_EQ(combat().charge_bonus, 20);
             EXPECT_DOUBLE_EQ(inv().mp, 0);
         }},
        // Too little mana: a word, but no cooldown and nothing for the server.
        {"focus", 0.5, false,
         [this] {
             EXPECT_DOUBLE_EQ(combat().charge_bonus, 0);
             EXPECT_DOUBLE_EQ(inv().mp, 0.5);
         },
         "MP habis, Focus tidak berguna."},
        {"dance", 10, false, []  {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " with mp " + std::to_string(c.mp));
        // guard and focus each appear twice in the list. A cooldown left by the first use would
        // refuse the second without a word and hide the message it is checked for.
        w->timers = {};
        combat().pending_hits.clear();
        combat().charge_bonus = 0;
        damage().reduce_hits.clear();
        // Starting away from 0.1 shows that the skill is what sets the ratio.
        damage().mana_shield_ratio = 1.2;
        inv().buffs.clear();
        inv().equipped.clear();
        sent.clear();
        sounds.clear();
        const size_t lines = w->chat_lines().size();
        wear(c.id);
        inv().mp = c.mp;

        EXPECT_EQ(use(c.id), c.starts);
        // An ASSERT that fails inside check leaves just the lambda, so the checks below still run
        // for the same case.
        c.check();
        EXPECT_DOUBLE_EQ(cooldown(c.id), c.starts ? 10 : 0);
        EXPECT_EQ(sent, c.starts ? std::vector<std::string>{c.id} : std::vector<std::string>{});
        EXPECT_EQ(played(PlayerSkills::USE_SFX), c.starts);
        if (*c.said) {
            ASSERT_GT(w->chat_lines().size(), lines);
            EXPECT_EQ(last_line()->text, c.said);
        } else {
            EXPECT_EQ(w->chat_lines().size(), lines);
        }
    }
}

TEST_F(PlayerSkillsTest, UsedAgainTheReducedHitsStartOver) {
    wear("skin");
    ASSERT_TRUE(use("skin"));
    damage().damage_player(50, nullptr);
    damage().damage_player(50, nullptr);
    ASSERT_EQ(damage().reduce_hits.get("skin")->left, 3);
    // Without this the second use would be refused by the cooldown of the first.
    w->timers.skill_cd["skin"] = 0;
    ASSERT_TRUE(use("skin"));
    EXPECT_EQ(damage().reduce_hits.size(), 1u);
    // The record is kept by skill id, so the second use replaces the 3 hits left with 5; it does
    // not add up to 8.
    EXPECT_EQ(damage().reduce_hits.get("skin")->left, 5);
}

TEST_F(PlayerSkillsTest, TakenBuffCutsTheDamageTaken) {
    inv().level = 1;
    const double raw = 100 + double(inv().def_());
    inv().hp = inv().hp_max() + 1000;  // room for both hits
    double before = inv().hp;
    damage().damage_player(raw, nullptr);
    const double plain = before - inv().hp;
    wear("wall");
    ASSERT_TRUE(use("wall"));
    before = inv().hp;
    damage().damage_player(raw, nullptr);
    // The first hit, taken without the buff, is the measure, so no defence formula is repeated
    // here. A plain loss of 100 would become 80; the result is rounded and is at least 1.
    EXPECT_DOUBLE_EQ(before - inv().hp, std::max(1.0, std::round(plain * 0.8)));
}

TEST_F(PlayerSkillsTest, SplashSkillLeavesTheMainHitPlain) {
    inv().equip["weapon"] = FIRE_SWORD;
    auto* target = monster({1, 0});
    // One column and one row from the target, inside the skill's radius of 2.
    auto* near = monster({2, 1});
    combat().set_target(target);
    combat().player_attack();
    ASSERT_EQ(target->hits.size(), 1u);
    const double plain = target->hits[0];
    wear("storm");
    ASSERT_TRUE(use("storm"));
    // The attack above started the basic cooldown; clearing it lets the second attack land at
    // once.
    w->timers.basic_cd = 0;
    combat().player_attack();
    ASSERT_EQ(target->hits.size(), 2u);
    EXPECT_DOUBLE_EQ(target->hits[1], plain);
    EXPECT_FALSE(near->hits.empty());
}

TEST_F(PlayerSkillsTest, EmptySlotSaysWhereSkillsComeFromAndCooldownSaysNothing) {
    EXPECT_FALSE(w->skills().use("defense"));
    ASSERT_NE(last_line(), nullptr);
    EXPECT_EQ(last_line()->text,
              "Belum ada skill pertahanan terpasang. Buka skill lewat quest Guru Orion (depan Balai Pelatih Skill).");
    wear("strike");
    ASSERT_TRUE(use("strike"));
    const size_t lines = w->chat_lines().size();
    sent.clear();
    EXPECT_FALSE(use("strike"));
    EXPECT_EQ(w->chat_lines().size(), lines);
    EXPECT_TRUE(sent.empty());
    // The cooldown runs out with the frames.
    frame(10.1);
    // 10.1 s goes just past the 10 s cooldown.
    EXPECT_TRUE(use("strike"));
}

TEST_F(PlayerSkillsTest, NothingWhileDeadOrUnderAWindowOrUnlearned) {
    wear("strike");
    // Rank 0 counts as not learned, even with the skill still in its slot.
    inv().skills["strike"] = 0;
    EXPECT_FALSE(use("strike"));
    inv().skills["strike"] = 1;
    {
        // The hold ends with this block, so it can't be what refuses the uses further down.
        test::HeldInput held(*w);
        EXPECT_FALSE(use("strike"));
    }
    w->player_dead = true;
    EXPECT_FALSE(use("strike"));
    w->player_dead = false;
    // This use succeeds only if the refused ones started no cooldown, and the single sent id shows
    // that they didn't reach the server either.
    EXPECT_TRUE(use("strike"));
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace tavri

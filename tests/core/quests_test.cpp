/*
 * Checks the quest rules: taking, counting, pausing, handing in, rewards and the chain of quest
 * givers. Quests holds one book of quests and givers for the whole program, while progress lives
 * in the character passed in, as a state, a list of counts and a paused flag for each quest id.
 * Kills and crafts raise the stored counts, collect objectives are read from the bag, and turn_in
 * works once every objective is met. The tests use a small book of their own, and some set
 * character state directly to reach a situation without playing through it.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/character_fixture.hpp"
#include "core/quests.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/log.hpp"

using tavri::Quests;
using tavri::testing::json;

namespace {

// Items used below come from the packaged table: 1 small health potion (stacks), 400 pine
// wood, 490 rabbit hide, 580-588 bars (580 T1, 583 T2.3, 587 T3.3), 610 tanned hide T1,
// 10100 copper sword (does not stack), 11100 pine staff.
const char* BOOK = R"({
  "quests": {
    "slime": {"name": "Lendir", "objectives": [{"type": "kill", "monster": "slime_hijau", "n": 5}],
              "reward": {"gold": 50, "xp": 40, "items": [[1, 3]]}},
    "window": {"name": "Jendela", "level": 5, "max_level": 9, "objectives": [{"type": "kill", "monster": "goblin"}]},
    "after_slime": {"name": "Lanjutan", "requires": "slime", "objectives": [{"type": "kill", "monster": "goblin"}]},
    "wiz_only": {"name": "Penyihir", "vocation": "wizard", "objectives": []},
    "side": {"name": "Sampingan", "extra": true, "objectives": [{"type": "kill", "monster": "goblin"}]},
    "mixed": {"name": "Campur",
              "objectives": [{"type": "kill", "monster": "ani_1_1", "n": 3},
                             {"type": "collect", "item": 490, "n": 4},
                             {"type": "craft", "res": "bar", "tier": 3, "n": 10}],
              "reward": {"gold": 10, "items": [[10100, 2]], "items_voc": {"wizard": [[11100, 1]]}}},
    "hand_in": {"name": "Serahkan", "objectives": [{"type": "collect", "item": 400, "n": 10}],
                "reward": {"items": [[10100, 1], [1, 2]], "xp": 30}},
    "teach": {"name": "Ajar", "objectives": [], "reward": {"skill": "tebas"}}
  },
  "npcs": {
    "10,5": {"name": "Kepala", "quests": ["slime", "side", "wiz_only", "after_slime"]},
    "12,5": {"name": "Pemburu", "after": "10,5", "quests": ["mixed"]},
    "14,5": {"quests": ["hand_in"], "after": "99,99"},
    "16,5": {"after": "12,5", "quests": []},
    "20, 6": {"name": "Berspasi"},
    "1,2,3": {"name": "rusak"},
    "x,4": {"name": "rusak"},
    "7": {"name": "rusak"}
  }
})";

// Gives each test a character from the base fixture and the small book above, with helpers to
// finish quests and repeat kills.
class QuestsTest : public tavri::testing::CharacterTest {
protected:
    // The book is shared by the whole program and some tests replace it, so it is set again before
    // each one.
    void SetUp() override {
        CharacterTest::SetUp();
        Quests::set_book(json(BOOK));
    }
    // Puts the packaged book back, so that tests outside this class do not run on the small one.
    void TearDown() override {
        Quests::set_book(tavri::testing::packaged("quests.json"));
        CharacterTest::TearDown();
    }
    // Marks a quest finished without accept or turn_in, so no precondition is checked and no
    // reward is given. The counts are emptied because turn_in leaves them that way too.
    void done(const char* id) {
        auto& e = inv.quests[id];
        e.s = "done";
        e.p = engine::Json::array();
    }
    // Drops the progress lines. Tests that check a line call on_kill themselves.
    void kill(const char* monster, int times) {
        for (int i = 0; i < times; ++i) Quests::on_kill(inv, monster);
    }
};

// Both ends of the level window are included: levels 5 and 9 may take the quest, 4 and 10 may not.
// A quest with any record, active or done, cannot be taken again, and an id missing from the book
// is refused at any level.
TEST_F(QuestsTest, CanTakeChecksLevelWindowRequiresAndVocation) {
    struct Case {
        const char* id;
        int64_t level;
        const char* vocation;
        const char* slime_state;
        bool want;
    } cases[] = {
        {"window", 4, "warrior", "", false},  {"window", 5, "warrior", "", true},
        {"window", 9, "warrior", "", true},   {"window", 10, "warrior", "", false},
        {"after_slime", 1, "warrior", "", false},
        {"after_slime", 1, "warrior", "active", false},  // requires means done, not taken
        {"after_slime", 1, "warrior", "done", true},
        {"wiz_only", 1, "warrior", "", false}, {"wiz_only", 1, "wizard", "", true},
        {"slime", 1, "warrior", "active", false},  // already taken
        {"slime", 1, "warrior", "done", false},    // done quests are never taken again
        {"missing", 50, "warrior", "", false},
    };
    for (const auto& c : cases) {
        // Starts each case from a fresh character, so that the slime record of one case does not
        // reach the next.
        blank();
        inv.level = c.level;
        inv.vocation = c.vocation;
        // Indexing creates the record, so it is done only for cases that want one. An empty state
        // stands for a quest never taken.
        if (*c.slime_state) inv.quests["slime"].s = c.slime_state;
        EXPECT_EQ(Quests::can_take(inv, c.id), c.want) << c.id << " at level " << c.level << " " << c.vocation;
    }
}

// The preconditions as the server reads them, from a level, a vocation and a set of
// finished quests rather than a character: the first one missed, and the givers' chains.
TEST_F(QuestsTest, PreconditionsFromAStandingInTheirOrder) {
    using tavri::QuestBar;
    // The two results are independent. "mixed" with only slime done has no bar of its own but is
    // still closed by its giver, who waits for the giver at "10,5". A quest that no giver lists,
    // such as "window" or an unknown id, has no chain to close it.
    struct Case {
        const char* id;
        int64_t level;
        const char* vocation;
        std::set<std::string> done;
        QuestBar bar;
        bool givers_open;
    } cases[] = {
        {"slime", 1, "warrior", {}, QuestBar::none, true},
        {"missing", 50, "warrior", {}, QuestBar::unknown, true},
        {"window", 4, "warrior", {}, QuestBar::level, true},
        {"window", 10, "warrior", {}, QuestBar::none, true},  // the highest level bars taking only
        {"after_slime", 1, "warrior", {}, QuestBar::earlier_quest, true},
        {"after_slime", 1, "warrior", {"slime"}, QuestBar::none, true},
        {"wiz_only", 1, "warrior", {}, QuestBar::vocation, true},
        {"mixed", 1, "warrior", {"slime"}, QuestBar::none, false},
        // Neither an extra quest nor another vocation's counts for the earlier giver's chain.
        {"mixed", 1, "warrior", {"slime", "after_slime"}, QuestBar::none, true},
        {"mixed", 1, "wizard", {"slime", "after_slime"}, QuestBar::none, false},
        {"hand_in", 1, "warrior", {}, QuestBar::none, true},  // no such earlier giver: nothing locked
    };
    for (const Case& c : cases) {
        // The standing asks through a callback whether a quest is done, so no character is needed.
        // It refers to the current case and is used only within this pass of the loop.
        const tavri::QuestStanding who{c.level, c.vocation,
                                       [&c](std::string_view id) { return c.done.count(std::string(id)) > 0; }};
        EXPECT_EQ(Quests::bar(who, c.id), c.bar) << c.id << " at level " << c.level;
        EXPECT_EQ(Quests::givers_open(who, c.id), c.givers_open) << c.id << " as " << c.vocation;
    }
}

TEST_F(QuestsTest, AcceptStoresOneZeroPerObjectiveOnceOnly) {
    ASSERT_TRUE(Quests::accept(inv, "mixed"));
    EXPECT_EQ(Quests::state(inv, "mixed"), "active");
    // Every objective gets a slot, even the collect one whose count comes from the bag, so a count
    // has the same index as its objective.
    EXPECT_EQ(inv.quests.get("mixed")->p, json("[0, 0, 0]"));
    EXPECT_EQ(changed_count, 1);
    EXPECT_FALSE(Quests::accept(inv, "mixed"));
    // Below the minimum level of 5. The refused accept must not leave an empty record behind, and
    // asking for the state must not create one either.
    inv.level = 1;
    EXPECT_FALSE(Quests::accept(inv, "window"));
    EXPECT_EQ(Quests::state(inv, "window"), "");
    EXPECT_EQ(inv.quests.get("window"), nullptr);
}

TEST_F(QuestsTest, KillsCountUpToTheNeedAndPausedQuestsIgnoreThem) {
    ASSERT_TRUE(Quests::accept(inv, "slime"));
    // One kill gives one line per quest that moved, with the new count and the need.
    auto lines = Quests::on_kill(inv, "slime_hijau");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Quest \"Lendir\": 1/5");

    Quests::set_paused(inv, "slime", true);
    EXPECT_TRUE(Quests::paused(inv, "slime"));
    // A paused quest makes no line and loses the kill: the count stays at 1 and is not caught up
    // on resuming.
    EXPECT_TRUE(Quests::on_kill(inv, "slime_hijau").empty());
    EXPECT_EQ(Quests::progress(inv, "slime")[0].cur, 1);

    Quests::set_paused(inv, "slime", false);
    EXPECT_FALSE(inv.quests.get("slime")->off);
    // Three more kills bring the count from 1 to 4, so the next one is the fifth and its line adds
    // that the quest is ready.
    kill("slime_hijau", 3);
    lines = Quests::on_kill(inv, "slime_hijau");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Quest \"Lendir\": 5/5  - selesai, temui NPC!");

    // At 5 of 5 the count stays and no further line is made.
    EXPECT_TRUE(Quests::on_kill(inv, "slime_hijau").empty());
    EXPECT_EQ(inv.quests.get("slime")->p, json("[5]"));
    // Other quests in the book ask for goblins, but none of them has been taken.
    EXPECT_TRUE(Quests::on_kill(inv, "goblin").empty());
}

TEST_F(QuestsTest, PausingAQuestNeverTakenDoesNothingAndAPausedReadyQuestHandsIn) {
    // There is no record to pause, and the call must not create one, since a record would make the
    // quest look taken.
    Quests::set_paused(inv, "slime", true);
    EXPECT_EQ(inv.quests.get("slime"), nullptr);

    ASSERT_TRUE(Quests::accept(inv, "slime"));
    kill("slime_hijau", 5);
    Quests::set_paused(inv, "slime", true);
    // Pausing stops counting, not completion: with 5 of 5 the quest is still ready and can be
    // handed in.
    EXPECT_TRUE(Quests::is_ready(inv, "slime"));
    EXPECT_FALSE(Quests::turn_in(inv, "slime").empty());
    EXPECT_EQ(Quests::state(inv, "slime"), "done");
}

TEST_F(QuestsTest, ProgressTextsAndCountsPerObjectiveType) {
    ASSERT_TRUE(Quests::accept(inv, "mixed"));
    // The collect count adds up all cells: 3 + 3 = 6, shown as the needed 4.
    put(0, 490, 3);
    put(5, 490, 3);
    // Stored counts are not trusted as they stand. The 7 is shown as the needed 3, and the missing
    // third slot reads as 0, which leaves the craft objective open and the quest not ready.
    inv.quests.get("mixed")->p = json("[7]");  // too short a list and above the need
    auto p = Quests::progress(inv, "mixed");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], (tavri::ObjectiveProgress{"Kalahkan Kelinci", 3, 3}));
    EXPECT_EQ(p[1], (tavri::ObjectiveProgress{"Bawa Kulit Kelinci", 4, 4}));
    EXPECT_EQ(p[2], (tavri::ObjectiveProgress{"Buat bar T3", 0, 10}));
    EXPECT_FALSE(Quests::is_ready(inv, "mixed"));

    // The character has not taken "q", yet its progress can be listed, because objectives come
    // from the book. An unknown monster is shown by its id, and a missing one as "?", also for an
    // objective type that is not known.
    Quests::set_book(json(R"({"quests": {"q": {"objectives": [
        {"type": "kill", "monster": "no_such_beast"}, {"type": "kill"}, {"type": "other"}]}}})"));
    auto odd = Quests::progress(inv, "q");
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd[0].text, "Kalahkan no_such_beast");
    EXPECT_EQ(odd[1].text, "Kalahkan ?");
    EXPECT_EQ(odd[2].text, "Kalahkan ?");
    // An id outside the book gives an empty list, not an error.
    EXPECT_TRUE(Quests::progress(inv, "nothing").empty());
}

// An "item" is compared by id and settles the match alone. Otherwise "res" must match, and "tier"
// and "v" narrow it only when present. For example, tier 2 alone accepts 583 and rejects 587,
// while v 3 alone accepts both.
TEST_F(QuestsTest, CraftObjectivesMatchByItemOrResourceClass) {
    // 580 bar T1 v1, 583 bar T2 v3, 587 bar T3 v3, 610 leather T1.
    struct Case {
        const char* objective;
        int64_t crafted;
        bool want;
    } cases[] = {
        {R"({"item": 583})", 583, true},
        {R"({"item": 583})", 582, false},
        {R"({"item": 583, "res": "bar"})", 587, false},  // an exact item wins over the class
        {R"({"res": "bar"})", 587, true},
        {R"({"res": "bar"})", 610, false},
        {R"({"res": "bar", "tier": 2})", 583, true},  // any variant of that tier
        {R"({"res": "bar", "tier": 2})", 587, false},
        {R"({"res": "bar", "v": 3})", 583, true},  // that variant of any tier
        {R"({"res": "bar", "v": 3})", 587, true},
        {R"({"res": "bar", "v": 3})", 582, false},
        {R"({"res": "bar", "v": 1})", 580, true},
        {R"({"res": "bar", "tier": 3, "v": 3})", 587, true},
        {R"({"res": "bar", "tier": 3, "v": 3})", 583, false},
        {R"({"res": "bar"})", 999999, false},  // not in the item table
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quests::craft_matches(json(c.objective), c.crafted), c.want) << c.objective << " vs " << c.crafted;
    }
}

TEST_F(QuestsTest, CraftCountsAreCappedAndNotSaved) {
    ASSERT_TRUE(Quests::accept(inv, "mixed"));
    inv.quests.get("mixed")->p = json("[0, 0, 8]");
    // 8 + 3 would be 11, but the count stops at the needed 10. A quest with several objectives
    // lists them all in one line, and no ready text follows because the kills and hides are still
    // missing.
    auto lines = Quests::on_craft(inv, 587, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Quest \"Campur\": 0/3 0/4 10/10");
    EXPECT_EQ(inv.quests.get("mixed")->p, json("[0, 0, 10]"));
    // A count already at its need gives no further line.
    EXPECT_TRUE(Quests::on_craft(inv, 587, 1).empty());
    EXPECT_TRUE(Quests::on_craft(inv, 583, 1).empty());  // wrong tier
}

// An exact item is shown by its own name. A class shows its tier, then the variant after a dot.
// Without a tier, the text says that any tier will do. A class with no display name, such as
// "plank", is shown by its raw key.
TEST_F(QuestsTest, CraftLabels) {
    struct Case {
        const char* objective;
        const char* want;
    } cases[] = {
        {R"({"item": 580})", "Batang Tembaga"},
        {R"({"res": "ore", "tier": 2})", "Bijih T2"},
        {R"({"res": "wood", "tier": 2, "v": 3})", "Kayu T2.3"},
        {R"({"res": "hide", "v": 2})", "Kulit .2 (tier apa pun)"},
        {R"({"res": "fishmeat"})", "Daging Ikan (tier apa pun)"},
        {R"({"res": "fish", "tier": 1})", "Ikan T1"},
        {R"({"res": "plank", "tier": 4})", "plank T4"},
    };
    for (const auto& c : cases) EXPECT_EQ(Quests::craft_label(json(c.objective)), c.want) << c.objective;
}

TEST_F(QuestsTest, TurnInTakesCollectItemsAndGivesEveryReward) {
    inv.vocation = "wizard";
    ASSERT_TRUE(Quests::accept(inv, "mixed"));
    // The middle slot stays 0 although the quest is ready, because the hides are counted in the
    // bag, where cells 2 and 4 hold 6 of the 4 needed.
    inv.quests.get("mixed")->p = json("[3, 0, 10]");
    put(2, 490, 1);
    put(4, 490, 5);
    EXPECT_TRUE(Quests::is_ready(inv, "mixed"));

    // The wizard's own items follow the common ones in the same list.
    EXPECT_EQ(Quests::turn_in(inv, "mixed"), "Quest selesai: Campur  (+10 emas, Pedang Tembaga x2, Tongkat Pinus x1)");
    EXPECT_EQ(inv.gold, 10);
    // The first cell gives first; the freed cell then takes a reward.
    ASSERT_TRUE(inv.bag[4]);
    // Cell 2 gave its single hide and cell 4 gave three of its five, so two are left there, which
    // also matches 6 - 4 in the bag.
    EXPECT_EQ(inv.bag[4]->n, 2);
    EXPECT_EQ(inv.bag_count(490), 2);
    EXPECT_EQ(inv.bag_count(10100), 2);
    EXPECT_EQ(inv.bag_count(11100), 1);
    EXPECT_EQ(Quests::state(inv, "mixed"), "done");
    // A finished quest keeps its record, so that it cannot be taken again, but needs no counts any
    // more.
    EXPECT_EQ(inv.quests.get("mixed")->p, json("[]"));
    EXPECT_EQ(Quests::turn_in(inv, "mixed"), "");  // not active any more
}

TEST_F(QuestsTest, TurnInNotReadyChangesNothing) {
    ASSERT_TRUE(Quests::accept(inv, "hand_in"));
    // One short of the needed 10. The check comes before any item is taken, so all nine must still
    // be there and the quest stays active.
    put(0, 400, 9);
    EXPECT_EQ(Quests::turn_in(inv, "hand_in"), "");
    EXPECT_EQ(inv.bag_count(400), 9);
    EXPECT_EQ(Quests::state(inv, "hand_in"), "active");
}

TEST_F(QuestsTest, FullBagHandInCompletesAndNamesTheLostItems) {
    ASSERT_TRUE(Quests::accept(inv, "hand_in"));
    put(0, 400, 10);
    // Swords do not stack, so every cell they fill is closed to any other item.
    fill_bag(10100);
    // The wood leaves cell 0, so one sword fits; the potions find no cell.
    const std::string msg = Quests::turn_in(inv, "hand_in");
    // A reward that finds no room does not stop the hand-in. The text lists it with the reason in
    // brackets, and the XP is still given.
    EXPECT_EQ(msg, "Quest selesai: Serahkan  (Pedang Tembaga x1, Ramuan Darah Kecil x2 (" + inv.full_text() +
                       "), +30 XP)");
    EXPECT_EQ(inv.last_fail, "slots");
    EXPECT_EQ(Quests::state(inv, "hand_in"), "done");
    EXPECT_EQ(inv.bag_count(400), 0);
    EXPECT_EQ(inv.bag_count(1), 0);
    // Seventeen swords from the filling plus the one reward sword that fitted. The item rewards
    // come in book order, which is why the sword got the freed cell and the potions did not.
    EXPECT_EQ(inv.bag_count(10100), 18);
}

TEST_F(QuestsTest, RewardSkillIsTrainedOnceAndNamedOnlyWhenNew) {
    const std::string dir = engine::user_path("quest_skills");
    engine::make_dirs(dir);
    engine::write_text(dir + "/vocations.json", "{}");
    engine::write_text(dir + "/skills.json", R"({"tebas": {"name": "Tebasan", "vocation": "warrior"}})");
    // The skill tables are shared by the whole program. These hold a single skill, so its name and
    // vocation are known to the test.
    tavri::VocationData::load_from(dir + "/vocations.json", dir + "/skills.json");

    ASSERT_TRUE(Quests::accept(inv, "teach"));
    EXPECT_EQ(Quests::turn_in(inv, "teach"), "Quest selesai: Ajar  (skill Tebasan terbuka)");
    EXPECT_EQ(inv.skill_rank("tebas"), 1);
    // Learning the skill also puts it in the attack slot, so it can be used at once.
    EXPECT_EQ(inv.equipped["attack"], "tebas");

    // A finished quest cannot be taken twice, so the records are dropped to earn the same reward
    // again while the skill itself stays learned.
    inv.quests.clear();
    ASSERT_TRUE(Quests::accept(inv, "teach"));
    // The quest still completes, but the rank stays at 1 and a skill that is already known is not
    // named, which leaves the brackets empty.
    EXPECT_EQ(Quests::turn_in(inv, "teach"), "Quest selesai: Ajar  ()");
    EXPECT_EQ(inv.skill_rank("tebas"), 1);

    // Loads the packaged tables again for the tests that follow.
    tavri::VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
}

// The common items come first and the list for the given vocation is added after them. A vocation
// without a list gets just the common items, and an unknown quest gives none.
TEST_F(QuestsTest, RewardItemsAddTheVocationList) {
    using Counts = tavri::ItemCounts;
    EXPECT_EQ(Quests::reward_items("mixed", inv.vocation), (Counts{{10100, 2}}));
    EXPECT_EQ(Quests::reward_items("mixed", "wizard"), (Counts{{10100, 2}, {11100, 1}}));
    inv.vocation = "wizard";
    EXPECT_EQ(Quests::reward_items("mixed", inv.vocation), (Counts{{10100, 2}, {11100, 1}}));
    EXPECT_TRUE(Quests::reward_items("missing", inv.vocation).empty());
}

TEST_F(QuestsTest, GiversAreReadFromWellFormedKeysInFileOrder) {
    const auto& g = Quests::npcs();
    // Of the eight keys five are kept. A key must be two numbers split by one comma, so "1,2,3",
    // "x,4" and "7" are dropped, while the space in "20, 6" is accepted.
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[0].key, "10,5");
    EXPECT_EQ(g[0].x, 10);
    EXPECT_EQ(g[0].y, 5);
    EXPECT_EQ(g[3].key, "16,5");
    EXPECT_EQ(g[4].x, 20);
    EXPECT_EQ(g[4].y, 6);
    EXPECT_EQ(engine::json_str(Quests::npc_by_key("12,5"), "name", ""), "Pemburu");
    // A giver dropped for its key cannot be found by that key either. The lookup answers with an
    // empty object.
    EXPECT_TRUE(Quests::npc_by_key("1,2,3").empty());
}

TEST_F(QuestsTest, GiverChainLocksUntilTheEarlierGiversCountingQuestsAreDone) {
    const auto& head = Quests::npc_by_key("10,5");
    const auto& hunter = Quests::npc_by_key("12,5");
    const std::string locked = "Selesaikan dulu semua quest dari Kepala, baru kembali ke sini.";
    EXPECT_EQ(Quests::npc_lock_reason(inv, head), "");
    EXPECT_EQ(Quests::npc_lock_reason(inv, hunter), locked);
    // A locked giver shows no marker, even though it has a quest to offer.
    EXPECT_EQ(Quests::npc_status(inv, hunter), "");

    done("slime");
    // "after_slime" is still open, so one finished quest of the two that count is not enough.
    EXPECT_EQ(Quests::npc_lock_reason(inv, hunter), locked);
    done("after_slime");
    // The extra quest and the wizard's quest do not count for a warrior.
    EXPECT_TRUE(Quests::npc_finished(inv, head));
    EXPECT_EQ(Quests::npc_lock_reason(inv, hunter), "");
    EXPECT_EQ(Quests::npc_status(inv, hunter), "take");

    inv.vocation = "wizard";
    // Which quests count is worked out from the present vocation. As a wizard the character now
    // also needs "wiz_only", so the same giver is unfinished and the next one locks again.
    EXPECT_FALSE(Quests::npc_finished(inv, head));
    EXPECT_EQ(Quests::npc_lock_reason(inv, hunter), locked);

    // An `after` naming no giver leaves the giver open; an unnamed earlier giver is "NPC lain".
    EXPECT_EQ(Quests::npc_lock_reason(inv, Quests::npc_by_key("14,5")), "");
    inv.vocation = "warrior";
    // The lock names the giver directly before this one. Pemburu's "mixed" is not done, so that
    // giver is unfinished.
    EXPECT_EQ(Quests::npc_lock_reason(inv, Quests::npc_by_key("16,5")),
              "Selesaikan dulu semua quest dari Pemburu, baru kembali ke sini.");
    // The giver is passed as plain JSON, so it need not be in the book. Its earlier giver at
    // "14,5" has an open quest but no name.
    EXPECT_EQ(Quests::npc_lock_reason(inv, json(R"({"after": "14,5"})")),
              "Selesaikan dulu semua quest dari NPC lain, baru kembali ke sini.");
}

TEST_F(QuestsTest, GiverCurrentQuestAndMarker) {
    const auto& head = Quests::npc_by_key("10,5");
    // The current quest is the first in the giver's list that suits the vocation and is not done.
    // The marker then follows its state: "take", "incomplete" while active, "turnin" once ready.
    EXPECT_EQ(Quests::npc_current(inv, head), "slime");
    EXPECT_EQ(Quests::npc_status(inv, head), "take");
    ASSERT_TRUE(Quests::accept(inv, "slime"));
    EXPECT_EQ(Quests::npc_status(inv, head), "incomplete");
    kill("slime_hijau", 5);
    EXPECT_EQ(Quests::npc_status(inv, head), "turnin");
    Quests::turn_in(inv, "slime");
    // An extra quest is offered in its place in the list, although it does not count for the
    // chain.
    EXPECT_EQ(Quests::npc_current(inv, head), "side");
    done("side");
    // The wizard's quest is skipped for a warrior.
    EXPECT_EQ(Quests::npc_current(inv, head), "after_slime");
    done("after_slime");
    EXPECT_EQ(Quests::npc_current(inv, head), "");
    EXPECT_EQ(Quests::npc_status(inv, head), "");

    // A current quest that cannot be taken yet shows no marker.
    inv.level = 1;
    EXPECT_EQ(Quests::npc_status(inv, json(R"({"quests": ["window"]})")), "");
}

TEST_F(QuestsTest, AnUnreadableBookWarnsAndLeavesNoQuestsOrGivers) {
    const std::string dir = engine::user_path("quest_books");
    engine::make_dirs(dir);
    // Valid JSON of the wrong kind: a book must be an object, so this gets the same warning as
    // broken text, while a missing file gets its own.
    engine::write_text(dir + "/list.json", "[1, 2]");
    engine::write_text(dir + "/broken.json", R"({"quests": {)");
    engine::write_text(dir + "/good.json", R"({"quests": {"a": {}}, "npcs": {"1,1": {}}})");
    struct Case {
        std::string file, warning;
    } cases[] = {
        {dir + "/missing.json", "Tidak bisa membaca " + dir + "/missing.json"},
        {dir + "/list.json", "Format " + dir + "/list.json tidak valid"},
        {dir + "/broken.json", "Format " + dir + "/broken.json tidak valid"},
    };
    for (const auto& c : cases) {
        // Fills the book first, so that an empty one afterwards shows that the failed load cleared
        // it and not that it was empty from the start.
        Quests::set_book(json(BOOK));
        engine::LogCapture log;
        Quests::load_file(c.file);
        EXPECT_TRUE(log.contains(c.warning, engine::LogLevel::Warning)) << c.file;
        EXPECT_TRUE(Quests::book().empty()) << c.file;
        EXPECT_TRUE(Quests::npcs().empty()) << c.file;
        // "slime" was in the book a moment ago and can no longer be taken.
        EXPECT_FALSE(Quests::accept(inv, "slime"));
    }
    engine::LogCapture log;
    Quests::load_file(dir + "/good.json");
    // A readable book loads without any log line. Quest "a" has no fields at all, which means no
    // level, vocation or earlier quest stands in its way.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Quests::npcs().size(), 1u);
    EXPECT_TRUE(Quests::can_take(inv, "a"));
}

TEST_F(QuestsTest, ActiveIdsAndDoneCount) {
    ASSERT_TRUE(Quests::accept(inv, "side"));
    ASSERT_TRUE(Quests::accept(inv, "slime"));
    // A record can outlive its quest when the book changes. It stays with the character but is
    // left out of the active list.
    inv.quests["gone_from_book"].s = "active";
    done("skill_tebas");  // added by the loader for owned skills; not in the book
    done("hand_in");
    EXPECT_EQ(Quests::active_ids(inv), (std::vector<std::string>{"side", "slime"}));
    // Unlike the active list, the done count does not ask the book: "skill_tebas" and "hand_in"
    // make 2.
    EXPECT_EQ(Quests::done_count(inv), 2);
}

// The server plays every session's character through these same rules: two characters
// side by side keep their own progress, rewards and chain.
TEST_F(QuestsTest, TwoCharactersSideBySideKeepTheirOwnProgress) {
    // A copy of the program's own character before any quest call, compared at the end to show
    // that the rules work on the character passed in.
    const engine::Json program_character = tavri::Inventory::instance().to_dict();
    tavri::Inventory other;
    other.vocation = "wizard";
    ASSERT_TRUE(Quests::accept(inv, "slime"));
    ASSERT_TRUE(Quests::accept(other, "slime"));
    // Five kills for one character and one for the other, both on the same quest, so a shared
    // count would make both ready.
    for (int i = 0; i < 5; ++i) Quests::on_kill(inv, "slime_hijau");
    Quests::on_kill(other, "slime_hijau");
    EXPECT_TRUE(Quests::is_ready(inv, "slime"));
    EXPECT_FALSE(Quests::is_ready(other, "slime"));
    EXPECT_EQ(Quests::progress(other, "slime").front().cur, 1);

    EXPECT_NE(Quests::turn_in(inv, "slime"), "");
    // The other character stands at 1 of 5, so its hand-in does nothing: no gold, no potions, and
    // the quest stays active.
    EXPECT_EQ(Quests::turn_in(other, "slime"), "");
    EXPECT_EQ(inv.gold, 50);
    EXPECT_EQ(other.gold, 0);
    EXPECT_EQ(other.bag_count(1), 0);
    // The follow-up quest opens just for the character who finished the first one.
    EXPECT_TRUE(Quests::can_take(inv, "after_slime"));
    EXPECT_FALSE(Quests::can_take(other, "after_slime"));
    EXPECT_EQ(Quests::state(other, "slime"), "active");
    // The vocation is given by the caller, so one book answers differently for the two characters.
    EXPECT_TRUE(Quests::for_voc("wiz_only", other.vocation));
    EXPECT_FALSE(Quests::for_voc("wiz_only", inv.vocation));
    EXPECT_EQ(tavri::Inventory::instance().to_dict(), program_character) << "the program's own character is never touched";
}

}  // namespace

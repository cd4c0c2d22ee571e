// The skill trainer: points by level, the rows' buttons by rank and points, training for
// points (and into an empty slot), equipping in place of the slot's skill, the refusals,
// cooldowns cut to whole seconds, and a trainer door that opens the window and saves.
#include <gtest/gtest.h>

#include "core/vocation_data.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "../hud_fixture.hpp"
#include "../server_side.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/skill_trainer_window.hpp"

namespace tavri::test {
namespace {

// Tests the trainer at three levels: TrainerRules alone on an Inventory, the same rules against
// the server's check of a save, and the window opened by a door. The rules read level, skills and
// equipped slots from inv at each call, so tests change inv and ask again without reopening.
// Training raises a rank and may fill a slot, equipping changes a slot only, and both leave their
// outcome in message(). The window test follows one training from the button press to the saved
// file.
class SkillTrainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        // Set before open(), because the vocation decides which skills are listed.
        inv.vocation = "warrior";
        rules.open("Pelatih Skill");
    }
    // Fetches the rows afresh, so it shows inv as it is now. A missing id fails the test without
    // stopping it and gives back a blank row.
    TrainerRules::Row row(const std::string& id) const {
        for (const auto& r : rules.rows())
            if (r.id == id) return r;
        ADD_FAILURE() << id << " not listed";
        return {};
    }
    // Declared before rules, which is built on it.
    Inventory inv;
    TrainerRules rules{inv};
};

TEST_F(SkillTrainerTest, PointsComeFromLevelsFromTheEighthOn) {
    // Points are level - 7, but at least 0: level 7 gives 0, level 8 gives 1 and level 20 gives
    // 13.
    const std::pair<int64_t, int> cases[] = {{1, 0}, {7, 0}, {8, 1}, {20, 13}};
    for (const auto& [level, points] : cases) {
        inv.level = level;
        EXPECT_EQ(rules.points_left(), points) << level;
        EXPECT_EQ(rules.money_text(), "Poin skill: " + std::to_string(points));
    }
    inv.level = 20;
    // Reaching rank r costs r points and rank 1 is free, so rank 5 has used 2 + 3 + 4 + 5 = 14.
    inv.skills = {{"power_strike", 5}};
    EXPECT_EQ(rules.points_left(), 0) << "14 used of 13: never below 0";
    // Rank 3 has used 2 + 3 = 5 and rank 2 has used 2, which leaves 6 of the 13.
    inv.skills = {{"power_strike", 3}, {"battle_cry", 2}};
    EXPECT_EQ(rules.points_left(), 13 - 5 - 2);
}

TEST_F(SkillTrainerTest, RowsOfferTheNextRankForItsCostAndNothingBeforeTheQuest) {
    // Level 9 gives exactly the 2 points that rank 2 costs, and level 8 gives one too few. Rank 4
    // at level 40 has 33 - 9 = 24 points left, enough for 5. At rank 0 even 33 points do not help,
    // because the quest comes first.
    struct Case {
        int rank;
        int64_t level;
        const char* train;
        bool can_train;
    } cases[] = {
        {0, 40, "Quest Lv 3", false},     {1, 9, "Latih (2 poin)", true}, {1, 8, "Latih (2 poin)", false},
        {4, 40, "Latih (5 poin)", true},  {5, 40, "Rank maks.", false},
    };
    for (const auto& c : cases) {
        inv.level = c.level;
        inv.skills.clear();
        inv.equipped.clear();
        // An unlearned skill has no entry at all, rather than one with rank 0.
        if (c.rank > 0) inv.skills["power_strike"] = c.rank;
        const auto r = row("power_strike");
        EXPECT_EQ(r.train_text, c.train) << c.rank << " at " << c.level;
        EXPECT_EQ(r.can_train, c.can_train) << c.rank << " at " << c.level;
        EXPECT_EQ(r.held, c.rank > 0);
        EXPECT_EQ(r.can_equip, c.rank > 0) << "only a learned skill can be put on";
    }
    const auto rows = rules.rows();
    ASSERT_FALSE(rows.empty());
    // Rows go by rising skill level; neighbours may share a level.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(engine::json_int(VocationData::skill(rows[i - 1].id), "level", 1),
                  engine::json_int(VocationData::skill(rows[i].id), "level", 1));
    for (const auto& r : rows) EXPECT_EQ(engine::json_str(VocationData::skill(r.id), "vocation", ""), "warrior");
}

// The trainer offers the next rank exactly when the server accepts a save that has it.
TEST_F(SkillTrainerTest, TheServerTakesARankExactlyWhenTheTrainerOffersIt) {
    ServerSide side;
    side.playing(2, "Rana");
    // The pairs sit on both sides of a limit. Rank 3 at level 15 has 8 - 5 = 3 points for a cost
    // of 4, and level 16 has exactly 4.
    const std::pair<int, int64_t> cases[] = {{1, 8}, {1, 9}, {2, 11}, {2, 12}, {3, 15}, {3, 16}, {4, 40}};
    for (const auto& [rank, level] : cases) {
        inv.level = level;
        inv.skills = {{"power_strike", rank}};
        const bool offered = row("power_strike").can_train;

        side.clock.advance(60);
        // A reference into the session, so the lines below change the state against which the
        // server compares the next save.
        Json& kept = side.session(2).character.save;
        kept["level"] = level;
        kept["vocation"] = "warrior";
        kept["skills"] = Json{{"power_strike", rank}};
        // A copy, so that the submitted save differs from the kept one in the single rank and
        // nothing else can cause a refusal.
        Json trained = kept;
        trained["skills"]["power_strike"] = rank + 1;
        const std::string why = side.save(2, trained);
        // An empty reason means that the save was accepted.
        EXPECT_EQ(why.empty(), offered) << "rank " << rank << " at level " << level << ": " << why;
        if (!offered) {
            EXPECT_EQ(why, "poin skill tidak cukup");
        }
    }
}

TEST_F(SkillTrainerTest, TrainingSpendsPointsFillsAnEmptySlotAndRefusesWithTheReason) {
    inv.level = 9;  // 2 points
    EXPECT_EQ(rules.train("fire_bolt"), 0);
    EXPECT_EQ(rules.message(), "Skill ini bukan untuk vocation Anda.");
    // The skill suits the vocation but was never learned, and training cannot replace the quest.
    EXPECT_EQ(rules.train("battle_cry"), 0);
    EXPECT_EQ(rules.message(), "Buka dulu skill ini lewat quest Guru Skill (Lv 6).");

    inv.skills = {{"battle_cry", 1}};
    // Rank 2 costs both points, which is why the next attempt, at a cost of 3, is refused.
    EXPECT_EQ(rules.train("battle_cry"), TrainerRules::SOUND_TRAINED);
    EXPECT_EQ(rules.message(), "Pekik Perang naik ke Rank 2!");
    EXPECT_EQ(inv.skill_rank("battle_cry"), 2);
    EXPECT_EQ(inv.equipped["defense"], "battle_cry") << "the empty slot takes it";
    const auto r = row("battle_cry");
    EXPECT_EQ(r.equip_text, "Terpasang");
    // A skill that is already in its slot cannot be put on again.
    EXPECT_FALSE(r.can_equip);
    EXPECT_EQ(rules.points_left(), 0);

    EXPECT_EQ(rules.train("battle_cry"), 0);
    EXPECT_EQ(rules.message(), "Poin skill belum cukup (butuh 3). Naikkan level untuk mendapat poin.");
    EXPECT_EQ(inv.skill_rank("battle_cry"), 2);
}

// whirlwind and power_strike share the attack slot, so one pushes the other out while battle_cry
// stays in the defense slot.
TEST_F(SkillTrainerTest, EquippingReplacesOnlyTheSkillOfItsOwnSlot) {
    inv.skills = {{"power_strike", 1}, {"whirlwind", 1}, {"battle_cry", 1}};
    inv.equipped = {{"attack", "power_strike"}, {"defense", "battle_cry"}};
    rules.equip("whirlwind");
    EXPECT_EQ(inv.equipped["attack"], "whirlwind");
    EXPECT_EQ(inv.equipped["defense"], "battle_cry");
    EXPECT_EQ(rules.message(), "Putaran Badai dipasang ke Skill 1.");
    EXPECT_EQ(row("power_strike").equip_text, "Pasang");
    EXPECT_TRUE(row("power_strike").can_equip);
    rules.equip("iron_skin");  // not learned: nothing
    EXPECT_EQ(inv.equipped["defense"], "battle_cry");
}

TEST_F(SkillTrainerTest, CooldownsShowWholeSeconds) {
    const std::string dir = engine::user_path("trainer_tables");
    engine::make_dirs(dir);
    engine::write_text(dir + "/skills.json",
                       R"({"quick": {"name": "Cepat", "vocation": "warrior", "level": 2, "cd": [12.5, 11], "desc": "x"}})");
    // Swaps the skill table shared by the whole process for one with a single skill, and keeps the
    // real vocations.
    VocationData::load_from(engine::data_path("data/vocations.json"), dir + "/skills.json");
    inv.skills.clear();
    const std::string first = row("quick").name_line;
    inv.skills = {{"quick", 2}};
    const std::string second = row("quick").name_line;
    // The real tables go back before anything is compared, and the two texts were copied earlier,
    // so later tests find the usual data.
    VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
    // Rank 0 shows the cooldown of the first rank, 12.5 cut to 12 rather than rounded to 13. Rank
    // 2 takes the second value, 11.
    EXPECT_EQ(first, "Cepat  Rank 0/5  (Skill 1, Lv 2, CD 12s)");
    EXPECT_EQ(second, "Cepat  Rank 2/5  (Skill 1, Lv 2, CD 11s)");
}

class SkillTrainerWindowTest : public HudTest {};

TEST_F(SkillTrainerWindowTest, ATrainerDoorOpensTheWindowAndTrainingSavesTheCharacter) {
    ASSERT_FALSE(world->shop_stock().spell_shops.empty());
    const auto& [cell, name] = world->shop_stock().spell_shops.front();
    inv().vocation = "warrior";
    // Level 12 gives 5 points, none of them used at rank 1; training to rank 2 leaves 3.
    inv().level = 12;
    inv().skills = {{"power_strike", 1}};
    // A trainer door carries just the name as JSON text, unlike a shop door with its whole record.
    world->door_opened.emit(World::Door::spell_shop, cell, engine::Json(name));
    EXPECT_TRUE(hud->screens().skill_trainer().is_open());
    EXPECT_FALSE(world->input_free());
    SkillTrainerWindow* w = nullptr;
    for (auto& c : hud->layer().children())
        if (auto* t = dynamic_cast<SkillTrainerWindow*>(c.get())) w = t;
    ASSERT_NE(w, nullptr) << "the table holds the trainer window, not a stand-in";
    EXPECT_EQ(w->title().text(), name + "  (" + VocationData::vocation_name("warrior") + ")");
    EXPECT_EQ(w->money()->text(), "Poin skill: 5");
    ASSERT_FALSE(w->row_views().empty());
    EXPECT_EQ(w->row_views().front().id, "power_strike");
    EXPECT_TRUE(w->row_views().front().highlighted);

    // Goes through the button's own signal, so the connection from row to rules is tested along
    // with the rules.
    w->row_views().front().train->pressed.emit();
    EXPECT_EQ(inv().skill_rank("power_strike"), 2);
    EXPECT_EQ(w->info().text(), "Tebasan Kuat naik ke Rank 2!");
    EXPECT_EQ(w->money()->text(), "Poin skill: 3");
    // Read back from disk, because inv alone would not show that the training was saved.
    auto text = engine::read_text(Inventory::save_path(inv().char_name));
    ASSERT_TRUE(text.has_value());
    auto rec = engine::parse_json(*text);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ((*rec)["skills"]["power_strike"], 2);

    int closed = 0;
    hud->screens().skill_trainer().closed.connect(*hud, [&] { ++closed; });
    hud->screens().skill_trainer().close();
    frame();
    // Closing a closed window must not emit the signal a second time.
    hud->screens().skill_trainer().close();
    frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hud->screens().skill_trainer().is_open());
}

}  // namespace
}  // namespace tavri::test

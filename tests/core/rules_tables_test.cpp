// The packaged quest book and crafting table hold together: every name they use is defined,
// every giver can be reached and every recipe can be made at a station that exists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/character_fixture.hpp"
#include "core/crafting.hpp"
#include "core/items.hpp"
#include "core/quests.hpp"
#include "core/vocation_data.hpp"

using engine::Json;
using tavri::Crafting;
using tavri::Items;
using tavri::Quests;

namespace {

// The fixture has no state of its own. SetUp fills the shared item, quest and crafting tables, and
// the static helpers answer questions about item ids, so a test body can go straight to Quests and
// Crafting.
class RulesTables : public ::testing::Test {
protected:
    // GoogleTest runs this before each test of the fixture. The tables live in process-wide
    // objects, so loading them here replaces whatever an earlier test in the same binary put
    // there. Nothing is put back afterwards.
    void SetUp() override {
        Items::instance().load();
        Quests::set_book(tavri::testing::packaged("quests.json"));
        Crafting::set_cfg(tavri::testing::packaged("crafting.json"));
    }
    // The type check comes first, so an id written as a string or a fraction counts as missing,
    // whatever to_int would make of it.
    static bool item(const Json& id) { return id.is_number_integer() && Items::instance().exists(engine::to_int(id, 0)); }
    // Matches an item by description instead of by id. `res` is compared in each case, while
    // `tier` and `v` count only when the spec names them: a spec with a `res` and tier 3 accepts
    // that `res` at tier 3 with any `v`.
    static bool any_item_of(const Json& spec) {
        for (const auto& el : Items::instance().defs().items()) {
            // An absent `res` reads as empty on both sides, so a spec without one matches only
            // items that have none either.
            if (engine::json_str(el.value(), "res", "") != engine::json_str(spec, "res", "")) continue;
            if (spec.contains("tier") && engine::json_int(el.value(), "tier", 0) != engine::json_int(spec, "tier", 0)) continue;
            // An item without `v` counts as 1 here, so a spec asking for `v` 1 finds it.
            if (spec.contains("v") && engine::json_int(el.value(), "v", 1) != engine::json_int(spec, "v", 1)) continue;
            return true;
        }
        return false;
    }
};

TEST_F(RulesTables, QuestBookNamesOnlyExistingThings) {
    const Json& book = Quests::book();
    // Stops here on an empty book, because the loops below would otherwise pass without checking
    // anything.
    ASSERT_FALSE(book.empty());
    // Quest ids named by the givers, gathered up front so that each quest in the book can be
    // looked up whatever order the givers come in.
    std::set<std::string> given;
    for (const auto& g : Quests::npcs())
        for (const Json& id : engine::json_array(g.npc, "quests")) given.insert(id.get<std::string>());

    for (const auto& [id, q] : book.items()) {
        EXPECT_TRUE(given.contains(id)) << id << " has no giver";
        const std::string req = engine::json_str(q, "requires", "");
        if (!req.empty()) {
            EXPECT_TRUE(book.contains(req)) << id << " requires " << req;
        }
        // A quest without limits counts as 1 to 1000. One that sets only `level` therefore passes
        // up to level 1000.
        EXPECT_LE(engine::json_int(q, "level", 1), engine::json_int(q, "max_level", 1000)) << id;
        const std::string voc = engine::json_str(q, "vocation", "");
        EXPECT_TRUE(voc.empty() || voc == "warrior" || voc == "wizard") << id;

        for (const Json& o : engine::json_array(q, "objectives")) {
            const std::string type = engine::json_str(o, "type", "");
            EXPECT_GE(engine::json_int(o, "n", 1), 1) << id;
            if (type == "kill") {
                EXPECT_TRUE(Items::instance().has_monster(engine::json_str(o, "monster", ""))) << id << " " << o.dump();
            } else if (type == "collect" || (type == "craft" && o.contains("item"))) {
                // A craft objective that names an exact item is checked like a collect one.
                // Without `item` it falls to the next branch, where a description has to match at
                // least one defined item.
                EXPECT_TRUE(item(o["item"])) << id << " " << o.dump();
            } else if (type == "craft") {
                EXPECT_TRUE(any_item_of(o)) << id << " no item matches " << o.dump();
            } else {
                ADD_FAILURE() << id << " has an objective of type '" << type << "'";
            }
        }
        const Json& reward = engine::json_object(q, "reward");
        // Rows are pairs of item id and amount. ASSERT returns only from this lambda, so a
        // malformed row skips the rest of its own list while the quest's other checks still run.
        auto check_list = [&](const Json& list) {
            for (const Json& row : list) {
                ASSERT_TRUE(row.is_array() && row.size() == 2) << id << " " << row.dump();
                EXPECT_TRUE(item(row[0])) << id << " rewards " << row.dump();
                EXPECT_GE(engine::to_int(row[1], 0), 1) << id;
            }
        };
        check_list(engine::json_array(reward, "items"));
        for (const auto& [voc_id, list] : engine::json_object(reward, "items_voc").items()) check_list(list);

        // Skill lessons are named after the skill they teach.
        const std::string skill = engine::json_str(reward, "skill", "");
        // This check and the next cover both directions: a quest that rewards a skill must carry
        // its name, and a quest with the prefix must reward that skill.
        if (!skill.empty()) {
            EXPECT_EQ(id, "skill_" + skill);
        }
        // The prefix is six characters long, so "skill_abc" must reward "abc". A prefixed quest
        // with no skill reward fails too, since its skill reads as empty.
        if (id.starts_with("skill_")) {
            EXPECT_EQ(skill, id.substr(6)) << id;
        }
    }
}

// Rank 1 of every skill comes from its lesson quest, open at the skill's level to its vocation.
TEST_F(RulesTables, EverySkillHasItsLessonQuest) {
    using tavri::VocationData;
    // The fixture does not load vocations and skills, so this test does it before asking for any
    // id.
    VocationData::load_from(engine::data_path("data/vocations.json"), engine::data_path("data/skills.json"));
    const auto ids = VocationData::all_skill_ids();
    ASSERT_FALSE(ids.empty());
    for (const std::string& id : ids) {
        const Json& q = Quests::quest(VocationData::unlock_quest(id));
        // The comparisons below read fields with defaults, so a missing lesson has to end the test
        // here. Otherwise an empty quest could agree with a skill of level 1 that names no
        // vocation.
        ASSERT_FALSE(q.empty()) << "no lesson for " << id;
        const Json& skill = VocationData::skill(id);
        EXPECT_EQ(engine::json_int(q, "level", 1), engine::json_int(skill, "level", 1)) << id;
        EXPECT_EQ(engine::json_str(q, "vocation", ""), engine::json_str(skill, "vocation", "")) << id;
        EXPECT_EQ(engine::json_str(engine::json_object(q, "reward"), "skill", ""), id);
    }
    // The opposite direction: the loop above starts from known skills and would not notice a quest
    // that teaches one the skill table lacks.
    for (const auto& [id, q] : Quests::book().items()) {
        const std::string skill = engine::json_str(engine::json_object(q, "reward"), "skill", "");
        if (!skill.empty()) {
            EXPECT_TRUE(VocationData::has_skill(skill)) << id << " teaches unknown " << skill;
        }
    }
}

TEST_F(RulesTables, GiverChainsPointAtGiversAndEndSomewhere) {
    const auto& givers = Quests::npcs();
    ASSERT_FALSE(givers.empty());
    for (const auto& g : givers) {
        for (const Json& id : engine::json_array(g.npc, "quests"))
            EXPECT_FALSE(Quests::quest(id.get<std::string>()).empty()) << g.key << " gives " << id;
        // Following `after` from any giver reaches one without it, never a loop.
        std::set<std::string> seen = {g.key};
        // The starting giver is already in `seen`, so a chain that returns to it is caught. If A
        // waits for B and B for A, the walk inserts B, comes back to A and fails there.
        std::string at = engine::json_str(g.npc, "after", "");
        while (!at.empty()) {
            ASSERT_FALSE(Quests::npc_by_key(at).empty()) << g.key << " waits for missing giver " << at;
            // This has to be an ASSERT: leaving the test is what ends the while loop when the
            // chain is circular.
            ASSERT_TRUE(seen.insert(at).second) << "giver chain loops at " << at;
            at = engine::json_str(Quests::npc_by_key(at), "after", "");
        }
    }
}

TEST_F(RulesTables, EveryRecipeBelongsToADefinedStationWithASkill) {
    std::set<std::string> stations;
    std::set<std::pair<int64_t, int64_t>> cells;
    for (const Json& s : Crafting::stations()) {
        const std::string id = engine::json_str(s, "id", "");
        EXPECT_TRUE(stations.insert(id).second) << "station " << id << " twice";
        // A label equal to the station's id is taken to mean that no label was defined for it.
        EXPECT_NE(Crafting::skill_label(id), id) << id << " has no skill label";
        EXPECT_TRUE(engine::json_object(s, "npc").contains("look")) << id << " has no master";
        const Json& cell = engine::json_array(s, "cell");
        // Guards the next line, which reads both coordinates by index.
        ASSERT_EQ(cell.size(), 2u) << id;
        EXPECT_TRUE(cells.insert({engine::to_int(cell[0], 0), engine::to_int(cell[1], 0)}).second) << id;
    }
    std::set<std::string> with_recipes;
    for (const Json& r : engine::json_array(Crafting::cfg(), "recipes")) {
        const std::string st = engine::json_str(r, "station", "");
        EXPECT_TRUE(stations.contains(st)) << "recipe at unknown station: " << r.dump();
        with_recipes.insert(st);
        const int64_t tier = engine::json_int(r, "tier", 1);
        EXPECT_TRUE(tier >= 1 && tier <= 8) << r.dump();
        // A recipe one can never unlock is dead content.
        EXPECT_LE(Crafting::recipe_unlock(r), Crafting::max_level()) << r.dump();
        EXPECT_GE(engine::json_int(r, "n", 1), 1) << r.dump();
    }
    // Comparing the whole sets also finds a station without recipes, which the loop over recipes
    // alone cannot see.
    EXPECT_EQ(with_recipes, stations);
    // The player sheet lists these crafting skills by name.
    for (const char* kind : {"smith", "alchemy", "lumber", "smelter", "tanner", "embuer"})
        EXPECT_TRUE(stations.contains(kind)) << kind;
}

// Stations, their masters and the quest givers stand in town on free cells of the sample
// map, each on its own cell, and a player can step next to every one who talks.
TEST_F(RulesTables, StationsMastersAndGiversStandOnFreeTownCells) {
    const Json map = tavri::testing::packaged("peta_baru.json");
    ASSERT_FALSE(engine::json_array(map, "ground").empty());
    using Cell = std::pair<int64_t, int64_t>;
    // Reads the first two entries of a row as x and y and ignores the rest, so one helper serves
    // rows of different lengths.
    auto cell_of = [](const Json& row) { return Cell{engine::to_int(row[0], 0), engine::to_int(row[1], 0)}; };
    std::set<Cell> ground, taken;
    for (const Json& g : engine::json_array(map, "ground")) {
        // Ground rows with 26 and 1 in their third and fourth places stay out of `ground`, so
        // nothing may be placed on them and they do not count as a free neighbour.
        const bool water = engine::to_int(g[2], 0) == 26 && engine::to_int(g[3], 0) == 1;
        if (!water) ground.insert(cell_of(g));
    }
    for (const char* key : {"blocked", "objects", "shops", "skin_shops", "warehouses"})
        for (const Json& row : engine::json_array(map, key)) taken.insert(cell_of(row));
    taken.insert(cell_of(engine::json_array(map, "start")));
    const Json& town = engine::json_array(engine::json_object(map, "safe_zones"), "rects");
    ASSERT_FALSE(town.empty());
    // Both corners of a rectangle belong to it: [10, 10, 12, 12] covers nine cells, (12, 12) among
    // them.
    auto in_town = [&](Cell c) {
        for (const Json& r : town)
            if (c.first >= r[0] && c.second >= r[1] && c.first <= r[2] && c.second <= r[3]) return true;
        return false;
    };

    std::set<Cell> used;
    std::vector<std::pair<std::string, Cell>> talkers;
    // Records the cell in `used` even when another check fails. The EXPECTs let the run go on, so
    // one run reports each misplaced thing.
    auto place = [&](const std::string& who, Cell c) {
        EXPECT_TRUE(ground.contains(c) && !taken.contains(c)) << who << " on an occupied cell " << c.first << "," << c.second;
        EXPECT_TRUE(in_town(c)) << who << " outside the town";
        EXPECT_TRUE(used.insert(c).second) << who << " shares cell " << c.first << "," << c.second;
    };
    for (const Json& s : Crafting::stations()) {
        const std::string id = engine::json_str(s, "id", "");
        const Cell at = cell_of(engine::json_array(s, "cell"));
        // Sprite entries are offsets from the station's cell. That cell itself is claimed only if
        // a sprite or a master lands on it.
        for (const Json& sp : engine::json_array(s, "sprites"))
            place(id + " sprite", {at.first + engine::to_int(sp[0], 0), at.second + engine::to_int(sp[1], 0)});
        const Json& off = engine::json_array(engine::json_object(s, "npc"), "cell");
        // The master's cell is an offset as well. For a station at (20, 30), the offset [1, 2]
        // gives (21, 32), and no offset gives (20, 31).
        const Cell npc = off.size() == 2 ? Cell{at.first + engine::to_int(off[0], 0), at.second + engine::to_int(off[1], 0)}
                                         : Cell{at.first, at.second + 1};
        place(id + " master", npc);
        talkers.emplace_back(id + " master", npc);
    }
    for (const auto& g : Quests::npcs()) {
        place(g.key + " giver", {g.x, g.y});
        talkers.emplace_back(g.key + " giver", Cell{g.x, g.y});
    }
    // Runs only after everything is placed, because a neighbour that looks free halfway through
    // may be claimed by a later station or giver.
    for (const auto& [who, c] : talkers) {
        bool reachable = false;
        // Only the four straight neighbours count, not the diagonals. One free cell is enough, and
        // no path to it is looked for.
        for (Cell d : {Cell{0, 1}, Cell{0, -1}, Cell{1, 0}, Cell{-1, 0}}) {
            const Cell n{c.first + d.first, c.second + d.second};
            reachable = reachable || (ground.contains(n) && !taken.contains(n) && !used.contains(n));
        }
        EXPECT_TRUE(reachable) << who << " has no free cell beside it";
    }
}

}  // namespace

// A new character's first quest, played on the packaged world as a player would: the quest
// is taken from its giver, the guide leads to its monsters in the field its text names,
// they fall, and the quest is handed in, with the character alive all along and struck by
// nothing more than two levels above the quest's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "activities/activity_set.hpp"
#include "activities/quest_guide.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "core/quests.hpp"
#include "engine/core/rng.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/quest_window.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/town_figures.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"
#include "world/world_monster.hpp"

namespace tavri {
namespace {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

constexpr double STEP = 1.0 / 30;

class FirstQuest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fights are random: a failure names its seed, which TAVRI_TEST_SEED replays.
        const char* replay = std::getenv("TAVRI_TEST_SEED");
        seed = replay ? std::strtoull(replay, nullptr, 10) : std::random_device{}();
        engine::global_rng().seed(seed);
        DataServices::start(false);
        Json c = Outfit::default_data("male", "warrior");
        c["name"] = "Pendatang";
        c["level"] = 1;
        c["vocation"] = "warrior";
        c["gender"] = "male";
        w = WorldShots::enter(shell, c);
        ASSERT_NE(w, nullptr);
        ActivitySet* set = ActivitySet::of(*w);
        ASSERT_TRUE(set && set->quest_guide);
        guide = set->quest_guide.get();
        HudFrame* hud = HudFrame::of(*w);
        ASSERT_NE(hud, nullptr);
        quests = &hud->screens().quests();
        for (const auto& c : hud->layer().children())
            if (auto* q = dynamic_cast<QuestWindow*>(c.get())) page = q;
        ASSERT_NE(page, nullptr);
    }

    // Frames for up to `seconds`, until `done`; the welcome letter and other windows that
    // open by themselves are put away as a player would.
    bool play(double seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        for (double t = 0; t < seconds; t += STEP) {
            if (done()) return true;
            if (!quests->is_open() && w->windows().size() > 0) w->windows().close_all();
            if (each) each();
            const double hp = Inventory::instance().hp;
            shell.frame(STEP, nullptr);
            died = died || w->player_dead;
            lowest_hp = std::min(lowest_hp, Inventory::instance().hp);
            // A hurt: the monsters beside the player are who struck.
            if (Inventory::instance().hp < hp)
                for (const engine::NodeRef& r : w->monsters) {
                    const auto* m = r.as<WorldMonster>();
                    const Cell at = w->movement().tile_pos;
                    if (m && !m->dead() && std::abs(m->cell().x - at.x) + std::abs(m->cell().y - at.y) == 1)
                        strongest = std::max<int64_t>(strongest, engine::json_int(m->definition(), "level", 0));
                }
        }
        return done();
    }
    // A monster beside the player is fought first, as a player would: walking off or aiming
    // past it leaves it striking, and a path through the ring it makes is blocked.
    bool defend() {
        WorldMonster* aim = w->combat().target();
        if (aim && w->combat().is_beside(aim)) return true;
        for (const engine::NodeRef& r : w->monsters)
            if (auto* m = r.as<WorldMonster>(); m && w->combat().is_beside(m)) {
                w->tap(G::center(m->cell()));
                return true;
            }
        return false;
    }
    // Walks to the giver and waits for its page.
    bool visit(Cell giver) {
        if (quests->is_open()) quests->close();
        shell.frame(STEP, nullptr);
        w->figures().talk_to(giver);
        return play(120, [&] { return quests->is_open() && page->mode() == QuestWindow::Mode::npc; }, [&] {
            if (w->movement().moving || !w->movement().path.empty() || !w->input_free() || w->player_dead) return;
            if (!defend()) w->figures().talk_to(giver);
        });
    }

    ClientShell shell{{1280, 720}};
    World* w = nullptr;
    QuestGuide* guide = nullptr;
    QuestScreen* quests = nullptr;
    QuestWindow* page = nullptr;
    uint64_t seed = 0;
    bool died = false;
    double lowest_hp = 1e9;
    int64_t strongest = 0;  // the highest level that struck the player
};

TEST_F(FirstQuest, ANewCharacterTakesItFindsItsMonstersAndHandsItInAlive) {
    SCOPED_TRACE(testing::Message() << "TAVRI_TEST_SEED=" << seed);
    // The first quest of the first giver a new character meets.
    const QuestGiver* first = nullptr;
    for (const QuestGiver& g : Quests::npcs())
        if (Quests::npc_lock_reason(Inventory::instance(), g.npc).empty() && !Quests::npc_current(Inventory::instance(), g.npc).empty()) {
            first = &g;
            break;
        }
    ASSERT_NE(first, nullptr);
    const std::string id = Quests::npc_current(Inventory::instance(), first->npc);
    ASSERT_EQ(id, "desa_slime");
    const Json objective = Quests::objectives(id).at(0);
    ASSERT_EQ(objective.value("type", ""), "kill");
    const std::string monster = objective.value("monster", "");
    const Cell giver{int(first->x), int(first->y)};

    ASSERT_TRUE(visit(giver)) << "the giver's page never opened";
    page->accept(id);
    ASSERT_EQ(Quests::state(Inventory::instance(), id), "active");
    quests->close();

    // Follow the guide and strike what it leads to, as often as the quest asks.
    guide->recompute();
    ASSERT_EQ(guide->label(), "Kalahkan " + Items::instance().get_monster(monster).value("name", monster));
    std::vector<Cell> kills;  // where the player stood at each kill of the quest
    int64_t counted = 0;
    const bool ready = play(600, [&] {
        const Json& p = Inventory::instance().quests[id].p;
        const int64_t now = p.is_array() && !p.empty() ? engine::to_int(p[0], 0) : 0;
        for (; counted < now; ++counted) kills.push_back(w->movement().tile_pos);
        return Quests::is_ready(Inventory::instance(), id) || died;
    }, [&] {
        PlayerMovement& mv = w->movement();
        if (mv.moving || !mv.path.empty() || !w->input_free() || w->player_dead) return;
        if (defend() || w->combat().target()) return;
        // Near: strike it; far: walk along the dots, a screen's length at a time.
        const auto t = guide->target();
        if (!t) return;
        if (std::max(std::abs(t->x - mv.tile_pos.x), std::abs(t->y - mv.tile_pos.y)) <= 6)
            w->tap(G::center(*t));
        else if (const auto& dots = guide->points(); !dots.empty())
            w->tap(dots[std::min<size_t>(dots.size() - 1, 8)]);
    });
    EXPECT_FALSE(died) << "the character died on the way or in the field";
    ASSERT_TRUE(ready) << "the quest's monsters were not found and beaten in time";
    // In the field the quest's text names (the designers' fields of the map's sources).
    std::ifstream f((std::filesystem::path(TAVRI_TEST_FIXTURES_DIR).parent_path().parent_path() / "content/map/places.json").string());
    const Json places = Json::parse(f, nullptr, false);
    std::string text = Quests::quest(id).value("desc", "");
    for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_EQ(int64_t(kills.size()), objective.value("n", int64_t{1}));
    for (const Cell& k : kills) {
        bool in_named = false;
        for (const Json& field : places.value("fields", Json::array())) {
            std::string name = field.value("name", "");
            for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (name.empty() || text.find(name) == std::string::npos) continue;
            for (const Json& r : field["rects"])
                in_named = in_named || (k.x >= r[0].get<int>() - 1 && k.x <= r[2].get<int>() + 1 &&
                                        k.y >= r[1].get<int>() - 1 && k.y <= r[3].get<int>() + 1);
        }
        EXPECT_TRUE(in_named) << "a kill at " << k.x << "," << k.y << " outside the field the text names";
    }

    guide->recompute();
    EXPECT_EQ(guide->label(), "Temui " + first->npc.value("name", std::string("NPC")));
    ASSERT_TRUE(visit(giver)) << "the giver's page never opened for the hand-in";
    page->turn_in(id);
    EXPECT_EQ(Quests::state(Inventory::instance(), id), "done");
    EXPECT_FALSE(died);
    EXPECT_GT(lowest_hp, 0);
    // The slimes themselves, or a rabbit of the same field struck back.
    EXPECT_LE(strongest, Quests::quest(id).value("level", 1) + 2);
}

}  // namespace
}  // namespace tavri

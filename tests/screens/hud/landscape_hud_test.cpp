// The landscape head-up display's cells with a live character and floor.
#include <gtest/gtest.h>

#include "core/outfit.hpp"
#include "core/premium.hpp"
#include "core/quests.hpp"
#include "engine/core/paths.hpp"
#include "engine/input/input_injector.hpp"
#include "../hud_fixture.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/direction_pad_view.hpp"
#include "screens/hud/hud_cell.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/hud_tab.hpp"
#include "screens/hud/outfit_figure.hpp"
#include "screens/hud/quest_log_view.hpp"
#include "screens/overlay/bag_text.hpp"
#include "screens/overlay/drop_dialog.hpp"

namespace tavri::test {
namespace {

using LandscapeHudTest = HudTest;

// Pointer events on the screen, as the window sends them.
class LandscapeInputTest : public HudTest {
protected:
    // A point given in a control's own units, on the screen.
    static engine::Vec2 screen(const engine::Control& c, engine::Vec2 local) {
        // The local point is added before the scaling because global_position is in the control's
        // own units; multiplying last turns the sum into screen pixels.
        return (c.global_position() + local) * c.global_scale();
    }
    static engine::Vec2 centre(const engine::Control& c) { return screen(c, c.size() / 2); }
    // Events enter at the gui and not at a single control, so these tests also cover which control
    // gets the pointer. The second callback lets the injector run frames.
    engine::InputInjector input{[this](const engine::InputEvent& e) { return shell.gui().input(e); },
                                [this](double dt) { frame(dt); }};
};

TEST_F(LandscapeHudTest, FifteenFilledCellsShowTheFirstThreeOfFiveFloorStacks) {
    const int64_t stone = item_with_slot("");
    ASSERT_GT(stone, 0);
    // Slots 0 to 14 are taken, which leaves cells 15, 16 and 17 free to show floor stacks.
    for (int i = 0; i < 15; ++i) inv().bag[size_t(i)] = BagEntry{stone, 1, -1};
    const engine::Cell here = world->movement().tile_pos;
    engine::Json stacks = engine::Json::array();
    // The stack sizes 1 to 5 all differ, so a count tells which stack it came from.
    for (int k = 1; k <= 5; ++k) stacks.push_back(FloorStack{stone, k, "", 0, -1}.wire());
    world->loot().net_loot_changed(here, stacks);
    frame();  // the floor check sees the new tile within one frame
    for (int i = 15; i < 18; ++i) {
        EXPECT_EQ(land().floor_index(i), i - 15);
        // Cell 15 shows the stack of 1 and stays blank, cell 16 shows "2" and cell 17 shows "3".
        EXPECT_EQ(land().bag_cell(i).count().text(), i == 15 ? "" : std::to_string(i - 14)) << "a count above 1";
    }
    for (int i = 0; i < 15; ++i) EXPECT_EQ(land().floor_index(i), -1);

    // Tapping a floor cell picks that stack up; the grid follows at once.
    land().bag_tap(17, 0);
    // Cell 17 stood for floor index 2, the stack of 3. The stacks of 1, 2, 4 and 5 remain, so
    // index 2 now holds 4.
    const auto left = world->loot().floor_items();
    ASSERT_EQ(left.size(), 4u);
    EXPECT_EQ(left[2].n, 4) << "the third stack went to the bag";
}

TEST_F(LandscapeHudTest, A599MillisecondPressIsATapAnd600Drops) {
    const int64_t stone = item_with_slot("");
    inv().bag[0] = BagEntry{stone, 1, -1};
    land().refresh();
    HudCell& cell = land().bag_cell(0);
    int64_t now = 1000;
    // The cell takes this variable as its clock, so the length of a press is exact and the test
    // does not have to wait.
    cell.now_ms = [&] { return now; };
    // Down and up hit the same point with no frame between them, so the held time alone separates
    // a tap from a drop.
    auto press = [&](int64_t held) {
        engine::InputEvent down = engine::InputEvent::pointer_event(engine::InputEvent::Type::pointer_down, {4, 4});
        engine::InputEvent up = engine::InputEvent::pointer_event(engine::InputEvent::Type::pointer_up, {4, 4});
        cell.gui_input(down);
        // The clock has to move between the two events; moved before or after both, it would give
        // a press of length 0.
        now += held;
        cell.gui_input(up);
    };
    press(599);
    EXPECT_EQ(land().bag_sel, 0) << "a tap selects";
    EXPECT_TRUE(inv().bag[0].has_value());
    // The first press left cell 0 selected, so this one also shows that a drop clears the
    // selection.
    press(600);
    EXPECT_FALSE(inv().bag[0].has_value()) << "a single item drops without asking";
    ASSERT_EQ(world->loot().floor_items().size(), 1u);
    EXPECT_EQ(land().bag_sel, -1);
}

TEST_F(LandscapeHudTest, DropAmountsFromTheDialog) {
    const int64_t stone = item_with_slot("");
    struct Case {
        const char* typed;
        int64_t quick;  // -1: type the text instead
        int64_t dropped;
    };
    // Quick 0 takes the whole stack. Text that is not a number and the number 0 both drop 1, and a
    // number too large for int64_t is capped at the 250 held.
    const Case cases[] = {{"", 100, 100}, {"", 0, 250}, {"abc", -1, 1}, {"0", -1, 1}, {"99999999999999999999", -1, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases all drop on the same tile, and the check below wants exactly one stack there.
        clear_floor();
        inv().bag[2] = BagEntry{stone, 250, -1};
        land().refresh();
        land().drop_request(2);
        DropDialog* d = land().drop_dialog();
        ASSERT_TRUE(d && d->visible);
        EXPECT_EQ(d->field().text(), "250");
        if (c.quick >= 0)
            d->quick(c.quick);
        else
            d->field().set_text(c.typed);
        d->confirm();
        const auto floor = world->loot().floor_items();
        ASSERT_EQ(floor.size(), 1u);
        EXPECT_EQ(floor[0].n, c.dropped);
        // A slot emptied by the drop has no value and is read as 0, which matches 250 - 250.
        EXPECT_EQ(inv().bag[2] ? inv().bag[2]->n : 0, 250 - c.dropped);
        inv().bag[2].reset();
    }
}

TEST_F(LandscapeHudTest, ACellEmptiedWhileTheDialogIsOpenDropsNothing) {
    const int64_t stone = item_with_slot("");
    inv().bag[4] = BagEntry{stone, 30, -1};
    land().refresh();
    land().drop_request(4);
    // The dialog is still open on slot 4 when its entry goes away, so confirm has to look at the
    // bag again and cannot rely on the count it opened with.
    inv().bag[4].reset();
    land().drop_dialog()->confirm();
    EXPECT_TRUE(world->loot().floor_items().empty());
    // A count that shrank meanwhile caps the amount.
    inv().bag[4] = BagEntry{stone, 30, -1};
    land().drop_request(4);
    // The dialog opened for 30, yet choosing the whole stack afterwards may drop no more than the
    // 5 that are left.
    inv().bag[4]->n = 5;
    land().drop_dialog()->quick(0);
    land().drop_dialog()->confirm();
    ASSERT_EQ(world->loot().floor_items().size(), 1u);
    EXPECT_EQ(world->loot().floor_items()[0].n, 5);
}

TEST_F(LandscapeHudTest, FirstTapSelectsAndDescribesSecondTapEquips) {
    const int64_t sword = item_with_slot("weapon", false);
    ASSERT_GT(sword, 0);
    // With nothing in the weapon slot at the start, finding the sword there later is the work of
    // the second tap.
    inv().equip.erase("weapon");
    inv().level = 99;
    inv().bag[6] = BagEntry{sword, 1, -1};
    land().refresh();
    const size_t lines = world->chat_lines().size();
    land().bag_tap(6, 0);
    EXPECT_EQ(land().bag_sel, 6);
    EXPECT_NE(land().popup(), nullptr);
    // An assertion that ends the test, since back() below needs at least one line.
    ASSERT_GT(world->chat_lines().size(), lines);
    EXPECT_EQ(world->chat_lines().back().text.find('\n'), std::string::npos) << "one line";
    land().bag_tap(6, 0);
    EXPECT_EQ(inv().equip["weapon"], sword);
    EXPECT_EQ(land().popup(), nullptr);
}

TEST_F(LandscapeHudTest, WeightLineColours) {
    struct Case {
        double carried;
        const char* text;
        engine::Color color;
    };
    // The edges for a capacity of 500: 425 is 85 % and still plain, 430 is near, exactly 500 is
    // near and not yet over, and 500.5 is over. Whole weights are written without a decimal point.
    const Case cases[] = {{430.0, "kg: 430 / 500", BagText::WEIGHT_NEAR},
                          {425.0, "kg: 425 / 500", BagText::WEIGHT_OK},
                          {500.0, "kg: 500 / 500", BagText::WEIGHT_NEAR},
                          {500.5, "kg: 500.5 / 500", BagText::WEIGHT_OVER}};
    for (const Case& c : cases) {
        EXPECT_EQ(BagText::weight_line(c.carried, 500), c.text);
        const engine::Color got = BagText::weight_color(c.carried, 500);
        EXPECT_EQ(got.r, c.color.r) << c.text;
        EXPECT_EQ(got.g, c.color.g) << c.text;
    }
    // The live line reads the character.
    land().refresh();
    EXPECT_EQ(land().weight_label().text(), BagText::weight_line(inv().carried_weight(), inv().capacity()));
}

TEST_F(LandscapeHudTest, MoneyRowsAreRewrittenOnlyWhenAValueChanges) {
    land().update_money("99999", 3);
    // Read after the first call, so whatever that call had to write is not counted.
    const int writes = land().money_writes();
    land().update_money("99999", 3);
    EXPECT_EQ(land().money_writes(), writes);
    // Only the gold text differs from the last call, and the counter goes up by one; the unchanged
    // 3 adds no write.
    land().update_money("100k", 3);
    EXPECT_EQ(land().money_writes(), writes + 1);
    EXPECT_EQ(land().gold_label().text(), "100k");
}

TEST_F(LandscapeHudTest, TargetPanelGoesBesideTheStatusFrameOnlyWhenThereIsRoom) {
    auto place = [](engine::Vec2 window) {
        LandscapeInput in;
        // The same step from window pixels to head-up units that the live layer goes through, so
        // the widths below are real window widths.
        in.vs = window / HudFrame::HUD_SCALE;
        const LandscapeGeometry g = LandscapeGeometry::compute(in);
        return std::pair{g, HudFrame::target_place(g, 46, 111)};
    };
    // Wide: beside, at the full base scale.
    auto [wide, w] = place({2560, 1080});
    EXPECT_TRUE(w.beside);
    EXPECT_FLOAT_EQ(w.scale, wide.bar * HudFrame::TARGET_PANEL_SCALE);
    EXPECT_FLOAT_EQ(w.pos.x, wide.status_rect.x + wide.status_rect.w + 8);
    EXPECT_FLOAT_EQ(w.pos.y, wide.status_rect.y);
    // Room for 70 % and more but not all: beside, lowered in proportion.
    auto [mid, m] = place({2100, 1080});
    EXPECT_TRUE(m.beside);
    // With the check that follows, this holds the scale between 70 % and 100 % of the base. In the
    // narrower 1920 window the panel goes under the frame at full scale instead of shrinking
    // further beside it.
    EXPECT_LT(m.scale, mid.bar * HudFrame::TARGET_PANEL_SCALE);
    EXPECT_GT(m.scale, 0.7f * mid.bar * HudFrame::TARGET_PANEL_SCALE);
    // Narrow: under the status frame, unlowered.
    auto [narrow, n] = place({1920, 1080});
    EXPECT_FALSE(n.beside);
    EXPECT_FLOAT_EQ(n.scale, narrow.bar * HudFrame::TARGET_PANEL_SCALE);
    EXPECT_FLOAT_EQ(n.pos.x, narrow.status_rect.x);
    EXPECT_FLOAT_EQ(n.pos.y, narrow.below_status_y + 32);
}

TEST_F(LandscapeHudTest, ResizingTheWindowLaysTheHudOutAgain) {
    // The value is copied, because geometry() gives the new layout once the window has changed.
    const float before = land().geometry().s;
    shell.gui().set_screen_size({1024, 768});
    frame();
    frame();
    EXPECT_NE(land().geometry().s, before);
    // The layer is measured in head-up units, so a window 1024 wide gives 682.667.
    EXPECT_NEAR(hud->layer().size().x, 1024 / 1.5f, 0.01f);
}

TEST_F(LandscapeHudTest, SkillButtonsFillTheirCellsAndStayOnScreen) {
    for (engine::Vec2 window : {engine::Vec2{1280, 720}, engine::Vec2{800, 600}, engine::Vec2{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        // The new size reaches the layout through the frames run after it, so the geometry is read
        // only after them.
        shell.gui().set_screen_size(window);
        frame();
        frame();
        const LandscapeGeometry& g = land().geometry();
        for (size_t i = 0; i < 2; ++i) {
            const engine::Control& b = *hud->skill_buttons[i];
            const engine::Rect cell = g.skill_rects[i];
            // size() leaves out the control's own scale, so the width it takes up on the layer is
            // the product. The button grows from its top left corner, which is why half of this
            // side leads from position() to its centre.
            const float side = b.size().x * b.scale;
            // The button follows the cell: a cell 64 wide gives a side of exactly SKILL_BTN, a
            // cell 32 wide gives half of it.
            EXPECT_NEAR(side, HudFrame::SKILL_BTN * cell.w / 64, 0.01f);
            EXPECT_NEAR(b.position().x + side / 2, cell.x + cell.w / 2, 0.01f);
            EXPECT_NEAR(b.position().y + side / 2, cell.y + cell.h / 2, 0.01f);
            EXPECT_LE(b.position().x + side, g.right_bg.x + g.right_bg.w);
            EXPECT_LE(b.position().y + side, window.y / HudFrame::HUD_SCALE);
        }
    }
}

TEST_F(LandscapeHudTest, TheChatShrinksToTheRoomBetweenThePanelsAndKeepsItsFoot) {
    ChatPanel& chat = *hud->chat_parts.chat_panel;
    for (engine::Vec2 window : {engine::Vec2{1280, 720}, engine::Vec2{800, 600}, engine::Vec2{640, 480}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        shell.gui().set_screen_size(window);
        frame();
        frame();
        const LandscapeGeometry& g = land().geometry();
        // The panel is only ever made smaller: room for half its width gives 0.5, and more room
        // than it needs still gives 1.
        const float k = std::min(1.f, g.chat_rect.w / ChatPanel::W);
        EXPECT_FLOAT_EQ(chat.scale, k);
        EXPECT_FLOAT_EQ(chat.position().x, g.chat_rect.x);
        // The height shrinks with the width, so the top has to come down by H * (1 - k) for the
        // foot to stay where it was.
        EXPECT_NEAR(chat.position().y + ChatPanel::H * k, g.chat_rect.y + g.chat_rect.h, 0.01f);
        EXPECT_LE(chat.position().x + ChatPanel::W * k, g.right_bg.x + 0.01f) << "the bag's buttons stay free";
    }
    // Coming back from the small windows shows that the scale is worked out anew and can rise
    // again. The chat's room at this size is 420 units wide.
    shell.gui().set_screen_size({1280, 720});
    frame();
    frame();
    EXPECT_EQ(chat.scale, 1.f) << "a wide window keeps the full panel";
}

TEST_F(LandscapeHudTest, ThePremiumTagIsSetAgainWhenThePremiumShopCloses) {
    EXPECT_EQ(hud->premium_tag->text(), "");
    PremiumShopScreen& shop = hud->screens().premium_shop();
    hud->toggle_premium_shop();
    frame();
    ASSERT_TRUE(shop.is_open());
    // Premium time arrives while the shop is open.
    Premium::set_online_account(engine::Json{{"premium_until", Premium::now() + 3600}});
    EXPECT_EQ(hud->premium_tag->text(), "");
    hud->toggle_premium_shop();
    frame();
    EXPECT_FALSE(shop.is_open());
    EXPECT_EQ(hud->premium_tag->text(), "PREMIUM");
    // Premium holds the account in state shared by the whole program, so it is reset for the tests
    // that follow.
    Premium::set_offline();
}

TEST_F(LandscapeHudTest, TheQuestLogListsTheActiveQuestsAndMarksTheReadyOnes) {
    // A small book replaces the loaded one. Its first quest needs two kills, and its second has no
    // name so that the fallback to the id can be seen.
    Quests::set_book(engine::parse_json(R"({"quests": {
        "lima": {"name": "Lima Slime", "objectives": [{"type": "kill", "monster": "slime_hijau", "n": 2}]},
        "q_tanpa_nama": {"objectives": [{"type": "kill", "monster": "goblin", "n": 1}]}}, "npcs": {}})")
                         .value_or(engine::Json::object()));
    inv().quests = {};
    land().refresh();
    EXPECT_EQ(land().quest_box().text(), "[ Log Quest ]\nTidak ada quest aktif.");
    inv().quests["lima"].s = "active";
    // One progress number for the quest's single objective, starting at 0 kills.
    inv().quests["lima"].p = engine::Json::array({0});
    inv().quests["q_tanpa_nama"].s = "active";
    inv().quests["q_tanpa_nama"].p = engine::Json::array({0});
    land().refresh();
    const std::string text = land().quest_box().text();
    EXPECT_NE(text.find("\n\u2022 Lima Slime"), std::string::npos) << text;
    EXPECT_NE(text.find("\n\u2022 q_tanpa_nama"), std::string::npos) << "a quest without a name shows its id";
    // Two kills reach the objective's n of 2, and the mark in front of the name changes from a
    // bullet to a root sign.
    Quests::on_kill(Inventory::instance(), "slime_hijau");
    Quests::on_kill(Inventory::instance(), "slime_hijau");
    land().refresh();
    EXPECT_NE(land().quest_box().text().find("\n\u221a Lima Slime"), std::string::npos) << land().quest_box().text();
    inv().quests = {};
    // The book is shared as well; without loading the file again, later tests would find only the
    // two quests above.
    Quests::load_file(engine::data_path("data/quests.json"));
}

// The tex ids an outfit of that look draws standing, facing down.
std::vector<int64_t> standing(const engine::Json& look) {
    // This outfit is built apart from the display and gives the expected ids. They stay in drawing
    // order, so a comparison with drawn() also checks which picture lies over which.
    auto o = Outfit::from_data(look);
    o->set_state("down", false);
    std::vector<int64_t> ids;
    for (const auto& p : o->pictures()) ids.push_back(p.tex_id);
    return ids;
}

// Reads the live figure without setting a state on it, so the ids match standing() only if the
// figure itself already stands facing down.
std::vector<int64_t> drawn(OutfitFigure& f) {
    std::vector<int64_t> ids;
    for (const auto& p : f.outfit().pictures()) ids.push_back(p.tex_id);
    return ids;
}

TEST_F(LandscapeHudTest, TheCharacterCellShowsTheCharactersFigureAndItsNewLook) {
    OutfitFigure& fig = land().character_figure();
    const LandscapeGeometry& g = land().geometry();
    // Two empty lists would compare equal, so a figure that draws nothing has to fail before the
    // comparison.
    ASSERT_FALSE(drawn(fig).empty());
    EXPECT_EQ(drawn(fig), standing(world->char_data()));
    // The figure's scale is the ratio of this layout's cell side to the base side S, so it grows
    // and shrinks with the cell.
    EXPECT_FLOAT_EQ(fig.figure_scale(), g.s / HudCell::S);
    ASSERT_TRUE(fig.parent() && fig.parent()->clip_contents);
    EXPECT_EQ(fig.parent()->size(), (engine::Vec2{g.s, g.s})) << "cut at the cell";
    // The skin shop's new look reaches the figure.
    engine::Json look = Outfit::default_data("female", "wizard");
    // If both looks drew the same pictures, the check after the signal would pass even with
    // nothing connected to it.
    ASSERT_NE(standing(look), standing(world->char_data()));
    // The signal is emitted by hand, which tests the figure's connection to it without going
    // through the shop's own window.
    hud->screens().skin_shop().look_changed.emit(look);
    // A look replaces just the keys it holds, so the expected outfit is the character's data with
    // the look merged over it.
    EXPECT_EQ(drawn(fig), standing([&] {
                  engine::Json d = world->char_data();
                  d.update(look);
                  return d;
              }()));
    // A cape shows faintly under the figure.
    const int64_t cape = item_with_slot("cape", false);
    if (cape) {
        // The equipment map is written directly and tells nobody, so changed has to be emitted
        // before the cell can show the cape.
        inv().equip["cape"] = cape;
        inv().changed.emit();
        EXPECT_FLOAT_EQ(land().equip_cell("cape").icon().modulate.a, 0.45f);
    }
}

TEST_F(LandscapeInputTest, ThePadSteersUntilItsReleaseWhereverThePointerWent) {
    DirectionPadView& pad = land().pad();
    ASSERT_TRUE(pad.visible);
    EXPECT_TRUE(pad.has_picture()) << "the pad's square of its sheet";
    EXPECT_EQ(pad.rect(), land().geometry().dpad_rect);
    const engine::Vec2 mid = pad.size() / 2;
    // The dead zone is a share of half the pad's width, so dead - 1 to the right of the middle
    // falls just inside it.
    const float dead = DirectionPadRules::DEAD_SHARE * mid.x;
    input.pointer_down(screen(pad, mid + engine::Vec2{dead - 1, 0}));
    EXPECT_FALSE(world->dpad_dir) << "inside the dead zone nothing is named";
    EXPECT_EQ(pad.pad().alpha(), DirectionPadRules::PRESS_A);
    // 40 up outweighs 10 to the right, so the direction is straight up. Further down, 400 right
    // against 100 up gives right in the same way.
    input.pointer_move(screen(pad, mid + engine::Vec2{10, -40}));
    EXPECT_EQ(world->dpad_dir, (engine::Cell{0, -1}));
    input.pointer_move(screen(pad, mid + engine::Vec2{3, 3}));
    EXPECT_EQ(world->dpad_dir, (engine::Cell{0, -1})) << "back in the dead zone the walk goes on";
    // Far off the pad, over the map: the pad still has the pointer.
    input.pointer_move(screen(pad, mid + engine::Vec2{400, -100}));
    EXPECT_EQ(world->dpad_dir, (engine::Cell{1, 0}));
    frame();
    // A second finger on the pad neither steers nor stops the first.
    input.pointer_down(screen(pad, mid + engine::Vec2{-50, 0}), 2);
    input.pointer_up(screen(pad, mid + engine::Vec2{-50, 0}), 2);
    EXPECT_EQ(world->dpad_dir, (engine::Cell{1, 0}));
    // The release of the finger that began the walk ends it, although it happens far outside the
    // pad.
    input.pointer_up(screen(pad, mid + engine::Vec2{400, -100}));
    EXPECT_FALSE(world->dpad_dir);
    EXPECT_EQ(pad.pad().alpha(), DirectionPadRules::IDLE_A);
}

TEST_F(LandscapeInputTest, TheSwitchCellStopsTheWalkAndMovesTheGrid) {
    DirectionPadView& pad = land().pad();
    HudCell& sw = land().switch_cell();
    // A copy, because the layout behind geometry() changes with the switch and the old numbers are
    // needed for comparison twice below.
    const LandscapeGeometry on = land().geometry();
    EXPECT_EQ(sw.rect(), on.switch_cell);
    EXPECT_EQ(sw.modulate, LandscapeHud::SWITCH_ON);
    // Walking left with one finger, the other taps the switch.
    input.pointer_down(screen(pad, pad.size() / 2 + engine::Vec2{-50, 0}), 1);
    ASSERT_EQ(world->dpad_dir, (engine::Cell{-1, 0}));
    input.tap(centre(sw));
    frame();
    EXPECT_FALSE(land().dpad_on);
    EXPECT_FALSE(world->dpad_dir) << "switching the pad off stops the walk at once";
    EXPECT_FALSE(pad.visible);
    EXPECT_EQ(sw.modulate, (engine::Color{1, 1, 1, 1}));
    // A reference to the live layout, so it describes the state with the pad off only until the
    // second tap.
    const LandscapeGeometry& off = land().geometry();
    EXPECT_NEAR(off.grid_top - on.grid_top, on.gw - on.s, 0.01f);
    EXPECT_EQ(land().equip_cell("helmet").rect(), off.equip_cell("helmet"));
    // Lifts the finger held since before the switch, so that no press is left over when the pad
    // comes back.
    input.pointer_up(screen(pad, pad.size() / 2), 1);
    input.tap(centre(sw));
    frame();
    EXPECT_TRUE(land().dpad_on);
    EXPECT_TRUE(pad.visible);
    EXPECT_EQ(land().equip_cell("helmet").rect(), on.equip_cell("helmet"));
}

TEST_F(LandscapeInputTest, TheQuestTabSlidesTheBoxOverTheBagAndTheBoxOpensTheQuestWindow) {
    // The open state belongs to the rules and not to one box, so it outlives a test and is set
    // here instead of assumed.
    QuestLogBoxRules::set_open(false);
    // Gives the slide time to end, since the box is expected to be hidden only when it is fully
    // out.
    for (int i = 0; i < 20; ++i) frame();
    QuestLogView& box = land().quest_box();
    HudTab& tab = land().quest_tab();
    EXPECT_FALSE(box.visible) << "slid out";
    EXPECT_EQ(tab.degrees(), 90);
    EXPECT_EQ(tab.rect(), land().geometry().quest_tab);
    input.pointer_down(centre(tab));
    EXPECT_TRUE(QuestLogBoxRules::open()) << "the press runs the tab, not the release";
    input.pointer_up(centre(tab));
    frame();
    EXPECT_EQ(tab.degrees(), -90);
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_TRUE(box.visible);
    EXPECT_EQ(box.position().x, 0);
    EXPECT_EQ(box.size(), land().geometry().quest_box);
    EXPECT_EQ(box.text(), std::string(QuestLogBoxRules::TITLE) + "\n" + QuestLogBoxRules::NONE);
    // Slid in, it lies over the bag grid and takes its taps.
    const engine::Vec2 over_bag = centre(land().bag_cell(0));
    // global_rect is in units before scaling, so the screen point is divided by the scale, the
    // reverse of what screen() does.
    EXPECT_TRUE(box.global_rect().contains(over_bag / box.global_scale()));
    QuestScreen& quests = hud->screens().quests();
    ASSERT_FALSE(quests.is_open());
    // The point lies over both the box and bag cell 0; the quest window opening shows that the box
    // received the tap.
    input.tap(over_bag);
    frame();
    EXPECT_TRUE(quests.is_open());
    quests.close();
    frame();
    QuestLogBoxRules::set_open(false);
}

TEST_F(LandscapeInputTest, TheMinimapTabTogglesTheMinimapAndItsArrowFollows) {
    HudTab& tab = land().minimap_tab();
    MinimapScreen& map = hud->screens().minimap();
    // The map may start open or closed, so the test asks for a change of state and not for a fixed
    // one.
    const bool was = map.is_open();
    input.tap(centre(tab));
    frame();
    EXPECT_NE(map.is_open(), was);
    EXPECT_EQ(tab.degrees(), QuestLogBoxRules::arrow_degrees(map.is_open()));
    // The minimap's open state is shared between tests, so it is not left open here.
    if (map.is_open()) map.close();
    frame();
}

}  // namespace
}  // namespace tavri::test

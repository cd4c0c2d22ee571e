// The NPC talk inside a world screen: typing times, the first meeting, the node it starts
// and resumes at, the pauses after a choice, the hand-offs to the activities and to the
// workshop, and nothing running once the talk closed or its window was freed.
#include <gtest/gtest.h>

#include <set>

#include "activities/activity_set.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/rent_land.hpp"
#include "core/crafting.hpp"
#include "../hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/npc_dialog.hpp"
#include "screens/modal/npc_dialog_window.hpp"
#include "screens/modal/welcomed_file.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// The label is written into the caller's extra fields, such as say, next and action; without them
// the choice has only its label.
Json choice(const std::string& label, Json extra = Json::object()) {
    extra["label"] = label;
    return extra;
}

// A master with a greeting for the first meeting, a usual start, a node after the
// workshop, a list text, and choices for every way a choice can end.
Json master() {
    return {{"name", "Pak Uji"},
            {"short", "Uji"},
            {"dialog",
             {{"first", {{"text", "Kenalan dulu, {nama}."}, {"choices", Json::array({choice("Halo.")})}}},
              {"start",
               {{"text", "Mau apa, {nama}?"},
                {"choices", Json::array({choice("Buat barang.", {{"say", "Silakan."}, {"action", "craft"}}),
                                         choice("Perbaiki.", {{"action", "repair_quote"}}),
                                         choice("Daftar.", {{"next", "list"}}),
                                         choice("Ke mana?", {{"next", "hilang"}}),
                                         choice("Dah.", {{"say", "Hati-hati!"}, {"action", "close"}}),
                                         choice("Lain.", {{"action", "pergi"}})})}}},
              {"list", {{"text", Json::array({"satu", "dua", "tiga"})}, {"choices", Json::array({choice("Lagi.", {{"next", "list"}})})}}},
              {"after", {{"text", "Sudah jadi?"}, {"choices", Json::array({choice("Sudah.")})}}}}}};
}

// The tests hold the talk from two sides: talk() opens, closes and resumes it, while win is the
// window whose lines, choices and typing they read.
class NpcDialogTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        win = window();
        ASSERT_NE(win, nullptr) << "the table holds the dialogue window, not a stand-in";
        // The first-run letter would open over the talk.
        WelcomedFile::first_check(engine::json_str(world->char_data(), "name", ""), false, 99, true);
        // With no kind met, the first talk of each test takes the greeting; the fixed name makes
        // the filled {nama} predictable.
        inv().stats.met.clear();
        inv().char_name = "Rara";
    }
    NpcDialogWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* w = dynamic_cast<NpcDialogWindow*>(c.get())) return w;
        return nullptr;
    }
    NpcDialogScreen& talk() { return hud->screens().npc_dialog(); }
    // Steps whole frames and so rounds up: 0.02 s runs two frames, about 0.033 s.
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) frame();
    }
    // Gives the whole text even while the line still types, since typing only limits the visible
    // characters. An empty log gives an empty string.
    std::string last_line() { return win->lines().empty() ? "" : win->lines().back()->text(); }
    // The index of the choice with this label.
    size_t pick(const std::string& label) {
        for (size_t i = 0; i < win->choices().size(); ++i)
            if (engine::json_str(win->choices()[i], "label", "") == label) return i;
        ADD_FAILURE() << "no choice " << label;
        return 0;
    }
    NpcDialogWindow* win = nullptr;
};

TEST_F(NpcDialogTest, ALineTypesOutOverItsLengthAtFiftyFiveCharactersASecond) {
    struct Case {
        size_t text_chars;
        double seconds;
    };
    // The whole line counts, speaker label included: "Uji: " is 5 characters.
    for (const Case c : {Case{6, 0.2}, Case{105, 2.0}, Case{1, 0.2}, Case{160, 165.0 / 55}}) {
        // Worked out: 6 + 5 = 11 characters take 11 / 55 = 0.2 s and 110 take 2 s. A single letter
        // makes 6, which would be 0.11 s, but the shortest time is 0.2 s.
        Json npc = master();
        // Without a first node every pass starts at start, whose text is replaced next, whether
        // the kind was met or not.
        npc["dialog"].erase("first");
        npc["dialog"]["start"]["text"] = std::string(c.text_chars, 'a');
        talk().open(npc, "uji");
        ASSERT_NE(win->typing(), nullptr);
        EXPECT_NEAR(win->typing_duration(), c.seconds, 1e-9) << c.text_chars;
        EXPECT_EQ(win->typing()->visible_characters, 0);
        // Stops 0.05 s short of the end and then goes 0.05 s past it, so the typing has to end
        // inside that gap. A visible count of -1 stands for the whole line.
        frames(c.seconds - 0.05);
        EXPECT_NE(win->typing(), nullptr) << "still typing just before the end";
        EXPECT_GT(win->lines().back()->visible_characters, 0);
        frames(0.1);
        EXPECT_EQ(win->typing(), nullptr);
        EXPECT_EQ(win->lines().back()->visible_characters, -1);
    }
}

// Every station master met before offers all of his choices in view, none cut by the
// bottom of the list nor left to be found by scrolling, and the log keeps room above them.
TEST_F(NpcDialogTest, EveryMastersChoicesStandWhollyInViewBesideTheLog) {
    size_t masters = 0;
    for (const Json& station : Crafting::stations()) {
        if (!engine::json_has(station, "npc")) continue;
        const std::string kind = engine::json_str(station, "id", "");
        SCOPED_TRACE(kind);
        ++masters;
        // Set before opening, because open chooses between the greeting and the usual start by
        // this flag.
        inv().stats.met[kind] = true;
        talk().open(station["npc"], kind);
        frames(1);
        ASSERT_FALSE(win->buttons().empty());
        const engine::Rect view = win->choice_view().global_rect();
        EXPECT_EQ(win->choice_view().max_scroll(), 0) << "a choice waits below the list";
        // Both rectangles are global, so they compare directly; half a pixel is allowed for
        // rounding.
        for (const engine::Button* b : win->buttons()) {
            const engine::Rect r = b->global_rect();
            EXPECT_TRUE(r.y >= view.y - 0.5f && r.end().y <= view.end().y + 0.5f) << b->text;
        }
        const engine::Rect log = win->log().global_rect();
        EXPECT_LE(log.end().y, view.y);
        EXPECT_GT(log.h, 60);
        talk().close();
        frames(0.5);
    }
    // Keeps the test from passing without having checked a single master.
    EXPECT_GT(masters, 0u);
}

TEST_F(NpcDialogTest, TheFirstMeetingOfAKindGreetsOnceAndResumingGoesToAfter) {
    talk().open(master(), "uji");
    EXPECT_EQ(last_line(), "Uji: Kenalan dulu, Rara.");
    EXPECT_TRUE(inv().stats.met.at("uji"));
    // The title takes the full name, while the lines are led by the short one.
    EXPECT_EQ(win->title().text(), "Pak Uji");
    talk().close();
    frames(0.5);

    talk().open(master(), "uji");
    EXPECT_EQ(last_line(), "Uji: Mau apa, Rara?") << "met before: the usual start";
    EXPECT_EQ(win->lines().size(), 1u) << "opening empties the log";

    // Without a first node the first meeting starts at start and is still recorded.
    Json plain = master();
    // Both optional nodes go: first to test the fallback on opening, after to test the one on
    // resuming.
    plain["dialog"].erase("first");
    plain["dialog"].erase("after");
    talk().open(plain, "lain");
    EXPECT_EQ(last_line(), "Uji: Mau apa, Rara?");
    EXPECT_TRUE(inv().stats.met.at("lain"));
    talk().resume();
    EXPECT_EQ(last_line(), "Uji: Mau apa, Rara?") << "no after node: start";
    EXPECT_EQ(win->lines().size(), 2u) << "resuming keeps the log";

    // The talk is still open from the other kind; opening it again starts afresh, this time with
    // an after node to resume at.
    talk().open(master(), "uji");
    talk().resume();
    EXPECT_EQ(last_line(), "Uji: Sudah jadi?");
}

TEST_F(NpcDialogTest, AChoiceIsSaidAnsweredAfterAPauseAndAMissingNodeCloses) {
    talk().open(master(), "uji");
    // The greeting has 24 characters with its speaker and needs about 0.44 s, so two frames leave
    // it half typed.
    frames(0.02);
    ASSERT_NE(win->typing(), nullptr);
    win->choose(0);  // "Halo." while the greeting still types
    EXPECT_EQ(win->lines()[0]->visible_characters, -1) << "the typing line completes at once";
    EXPECT_EQ(last_line(), "Kamu: Halo.");
    // With no buttons during the pause, a second choice cannot be pressed before the answer comes.
    EXPECT_TRUE(win->buttons().empty());
    // Holds the pause between two bounds: no answer after 0.3 s, an answer by 0.4 s. The waits of
    // 0.4 s after a choice in the other tests rest on this.
    frames(0.3);
    EXPECT_EQ(last_line(), "Kamu: Halo.");
    frames(0.1);
    EXPECT_EQ(last_line(), "Uji: Mau apa, Rara?") << "no next: back to start";
    ASSERT_EQ(win->buttons().size(), 6u);

    // A list text is drawn anew each time its node is shown.
    std::set<std::string> seen;
    // If the three texts are equally likely, twenty draws all alike come about once in 1.2 billion
    // runs, so the check for more than one text does not fail by chance.
    for (int i = 0; i < 20; ++i) {
        // Only the first pass leaves from start; after that the list node offers nothing but the
        // way back to itself.
        win->choose(i == 0 ? pick("Daftar.") : pick("Lagi."));
        frames(0.4);
        seen.insert(last_line());
    }
    EXPECT_GT(seen.size(), 1u);
    for (const auto& s : seen) EXPECT_TRUE(s == "Uji: satu" || s == "Uji: dua" || s == "Uji: tiga") << s;

    // The kind counts as met by now, so the talk opens at start and its choices can be picked
    // without the greeting.
    talk().open(master(), "uji");
    int closed = 0;
    talk().closed.connect(*hud, [&] { ++closed; });
    win->choose(pick("Ke mana?"));
    frames(0.4);
    EXPECT_FALSE(talk().is_open()) << "a next naming no node closes the talk";
    // The talk already reads as closed; the extra time lets the signal arrive and would also show
    // a second one.
    frames(0.1);
    EXPECT_EQ(closed, 1);
}

TEST_F(NpcDialogTest, CloseWithASayClosesOnceTheLineCouldBeRead) {
    talk().open(master(), "uji");
    // The greeting's only choice; after the pause the six choices of start are there to pick from.
    win->choose(0);
    frames(0.4);
    int closed = 0;
    talk().closed.connect(*hud, [&] { ++closed; });
    win->choose(pick("Dah."));
    frames(0.4);
    EXPECT_EQ(last_line(), "Uji: Hati-hati!");
    // The reading time is 0.6 s plus the typing time, about 0.78 s here. The talk must still be
    // open at 0.68 s and closed by 0.83 s, counted from the check of the line.
    const double read = 0.6 + 10.0 / 55;  // "Hati-hati!" is 10 characters
    frames(read - 0.1);
    EXPECT_TRUE(talk().is_open());
    frames(0.15);
    EXPECT_FALSE(talk().is_open());
    frames(0.1);
    EXPECT_EQ(closed, 1);
    // Closing the talk must also give the input back to the world.
    EXPECT_TRUE(world->input_free());
}

TEST_F(NpcDialogTest, AnswersOfTheActivitiesComeAtOnceWithTheStartChoicesWhenTheyHaveNone) {
    bool asked = false;
    // Set on the window, this answers in place of the world's own handler. It returns a text
    // without choices, which is the case that falls back to those of start, and its {nama} must be
    // filled like that of a node.
    win->special_handler = [&](const std::string& action) {
        asked = action == "repair_quote";
        return Json{{"text", "Semua mulus, {nama}."}};
    };
    talk().open(master(), "uji");
    win->choose(0);
    frames(0.4);
    win->choose(pick("Perbaiki."));
    frames(0.4);
    EXPECT_TRUE(asked);
    EXPECT_EQ(last_line(), "Uji: Semua mulus, Rara.");
    EXPECT_EQ(win->buttons().size(), 6u) << "the start node's choices again";
    EXPECT_TRUE(talk().is_open());

    // The world's own handler: the rent keeper answers rent_ actions, nothing else is known.
    EXPECT_FALSE(NpcDialog::answer(*world, "rent_list").empty());
    // An empty result is how the handler says that it does not know the action.
    EXPECT_TRUE(NpcDialog::answer(*world, "terbang").empty());
}

TEST_F(NpcDialogTest, TheRentKeeperAnswersFromTheLeases) {
    RentLand& rent = ActivitySet::of(*world)->farm_and_land->rent();
    // The talk below is a first meeting and looks for the rent_list choice in the greeting, so the
    // keeper's data must have that node.
    ASSERT_TRUE(NpcTalk::has_node(rent.cfg.npc, "first"));
    talk().open(rent.cfg.npc, rent.cfg.npc_id);
    const auto& first = win->choices();
    // The size serves as "not found", which the assertion after the loop catches. The index is
    // settled before choosing, since a choice replaces the list that this reference shows.
    size_t list = first.size();
    for (size_t i = 0; i < first.size(); ++i)
        if (engine::json_str(first[i], "action", "") == "rent_list") list = i;
    ASSERT_LT(list, first.size());
    win->choose(list);
    frames(0.4);
    EXPECT_TRUE(last_line().starts_with(NpcTalk::speaker(rent.cfg.npc) + ": ")) << last_line();
    EXPECT_NE(last_line().find("Rara"), std::string::npos) << "the keeper's {nama} is filled";
    EXPECT_EQ(engine::json_str(win->choices().back(), "action", ""), "close") << "the keeper's closing choices";
    EXPECT_TRUE(talk().is_open());
}

TEST_F(NpcDialogTest, AnOtherActionHidesTheTalkWithoutClosingIt) {
    talk().open(master(), "uji");
    win->choose(0);
    frames(0.4);
    int closed = 0;
    std::vector<std::string> actions;
    talk().closed.connect(*hud, [&] { ++closed; });
    talk().action_requested.connect(*hud, [&](const std::string& a) { actions.push_back(a); });
    win->choose(pick("Lain."));
    // The pause after the choice, then 0.6 s, then a small margin. This choice has no say, so no
    // typing time is added.
    frames(0.4 + 0.6 + 0.05);
    EXPECT_EQ(actions, std::vector<std::string>{"pergi"});
    EXPECT_FALSE(talk().is_open());
    // Waits on, so that a closed signal coming late would still be counted.
    frames(0.4);
    EXPECT_EQ(closed, 0) << "handed over, not closed";
    EXPECT_TRUE(win->handed_over());
    EXPECT_TRUE(world->input_free());
}

TEST_F(NpcDialogTest, CraftOpensTheStationsWorkshopAndItsClosingBringsTheTalkBack) {
    ASSERT_FALSE(Crafting::stations().empty());
    // The kind has to be that of a real station, because the craft action opens the workshop for
    // it.
    const std::string kind = engine::json_str(Crafting::stations()[0], "id", "smith");
    talk().open(master(), kind);
    win->choose(0);
    frames(0.4);
    // Kept for the last check, that the player still stands here once the workshop is closed.
    const engine::Cell at = world->movement().tile_pos;
    win->choose(pick("Buat barang."));
    // "Silakan." has 8 characters, so its reading time is 0.6 + 8 / 55, about 0.75 s; with the
    // pause before it and the margin the wait is about 1.25 s.
    frames(0.4 + 0.6 + 8.0 / 55 + 0.1);
    EXPECT_FALSE(talk().is_open());
    EXPECT_TRUE(hud->screens().workshop().is_open());
    hud->screens().workshop().close();
    // Nothing reopens the talk by hand: closing the workshop has to resume it, at the after node.
    frames(0.1);
    EXPECT_TRUE(talk().is_open());
    EXPECT_EQ(last_line(), "Uji: Sudah jadi?");
    EXPECT_EQ(world->movement().tile_pos, at) << "a workshop left for the talk does not step the player";
}

TEST_F(NpcDialogTest, ClosingDropsThePausesAndAFreedWindowIgnoresEverything) {
    talk().open(master(), "uji");
    win->choose(0);
    talk().close();
    // Shorter than the pause, so an answer left running would still be due after the reopening and
    // would add a line during the next 0.5 s.
    frames(0.2);
    talk().open(master(), "uji");
    const size_t lines = win->lines().size();
    frames(0.5);
    EXPECT_EQ(win->lines().size(), lines) << "the answer of the closed talk never comes";

    // The test owns this window so that it can destroy it while it is open. The dialogue keeps its
    // link to the window and must find it gone in every call below: opening, resuming, asking and
    // closing.
    auto owned = std::make_unique<NpcDialogWindow>(world->windows(), inv());
    NpcDialog freed(*world, *owned);
    world->windows().open(*owned);
    owned.reset();
    freed.open(master(), "uji");
    freed.resume();
    frame();
    EXPECT_FALSE(freed.is_open());
    freed.close();
}

TEST_F(NpcDialogTest, AnEmptyCharacterNameReadsPetualang) {
    inv().char_name.clear();
    Json npc = master();
    // Covers the other placeholders too: {npc} gives the full name, not the short one, {skill} the
    // kind passed to open, and {lv} reads 1 here.
    npc["dialog"]["first"]["text"] = "{nama} dan {npc}, {skill} Lv {lv}.";
    talk().open(npc, "uji");
    EXPECT_EQ(last_line(), "Uji: petualang dan Pak Uji, uji Lv 1.");
}

}  // namespace
}  // namespace tavri::test

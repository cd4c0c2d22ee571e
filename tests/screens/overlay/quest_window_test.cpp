// The quest window inside a world screen: a giver's page by the state of its quest, the
// lines that tell why a quest cannot be taken, hand-ins offline and after the server's
// answer online (a refusal changes nothing), the log's pause and guide buttons, and the
// screen table's opening and closing.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/activity_set.hpp"
#include "activities/quest_guide.hpp"
#include "core/quests.hpp"
#include "engine/core/paths.hpp"
#include "engine/ui/rich_text.hpp"
#include "../hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/welcomed_file.hpp"
#include "screens/overlay/quest_texts.hpp"
#include "screens/overlay/quest_window.hpp"
#include "../server_side.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Drives the quest window against a small quest book and a server whose answers the test fires by
// hand. Each test sets level, bag and quest states straight in the inventory, opens a giver's page
// or the log, presses buttons by caption and reads back the texts, the chat lines and the quest
// state. Since an online hand-in waits for its answer, tests can change the page or free the
// window between the request and the reply. One test also puts the same character before the real
// server side, and the last goes through the screen table instead of the window.
constexpr int64_t WOOD = 400;

// Small enough to reach each state by hand: "ranged" needs "first" done and a level from 5 to 10,
// "bare" has neither a name, objectives nor a reward, and the second giver stays locked until the
// quests of the giver at "10,5" are done. Item 400 is WOOD.
const char* BOOK = R"({
  "quests": {
    "first": {"name": "Pertama", "desc": "Bawa kayu.", "done_text": "Terima kasih!",
              "objectives": [{"type": "collect", "item": 400, "n": 3}],
              "reward": {"gold": 25, "xp": 10}},
    "ranged": {"name": "Rentang", "level": 5, "max_level": 10, "requires": "first",
               "objectives": [{"type": "kill", "monster": "slime_hijau", "n": 2}]},
    "bare": {"name": "", "objectives": []},
    "third": {"name": "Ketiga", "objectives": [{"type": "kill", "monster": "tak_ada", "n": 4}]}
  },
  "npcs": {
    "10,5": {"name": "Kepala [b]Tua[/b]", "quests": ["first", "ranged", "third"]},
    "12,5": {"name": "Pemburu", "after": "10,5", "quests": ["bare"]}
  }
})";

// Answers only when the test says so, as the server would on a later frame.
class RecordingServer : public ServerRequests {
public:
    bool online = false;
    std::vector<std::pair<std::string, Json>> asked;
    std::vector<Answer> waiting;
    int saves_at_once = 0;
    bool is_client_online() const override { return online; }
    void save_at_once() override { ++saves_at_once; }
    // The answer is kept and not called, so the quest stays unpaid until a test calls it from
    // waiting, where entries stand in the order of asked.
    void request(const std::string& op, const Json& args, Answer answer) override {
        asked.emplace_back(op, args);
        waiting.push_back(std::move(answer));
    }
};

class QuestWindowTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        WelcomedFile::first_check(engine::json_str(world->char_data(), "name", ""), false, 99, true);
        // The book is shared by the whole program, which is why TearDown loads the file again:
        // later tests would otherwise run on these four quests.
        Quests::set_book(engine::parse_json(BOOK).value_or(Json::object()));
        inv().quests = {};
        inv().level = 7;
        inv().message.connect(*hud, [this](const std::string& m) { said.push_back(m); });
        win = hud->layer().add<QuestWindow>(inv(), server);
    }
    void TearDown() override { Quests::load_file(engine::data_path("data/quests.json")); }
    const Json& giver(const std::string& key) { return Quests::npc_by_key(key); }
    bool shows(const std::string& text) {
        const auto t = win->texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // The default is one counter at zero, which fits the quests here that have a single objective.
    void active(const std::string& id, Json p = Json::array({0})) {
        inv().quests[id].s = "active";
        inv().quests[id].p = std::move(p);
    }
    // The ASSERT leaves only this helper, not the test that called it; a missing button is
    // reported and the test then goes on.
    void press(const std::string& caption) {
        engine::Button* b = win->button(caption);
        ASSERT_NE(b, nullptr) << caption;
        b->pressed.emit();
    }

    RecordingServer server;
    QuestWindow* win = nullptr;
    std::vector<std::string> said;
};

// The level is checked before the required quest: at level 3 with "first" not done the line is
// about the level. Above the maximum, as at 12, the whole range is named, while below the minimum
// just the level that is needed.
TEST_F(QuestWindowTest, AQuestThatCannotBeTakenSaysWhy) {
    struct Case {
        int64_t level;
        bool first_done;
        const char* line;
    };
    for (const Case c : {Case{12, true, "Quest ini hanya untuk level 5-10."}, Case{3, true, "Butuh level 5."},
                         Case{7, false, "Selesaikan quest sebelumnya dulu."},
                         Case{3, false, "Butuh level 5."}}) {
        inv().level = c.level;
        inv().quests = {};
        if (c.first_done) inv().quests["first"].s = "done";
        EXPECT_EQ(QuestTexts::refusal(inv(), "ranged"), c.line) << c.level;
        if (!c.first_done) continue;  // the page shows "first" itself while it is not done
        win->show_npc("Kepala", giver("10,5"));
        EXPECT_TRUE(shows(c.line)) << c.level;
        // The number is the quest's place in the giver's list, so with "first" done the page
        // stands at the second of three.
        EXPECT_TRUE(shows("Quest 2 dari 3"));
        EXPECT_EQ(win->button("Terima Quest"), nullptr);
    }
    inv().level = 7;
    win->show_npc("Kepala", giver("10,5"));
    EXPECT_NE(win->button("Terima Quest"), nullptr) << "level 7 with the first quest done may take it";
}

// One character's level and finished quests: a giver's page offers a quest exactly when
// the server would pay its reward, and the server says which precondition is missing.
TEST_F(QuestWindowTest, TheWindowOffersAQuestExactlyWhenTheServerWouldPayForIt) {
    // A server session of its own; the character's save there is filled with the same level and
    // finished quests as the window's inventory, so the two sides judge equal facts.
    ServerSide side;
    side.playing(2, "Rana");
    struct Case {
        const char* giver;
        const char* quest;
        int64_t level;
        std::vector<std::string> done;
        const char* refusal;  // the server's, "" when it pays
    } cases[] = {
        {"10,5", "ranged", 7, {"first"}, ""},
        {"10,5", "ranged", 3, {"first"}, "Level belum cukup."},
        {"12,5", "bare", 7, {"first"}, "Selesaikan dulu quest NPC sebelumnya."},
        {"12,5", "bare", 7, {"first", "ranged", "third"}, ""},
    };
    for (const Case& c : cases) {
        inv().level = c.level;
        inv().quests = {};
        Json& kept = side.session(2).character.save;
        kept["level"] = c.level;
        kept["quests"] = Json::object();
        // The first case is paid for "ranged". Without clearing the claims the second case, about
        // the same quest, could be refused for that claim instead of for its level.
        side.session(2).character.q_claimed.clear();
        for (const std::string& id : c.done) {
            inv().quests[id].s = "done";
            kept["quests"][id] = {{"s", "done"}, {"p", Json::array()}};
        }
        win->show_npc("Pemberi", giver(c.giver));
        const bool offered = win->button("Terima Quest") != nullptr;
        // The quest is not even started in the server's save, so the answer shows the
        // preconditions alone: a yes here does not mean that the objectives were checked.
        const Json r = side.request(2, "quest_done", {{"id", c.quest}});
        EXPECT_EQ(offered, r.value("ok", false)) << c.quest << " at " << c.level << ": " << r.dump();
        EXPECT_EQ(r.value("msg", ""), c.refusal) << c.quest << " at " << c.level;
    }
}

TEST_F(QuestWindowTest, AnOnlineRefusalLeavesTheQuestReadyAndTheButtonThere) {
    server.online = true;
    active("first");
    // A collect objective counts what is in the bag, so three pieces make the quest ready although
    // its stored counter is still 0.
    inv().add_item(WOOD, 3);
    const int64_t gold = inv().gold;
    win->show_npc("Kepala", giver("10,5"));
    EXPECT_TRUE(shows("Terima kasih!"));
    press("Serahkan Quest");
    ASSERT_EQ(server.asked.size(), 1u);
    EXPECT_EQ(server.asked[0].first, "quest_done");
    EXPECT_EQ(server.asked[0].second, (Json{{"id", "first"}}));
    EXPECT_TRUE(Quests::is_ready(inv(), "first")) << "nothing is paid before the answer";

    // Whatever the server refuses with reaches the chat as written and changes nothing.
    for (const char* refusal : {"Hadiah quest ini sudah diambil.", "Belum masuk.", "Akun tidak ditemukan.",
                                "Quest tidak dikenal.", "Selesaikan quest sebelumnya dulu.", "Level belum cukup.",
                                "Quest ini untuk vocation lain.", "Selesaikan dulu quest NPC sebelumnya.",
                                "Aneh [b]tebal[/b]"}) {
        // Emptied on each pass, so that the comparison below proves exactly one chat line for each
        // refusal.
        said.clear();
        server.waiting.back()({false, refusal, Json::object()});
        frame();
        // The text from the server is escaped before it enters the chat, so the brackets in the
        // last refusal show as written and do not turn it bold.
        EXPECT_EQ(said, std::vector<std::string>{engine::RichText::escape(refusal)});
        EXPECT_EQ(Quests::state(inv(), "first"), "active") << refusal;
        EXPECT_TRUE(Quests::is_ready(inv(), "first"));
        EXPECT_EQ(inv().gold, gold);
        EXPECT_EQ(inv().bag_count(WOOD), 3);
        // Pressing again proves that the button came back, and it leaves a fresh request open for
        // the next pass. After the nine refusals the tenth request is still waiting, and the yes
        // below answers that one.
        press("Serahkan Quest");
    }

    // A yes pays the quest it was asked for, whatever page is shown by then.
    win->show_log();
    EXPECT_TRUE(inv().save_hold) << "no save crosses the claim";
    const int before = server.saves_at_once;
    // The local copy stands at revision 6 and the answer names 7, the very next one, so the
    // inventory takes it over before the reward is saved.
    inv().server_rev = 6;
    server.waiting.back()({true, "", Json{{"rev", 7}}});
    EXPECT_EQ(Quests::state(inv(), "first"), "done");
    EXPECT_EQ(inv().gold, gold + 25);
    EXPECT_EQ(inv().bag_count(WOOD), 0);
    EXPECT_EQ(server.saves_at_once, before + 1) << "the save with the reward goes at once";
    EXPECT_FALSE(inv().save_hold);
    EXPECT_EQ(inv().server_rev, 7) << "and names the claim";
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const auto& s) { return s.starts_with("Quest selesai"); }));
    EXPECT_EQ(win->footer().text(), "Quest selesai: 1");
}

TEST_F(QuestWindowTest, AnAnswerAfterTheWindowWasFreedDoesNothing) {
    server.online = true;
    active("first");
    inv().add_item(WOOD, 3);
    win->show_npc("Kepala", giver("10,5"));
    press("Serahkan Quest");
    hud->layer().remove_child(win);  // freed here
    win = nullptr;
    // The server still holds the answer after its window is gone, so the answer must find that out
    // before it touches the window or the inventory. Even a yes then pays nothing.
    server.waiting[0]({true, "", Json::object()});
    EXPECT_EQ(Quests::state(inv(), "first"), "active");
}

TEST_F(QuestWindowTest, OfflineAHandInPaysAtOnceAndAQuestNoLongerReadySaysNothing) {
    active("first");
    inv().add_item(WOOD, 3);
    int changed = 0;
    win->changed.connect(*hud, [&] { ++changed; });
    win->show_npc("Kepala", giver("10,5"));
    inv().bag = {};  // the wood dropped while the page was open
    inv().add_item(WOOD, 2);
    // The page still shows the button from when three pieces were held, so readiness has to be
    // checked again at the press: with 2 of 3 nothing is paid or said, but changed is still
    // emitted.
    press("Serahkan Quest");
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(server.asked.empty());

    inv().add_item(WOOD, 1);
    // The bag was changed behind the window's back; refresh() reads it again, so the hand-in
    // button is there for the press.
    win->refresh();
    press("Serahkan Quest");
    EXPECT_EQ(Quests::state(inv(), "first"), "done");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("Quest selesai: Pertama"));
    EXPECT_TRUE(server.asked.empty());
}

TEST_F(QuestWindowTest, AGiversPageFollowsItsChain) {
    // Locked behind the first giver: only the reason, said in the chat with the name as written.
    win->show_npc("Pemburu [b]", giver("12,5"));
    const std::string why = Quests::npc_lock_reason(inv(), giver("12,5"));
    ASSERT_FALSE(why.empty());
    // texts() lists button captions too, so being equal to this one line also proves that a locked
    // giver offers no button.
    EXPECT_EQ(win->texts(), std::vector<std::string>{why});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], engine::RichText::escape("Pemburu [b]: " + why));
    // The title keeps the raw name, while the chat line above needs it escaped.
    EXPECT_EQ(win->title().text(), "Pemburu [b]");

    // On offer: description, objectives, reward, accept.
    win->show_npc("Kepala", giver("10,5"));
    EXPECT_TRUE(shows("Quest 1 dari 3"));
    EXPECT_TRUE(shows("- Bawa " + Items::instance().item_name(WOOD) + " x3"));
    EXPECT_TRUE(shows("Hadiah: 10 XP, 25 emas"));
    press("Terima Quest");
    EXPECT_EQ(Quests::state(inv(), "first"), "active");
    EXPECT_TRUE(shows("Quest sedang berjalan. Ikuti jalur bantuan (titik kuning) ke tujuan quest."));

    for (const char* id : {"first", "ranged", "third"}) inv().quests[id].s = "done";
    win->refresh();
    EXPECT_EQ(win->texts(), std::vector<std::string>{"Semua quest dari Kepala sudah selesai. Terima kasih!"});
    EXPECT_EQ(win->footer().text(), "Quest selesai: 3");
    // Without a reward only the prefix is left, not a "0 XP" or "0 emas".
    EXPECT_EQ(QuestTexts::reward(inv(), "bare"), "Hadiah: ");
}

TEST_F(QuestWindowTest, TheLogPausesQuestsAndSteersTheGuide) {
    QuestGuide* guide = win->guide = ActivitySet::of(*world)->quest_guide.get();
    ASSERT_NE(guide, nullptr);
    // The guide belongs to the world's activities and not to the window, so its switch and pin are
    // put into a known state first.
    guide->set_enabled(false);
    guide->set_pin("");
    win->show_log();
    EXPECT_TRUE(shows("Belum ada quest yang berjalan. Bicaralah dengan NPC yang memiliki ikon di atas kepalanya."));
    EXPECT_TRUE(shows("Pengarah Quest: MATI"));

    active("first");
    active("third");
    win->refresh();
    // Both running quests have a button with this caption; the first card's is taken, as the pin
    // below shows. Pressing it again under its new caption clears the pin but leaves the guide on.
    press("Arahkan ke Sini");
    EXPECT_TRUE(guide->enabled()) << "steering switches the guide on";
    EXPECT_EQ(guide->pin(), "first");
    EXPECT_TRUE(shows("Sedang Diarahkan"));
    EXPECT_TRUE(shows("Pengarah Quest: AKTIF"));
    press("Sedang Diarahkan");
    EXPECT_EQ(guide->pin(), "");
    EXPECT_TRUE(guide->enabled());

    press("Hentikan Quest");  // the first card's
    EXPECT_TRUE(Quests::paused(inv(), "first"));
    EXPECT_TRUE(shows("DIHENTIKAN - progres disimpan, bunuh/buat tidak dihitung sampai dilanjutkan."));
    const auto t = win->texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), "Arahkan ke Sini"), 1) << "only the running quest can be steered";
    press("Lanjutkan Quest");
    EXPECT_FALSE(Quests::paused(inv(), "first"));

    // The window has to work without a guide as well: the steering buttons and the guide's status
    // line are then left out.
    win->guide = nullptr;
    win->refresh();
    EXPECT_EQ(win->button("Arahkan ke Sini"), nullptr);
    EXPECT_FALSE(shows("Pengarah Quest: AKTIF"));
}

TEST_F(QuestWindowTest, TheTableOpensTheLogFreeAndAGiversPageHoldingTheWorld) {
    QuestScreen& q = hud->screens().quests();
    int closed = 0;
    q.closed.connect(*hud, [&] { ++closed; });
    // toggle() opens the log when it is closed and closes it when it is open; a frame has to pass
    // before the screen's state and the world's input are looked at.
    q.toggle();
    frame();
    EXPECT_TRUE(q.is_open());
    EXPECT_TRUE(world->input_free()) << "the log lets the world go on";
    q.toggle();
    frame();
    EXPECT_FALSE(q.is_open());
    EXPECT_EQ(closed, 1);

    q.show_giver("Kepala", giver("10,5"));
    frame();
    EXPECT_TRUE(q.is_open());
    EXPECT_FALSE(world->input_free()) << "a giver's page holds the world";
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::key;
    e.key = engine::Key::escape;
    e.pressed = true;
    // An empty key map: Escape closes the page by the key itself and needs no binding.
    engine::InputMap keys;
    world->key_pressed(e, keys);
    frame();
    EXPECT_FALSE(q.is_open());
    EXPECT_TRUE(world->input_free());
    EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace tavri::test

// The social windows over a world: the friends list and its requests, the guild hall by
// rank, the busy rule and the failure line, another player's sheet and its views, the
// ranking board, and the menu buttons that open them.
#include <gtest/gtest.h>

#include <algorithm>

#include "../hud_fixture.hpp"
#include "../server_side.hpp"
#include "core/outfit.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/rich_text.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/overlay/in_game_menu.hpp"
#include "screens/social/friends_window.hpp"
#include "screens/social/guild_window.hpp"
#include "screens/social/player_actions.hpp"
#include "screens/social/player_sheet_window.hpp"
#include "screens/social/ranking_window.hpp"
#include "screens/social/sheet_formats.hpp"
#include "support/recording_server.hpp"
#include "world/confirm_box.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Drives the social windows through their own presses and fields over a world and HUD, and reads
// back the texts they show. Requests go to a recording server that answers only when a test says
// so, which makes the time between a press and its answer testable. Friend lists and guild views
// reach the windows through the shared PlayerActions object, not from the windows' own requests.
// Most checks therefore follow one pattern: act, answer, run a frame so that the window rebuilds,
// then look. Clearing the sent list between steps lets the next count start from zero.
class SocialTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        players = std::make_unique<PlayerActions>(*hud, server);
    }
    // The object was built on the HUD and the server, so it is released here, before the fixture
    // itself is destroyed.
    void TearDown() override { players.reset(); }
    // Searches the layer from its newest child backwards, so the latest open box is found and
    // closed ones that are still in the layer are passed over. Returns null when no question is
    // being asked, which the tests also use to prove that nothing was asked.
    ConfirmBox* confirm_box() {
        for (auto it = world->layer().children().rbegin(); it != world->layer().children().rend(); ++it)
            if (auto* b = dynamic_cast<ConfirmBox*>(it->get()); b && b->is_open()) return b;
        return nullptr;
    }
    // Every text of the window's last build: labels, rich labels and buttons.
    static std::vector<std::string> texts(const engine::Control& c) {
        std::vector<std::string> out;
        collect(c, out);
        return out;
    }
    // Walks depth first, a control before its children, so the texts come out in tree order and a
    // test can read the order of a list from them. A control queued for freeing is left out with
    // everything below it; otherwise the texts a rebuild has just replaced would still be found.
    static void collect(const engine::Control& c, std::vector<std::string>& out) {
        if (c.queued_for_free()) return;
        if (auto* l = dynamic_cast<const engine::Label*>(&c)) out.push_back(l->text());
        if (auto* r = dynamic_cast<const engine::RichLabel*>(&c)) out.push_back(r->text());
        if (auto* b = dynamic_cast<const engine::Button*>(&c)) out.push_back(b->text);
        for (auto& ch : c.children()) collect(*ch, out);
    }
    // Compares whole texts, not parts of them, so the expected string must carry the exact colour
    // and bold markup. For a part of a longer text, search the result of texts() instead.
    static bool shows(const engine::Control& c, const std::string& text) {
        const auto t = texts(c);
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Returns the first live button with exactly this label. Where rows repeat a label, as "Hapus"
    // does for every friend, that is the topmost one, so tests keep one friend in the list before
    // pressing it.
    static engine::Button* button(engine::Control& c, const std::string& text) {
        if (c.queued_for_free()) return nullptr;
        if (auto* b = dynamic_cast<engine::Button*>(&c); b && b->text == text) return b;
        for (auto& ch : c.children())
            if (auto* found = button(*ch, text)) return found;
        return nullptr;
    }
    // Emits the button's signal directly, so neither pointer position nor anything lying over the
    // button plays a part. The ASSERT leaves only this helper: after a missing button the calling
    // test records the failure and runs on.
    void press(engine::Control& c, const std::string& text) {
        engine::Button* b = button(c, text);
        ASSERT_NE(b, nullptr) << text;
        b->pressed.emit();
    }

    // Declared before players, which is built on it, so that it is also destroyed after it.
    RecordingServer server;
    std::unique_ptr<PlayerActions> players;
};

// Follows one window through its whole life with a list: empty, filled by an answer, changed by a
// refused request, and finally a removal that is first cancelled and then confirmed.
TEST_F(SocialTest, FriendsListOrderCountAddAndRemove) {
    auto* win = world->layer().add<FriendsWindow>(world->windows(), world->layer(), server, *players);
    win->open();
    frame();
    ASSERT_TRUE(win->is_open());
    EXPECT_TRUE(server.sent.empty()) << "the window itself asks nothing";
    EXPECT_TRUE(shows(*win, FriendsWindow::EMPTY_TEXT));

    players->friend_op("list");
    // Entries without "on" count as offline, so the title says 1 online. X2 and x10 differ in case
    // as well as in number, which shows that case is ignored before the numbers are compared.
    server.answer(true, "", Json{{"friends", Json::array({{{"n", "x10"}}, {{"n", "Rana"}, {"on", true}}, {{"n", "X2"}}})}});
    frame();
    EXPECT_EQ(win->title_label()->text(), "Teman  (1 online)");
    // Online first, then the offline ones in natural order whatever their case.
    std::vector<std::string> names;
    // The texts also hold the title and the button labels, so only the three names are picked out,
    // in the order they are shown.
    for (const std::string& t : texts(*win))
        if (t == "Rana" || t == "X2" || t == "x10") names.push_back(t);
    EXPECT_EQ(names, (std::vector<std::string>{"Rana", "X2", "x10"}));

    // "Tambah" with nothing but blanks sends nothing; a name is sent trimmed.
    server.sent.clear();
    ASSERT_NE(win->name_field(), nullptr);
    win->name_field()->set_text("   ");
    press(*win, "Tambah");
    EXPECT_TRUE(server.sent.empty());
    win->name_field()->set_text("  Bima ");
    press(*win, "Tambah");
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "add"}, {"name", "Bima"}}));
    // A refusal can still carry a list, and that list is taken: Rana is gone afterwards and the
    // title drops to 0 online. The refusal itself goes to the chat in the failure colour.
    server.answer(false, "Pemain \"Bima\" tidak ditemukan.", Json{{"friends", Json::array({{{"n", "x10"}}})}});
    frame();
    EXPECT_EQ(world->chat_lines().back().color, "#ff9a80");
    EXPECT_EQ(win->title_label()->text(), "Teman  (0 online)");
    EXPECT_EQ(win->name_field()->text(), "") << "the answer's rebuild shows a new field";

    // Removing asks first; cancelling sends nothing.
    server.sent.clear();
    // Only x10 is left after the last answer, so the first "Hapus" found is certainly that
    // friend's.
    press(*win, "Hapus");
    frame();
    ConfirmBox* box = confirm_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->body().text(), "Hapus [b]x10[/b] dari daftar teman?");
    box->cancel();
    frame();
    EXPECT_TRUE(server.sent.empty());
    press(*win, "Hapus");
    frame();
    // The cancelled box is closed, so the second press must open a question of its own; the box is
    // looked up again rather than reusing the earlier pointer.
    ASSERT_NE(confirm_box(), nullptr);
    confirm_box()->confirm();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "remove"}, {"name", "x10"}}));
}

TEST_F(SocialTest, FriendsChatPreparesThePrivateTabAndOfflineShowsOnlyTheNotice) {
    // The list arrives before any window exists. PlayerActions keeps it, so a window opened later
    // shows Sekar without asking again.
    players->friend_op("list");
    server.answer(true, "", Json{{"friends", Json::array({{{"n", "Sekar"}, {"on", true}}})}});
    auto* win = world->layer().add<FriendsWindow>(world->windows(), world->layer(), server, *players);
    win->open();
    frame();
    press(*win, "Chat");
    frame();
    EXPECT_FALSE(win->is_open());
    ChatPanel& chat = *hud->chat_parts.chat_panel;
    EXPECT_EQ(chat.log().shown(), ChatLog::Tab::pm);
    EXPECT_EQ(chat.recipient_box().text(), "Sekar");

    // The same window is opened a second time, now offline. It must drop the controls of its
    // earlier build, so both the add button and the name field have to be gone although the list
    // is still held.
    server.online = false;
    server.sent.clear();
    win->open();
    frame();
    ASSERT_NE(win->notice(), nullptr);
    EXPECT_EQ(win->notice()->text(),
              "Daftar teman hanya tersedia saat bermain [color=#ffd95a]online di server[/color].");
    EXPECT_EQ(button(*win, "Tambah"), nullptr);
    EXPECT_EQ(win->name_field(), nullptr);
    EXPECT_TRUE(server.sent.empty());
}

// The server's word that a friend left or came back shows in the open list at once.
TEST_F(SocialTest, AFriendLeavingOrComingBackChangesTheOpenListAtOnce) {
    players->friend_op("list");
    server.answer(true, "", Json{{"friends", Json::array({{{"n", "Sekar"}, {"on", true}}, {{"n", "Bima"}, {"on", true}}})}});
    auto* win = world->layer().add<FriendsWindow>(world->windows(), world->layer(), server, *players);
    win->open();
    frame();
    EXPECT_EQ(win->title_label()->text(), "Teman  (2 online)");
    server.sent.clear();
    // The name comes in another case than in the list and must still match, or the friend would
    // stay shown as online.
    players->on_friend_presence("sekar", false);
    frame();
    EXPECT_EQ(win->title_label()->text(), "Teman  (1 online)");
    // Sekar is still the first entry after going offline: the flag changes in place and the held
    // list is not reordered.
    EXPECT_FALSE(players->friends()[0]["on"].get<bool>());
    players->on_friend_presence("Sekar", true);
    // A name that is not in the list changes nothing. The count of 2 comes from Sekar's return
    // alone, and no new entry is added for the stranger.
    players->on_friend_presence("Orang Lain", false);
    frame();
    EXPECT_EQ(win->title_label()->text(), "Teman  (2 online)");
    EXPECT_TRUE(server.sent.empty()) << "nothing is fetched for it";
}

TEST_F(SocialTest, TheFriendListIsAskedOnEnteringOnlinePlayOnly) {
    players->ask_friends();
    ASSERT_EQ(server.sent.size(), 1u);
    // Listing needs no name, but the request still carries an empty one.
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "list"}, {"name", ""}}));
    server.online = false;
    const size_t lines = world->chat_lines().size();
    players->ask_friends();
    EXPECT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(world->chat_lines().size(), lines) << "offline nothing is said either";
}

// One guild member as the server's view lists them: name, rank and whether online.
Json member(const char* n, const char* r, bool on = true) { return Json{{"n", n}, {"r", r}, {"on", on}}; }
// A view of one guild with a member of each rank, where only the viewer's own rank changes. The
// viewer's name is not part of the view; the window gets it from own_name. The "[b]" in the
// guild's name is there to show that markup in names is not obeyed.
Json guild_as(const char* me) {
    return Json{{"price", 1000},
                {"max", 200},
                {"guild",
                 {{"name", "Elang [b]Merah"},
                  {"motd", ""},
                  {"me", me},
                  {"members", Json::array({member("Arka", "owner"), member("Lead", "leader"), member("Vina", "vice"),
                                           member("Mono", "member", false)})}}}};
}

// Adds an open-ready guild window to the fixture. Its own name and platinum come through
// functions, so a test can change either one between openings.
class GuildTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        win = world->layer().add<GuildWindow>(*world, server, *players);
        win->own_name = [] { return std::string("Arka"); };
        // Reads plat at the moment of the call, so a test sets plat before opening the window.
        win->platinum = [this] { return plat; };
    }
    // Opens as `me`, answering the opening's "info" as the network does: the view first.
    void open_as(const Json& view) {
        // Opening sends "info" and the window is busy until that is answered, dropping any request
        // made meanwhile. Both steps are needed: on_guild_view brings the data, and the empty
        // answer ends the wait. Only then does the frame run and the sent list get cleared, so a
        // test's own requests start at index 0.
        win->open(view);
        ASSERT_FALSE(server.sent.empty());
        EXPECT_EQ(server.sent.back().args, (Json{{"op", "info"}}));
        players->on_guild_view(view);
        server.answer(true, "");
        frame();
        server.sent.clear();
    }
    GuildWindow* win = nullptr;
    int64_t plat = 0;
};

// Opens one window three times, as owner, leader and vice. The own name stays Arka throughout, so
// the differences in buttons and fields come from the rank in the view alone.
TEST_F(GuildTest, ActionsByRankFollowTheRightsTable) {
    open_as(guild_as("owner"));
    win->own_name = [] { return std::string("Arka"); };
    EXPECT_EQ(win->foot_label(), "Bubarkan Guild");
    EXPECT_NE(win->motd_field(), nullptr);
    EXPECT_NE(win->name_field(), nullptr);
    win->press_member("Vina");
    frame();
    EXPECT_EQ(win->action_labels(), (std::vector<std::string>{"Pesan Privat", "Jadikan Pemimpin", "Jadikan Anggota",
                                                              "Keluarkan", "Serahkan Pemilik"}));
    EXPECT_TRUE(shows(*win, "Terpilih: [b]Vina[/b] (Wakil)"));
    // The guild's name is shown with its bracket turned round.
    EXPECT_TRUE(shows(*win, "[color=#ffd95a][b]Elang (b]Merah[/b][/color]\nPangkatmu: [color=#ffcc4d]Pemilik[/color]"));
    // The own name is recognised whatever its case: "arka" is Arka, so the row can be selected but
    // offers no action.
    win->press_member("arka");
    frame();
    EXPECT_TRUE(win->action_labels().empty()) << "nothing for oneself";
    win->press_member("arka");
    EXPECT_EQ(win->selected(), "") << "a second press clears the selection";

    win->close_window();
    frame();
    open_as(guild_as("leader"));
    EXPECT_EQ(win->selected(), "") << "every opening clears the selection";
    win->press_member("Lead");
    EXPECT_EQ(win->action_labels(), (std::vector<std::string>{"Pesan Privat"}));
    win->press_member("Mono");
    EXPECT_EQ(win->action_labels(), (std::vector<std::string>{"Pesan Privat", "Jadikan Wakil", "Keluarkan"}));
    EXPECT_EQ(win->foot_label(), "Keluar Guild");

    win->close_window();
    frame();
    open_as(guild_as("vice"));
    // A vice still gets the name field but no longer the field for the message of the day, which
    // an owner has.
    EXPECT_NE(win->name_field(), nullptr);
    EXPECT_EQ(win->motd_field(), nullptr);
    win->press_member("Mono");
    EXPECT_EQ(win->action_labels(), (std::vector<std::string>{"Pesan Privat", "Keluarkan"}));

    // Kicking asks first, with the name escaped; the confirmation sends it.
    win->press_action(1);
    frame();
    ConfirmBox* box = confirm_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->body().text(), "Keluarkan [b]Mono[/b] dari guild?");
    box->confirm();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].args, (Json{{"name", "Mono"}, {"op", "kick"}}));
}

// One guild on a server: the window, opened on the view the server sends, offers a kick
// exactly when the server carries out that kick.
TEST_F(GuildTest, TheWindowOffersAKickExactlyWhenTheServerCarriesItOut) {
    // Runs the server's own guild rules beside the window. Here the recording server only catches
    // what the window sends; the test carries each request over to the real rules by hand and
    // brings the outcome back.
    ServerSide side(Json{{"char_ops_burst", 1000}});
    // Indexed by peer number. The players are peers 2 to 5, so the first two places stay blank.
    const char* names[] = {"", "", "Arka", "Lead", "Vina", "Mono"};
    for (int p = 2; p <= 5; ++p) side.playing(p, names[p], 5000);
    // For setup steps that have to succeed. A refusal prints the request with its reply, because a
    // failed invite or promotion would make the cases below fail for the wrong reason.
    auto guild = [&](int peer, Json args) {
        const Json r = side.request(peer, "guild", args);
        EXPECT_TRUE(r.value("ok", false)) << args.dump() << " -> " << r.dump();
        return r;
    };
    guild(2, {{"op", "create"}, {"name", "Elang Merah"}});
    // Each player has to be invited before accepting. Mono gets no rank afterwards and so stays a
    // plain member, which the third case relies on.
    for (int p = 3; p <= 5; ++p) {
        guild(2, {{"op", "invite"}, {"name", names[p]}});
        guild(p, {{"op", "accept"}});
    }
    guild(2, {{"op", "rank"}, {"name", "Lead"}, {"rank", "leader"}});
    guild(2, {{"op", "rank"}, {"name", "Vina"}, {"rank", "vice"}});

    // The cases share one guild, so their order counts. A refused kick changes nothing, but Mono
    // is gone after the third case and Vina after the fourth; a new case that needs either of them
    // must stand before that.
    struct Case {
        int viewer;
        const char* target;
        bool kicks;
    } cases[] = {
        {5, "Vina", false},  // a member kicks nobody
        {4, "Lead", false},  // a vice only kicks a lower rank
        {4, "Mono", true},
        {3, "Vina", true},
    };
    for (const Case& c : cases) {
        const std::string viewer = names[c.viewer];
        // Asked anew for each viewer, so the window sees the rank and the members as the earlier
        // kicks left them.
        const Json view = side.request(c.viewer, "guild", {{"op", "info"}})["guild_view"];
        win->own_name = [viewer] { return viewer; };
        open_as(view);
        win->press_member(c.target);
        frame();
        const std::vector<std::string> labels = win->action_labels();
        const auto kick = std::find(labels.begin(), labels.end(), "Keluarkan");
        const bool offered = kick != labels.end();
        EXPECT_EQ(offered, c.kicks) << viewer << " on " << c.target;
        // When no kick is offered, this hand-made request is sent all the same. Without it the
        // test would only show that the button is missing, not that the server refuses too.
        Json asked{{"op", "kick"}, {"name", c.target}};
        if (offered) {
            win->press_action(static_cast<size_t>(kick - labels.begin()));
            frame();
            ConfirmBox* box = confirm_box();
            ASSERT_NE(box, nullptr);
            box->confirm();
            ASSERT_FALSE(server.sent.empty());
            // When the button exists, the server gets exactly what the window sent, so a wrong
            // name or operation in the window's request would show up as a refusal.
            asked = server.sent.back().args;
        }
        const Json r = side.request(c.viewer, "guild", asked);
        EXPECT_EQ(r.value("ok", false), c.kicks) << viewer << " on " << c.target << ": " << r.dump();
        // Gives the window the real outcome for the request it is still waiting on. A hand-made
        // request has no waiting window, so there is nothing to answer.
        if (offered) server.answer(r.value("ok", false), r.value("msg", ""));
        win->close_window();
        frame();
        server.sent.clear();
    }
}

TEST_F(GuildTest, OneRequestAtATimeAndTheAnswerShown) {
    // Opened directly rather than through open_as, because the test needs the moment in which the
    // opening's request is still unanswered.
    win->open(guild_as("owner"));
    ASSERT_EQ(server.sent.size(), 1u);
    // Pressed before the opening's answer came: dropped.
    EXPECT_FALSE(win->request("motd", Json{{"text", "x"}}));
    players->on_guild_view(guild_as("owner"));
    server.answer(true, "");
    frame();
    EXPECT_EQ(win->message(), nullptr) << "the opening's answer says nothing";
    server.sent.clear();

    ASSERT_NE(win->motd_field(), nullptr);
    win->motd_field()->set_text("Kumpul [jam] 8");
    win->press_save_motd();
    win->press_save_motd();
    ASSERT_EQ(server.sent.size(), 1u) << "two fast presses send one request";
    EXPECT_EQ(server.sent[0].args, (Json{{"text", "Kumpul [jam] 8"}, {"op", "motd"}}));
    Json after = guild_as("owner");
    after["guild"]["motd"] = "Kumpul [jam] 8";
    // The view with the new text comes first and the refusal after it, an unusual pair that shows
    // the two paths are separate: the view fills the announcement, while the answer supplies the
    // message line and the chat line and ends the wait.
    players->on_guild_view(after);
    server.answer(false, "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman.");
    frame();
    EXPECT_EQ(world->chat_lines().back().text, "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman.");
    EXPECT_EQ(world->chat_lines().back().color, "#ff9a80");
    ASSERT_NE(win->message(), nullptr);
    EXPECT_EQ(win->message()->text(), "Hanya Pemilik dan Pemimpin yang bisa mengubah pengumuman.");
    EXPECT_FALSE(win->busy());
    // Markup in a message of the day is shown as written.
    EXPECT_TRUE(shows(*win, "[b]Pengumuman:[/b]\n" + engine::RichText::escape("Kumpul [jam] 8")));
    // The message line fades and goes.
    for (int i = 0; i < 4 * 60; ++i) frame();
    // The message has to be gone within 240 frames, without a press or a new view to remove it.
    EXPECT_EQ(win->message(), nullptr);
}

// With no "guild" in the view the window offers founding one, and shows the waiting invitation.
// Platinum is one short of the price, 999 against 1000, so the amount is shown in red.
TEST_F(GuildTest, FoundingWithoutAGuild) {
    plat = 999;
    open_as(Json{{"price", 1000}, {"max", 200}, {"invite", {{"guild", "Serigala"}, {"from", "Bo[b]"}}}});
    const auto t = texts(*win);
    EXPECT_TRUE(shows(*win, "[color=#7dff8a]Undangan guild![/color] [b]Bo" + engine::RichText::escape("[") +
                                "b][/b] mengajakmu bergabung dengan guild [color=#ffd95a]Serigala[/color]."));
    bool red_platinum = false;
    // Searches for a part of the text, since the line around the amount is not what is being
    // checked here.
    for (const std::string& s : t) red_platinum |= s.find("(platinummu: [color=#ff7060]999[/color])") != std::string::npos;
    EXPECT_TRUE(red_platinum);

    ASSERT_NE(win->name_field(), nullptr);
    // The length counts after trimming: five characters are typed but only "ab" is left, two
    // against the least of three. The window says so itself, with no question and no request.
    win->name_field()->set_text("  ab ");
    win->press_found();
    frame();
    EXPECT_TRUE(server.sent.empty());
    ASSERT_NE(win->message(), nullptr);
    EXPECT_EQ(win->message()->text(), "Tulis nama guild dulu (3-20 karakter).");
    EXPECT_EQ(confirm_box(), nullptr);

    // Two forms of one name: the question shows the opening bracket turned round so that it cannot
    // act as markup, while the request carries the name as typed, only trimmed. Platinum is still
    // 999, so the window does not hold the request back over the price.
    win->name_field()->set_text(" Kuda [Hitam] ");
    win->press_found();
    frame();
    ConfirmBox* box = confirm_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->body().text(), "Dirikan guild [color=#ffd95a]Kuda (Hitam][/color] seharga [color=#ffd95a]1000 "
                                  "Platinum[/color]?\n\nKamu akan menjadi Pemilik guild ini.");
    box->confirm();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].args, (Json{{"name", "Kuda [Hitam]"}, {"op", "create"}}));

    // Offline the hall shows only its notice and opens without asking.
    server.answer(true, "");
    win->close_window();
    frame();
    server.online = false;
    server.sent.clear();
    win->open(Json::object());
    frame();
    EXPECT_TRUE(server.sent.empty());
    ASSERT_NE(win->notice(), nullptr);
    EXPECT_EQ(win->name_field(), nullptr);
}

// One kill as the server records it: killer k and victim v with their levels kl and vl. The levels
// differ, 9 and 4, so that a history line shows whose level it took.
Json kill(const char* k, const char* v, int64_t t) {
    return Json{{"t", t}, {"k", k}, {"v", v}, {"place", "Arena PvP"}, {"kl", 9}, {"vl", 4}, {"fame", 1200}};
}

// The scale is the smaller ratio of view to sheet, held between 0.6 and 2.6. At 700x2400 the width
// gives 700/670, about 1.04, and the height 2400/500, or 4.8, so the width wins. At a height of
// 360 the gear view would get about 0.54 and is raised to 0.6.
TEST(PlayerSheetScale, BothAxesOfTheViewWithinItsBounds) {
    struct Case {
        engine::Vec2 vs, size;
        float k;
    } cases[] = {
        {{1280, 720}, PlayerSheetWindow::GEAR_SIZE, 720.f / 670},
        {{1280, 720}, PlayerSheetWindow::DETAIL_SIZE, 720.f / 500},
        {{800, 360}, PlayerSheetWindow::GEAR_SIZE, 0.6f},
        {{700, 2400}, PlayerSheetWindow::DETAIL_SIZE, 700.f / 670},  // the width decides
        {{4000, 4000}, PlayerSheetWindow::GEAR_SIZE, 2.6f},
    };
    for (const Case& c : cases) EXPECT_NEAR(PlayerSheetWindow::scale_for(c.vs, c.size), c.k, 1e-4) << c.vs.x << "x" << c.vs.y;
}

TEST_F(SocialTest, PlayerSheetGearHistoryDetailAndActions) {
    auto* win = world->layer().add<PlayerSheetWindow>(world->windows());
    // A fixed clock makes the ages in the history exact: 59 seconds still reads "baru saja" and
    // 7200 seconds reads "2 jam lalu".
    win->now = [] { return int64_t(100000); };
    bool traded = false;
    PlayerActionList actions = {{"Trade", [&] { traded = true; }}, {"Chat Privat", [] {}}, {"Statistik", [] {}}};
    win->open(Json{{"name", "Sekar"}, {"level", 9}}, actions);
    frame();
    ASSERT_TRUE(win->is_open());
    EXPECT_TRUE(shows(*win, PlayerSheetWindow::NO_HISTORY));
    EXPECT_TRUE(win->history_lines().empty());
    EXPECT_EQ(win->action_labels(), (std::vector<std::string>{"Trade", "Chat Privat", "Statistik"}));
    EXPECT_EQ(win->status_text(), PlayerSheetWindow::FIRST_STATUS);
    win->press_slot("helmet");
    EXPECT_EQ(win->status_text(), "Helm: kosong");

    Json info{{"name", "Sekar"},
              {"pk", 1200000},
              {"history", Json::array({kill("sEKAR", "Bram", 100000 - 59), kill("Bram", "Sekar", 100000 - 7200)})}};
    // Opened again without closing first: the new data replaces the sheet already shown, including
    // its note about having no history.
    win->open(info, actions);
    frame();
    ASSERT_EQ(win->history_lines().size(), 2u);
    EXPECT_EQ(win->history_lines()[0], "Membunuh Bram (Lv 4) | Arena PvP  \u00b7  baru saja  \u00b7  Fame 1.200")
        << "a killer named in another case is the sheet's own player";
    EXPECT_EQ(win->history_lines()[1], "Dibunuh oleh Bram (Lv 9) | Arena PvP  \u00b7  2 jam lalu  \u00b7  Fame 1.200");
    EXPECT_NE(win->stats_line().find("Kill PvP 1.200.000"), std::string::npos) << win->stats_line();

    win->press_slot("ring");
    // The index follows the lines as shown, so 1 is the kill in which Bram beat Sekar. The ring
    // pressed just before changes the status, so the check after going back really proves a reset.
    win->press_history(1);
    frame();
    EXPECT_TRUE(win->detail_shown());
    EXPECT_TRUE(shows(*win, "Detail Kill"));
    EXPECT_TRUE(shows(*win, SheetFormats::date(100000 - 7200) + " di Arena PvP"));
    press(*win, "Kembali");
    frame();
    EXPECT_FALSE(win->detail_shown());
    EXPECT_EQ(win->status_text(), PlayerSheetWindow::FIRST_STATUS);

    // A press on the paper keeps it; one beside it closes the sheet.
    const engine::Rect paper = win->paper()->rect();
    // The position is in the layer's coordinates, so the point is taken from the paper's own
    // corner; five units in is still on the paper, wherever it is placed.
    win->press_shade(paper.pos() + engine::Vec2{5, 5});
    EXPECT_TRUE(win->is_open());
    win->press_shade({2, 2});
    frame();
    EXPECT_FALSE(win->is_open());

    win->open(info, actions);
    frame();
    // Index 0 is the Trade entry from the list handed to open(), whose function sets the flag.
    win->press_action(0);
    frame();
    EXPECT_TRUE(traded);
    EXPECT_FALSE(win->is_open()) << "an action closes the sheet first";
}

TEST_F(SocialTest, RankingFetchesPerPressAndMarksTheOwnRow) {
    auto* win = world->layer().add<RankingWindow>(world->windows(), server, [] { return std::string("arka"); });
    win->open();
    ASSERT_EQ(server.sent.size(), 1u);
    win->press_board("pvp");
    win->press_board("pvp");
    ASSERT_EQ(server.sent.size(), 2u) << "pressing the board shown fetches nothing";
    Json rows = Json::array();
    // The second row is the player's own. Its value is 60 - 2, so 58, the same figure as in the
    // separate "me" entry that the line about the own place is made from.
    for (int i = 1; i <= 50; ++i) rows.push_back(Json::array({i, i == 2 ? "Arka" : "p" + std::to_string(i), "warrior", 60 - i, 1}));
    // This goes to the last request sent, the pvp one; the level board's request stays open and is
    // answered further down.
    server.answer(true, "", Json{{"rows", rows}, {"me", Json::array({2, "Arka", "warrior", 58, 1})}, {"total", 120}});
    frame();
    EXPECT_TRUE(shows(*win, "Posisimu: #2 dari 120   (Kill 58)"));
    EXPECT_TRUE(shows(*win, "Mati"));
    // The answer of the first fetch comes after: dropped.
    server.sent[0].answer({true, "", Json{{"rows", Json::array()}, {"me", Json::array()}, {"total", 0}}});
    frame();
    EXPECT_TRUE(shows(*win, "Posisimu: #2 dari 120   (Kill 58)"));
    // Escape closes it.
    world->windows().escape();
    frame();
    EXPECT_FALSE(win->is_open());

    server.online = false;
    server.sent.clear();
    win->open();
    frame();
    EXPECT_TRUE(server.sent.empty());
    ASSERT_NE(win->notice(), nullptr);
    // The board buttons are gone as well as the list, so nothing is left to press that could ask
    // the server.
    EXPECT_EQ(button(*win, "Level"), nullptr);
}

// Each round opens the menu anew, because pressing an entry closes it, and closes the screen again
// so that the next round starts with nothing open.
TEST_F(SocialTest, TheMenuOpensTheSocialWindows) {
    HudScreens& s = hud->screens();
    InGameMenu& menu = *hud->menu_parts.menu;
    struct Case {
        const char* button;
        HudScreen* screen;
    } cases[] = {{"Guild", &s.guild()}, {"Teman", &s.friends()}, {"Peringkat", &s.ranking()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        hud->toggle_menu();
        frame();
        ASSERT_TRUE(menu.is_open());
        press(menu, c.button);
        frame();
        EXPECT_TRUE(c.screen->is_open());
        EXPECT_FALSE(menu.is_open()) << "the menu steps aside";
        c.screen->close();
        frame();
        EXPECT_FALSE(c.screen->is_open());
    }
}

}  // namespace
}  // namespace tavri::test

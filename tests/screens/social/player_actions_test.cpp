// Other players on a LAN town: which figure a tap picks, the pop-up menu, the actions
// offered by case, and the social requests they send or refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/outfit.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/color.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/scroll_container.hpp"
#include "net/net.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/shots/world_shots.hpp"
#include "screens/social/info_box.hpp"
#include "screens/social/player_actions.hpp"
#include "screens/social/player_menu.hpp"
#include "screens/social/player_sheet_window.hpp"
#include "support/recording_server.hpp"
#include "world/confirm_box.hpp"
#include "world/player_movement.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_net.hpp"

namespace tavri::test {
namespace {

using engine::Cell;
using engine::Json;

using FakeServer = RecordingServer;

// The contrast of two colours as a screen shows them (1 for the same, 21 for black on white).
double contrast(engine::Color a, engine::Color b) {
    // Relative luminance of a colour with channels from 0 to 1. The three weights add up to 1, so
    // white gives 1 and black gives 0.
    auto lum = [](engine::Color c) {
        // Undoes the sRGB curve first, since the weights only hold for linear light. Dark values
        // take the straight piece, the rest the power piece.
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double x = lum(a), y = lum(b);
    // The brighter one goes on top, so the order of the arguments does not matter and the result
    // is at least 1. The 0.05 keeps black from dividing by zero: white on black is 1.05 / 0.05 =
    // 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Each piece of a box's text can be read on the parchment: drawn with an outline behind
// it, or in a colour that stands out from the paper by itself.
void expect_legible_on_paper(const engine::RichLabel& text) {
    // The paper's colour is fixed here and not read from the box, so a box on other paper needs
    // another value. Its luminance is about 0.6: plain white reaches a contrast of only about 1.6
    // on it and fails the limit of 3 unless outlined, while black reaches about 12.9.
    const engine::Color paper = engine::rgb_hex(0xeec39a);
    const bool outlined = text.outline_override > 0;
    const auto base = text.color_overrides.find("font_color");
    for (const engine::RichText::Span& sp : engine::RichText::parse(text.text())) {
        // Images and pieces of nothing but spaces and line breaks show no letters, so their colour
        // does not count.
        if (sp.image || sp.text.find_first_not_of(" \n") == std::string::npos) continue;
        // The colour comes from the nearest source: the piece's own markup, then the label's
        // override, then white.
        const engine::Color c = sp.has_color ? sp.color : base != text.color_overrides.end() ? base->second : engine::Color{1, 1, 1, 1};
        EXPECT_TRUE(outlined || contrast(c, paper) >= 3.0) << "\"" << sp.text << "\" at contrast " << contrast(c, paper);
    }
}

// Hosts a LAN session, enters a town with the sample character and stands it on the map's start
// cell. The tests put other players at offsets from that cell and then go through the head-up
// display's own player actions or build a PlayerActions over a recording server, which lets them
// answer each request by hand.
class PlayerActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        engine::FontLibrary::global().use_default_faces(engine::data_dir());
        ASSERT_EQ(net().host(WorldShots::sample_character(), 0), Net::Error::ok);
        world = WorldShots::enter(shell, WorldShots::sample_character());
        ASSERT_NE(world, nullptr);
        hud = HudFrame::of(*world);
        ASSERT_NE(hud, nullptr);
        start = world->map().start;
        // The tests count distances in cells from here, so the player must stand on the start cell
        // before any of them runs.
        world->movement().place(start);
        frame();
    }
    // The session is reached through net() and is no member of the fixture, so it has to be
    // stopped by hand or it would still be hosting afterwards.
    void TearDown() override { net().stop(); }
    // Steps the shell and then lays out the interface, so that sizes and rectangles read after it
    // are current. The tests call it after opening or closing something and before looking at the
    // result.
    void frame(double dt = 1.0 / 60) {
        shell.frame(dt, nullptr);
        shell.gui().layout();
    }
    // Puts another player on the map as if the network had announced one: level 9, facing down, at
    // cell `at`. The returned figure belongs to the world, so the reference must not be used once
    // remotes() has removed that id.
    RemotePlayer& add(int id, const std::string& name, Cell at, const std::string& guild = "", bool pvp = false) {
        Json info = Outfit::default_data("female", "wizard");
        info["name"] = name;
        info["level"] = 9;
        info["guild"] = guild;
        info["pvp"] = pvp;
        info["tile"] = Json::array({at.x, at.y});
        info["dir"] = "down";
        // The record goes both into the session's player table and through the world's own update
        // path, so the two agree about this player.
        net().players[id] = info;
        world->network()->on_upsert(id, info, false);
        RemotePlayer* r = world->remotes().find(id);
        EXPECT_TRUE(r && r->visible());
        return *r;
    }
    // Keeps the order of the list, so comparing the result checks the order of the actions as well
    // as which ones are offered.
    static std::vector<std::string> labels(const PlayerActionList& list) {
        std::vector<std::string> out;
        for (const auto& a : list) out.push_back(a.label);
        return out;
    }
    // Runs the action with this label. A missing label fails the test but only leaves this helper;
    // the lines after the call still run.
    static void run(const PlayerActionList& list, const std::string& label) {
        auto it = std::find_if(list.begin(), list.end(), [&](const PlayerAction& a) { return a.label == label; });
        ASSERT_NE(it, list.end()) << label;
        it->run();
    }
    // Needs at least one chat line, so call it after something that writes one.
    const World::ChatLine& last_line() const { return world->chat_lines().back(); }
    PlayerMenu& hud_menu() { return hud->screens().players().menu(); }

    // The menu test measures the right edge against this width of 1280.
    ClientShell shell{{1280, 720}};
    // Borrowed pointers, filled in SetUp and not deleted by the fixture.
    World* world = nullptr;
    HudFrame* hud = nullptr;
    Cell start{0, 0};
};

TEST_F(PlayerActionsTest, ATapOpensTheMenuOfTheNearerFigureAndATapOnNothingOpensNothing) {
    add(2, "Sekar", {start.x + 3, start.y});
    add(3, "Bram", {start.x + 3, start.y + 1});
    // Both hit boxes hold this point (Bram's reaches 1.45 tiles up); Sekar's centre is nearer.
    const float x = (start.x + 3) * 64.f + 32;
    // Ten pixels above Bram's cell, which is 54 pixels down Sekar's. The point lies 22 pixels from
    // the middle of her cell and 42 from the middle of his.
    const float y = (start.y + 1) * 64.f - 10;
    // Checks the pick by itself first, so a failure here is told apart from one in opening the
    // menu.
    ASSERT_EQ(world->remotes().at_point({x, y}), 2);
    world->tap({x, y});
    frame();
    ASSERT_TRUE(hud_menu().is_open());
    EXPECT_EQ(hud_menu().player(), "Sekar");
    EXPECT_FALSE(world->input_free());
    // The shade closes it; nothing under it is walked to.
    hud_menu().close();
    frame();
    EXPECT_FALSE(hud_menu().is_open());

    // The middle of the cell right beside the player, two columns short of both figures, so the
    // tap hits neither.
    world->tap({(start.x + 1) * 64.f + 32, start.y * 64.f + 32});
    frame();
    EXPECT_FALSE(hud_menu().is_open());
    EXPECT_TRUE(world->input_free());
    EXPECT_TRUE(world->movement().marker_visible) << "an empty cell is walked to";
}

TEST_F(PlayerActionsTest, TheMenuShowsTheNameAndItsButtonsRunAndClose) {
    // The last argument switches PvP on, which is what gives the name its special colour below.
    add(3, "Bram", {start.x - 2, start.y + 1}, "", true);
    hud->screens().players().show_menu(3);
    frame();
    PlayerMenu& m = hud_menu();
    ASSERT_TRUE(m.is_open());
    EXPECT_EQ(m.name_label().text(), "Bram");
    EXPECT_EQ(m.name_label().color("font_color", {}), PlayerMenu::PVP_NAME_COLOR);
    ASSERT_GE(m.button_count(), 3u);
    // The height follows the number of actions: one row for each button between a fixed top and
    // bottom.
    EXPECT_EQ(m.panel().size().y, PlayerMenu::TOP + PlayerMenu::ROW * float(m.button_count()) + PlayerMenu::BOTTOM);
    // The panel stays inside the view at its scale.
    const engine::Rect p = m.panel().rect();
    // The panel's rectangle is unscaled, so its width is multiplied by the scale before the right
    // edge is compared; the 0.01 there allows for rounding.
    const float k = m.panel().scale;
    EXPECT_GE(p.x, PlayerMenu::EDGE);
    EXPECT_LE(p.x + p.w * k, 1280 - PlayerMenu::EDGE + 0.01f);
    // "Trade" on a LAN: the line that it needs the server, and the menu is gone.
    size_t trade = 0;
    while (trade < m.button_count() && m.button(trade).text != "Trade") ++trade;
    // Without this check a missing button would leave the index past the end for the press below.
    ASSERT_LT(trade, m.button_count());
    m.button(trade).pressed.emit();
    frame();
    EXPECT_FALSE(m.is_open());
    EXPECT_EQ(last_line().text, "Trade hanya tersedia saat bermain online di server.");
    EXPECT_EQ(last_line().color, "#ff9a80");
    // A player who left has no menu.
    world->remotes().remove(3);
    // The id is still a valid number but no figure has it any more, so the request must open
    // nothing.
    hud->screens().players().show_menu(3);
    frame();
    EXPECT_FALSE(m.is_open());
}

TEST_F(PlayerActionsTest, TheActionsOfferedByFriendshipGuildRankAndPlace) {
    // Declared before the actions that are built on it, so that it outlives them.
    FakeServer server;
    PlayerActions acts(*hud, server);
    add(2, "Sekar", {start.x + 1, start.y});
    add(3, "Bram", {start.x + 2, start.y}, "Elang Merah");
    // The statistics lead this list; with false as the second argument they move to the end and
    // the other three keep their order.
    EXPECT_EQ(labels(acts.actions(2)), (std::vector<std::string>{"Statistik", "Trade", "Tambah Teman", "Chat Privat"}));
    EXPECT_EQ(labels(acts.actions(2, false)),
              (std::vector<std::string>{"Trade", "Tambah Teman", "Chat Privat", "Statistik"}));
    EXPECT_TRUE(acts.actions(99).empty());

    struct Case {
        const char* rank;
        int peer;
        bool invite;
    };
    // Peer 2 has no guild, so there the rank alone decides. The last row repeats the owner's rank
    // with peer 3, who is already in one, so only the peer can make the difference.
    const Case cases[] = {
        {"owner", 2, true}, {"leader", 2, true}, {"vice", 2, true}, {"member", 2, false},
        {"owner", 3, false},  // already in a guild
    };
    for (const Case& c : cases) {
        // Each round replaces the guild data of the one before, on the same actions object.
        acts.on_guild_view(Json{{"guild", {{"name", "Serigala"}, {"me", c.rank}}}});
        const auto l = labels(acts.actions(c.peer));
        EXPECT_EQ(std::count(l.begin(), l.end(), "Undang ke Guild"), c.invite ? 1 : 0) << c.rank << " " << c.peer;
    }

    // A friend, whatever the letter case, is not offered again.
    acts.friend_op("add", "Sekar");
    // The count is asserted before the entry is read, as indexing an empty list would be
    // undefined. The list keeps growing, so later requests are found at later places.
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].op, "friend");
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "add"}, {"name", "Sekar"}}));
    // The list comes back with the name as "sEKAR" while the figure is called "Sekar", so the
    // offer only goes away if the names are compared without regard to case.
    server.answer(true, "Sekar jadi temanmu.", Json{{"friends", Json::array({{{"n", "sEKAR"}, {"on", true}}})}});
    EXPECT_EQ(last_line().text, "Sekar jadi temanmu.");
    EXPECT_EQ(last_line().color, "#7dff8a");
    const auto l = labels(acts.actions(2));
    EXPECT_EQ(std::count(l.begin(), l.end(), "Tambah Teman"), 0);

    // The friends screen asks for the list online only.
    acts.open_friends();
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1].args, (Json{{"op", "list"}, {"name", ""}}));
    // Offline the count must stay at 2: opening the screen sends nothing more.
    server.online = false;
    acts.open_friends();
    EXPECT_EQ(server.sent.size(), 2u);
}

TEST_F(PlayerActionsTest, ATradeRequestGoesOnlyToAPlayerWithinReachOnline) {
    FakeServer server;
    PlayerActions acts(*hud, server);
    // One column and one row away, so a diagonal neighbour counts as within reach, while Bram, two
    // columns away, does not.
    add(2, "Sekar", {start.x + 1, start.y + 1});  // diagonal
    add(3, "Bram", {start.x + 2, start.y});

    server.online = false;
    // Sekar is within reach, so being offline is the only reason left for the refusal.
    run(acts.actions(2), "Trade");
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(last_line().text, "Trade hanya tersedia saat bermain online di server.");

    server.online = true;
    // Refused on the client: a chat line and a floating text appear and no request goes out.
    run(acts.actions(3), "Trade");
    EXPECT_TRUE(server.sent.empty());
    EXPECT_EQ(last_line().text, "Trade hanya bisa dengan pemain yang berada tepat di sampingmu. Dekati Bram dulu.");
    ASSERT_FALSE(world->effects().floats().empty());
    EXPECT_EQ(world->effects().floats().back().text, "Terlalu jauh");

    run(acts.actions(2), "Trade");
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].op, "trade");
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "req"}, {"name", "Sekar"}}));
    server.answer(false, "Sekar sedang sibuk.");
    EXPECT_EQ(last_line().text, "Sekar sedang sibuk.");
    EXPECT_EQ(last_line().color, "#ff9a80");
}

TEST_F(PlayerActionsTest, GuildInviteStatisticsAndPrivateChat) {
    FakeServer server;
    PlayerActions acts(*hud, server);
    // Four columns away, too far to trade: the three actions run here do not need the player to be
    // near.
    add(2, "Sekar", {start.x + 4, start.y});
    // The rank has to be set first, since the invitation is only in the list for a player who may
    // invite.
    acts.on_guild_view(Json{{"guild", {{"name", "Serigala"}, {"me", "vice"}}}});
    run(acts.actions(2), "Undang ke Guild");
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "invite"}, {"name", "Sekar"}}));
    server.answer(true, "Undangan terkirim.");
    EXPECT_EQ(last_line().color, "#ffd95a");

    run(acts.actions(2), "Statistik");
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1].op, "pinfo");
    // The answer says nothing of PvP, and the box must then show it as off ("PvP: mati").
    server.answer(true, "", Json{{"info", {{"name", "Sekar"}, {"level", 14}, {"vocation", "wizard"}, {"pk", 3}}}});
    frame();
    InfoBox& box = acts.info_box();
    ASSERT_TRUE(box.is_open());
    EXPECT_EQ(box.title_label().text(), "Statistik Pemain");
    // The markup is taken out before searching, as tags inside a line would break up the text
    // looked for.
    const std::string body = engine::RichText::plain(box.body_label().text());
    EXPECT_NE(body.find("Sekar  -  Level 14"), std::string::npos) << body;
    EXPECT_NE(body.find("Kill pemain (PvP): 3"), std::string::npos) << body;
    EXPECT_NE(body.find("PvP: mati"), std::string::npos) << body;
    box.close_button().pressed.emit();
    frame();
    EXPECT_FALSE(box.is_open());

    ChatPanel& chat = *hud->chat_parts.chat_panel;
    // The chat is put away first, so that its being visible below is the work of the action.
    hud->toggle_chat(false);
    run(acts.actions(2), "Chat Privat");
    EXPECT_EQ(chat.log().shown(), ChatLog::Tab::pm);
    EXPECT_EQ(chat.recipient_box().text(), "Sekar");
    EXPECT_TRUE(chat.visible);

    // Leaving the guild says so once; the same empty data again says nothing.
    const size_t before = world->chat_lines().size();
    // The new data carries no name, so the guild named in the message must come from the earlier
    // view.
    acts.on_guild_view(Json{{"guild", {{"name", ""}}}});
    acts.on_guild_view(Json{{"guild", {{"name", ""}}}});
    ASSERT_EQ(world->chat_lines().size(), before + 1);
    EXPECT_EQ(last_line().text, "Kamu tidak lagi menjadi anggota guild Serigala.");
}

// A member's statistics run past the box's height: the body scrolls down to its last
// crafting line, which stays clear of the button, and the next text starts at its top.
TEST_F(PlayerActionsTest, TheStatisticsBoxScrollsToItsLastLine) {
    FakeServer server;
    PlayerActions acts(*hud, server);
    add(2, "Sekar", {start.x + 4, start.y});
    run(acts.actions(2), "Statistik");
    ASSERT_EQ(server.sent.size(), 1u);
    server.answer(true, "", Json{{"info", {{"name", "Sekar"}, {"level", 14}, {"guild", "Serigala"}, {"kills", 25}}}});
    frame();
    InfoBox& box = acts.info_box();
    ASSERT_TRUE(box.is_open());
    const engine::RichLabel& body = box.body_label();
    ASSERT_FALSE(body.runs().empty());
    // Copied in the label's own coordinates, which do not move with scrolling; the check after
    // scrolling therefore subtracts the scroll position.
    const engine::Rect last = body.runs().back().rect;
    engine::ScrollContainer& scroll = box.body_scroll();
    ASSERT_GT(scroll.max_scroll(), 0.f) << "the whole text fits: the case does not show the fault";
    EXPECT_FLOAT_EQ(scroll.scroll(), 0.f);
    // Nothing of the text is cut by the label itself, and the scroll reaches its end.
    EXPECT_GE(body.size().y + 0.5f, last.y + last.h);
    // Goes as far down as it can. If the last line ended at 500 and the scroll at 120, it would
    // show at 380, and the view must be at least that high.
    scroll.set_scroll(scroll.max_scroll());
    frame();
    EXPECT_LE(last.y + last.h - scroll.scroll(), scroll.size().y + 0.5f);
    const engine::Rect view = scroll.global_rect(), button = box.close_button().global_rect();
    EXPECT_LE(view.y + view.h, button.y + 0.5f);

    // The box is still scrolled to its end here, so a position kept from the old text would show
    // up as a scroll other than 0.
    box.show("Statistik Pemain", "pendek");
    frame();
    EXPECT_FLOAT_EQ(scroll.scroll(), 0.f);
    EXPECT_FLOAT_EQ(scroll.max_scroll(), 0.f);
}

TEST_F(PlayerActionsTest, AnAnswerAfterThePlayerLeftOrTheActionsWentAwayDoesNothing) {
    FakeServer server;
    // Held by pointer so that the test can destroy it while a request is still waiting for its
    // answer.
    auto acts = std::make_unique<PlayerActions>(*hud, server);
    add(2, "Sekar", {start.x + 1, start.y});
    acts->show_view(2);
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].op, "pinfo");
    // The player goes between the request and its answer, so the answer has to look the figure up
    // again and cope with finding none.
    world->remotes().remove(2);
    server.answer(false, "");
    frame();
    EXPECT_FALSE(acts->menu().is_open()) << "the player left: no menu";
    add(2, "Sekar", {start.x + 1, start.y});
    acts->show_view(2);
    // The server object lives on with the open request, whose answer now comes after its asker is
    // gone.
    acts.reset();
    server.answer(false, "");  // must not touch the freed object
    frame();
}

TEST_F(PlayerActionsTest, AnAnsweredTapOpensTheSheetWithTheSheetsActions) {
    FakeServer server;
    PlayerActions acts(*hud, server);
    RemotePlayer& r = add(2, "Sekar", {start.x + 1, start.y});
    acts.show_view(2);
    ASSERT_EQ(server.sent.size(), 1u);
    // The answer has no look in it, so the sheet must fall back on the data the figure was added
    // with.
    server.answer(true, "", Json{{"info", {{"name", "Sekar"}, {"level", 14}}}});
    frame();
    // The cast gives null if the top window is of another kind, so this also checks which window
    // opened.
    auto* sheet = dynamic_cast<PlayerSheetWindow*>(world->windows().top());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(hud->screens().player_sheet().is_open());
    EXPECT_FALSE(acts.menu().is_open());
    // The statistics come last on the sheet.
    EXPECT_EQ(sheet->action_labels(), (std::vector<std::string>{"Trade", "Tambah Teman", "Chat Privat", "Statistik"}));
    EXPECT_EQ(sheet->shown_info()["look"], r.info_data) << "an empty look is the avatar's own";
    hud->screens().player_sheet().close();
    frame();
    EXPECT_FALSE(sheet->is_open());
}

// The first confirmation box that is open and visible among the layer's direct children, or null.
// Both are tested because a box may still be a child of the layer after it was closed. The layer
// keeps ownership.
ConfirmBox* open_box(World& w) {
    for (auto& c : w.layer().children())
        if (auto* b = dynamic_cast<ConfirmBox*>(c.get()); b && b->is_open() && b->visible) return b;
    return nullptr;
}

TEST_F(PlayerActionsTest, AGuildInvitationIsAcceptedInItsBoxAndSettledByJoining) {
    FakeServer server;
    PlayerActions acts(*hud, server);
    // The guild's name holds markup on purpose. In the chat line its opening bracket is escaped,
    // so "[b]" becomes "[lb]b]" and is shown as text instead of turning the rest bold.
    acts.on_guild_invite("Elang [b]Merah", "Sekar");
    frame();
    EXPECT_EQ(last_line().text, "Sekar mengundangmu ke guild Elang [lb]b]Merah.");
    EXPECT_EQ(last_line().color, "#7dff8a");
    ConfirmBox* box = open_box(*world);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(acts.invitation_open());
    EXPECT_EQ(box->title().text(), "Undangan Guild");
    EXPECT_NE(engine::RichText::plain(box->body().text()).find("guild Elang [b]Merah."), std::string::npos);
    // The guild's name is marked in gold: on the paper that needs an outline.
    expect_legible_on_paper(box->body());
    // Confirming sends "accept" without a guild name.
    box->confirm();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].op, "guild");
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "accept"}}));
    server.answer(false, "Undangan sudah kedaluwarsa.");
    EXPECT_EQ(last_line().color, "#ff9a80");

    // A second invitation left open is closed once the player is in a guild.
    acts.on_guild_invite("Serigala", "Bram");
    frame();
    ASSERT_TRUE(acts.invitation_open());
    // Joining by any way settles the open invitation: the box closes without a request, so the
    // count stays at the 1 from the first box.
    acts.on_guild_view(Json{{"guild", {{"name", "Serigala"}, {"me", "member"}}}});
    frame();
    EXPECT_FALSE(acts.invitation_open());
    EXPECT_EQ(open_box(*world), nullptr);
    EXPECT_EQ(world->level_text(), "Lv." + std::to_string(hud->inv.level) + "  <Serigala>");
    EXPECT_EQ(server.sent.size(), 1u) << "closing the box answers nothing";
}

TEST_F(PlayerActionsTest, ATradeInvitationIsAcceptedOrDeclined) {
    FakeServer server;
    PlayerActions acts(*hud, server);
    // A trade event without an "invite" entry must not open a box.
    acts.on_trade_event(Json{{"partner", "Bram"}});
    frame();
    EXPECT_EQ(open_box(*world), nullptr) << "only an invitation asks";
    acts.on_trade_event(Json{{"invite", "Bram"}});
    frame();
    EXPECT_EQ(last_line().text, "Bram mengajakmu trade.");
    ConfirmBox* box = open_box(*world);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title().text(), "Ajakan Trade");
    // Refusing is a request too, unlike the guild box that closes by itself when the player joins.
    box->cancel();
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(server.sent[0].args, (Json{{"op", "decline_req"}}));
    // Lets the refused box close before the next invitation comes.
    frame();
    acts.on_trade_event(Json{{"invite", "Bram"}});
    frame();
    // The box is looked up again, since the second invitation need not use the same object.
    ASSERT_NE(box = open_box(*world), nullptr);
    box->confirm();
    ASSERT_EQ(server.sent.size(), 2u);
    EXPECT_EQ(server.sent[1].args, (Json{{"op", "accept_req"}}));
    server.answer(false, "Bram sudah pergi.");
    EXPECT_EQ(last_line().text, "Bram sudah pergi.");
}

}  // namespace
}  // namespace tavri::test

/*
 * Drives the chat panel with injected taps, typing and key presses, and checks that its widgets
 * follow the log beneath them and that the log follows the widgets. Tapping a sender or a tab
 * changes the shown tab, which in turn sets the labels, the recipient box and the input's place
 * and width; Enter sends through a link that records the message. A last test attaches the panel
 * to a real world and checks that earlier and later lines reach it and that typing is reported
 * back.
 */
#include <gtest/gtest.h>

#include "core/ui.hpp"

#include "core/data_services.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/rich_text.hpp"
#include "screens/hud/chat_link.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/world_chat.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {
namespace {

using Tab = ChatLog::Tab;

struct QuietLink : ChatLink {
    bool online = true;
    std::vector<std::string> sent;
    bool is_online() const override { return online; }
    bool is_client_online() const override { return false; }
    void send_chat(std::string_view t) override { sent.push_back(std::string(t)); }
    void send_private(std::string_view to, std::string_view t) override {
        sent.push_back(std::string(to) + ">" + std::string(t));
    }
    void send_guild_chat(std::string_view) override {}
    std::string own_name() const override { return "Raka"; }
    std::string guild_name() const override { return ""; }
    void play_sfx(int64_t) override {}
    void play_sfx_file(std::string_view) override {}
};

// The root owns the panel, and link and panel are plain pointers into what it holds. The link's
// address is taken before the unique_ptr is moved away, since l is null afterwards. Both injector
// callbacks use root, which is declared first.
struct PanelScreen {
    engine::GuiRoot root{{600, 300}};
    engine::InputInjector inj{[this](const engine::InputEvent& e) { return root.input(e); },
                              [this](double dt) { root.update(dt); }};
    QuietLink* link = nullptr;
    ChatPanel* panel = nullptr;
    bool typing = false;
    PanelScreen() {
        DataServices::start(false);
        engine::FontLibrary::global().use_default_faces(engine::data_dir());
        auto l = std::make_unique<QuietLink>();
        link = l.get();
        panel = root.top().add<ChatPanel>(std::move(l));
        panel->set_position({20, 20});
        panel->typing.connect([this](bool on) { typing = on; });
        root.layout();
    }
    engine::Vec2 centre(const engine::Control& c) const { return c.global_rect().center(); }
};

TEST(ChatPanel, TappingASenderAnswersThatPlayer) {
    PanelScreen s;
    s.panel->log().on_channel("pm", "Sari", "halo", "");
    s.panel->log().set_tab(Tab::pm);
    s.panel->recipient_box().set_text("Budi");  // typed by hand meanwhile
    // The new line has to be laid out before its runs have positions to tap.
    s.root.layout();
    const auto& runs = s.panel->log_label().runs();
    ASSERT_FALSE(runs.empty());
    // A run's rectangle is relative to the label, so the label's global position is added to get a
    // point on the screen. The first run is the sender's link.
    s.inj.tap(s.panel->log_label().global_position() + runs.front().rect.center());  // "Dari Sari:"
    EXPECT_EQ(s.panel->log().shown(), Tab::pm);
    EXPECT_EQ(s.panel->recipient_box().text(), "Sari");
    EXPECT_TRUE(s.panel->recipient_box().visible);
    EXPECT_TRUE(s.panel->input().has_focus());
    EXPECT_TRUE(s.typing);

    s.inj.type("apa kabar");
    s.inj.press(engine::Key::enter);
    EXPECT_EQ(s.link->sent, (std::vector<std::string>{"Sari>apa kabar"}));
    EXPECT_EQ(s.panel->input().text(), "");
    EXPECT_FALSE(s.panel->input().has_focus());
    EXPECT_FALSE(s.typing);
}

TEST(ChatPanel, TabsShowTheirMarksAndThePrivateTabMakesRoomForTheRecipient) {
    PanelScreen s;
    ChatPanel& p = *s.panel;
    // The panel starts on the system tab, and text typed there goes to world chat, so the hint
    // names that one.
    EXPECT_EQ(p.input().placeholder, "Pesan ke chat Dunia...");
    EXPECT_FALSE(p.recipient_box().visible);
    EXPECT_EQ(p.input().position().x, 10);
    EXPECT_EQ(p.input().size().x, ChatPanel::INPUT_W);
    p.log().on_channel("guild", "Sari", "kumpul", "");
    EXPECT_EQ(p.tab_button(Tab::guild).text, "Guild \u2022");
    s.inj.tap(s.centre(p.tab_button(Tab::pm)));
    EXPECT_EQ(p.log().shown(), Tab::pm);
    EXPECT_TRUE(p.recipient_box().visible);
    EXPECT_EQ(p.input().position().x, ChatPanel::PM_INPUT_X);
    EXPECT_EQ(p.input().size().x, ChatPanel::INPUT_W - ChatPanel::PM_SHRINK);
    // Opening the private tab leaves the guild's mark alone; it goes only when the guild tab
    // itself is opened.
    EXPECT_EQ(p.tab_button(Tab::guild).text, "Guild \u2022");
    s.inj.tap(s.centre(p.tab_button(Tab::guild)));
    EXPECT_EQ(p.tab_button(Tab::guild).text, "Guild");
    EXPECT_EQ(engine::RichText::plain(p.log_label().text()), "Sari: kumpul");
}

TEST(ChatPanel, AFullLogKeepsItsLastLinesAndFollowsTheEnd) {
    PanelScreen s;
    ChatPanel& p = *s.panel;
    // One line more than a tab holds, so "baris 1" is dropped. No tab is chosen first, as the
    // system tab is the one shown at the start.
    for (int i = 1; i <= 151; ++i) p.log().sys("baris " + std::to_string(i));
    s.root.layout();
    const std::string shown = engine::RichText::plain(p.log_label().text());
    EXPECT_EQ(shown.substr(0, 8), "baris 2\n");
    EXPECT_EQ(shown.substr(shown.size() - 9), "baris 151");
    // 150 lines joined by line breaks have 149 of them, with none after the last.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 149);
    auto* scroll = p.log_label().parent();
    ASSERT_NE(scroll, nullptr);
    // The newest line is in view, its outline's room below it.
    EXPECT_NEAR(p.log_label().global_rect().y + p.log_label().size().y + float(UI::OUTLINE),
                scroll->global_rect().y + scroll->size().y, 1.0);
}

class WorldChatTest : public WorldSceneTest {};

TEST_F(WorldChatTest, LinesSaidBeforeThePanelExistedStillShow) {
    World* w = enter({"S..."}, "Raka");
    ASSERT_TRUE(w);
    w->sys("sebelum panel", "#7dff8a");
    ASSERT_FALSE(w->chat_lines().empty());
    const size_t before = w->chat_lines().size();

    auto* panel = w->layer().add<ChatPanel>(WorldChat::link(*w));
    WorldChat::attach(*panel, *w);
    // Attaching replays the lines the world has kept, which so far are all system lines, so both
    // counts agree. The next check compares the stored markup, because plain text would lose the
    // colour.
    ASSERT_EQ(panel->log().lines(Tab::sys).size(), before);
    EXPECT_EQ(panel->log().lines(Tab::sys).back(), "[color=#7dff8a]sebelum panel[/color]");

    // Said after attaching, so these arrive through the live connection; the brackets in name and
    // text must show as typed.
    w->say("[b]Jahat[/b]", "[b]Budi");
    w->sys("sesudah");
    EXPECT_EQ(engine::RichText::plain(panel->log().lines(Tab::world).back()), "[b]Budi: [b]Jahat[/b]");
    EXPECT_EQ(engine::RichText::plain(panel->log().lines(Tab::sys).back()), "sesudah");

    // The world keeps only its latest lines; the panel its 150 per tab.
    for (size_t i = 0; i < World::CHAT_KEPT + 10; ++i) w->sys("x");
    EXPECT_EQ(w->chat_lines().size(), World::CHAT_KEPT);
    EXPECT_EQ(panel->log().lines(Tab::sys).size(), ChatLog::MAX_LINES);

    // Emitted by hand in place of focusing the input, to test the connection to the world alone.
    panel->typing.emit(true);
    EXPECT_TRUE(w->chat_has_focus);  // the movement keys rest while typing
    panel->typing.emit(false);
    EXPECT_FALSE(w->chat_has_focus);
}

}  // namespace
}  // namespace tavri::test

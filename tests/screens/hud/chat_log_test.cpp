/*
 * Checks the chat's model without any window: lines go in as own speech, system notices or channel
 * messages, and the tests read back the stored markup, the unread marks and what was sent. A fake
 * link stands in for the game and records outgoing messages and sounds, while counters on the
 * log's signals tell a full redraw from a single append. Stored lines are markup, so they are
 * parsed or reduced to plain text before being compared with what a player would see. The shown
 * tab and the recipient are state that steers later calls, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.hpp"
#include "screens/hud/chat_link.hpp"
#include "screens/hud/chat_log.hpp"

namespace tavri::test {
namespace {

using Tab = ChatLog::Tab;

// Records what the chat sent and played; the game kind and the names are set per test.
struct FakeChatLink : ChatLink {
    bool online = false, client_online = false;
    std::string name = "Raka", guild;
    std::vector<std::string> sent;  // "chat:text", "pm:to:text", "guild:text"
    std::vector<std::string> sounds;

    bool is_online() const override { return online; }
    bool is_client_online() const override { return client_online; }
    void send_chat(std::string_view t) override { sent.push_back("chat:" + std::string(t)); }
    void send_private(std::string_view to, std::string_view t) override {
        sent.push_back("pm:" + std::string(to) + ":" + std::string(t));
    }
    void send_guild_chat(std::string_view t) override { sent.push_back("guild:" + std::string(t)); }
    std::string own_name() const override { return name; }
    std::string guild_name() const override { return guild; }
    void play_sfx(int64_t id) override { sounds.push_back(std::to_string(id)); }
    void play_sfx_file(std::string_view f) override { sounds.push_back(std::string(f)); }
};

// The link is declared before the log because the log is built with a reference to it. The signal
// handlers hold this, so a Chat must stay where it was built and not be copied or moved.
struct Chat {
    FakeChatLink link;
    ChatLog log{link};
    int redraws = 0, appends = 0, inputs = 0;
    Chat() {
        log.redraw.connect([this] { ++redraws; });
        log.appended.connect([this](const std::string&) { ++appends; });
        log.wants_input.connect([this] { ++inputs; });
    }
    // What a reader sees of a tab's last line.
    std::string last(Tab t) const { return engine::RichText::plain(log.lines(t).back()); }
};

TEST(ChatLog, TheHundredAndFiftyFirstLineDropsTheFirstAndRedrawsTheShownTab) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        Chat c;
        c.log.set_tab(shown ? Tab::world : Tab::sys);
        // Choosing a tab may itself ask for a redraw, so the count starts again here and covers
        // only the lines said below.
        c.redraws = 0;
        for (int i = 1; i <= 150; ++i) c.log.say("line " + std::to_string(i), "Budi");
        EXPECT_EQ(c.log.lines(Tab::world).size(), 150u);
        EXPECT_EQ(c.redraws, 0);
        EXPECT_EQ(c.appends, shown ? 150 : 0);
        c.log.say("line 151", "Budi");
        ASSERT_EQ(c.log.lines(Tab::world).size(), 150u);
        EXPECT_EQ(engine::RichText::plain(c.log.lines(Tab::world).front()), "Budi: line 2");
        EXPECT_EQ(c.last(Tab::world), "Budi: line 151");
        EXPECT_EQ(c.redraws, shown ? 1 : 0);     // the log is drawn anew from the list...
        EXPECT_EQ(c.appends, shown ? 150 : 0);   // ...instead of appending to it
    }
}

TEST(ChatLog, UnreadMarksFollowTheShownTabAndSystemLinesNeverMark) {
    Chat c;
    c.log.set_tab(Tab::world);
    c.log.sys("Cuaca berganti: Hujan.");
    // The system tab is hidden at this point, so the missing mark comes from the kind of line and
    // not from the tab being open.
    EXPECT_FALSE(c.log.unread(Tab::sys));
    EXPECT_EQ(c.log.tab_label(Tab::sys), "Sistem");

    c.log.set_tab(Tab::sys);
    c.log.on_channel("guild", "Sari", "halo", "");
    EXPECT_TRUE(c.log.unread(Tab::guild));
    EXPECT_EQ(c.log.tab_label(Tab::guild), "Guild \u2022");
    // Three tints in turn: a hidden tab with unread lines, the shown tab, and a hidden tab with
    // nothing new.
    EXPECT_EQ(c.log.tab_tint(Tab::guild), (engine::Color{1.0f, 0.85f, 0.45f, 1}));
    EXPECT_EQ(c.log.tab_tint(Tab::sys), (engine::Color{1.25f, 1.15f, 0.8f, 1}));
    EXPECT_EQ(c.log.tab_tint(Tab::pm), (engine::Color{0.8f, 0.8f, 0.8f, 1}));
    c.log.say("di dunia", "Budi");
    EXPECT_TRUE(c.log.unread(Tab::world));

    c.log.set_tab(Tab::guild);
    EXPECT_FALSE(c.log.unread(Tab::guild));
    EXPECT_EQ(c.log.tab_label(Tab::guild), "Guild");
    EXPECT_TRUE(c.log.unread(Tab::world));  // only the opened tab is cleared
    EXPECT_EQ(engine::RichText::plain(c.log.log_text()), "Sari: halo");
}

TEST(ChatLog, OutsideTextsShowLiterallyAndCannotAddMarkup) {
    Chat c;
    c.link.online = true;
    const std::string evil = "[b]Jahat[/b]";
    // The order of these calls fixes the indexes in the table below. Some make two lines: a
    // private message that arrives while its tab is hidden also leaves a notice in the system tab,
    // and guild_sys writes to both the guild and the system tab. That is why the "sys" message
    // ends up at index 2 there.
    c.log.say("[color=#ff0000]merah[/color]", evil);
    c.log.on_channel("pm", evil, "[url=http://x]klik[/url]", "");
    c.log.on_channel("pm_out", "", "[img]x[/img]", "a]b[c");
    c.log.on_channel("guild_sys", "", "[b]motd[/b]", "");
    c.log.on_channel("sys", "", "Pemain \"[b]x\" tidak sedang online.", "");
    c.log.set_tab(Tab::world);
    c.log.submit("[b]saya[/b]");  // the own echo too
    // What honest peers send is cleaned for the wire; it shows as it was typed, once.
    c.log.on_peer_line("Dewi", engine::RichText::escape("[b]tebal[/b] [lb]"));
    c.log.on_channel("guild", "Sari", engine::RichText::escape("[color=#fff]x"), "");

    struct Expect {
        Tab tab;
        size_t index;
        std::string plain;
        std::string link;  // of the span that carries one
    } cases[] = {
        {Tab::world, 0, evil + ": [color=#ff0000]merah[/color]", ""},
        {Tab::pm, 0, "Dari " + evil + ": [url=http://x]klik[/url]", "pm:" + evil},
        {Tab::pm, 1, "Ke a]b[c: [img]x[/img]", "pm:a]b[c"},
        {Tab::guild, 0, "* [b]motd[/b]", ""},
        {Tab::sys, 0, "Pesan privat dari " + evil + " (buka tab Privat).", ""},
        {Tab::sys, 1, "[Guild] [b]motd[/b]", ""},
        {Tab::sys, 2, "Pemain \"[b]x\" tidak sedang online.", ""},
        {Tab::world, 1, "Raka: [b]saya[/b]", ""},
        {Tab::world, 2, "Dewi: [b]tebal[/b] [lb]", ""},
        {Tab::guild, 1, "Sari: [color=#fff]x", ""},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.plain);
        ASSERT_GT(c.log.lines(e.tab).size(), e.index);
        const std::string& line = c.log.lines(e.tab)[e.index];
        EXPECT_EQ(engine::RichText::plain(line), e.plain);
        std::string link;
        int bold = 0;
        for (const auto& sp : engine::RichText::parse(line)) {
            // Text from outside must not turn into an image, and a link may come only from the
            // log's own "pm:" markup, with brackets in the name kept as they are.
            EXPECT_FALSE(sp.image);
            if (!sp.link.empty()) link = sp.link;
            if (sp.bold) ++bold;
        }
        EXPECT_EQ(link, e.link);
        // The only bold piece of a player line is the sender with its colon.
        EXPECT_LE(bold, 1);
    }
}

TEST(ChatLog, OnlyPmLinksAreActedOn) {
    Chat c;
    c.link.online = true;
    c.log.on_channel("pm", "Sari a]b", "hai", "");
    // Set after the message arrived, because that message has already filled the empty recipient;
    // a rejected link must leave "Budi" in place.
    c.log.recipient = "Budi";
    c.log.set_tab(Tab::sys);
    std::string link;
    // The link is taken from the stored line as a tap would find it, so the bracket in the name is
    // tested through writing, parsing and opening.
    for (const auto& sp : engine::RichText::parse(c.log.lines(Tab::pm).back()))
        if (!sp.link.empty()) link = sp.link;

    // The prefix must match exactly: "PM:Sari" fails on its case and "pmSari" on the missing
    // colon. A refused link changes neither tab nor recipient and does not ask for the input.
    for (const char* other : {"http://contoh.id", "file:///etc/passwd", "PM:Sari", "pmSari", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(c.log.open_link(other));
        EXPECT_EQ(c.log.shown(), Tab::sys);
        EXPECT_EQ(c.log.recipient, "Budi");
        EXPECT_EQ(c.inputs, 0);
    }
    EXPECT_TRUE(c.log.open_link(link));
    EXPECT_EQ(c.log.shown(), Tab::pm);
    // A tapped sender replaces a recipient already filled in, unlike an arriving message, which
    // leaves it alone.
    EXPECT_EQ(c.log.recipient, "Sari a]b");
    EXPECT_EQ(c.inputs, 1);
    EXPECT_TRUE(c.log.recipient_shown());
    EXPECT_EQ(c.log.placeholder(), "Pesan privat...");
}

TEST(ChatLog, AReceivedPrivateMessageFillsOnlyAnEmptyRecipient) {
    Chat c;
    c.log.on_channel("pm", "Sari", "hai", "");
    EXPECT_EQ(c.log.recipient, "Sari");
    EXPECT_EQ(c.link.sounds, (std::vector<std::string>{"4"}));
    EXPECT_EQ(c.last(Tab::sys), "Pesan privat dari Sari (buka tab Privat).");
    // With the private tab open, the second message shows there directly, so the system tab's line
    // count must not grow.
    c.log.set_tab(Tab::pm);
    const size_t sys_lines = c.log.lines(Tab::sys).size();
    c.log.on_channel("pm", "Budi", "hoi", "");
    EXPECT_EQ(c.log.recipient, "Sari");
    EXPECT_EQ(c.log.lines(Tab::sys).size(), sys_lines);  // no notice while the tab is shown
}

// Each row sets the tab and the game, types one text and names the outcome. Private messages need
// online and a recipient; guild chat needs client_online and a guild; world chat is handed to the
// link even offline. Only a missing recipient keeps the typed text, so the player can add the name
// and send it again.
TEST(ChatLog, SendingByTabAndGame) {
    struct Case {
        const char* what;
        Tab tab;
        bool online, client_online;
        std::string recipient, guild;
        std::string typed;
        std::vector<std::string> sent;
        std::string refusal;  // last line of the tab shown afterwards, empty when none
        bool cleared;
        Tab shown_after;
    } cases[] = {
        {"sys goes to world", Tab::sys, false, false, "", "", "  halo  ", {"chat:halo"}, "", true, Tab::world},
        {"world online", Tab::world, true, false, "", "", "halo", {"chat:halo"}, "", true, Tab::world},
        {"blank text", Tab::world, true, false, "", "", "   ", {}, "", true, Tab::world},
        {"pm without recipient", Tab::pm, true, true, "", "", "rahasia", {},
         "Isi dulu nama pemain tujuan di kolom \"Kepada\".", false, Tab::pm},
        {"pm offline", Tab::pm, false, false, "Sari", "", "rahasia", {},
         "Pesan privat hanya bisa dikirim saat online.", true, Tab::pm},
        {"pm on LAN", Tab::pm, true, false, "Sari", "", "rahasia", {"pm:Sari:rahasia"}, "", true, Tab::pm},
        {"guild on LAN", Tab::guild, true, false, "", "Elang", "kumpul", {},
         "Chat guild hanya tersedia saat online di server.", true, Tab::guild},
        {"guild without guild", Tab::guild, true, true, "", "", "kumpul", {},
         "Kamu belum bergabung dengan guild. Kunjungi Balai Guild di kota.", true, Tab::guild},
        {"guild", Tab::guild, true, true, "", "Elang", "kumpul", {"guild:kumpul"}, "", true, Tab::guild},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh chat for each row, so messages and sounds from the row before do not count.
        Chat c;
        c.link.online = k.online;
        c.link.client_online = k.client_online;
        c.link.guild = k.guild;
        c.log.set_tab(k.tab);
        c.log.recipient = k.recipient;
        const ChatLog::Submitted r = c.log.submit(k.typed);
        EXPECT_EQ(c.link.sent, k.sent);
        EXPECT_EQ(c.log.shown(), k.shown_after);
        EXPECT_EQ(r.clear_input, k.cleared);
        EXPECT_EQ(r.release_input, k.cleared);
        if (!k.refusal.empty()) {
            EXPECT_EQ(c.last(k.shown_after), k.refusal);
        } else if (!k.sent.empty() && k.sent[0].rfind("chat:", 0) == 0) {
            EXPECT_EQ(c.last(Tab::world), "Raka: halo");  // written at once, also offline
        }
        // A refused text that was cleared still makes one sound, as in "pm offline". Blank text
        // makes none although it is cleared, and neither does a missing recipient, where the text
        // stays.
        const bool sound = k.cleared && k.typed.find_first_not_of(' ') != std::string::npos;
        EXPECT_EQ(c.link.sounds.size(), sound ? 1u : 0u);
    }
}

}  // namespace
}  // namespace tavri::test

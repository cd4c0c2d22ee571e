// The title screen's online side: the online dialog, the release login screen, the server's
// character list and the title's answers to notices and a lost connection.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/config_file.hpp"
#include "engine/ui/line_edit.hpp"
#include "net/net.hpp"
#include "screens/title/online_dialog.hpp"
#include "screens/title/online_login_file.hpp"
#include "screens/title/server_list.hpp"
#include "title_fixture.hpp"

namespace tavri::test {
namespace {

// Puts every test on a clean slate around net(), which outlives a single test: no stored login
// before it, no connection and an empty session after it. Call open_title() before anything that
// uses menu.
class OnlineTitleTest : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        // Removing a file that is not there is no error, so the first test to run passes here too.
        // A file left by an earlier test would make file_exists() true without any attempt.
        std::filesystem::remove(engine::user_path(OnlineLoginFile::FILE));
    }
    void TearDown() override {
        // An attempt leaves net() busy connecting, and no test waits for that to end. Stop it
        // here, or the next test starts in the middle of this one's attempt.
        net().stop();
        net().session().server_chars = engine::Json::array();
        net().session().account = engine::Json::object();
        net().session().server_name.clear();
        TitleTest::TearDown();
    }
    bool file_exists() const { return std::filesystem::exists(engine::user_path(OnlineLoginFile::FILE)); }
    // Compares whole texts, so an expected string must carry the exact spacing of the label, such
    // as the three blanks after "Platinum: 3".
    bool shows(const std::string& text) const {
        const auto all = menu->texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Logged in as far as the title can tell, with these characters on the server.
    void logged_in(const engine::Json& chars) {
        // No server runs in these tests, so the list's own check is replaced by one that says yes.
        // menu is null until open_title() has run.
        menu->server_list().is_online = [] { return true; };
        net().session().server_chars = chars;
        net().session().server_name = "Uji";
        net().session().account = {{"user", "rana"}, {"platinum", 3}};
    }
};

TEST_F(OnlineTitleTest, AShortNameOrPasswordStopsHereAndNothingIsStoredOrSent) {
    MainMenu& m = open_title();
    OnlineDialog& d = m.online_dialog();
    // Each pair breaks one rule: a name of two characters, a password of five, and a name that
    // fills four characters but is only one long once its blanks are trimmed.
    const std::pair<const char*, const char*> cases[] = {{"ab", "rahasia1"}, {"rana", "12345"}, {"  r ", "rahasia1"}};
    for (const auto& [user, pass] : cases) {
        d.open();
        d.user()->set_text(user);
        d.password()->set_text(pass);
        d.attempt(false);
        EXPECT_EQ(d.status()->text(), OnlineDialog::SHORT_TEXT) << user;
        // The button stays usable because no answer is awaited; a refusal made here has to leave
        // the form ready for another try.
        EXPECT_FALSE(d.login_button()->disabled);
    }
    EXPECT_FALSE(file_exists());
    EXPECT_TRUE(net().is_offline());
}

TEST_F(OnlineTitleTest, AnAttemptStoresTheNameInLowerCaseAndAPortOutOfRangeAsTheDefault) {
    MainMenu& m = open_title();
    OnlineDialog& d = m.online_dialog();
    // One port is no number and the other lies above 65535, the highest port there is. Both end up
    // as 7777 in the file.
    for (const char* port : {"abc", "70000"}) {
        d.open();
        d.address()->set_text(" 127.0.0.1 ");
        d.port()->set_text(port);
        d.user()->set_text("  RaNa ");
        // The blank inside the password is kept as typed, unlike the blanks around the name and
        // the address, which are trimmed.
        d.password()->set_text("rahasia 1");
        d.attempt(false);
        EXPECT_EQ(d.status()->text(), "Menghubungkan (terenkripsi)...");
        EXPECT_TRUE(d.login_button()->disabled);
        EXPECT_TRUE(d.register_button()->disabled);
        const OnlineLoginFile f = OnlineLoginFile::read();
        EXPECT_EQ(f.user, "rana");
        EXPECT_EQ(f.port, 7777) << port;
        EXPECT_EQ(f.ip, "127.0.0.1");
        // Read key by key, because OnlineLoginFile shows only the fields it knows and would not
        // reveal a password stored beside them.
        engine::ConfigFile raw;
        ASSERT_TRUE(raw.load(engine::user_path(OnlineLoginFile::FILE)));
        EXPECT_FALSE(raw.has("online", "pass"));
        EXPECT_EQ(net().auth_request().value("user", ""), "rana");
        EXPECT_EQ(net().auth_request().value("op", ""), "login");

        // Emitting the signal by hand plays the server's answer. It is handled before emit
        // returns, so the next line can check the form at once.
        net().online_result.emit(false, "Password salah.");
        EXPECT_EQ(d.status()->text(), "Password salah.");
        EXPECT_FALSE(d.login_button()->disabled);
        EXPECT_EQ(d.password()->text(), "rahasia 1");  // typed fields keep their text
        d.close();
    }
    // A result after the dialog closed touches nothing.
    net().online_result.emit(true, "late");
    // With the dialog open, the same successful result leads to the "online" screen, so staying on
    // "main" shows that the closed dialog no longer listens.
    EXPECT_EQ(m.screen(), "main");
}

TEST_F(OnlineTitleTest, ALoginShowsTheServerListAndAnEmptyAccountHasNothingToStartOrDelete) {
    MainMenu& m = open_title();
    OnlineDialog& d = m.online_dialog();
    d.open();
    d.user()->set_text("rana");
    d.password()->set_text("rahasia1");
    // true asks for a new account and false for a login. Both are answered through the same
    // online_result signal.
    d.attempt(true);
    EXPECT_EQ(net().auth_request().value("op", ""), "register");
    // The session has to be filled before the result is emitted, since the list built on that
    // signal shows its server name, account and platinum.
    logged_in(engine::Json::array());
    net().online_result.emit(true, "Selamat datang di Uji");
    EXPECT_EQ(m.screen(), "online");
    EXPECT_EQ(m.dialog(), nullptr);
    ServerList& list = m.server_list();
    // -1 means that no row is chosen. With at least one character, a login chooses row 0 instead,
    // as the next test shows.
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.message_line()->text(), "Selamat datang di Uji");
    EXPECT_TRUE(shows(ServerList::EMPTY_TEXT));
    EXPECT_TRUE(shows("Uji  -  akun: rana"));
    EXPECT_TRUE(shows("Platinum: 3   "));
    EXPECT_TRUE(list.start_button()->disabled);
    EXPECT_TRUE(list.delete_button()->disabled);
}

TEST_F(OnlineTitleTest, TheServerListSelectsDeletesAndFollowsNoticesAndALostConnection) {
    MainMenu& m = open_title();
    logged_in(engine::Json::array({{{"name", "Bram"}, {"level", 12}, {"vocation", "warrior"}},
                                   {{"name", "Sekar"}, {"level", 3}, {"vocation", "wizard"}, {"gender", "female"}}}));
    ServerList& list = m.server_list();
    list.logged_in("");
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(named(m.content(), "server_row").size(), 2u);
    EXPECT_FALSE(list.start_button()->disabled);
    // Goes through real pointer input. Rows come in tree order, so index 1 is Sekar, the second
    // character of the session's list.
    click(*named(m.content(), "server_row")[1]);
    EXPECT_EQ(list.selected, 1);

    // Starting waits for the server's answer; a rebuild meanwhile does not lose it.
    list.start();
    EXPECT_EQ(list.message_line()->text(), "Memuat karakter dari server...");
    EXPECT_TRUE(list.start_button()->disabled);
    EXPECT_EQ(net().session().last_char, "Sekar");
    // Choosing the row again redraws the list with a usable start button although the answer is
    // still due; the refusal emitted next must still reach the message line.
    list.select(1);
    EXPECT_FALSE(list.start_button()->disabled);
    net().session().play_result.emit(false, "Karakter sedang online.");
    EXPECT_EQ(list.message_line()->text(), "Karakter sedang online.");
    EXPECT_EQ(m.screen(), "online");

    // The choice is dropped as soon as the deletion is asked for, while the session still holds
    // both characters. Otherwise the index would point at a row that is about to go.
    list.delete_selected();
    EXPECT_EQ(list.selected, -1);
    EXPECT_TRUE(list.start_button()->disabled);
    EXPECT_TRUE(list.delete_button()->disabled);
    // Plays the server's part: Sekar leaves the session's list first, then the signal announces
    // it. The one row left is not chosen by itself, unlike after a login.
    net().session().server_chars.erase(1);
    net().session().chars_changed.emit(net().session().server_chars);
    EXPECT_EQ(named(m.content(), "server_row").size(), 1u);
    EXPECT_TRUE(list.start_button()->disabled) << "nothing chosen until a row is tapped";

    net().notice_received.emit("Karakter sedang dimainkan.");
    EXPECT_EQ(list.message_line()->text(), "Karakter sedang dimainkan.");
    // An index beyond the list is brought back before the rows are drawn.
    list.selected = 5;
    m.build();
    EXPECT_EQ(list.selected, 0);

    net().closed.emit("Koneksi ke server terputus.");
    EXPECT_EQ(m.screen(), "main");
    // The reason is read from the field, not from the line on screen, because the title has
    // already left the list. The release login screen later picks it up from there.
    EXPECT_EQ(list.message, "Koneksi ke server terputus.");
}

// The form waits on its screen for the server: a refusal is shown there with what was
// entered kept; the new list with the character ends the creation on it, chosen.
TEST_F(OnlineTitleTest, AnOnlineCreationWaitsForTheServerOnItsFormAndEndsOnTheNewCharacter) {
    MainMenu& m = open_title();
    logged_in(engine::Json::array({{{"name", "Bram"}, {"level", 12}}}));
    m.server_list().logged_in("Selamat datang");
    m.server_list().create();
    EXPECT_EQ(m.screen(), "vocation");
    m.choose(3);
    m.confirm_vocation();
    ASSERT_EQ(m.screen(), "name");
    m.pick_swatch("hair_color", "b3281e");
    // The blanks are trimmed for the request, as the waiting text names plain Bram, but the field
    // itself keeps what was typed.
    m.name_field()->set_text("  Bram ");
    m.start_created();
    EXPECT_EQ(m.screen(), "name");
    EXPECT_EQ(m.error_line()->text(), "Membuat karakter Bram di server...");
    EXPECT_TRUE(m.create_button()->disabled);
    // Refused: the notice, then the unchanged list, as the server answers.
    net().notice_received.emit("Nama karakter \"Bram\" sudah dipakai pemain lain.");
    // The account already owns a Bram, so this unchanged list contains the wanted name. Finding
    // the name in it must not count as success after the refusal.
    net().session().chars_changed.emit(net().session().server_chars);
    EXPECT_EQ(m.screen(), "name");
    EXPECT_EQ(m.error_line()->text(), "Nama karakter \"Bram\" sudah dipakai pemain lain.");
    EXPECT_EQ(m.name_field()->text(), "  Bram ");
    EXPECT_EQ(m.pending()["hair_color"], "b3281e");
    EXPECT_FALSE(m.create_button()->disabled);

    m.name_field()->set_text("Sekar Ayu");
    m.start_created();
    // The new character is appended after Bram at index 0, so the finished creation has to choose
    // index 1.
    net().session().server_chars.push_back({{"name", "Sekar Ayu"}, {"level", 1}});
    net().session().chars_changed.emit(net().session().server_chars);
    EXPECT_EQ(m.screen(), "online");
    EXPECT_EQ(m.server_list().selected, 1);
    EXPECT_EQ(m.server_list().message_line()->text(), "") << "the creation is over: no waiting text stays";
    EXPECT_TRUE(m.characters().empty()) << "the local list is neither consulted nor changed";

    // A line lost while the server judges: the form says why and the next start goes back.
    m.server_list().create();
    m.confirm_vocation();
    m.name_field()->set_text("Ketiga");
    m.start_created();
    net().closed.emit("Koneksi ke server terputus.");
    // Here the title stays on the form to show the reason, while a connection lost on the
    // character list goes straight back to "main".
    EXPECT_EQ(m.error_line()->text(), "Koneksi ke server terputus.");
    m.server_list().is_online = [] { return false; };
    m.start_created();
    EXPECT_EQ(m.screen(), "main");

    m.server_list().log_out();
    EXPECT_EQ(m.screen(), "main");
    EXPECT_TRUE(m.server_list().message.empty());
}

TEST_F(OnlineTitleTest, TheReleaseLoginScreenWithAFixedHostHasNoAddressAndKeepsTheStoredOne) {
    OnlineLoginFile before;
    before.ip = "10.1.2.3";
    before.port = 9001;
    // Stored first, so that the attempt below has an address and port it could wrongly overwrite.
    ASSERT_TRUE(before.save());
    MainMenu& m = open_title();
    MainMenu::ClientConfig cfg;
    cfg.release = true;
    cfg.server_host = " 127.0.0.1 ";
    cfg.server_port = 1;
    cfg.server_name = "Utara";
    // Has to be set before set_config, which builds the login screen; the screen takes this
    // message as its first status text.
    m.server_list().message = "Koneksi ke server terputus.";
    m.set_config(cfg);
    OnlineDialog& d = m.online_dialog();
    EXPECT_EQ(d.address(), nullptr);
    ASSERT_NE(d.user(), nullptr);
    EXPECT_TRUE(shows("Masuk ke Utara"));
    EXPECT_EQ(d.status()->text(), "Koneksi ke server terputus.");
    d.user()->set_text("Rana");
    d.password()->set_text("rahasia1");
    d.attempt(false);
    EXPECT_EQ(d.status()->text(), "Menghubungkan ke server...");
    const OnlineLoginFile after = OnlineLoginFile::read();
    EXPECT_EQ(after.ip, "10.1.2.3");
    EXPECT_EQ(after.port, 9001);
    EXPECT_EQ(after.user, "rana");
    net().online_result.emit(false, "Waktu habis.");
    EXPECT_EQ(d.status()->text(), "Waktu habis.");

    // Without a fixed host the screen asks for the address and remembers it.
    cfg.server_host.clear();
    // Applying the config again rebuilds the screen, now with an address field filled from the
    // file that the fixed host left alone.
    m.set_config(cfg);
    ASSERT_NE(d.address(), nullptr);
    EXPECT_EQ(d.address()->text(), "10.1.2.3");
    d.address()->set_text(" 127.0.0.1 ");
    d.user()->set_text("rana");
    d.password()->set_text("rahasia1");
    d.attempt(false);
    EXPECT_EQ(OnlineLoginFile::read().ip, "127.0.0.1");
}

}  // namespace
}  // namespace tavri::test

// The title screen's LAN dialog: ports, hosting, a failed join and a late result.
#include <gtest/gtest.h>

#include "engine/ui/line_edit.hpp"
#include "net/net.hpp"
#include "screens/title/lan_dialog.hpp"
#include "title_fixture.hpp"

namespace tavri::test {
namespace {

TEST(LanDialogPort, OnlyAWholeNumberInRangeIsAPort) {
    const std::pair<const char*, int> cases[] = {
        {"7777", 7777}, {" 9000 ", 9000}, {"1", 1}, {"65535", 65535}, {"0", 7777}, {"65536", 7777},
        {"70000", 7777}, {"-5", 7777}, {"abc", 7777}, {"80x", 7777}, {"", 7777}, {"99999999999999999999", 7777},
    };
    for (const auto& [text, port] : cases) EXPECT_EQ(LanDialog::port_of(text), port) << text;
}

class LanDialogTest : public TitleTest {
protected:
    void TearDown() override {
        net().stop();
        TitleTest::TearDown();
    }
};

TEST_F(LanDialogTest, AFailedJoinShowsItsMessageAndALateResultIsIgnored) {
    write_names({"Ana"});
    MainMenu& m = open_title();
    m.characters().select(0);
    LanDialog& d = m.lan_dialog();
    d.open();
    ASSERT_TRUE(d.is_open());
    d.address()->set_text("   ");
    d.join();
    EXPECT_EQ(d.status()->text(), "Alamat server tidak valid.");
    EXPECT_FALSE(d.join_button()->disabled);

    // A join under way when the dialog closes: its result touches nothing.
    d.address()->set_text("127.0.0.1");
    d.port()->set_text("1");
    d.join();
    EXPECT_EQ(d.status()->text(), "Menghubungkan...");
    EXPECT_TRUE(d.host_button()->disabled);
    d.close();
    EXPECT_FALSE(d.is_open());
    net().join_result.emit(false, "Server terputus.");
    EXPECT_EQ(m.dialog(), nullptr);
}

// The port of the last host or join is the next dialog's, also in a later run of the game.
TEST_F(LanDialogTest, TheDialogRemembersThePortOfTheLastAttempt) {
    write_names({"Ana"});
    MainMenu& m = open_title();
    m.characters().select(0);
    LanDialog& d = m.lan_dialog();
    d.open();
    EXPECT_EQ(d.port()->text(), "7777");
    d.port()->set_text(" 7791 ");
    d.join();
    d.close();
    d.open();
    EXPECT_EQ(d.port()->text(), "7791");
    // A field that is no port is taken as the default, and so remembered.
    d.port()->set_text("abc");
    d.join();
    d.close();
    d.open();
    EXPECT_EQ(d.port()->text(), "7777");
    d.close();
}

TEST_F(LanDialogTest, HostingEntersTheWorldAndABusyPortSaysSo) {
    write_names({"Ana"});
    MainMenu& m = open_title();
    m.characters().select(0);
    Net other;
    ASSERT_EQ(other.host(engine::Json{{"name", "X"}}, 0), Net::Error::ok);
    LanDialog& d = m.lan_dialog();
    d.open();
    d.port()->set_text(std::to_string(other.hosted_port));
    d.host();
    EXPECT_EQ(d.status()->text(), "Gagal membuka server (port " + std::to_string(other.hosted_port) + " dipakai?).");
    other.stop();
    d.host();
    EXPECT_TRUE(net().is_host());
    EXPECT_EQ(shell.tree().root().get_meta("current_char")["name"], "Ana");
}

}  // namespace
}  // namespace tavri::test

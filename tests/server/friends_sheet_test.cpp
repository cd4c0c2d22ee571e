// Friend lists and the player sheet, answered by the server core.
#include <gtest/gtest.h>

#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Sets up the three situations a name can be in: Ani and Budi Santoso are online as peers 2 and 3,
// Citra exists but is not played, and other names are unknown.
class FriendsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start();
        playing(2, "ani", "Ani");
        playing(3, "budi", "Budi Santoso");
        // An empty string means the creation succeeded. Citra goes on Budi's account, whose
        // session keeps playing Budi Santoso.
        ASSERT_EQ(core->char_create(3, "Citra", Json::object()), "");  // exists, not online
    }
    // Asks as Ani unless another peer is given, through the same request entry a client's message
    // would take.
    Json ask(const std::string& op, const std::string& name, int peer = 2) {
        return core->request(peer, "friend", {{"op", op}, {"name", name}});
    }
};

// Leaving ends a session however it happens (the player quits, is kicked or times out):
// whoever lists the friend sees her status change at once, not at the next fetch.
TEST_F(FriendsTest, WhoListsAFriendIsToldWhenSheLeavesAndComesBack) {
    ASSERT_TRUE(ask("add", "Budi Santoso")["ok"].get<bool>());
    core->enter_world(2);
    core->enter_world(3);
    // Collects the friend notices to one peer in the order they were sent. The link's list is not
    // cleared between steps, so the comparison with a one-element list below also proves that
    // nothing was sent earlier.
    auto pushed = [&](int to) {
        std::vector<Json> out;
        for (const auto& s : link->sent)
            if (s.peer == to && s.proc == "_cl_friend") out.push_back(s.args);
        return out;
    };
    // Only Ani lists Budi, so she is the one to be told: the name with false for offline.
    core->on_left(3);
    EXPECT_EQ(pushed(2), (std::vector<Json>{Json::array({"Budi Santoso", false})}));
    EXPECT_FALSE(ask("list", "")["friends"][0]["on"].get<bool>());
    // Back on a new line: logs in and plays her character again.
    ASSERT_TRUE(auth(4, "login", "budi", "geheim123").value("ok", false));
    ASSERT_FALSE(core->play(4, "Budi Santoso").contains("err"));
    // The return is on peer 4, not 3, so the notice has to follow the character's name and not the
    // old connection.
    core->enter_world(4);
    core->entered(4);
    EXPECT_EQ(pushed(2).back(), Json::array({"Budi Santoso", true}));
    EXPECT_TRUE(pushed(4).empty()) << "she is told nothing of herself";
}

TEST_F(FriendsTest, AddingStoresTheCharactersOwnNameAndTellsThem) {
    // Typed with blanks and in lower case, to show that the reply and the stored list take the
    // character's own spelling.
    Json r = ask("add", "  budi santoso ");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_EQ(r["msg"], "Budi Santoso ditambahkan ke daftar teman.");
    EXPECT_EQ(r["friends"], (Json::array({{{"n", "Budi Santoso"}, {"on", true}}})));
    EXPECT_FALSE(r.contains("account"));
    // Checked before the next request, because back() is simply the latest chat line sent to peer
    // 3.
    EXPECT_EQ(link->to(3, "_cl_chat_ch").back().args, (Json::array({"sys", "", "Ani menambahkanmu sebagai teman.", ""})));
    r = ask("add", "citra");
    EXPECT_EQ(r["msg"], "Citra ditambahkan ke daftar teman.");
    EXPECT_EQ(r["friends"][1], (Json{{"n", "Citra"}, {"on", false}}));
    // Kept in the character file for the next session; one-way only.
    EXPECT_EQ(core->load_char("Ani")["friends"], (Json::array({"Budi Santoso", "Citra"})));
    EXPECT_TRUE(ask("list", "", 3)["friends"].empty());

    // Every case must be refused and leave both friends in the list: a duplicate in other letter
    // case, oneself, an unknown name, a name shaped like a path, and removing someone not listed.
    // The path is handled like any unknown name and repeated in the message.
    struct Case {
        std::string op, name, msg;
    };
    for (const Case& c : std::vector<Case>{
             {"add", "BUDI SANTOSO", "Budi Santoso sudah ada di daftar temanmu."},
             {"add", "ani", "Tidak bisa menambahkan diri sendiri."},
             {"add", "Dewi", "Pemain \"Dewi\" tidak ditemukan."},
             {"add", "../accounts/ani", "Pemain \"../accounts/ani\" tidak ditemukan."},
             {"remove", "Dewi", "Dewi tidak ada di daftar teman."},
         }) {
        r = ask(c.op, c.name);
        EXPECT_FALSE(r["ok"].get<bool>()) << c.name;
        EXPECT_EQ(r["msg"], c.msg);
        EXPECT_EQ(r["friends"].size(), 2u);
    }
    // Removal ignores letter case too, but its message repeats the name as typed, "citra", where
    // adding answered with "Citra".
    r = ask("remove", "citra");
    EXPECT_EQ(r["msg"], "citra dihapus dari daftar teman.");
    EXPECT_EQ(core->load_char("Ani")["friends"], (Json::array({"Budi Santoso"})));
}

TEST_F(FriendsTest, AFullListTakesNoMore) {
    // Fills the session's list directly with 100 entries. Citra exists and is not among them, so
    // the refusal can only come from the length.
    core->session(2).character.friends.assign(100, "Seseorang");
    EXPECT_EQ(ask("add", "Citra")["msg"], "Daftar teman penuh.");
}

TEST_F(FriendsTest, TheSheetShowsOnlineCharactersOnly) {
    PlayerSession& budi = core->session(3);
    // Written into the live session with no save in between, so the sheet has to read the session
    // and not the file.
    budi.character.save["level"] = 12;
    // The sheet adds up the kills over all monsters, 10 + 5 = 15, and shows `pd` as deaths_pvp.
    budi.character.save["stats"] = Json{{"pk", 3}, {"pd", 1}, {"kills", {{"slime", 10}, {"wolf", 5}}}};
    // Three shapes of entry: mining shows its level 4, fishing has no level and counts as 1, and
    // `x` is not an object and is left out.
    budi.character.save["gather"] = Json{{"mining", {{"level", 4}}}, {"fishing", Json::object()}, {"x", 3}};
    budi.character.save["equip"] = Json{{"weapon", 1}};
    Json r = core->request(2, "pinfo", {{"name", "budi SANTOSO"}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    const Json& info = r["info"];
    EXPECT_EQ(info["name"], "Budi Santoso");
    EXPECT_EQ(info["level"], 12);
    EXPECT_EQ(info["pk"], 3);
    EXPECT_EQ(info["deaths_pvp"], 1);
    EXPECT_EQ(info["kills"], 15);
    EXPECT_EQ(info["gather"], (Json{{"mining", 4}, {"fishing", 1}}));
    EXPECT_EQ(info["equip"], (Json{{"weapon", 1}}));
    EXPECT_EQ(info["history"], Json::array());
    EXPECT_EQ(info["fame"], 0);
    EXPECT_TRUE(core->request(2, "pinfo", {{"name", "Ani"}})["ok"].get<bool>());
    // Citra has a character file, but the sheet is refused because nobody is playing her.
    EXPECT_EQ(core->request(2, "pinfo", {{"name", "Citra"}})["msg"], "Pemain \"Citra\" tidak sedang online.");
}

}  // namespace
}  // namespace tavri::test

// The table of numbered requests: matching a row, reading its arguments once, and
// refusing and counting what no row takes before any handler runs.
#include <gtest/gtest.h>

#include <string>

#include "server/request_table.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

using P = RequestParam;
using Refusal = RequestTable::Refusal;

// Tests the table alone, without a server. "shop" is a kind with several operations and "ping" is
// one operation by itself; their handlers only note that they ran and what they were given.
class RequestTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second text answers an unknown op, and "look" is run when the request has no op at
        // all. An op that is there but empty counts as unknown and does not fall back to "look".
        table.add_kind("shop", "Perintah toko tidak dikenal.", "look");
        table.add("shop", "look", {}, [this](int, const RequestArgs&) { return ran("look"); });
        // The limits are inclusive: a name of 8 characters, an n from 1 to 99, an oid of 6
        // characters and 2 rows still pass. The 1 before the range is n's default.
        table.add("shop", "buy",
                  {P::text("name", 8), P::whole("n", 1, 1, 99), P::key("oid", 6), P::list("rows", 2), P::flag("gift")},
                  [this](int, const RequestArgs& a) {
                      seen = a.all();
                      return ran("buy");
                  });
        table.add("ping", "", {P::text("word", 8, "halo")}, [this](int, const RequestArgs& a) {
            seen = a.all();
            return ran("ping");
        });
    }
    // The handler's name goes into the reply as well as the list, so a test can check which
    // handler answered one call and the order of them all.
    Json ran(const std::string& what) {
        handled.push_back(what);
        return Json{{"ok", true}, {"msg", what}};
    }

    RequestTable table;
    std::vector<std::string> handled;
    // Holds the arguments of the last "buy" or "ping". The "look" handler does not touch it, so
    // after a "look" it still shows the call before.
    Json seen;
};

TEST_F(RequestTableTest, WhatNoRowTakesIsRefusedAndCountedBeforeAnyHandler) {
    // Each case breaks one rule and names the counter that must rise. A wrong op is unknown_op
    // even when it is a number. The largest unsigned 64-bit value is a wrong type and not out of
    // range, and a flag does not take 1 for true.
    const struct {
        const char* kind;
        Json args;
        Refusal why;
        const char* msg;
    } cases[] = {
        {"terbang", Json::object(), Refusal::unknown_kind, "Permintaan tidak dikenal."},
        {"shop", {{"op", "steal"}}, Refusal::unknown_op, "Perintah toko tidak dikenal."},
        {"shop", {{"op", 7}}, Refusal::unknown_op, "Perintah toko tidak dikenal."},
        {"shop", {{"op", ""}}, Refusal::unknown_op, "Perintah toko tidak dikenal."},
        {"shop", {{"op", "buy"}, {"name", 5}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"n", "3"}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"n", 2.5}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"oid", Json::array({1})}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"rows", Json::object()}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"gift", 1}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"name", "sembilan!"}}, Refusal::too_long, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"oid", "1234567"}}, Refusal::too_long, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"rows", Json::array({1, 2, 3})}}, Refusal::too_long, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"n", 0}}, Refusal::out_of_range, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"n", 100}}, Refusal::out_of_range, "Isi permintaan tidak sah."},
        {"shop", {{"op", "buy"}, {"n", 18446744073709551615ULL}}, Refusal::wrong_type, "Isi permintaan tidak sah."},
        {"ping", {{"word", "panjang sekali"}}, Refusal::too_long, "Isi permintaan tidak sah."},
    };
    for (const auto& c : cases) {
        // The table is shared by the cases and several have the same reason, so each is measured
        // against the count just before it.
        const uint64_t before = table.refused(c.why);
        EXPECT_EQ(table.run(2, c.kind, c.args), (Json{{"ok", false}, {"msg", c.msg}})) << c.args.dump();
        EXPECT_EQ(table.refused(c.why), before + 1) << c.args.dump();
    }
    EXPECT_TRUE(handled.empty());
    // Seven cases expect wrong_type. The total shows that none of the other refusals was counted
    // under it as well.
    EXPECT_EQ(table.refused(Refusal::wrong_type), 7u);
}

TEST_F(RequestTableTest, HandlersReadEveryArgumentOfTheirRowTyped) {
    // What is left out, or null, reads as the row's default; an id may come as a number.
    ASSERT_TRUE(table.run(2, "shop", {{"op", "buy"}, {"oid", 42}, {"name", nullptr}, {"extra", Json::array()}})["ok"]);
    // The null name becomes "", the missing n becomes 1 and the number 42 becomes the text "42".
    // "extra" is not in the row, so it is neither refused nor passed on.
    EXPECT_EQ(seen, (Json{{"name", ""}, {"n", 1}, {"oid", "42"}, {"rows", Json::array()}, {"gift", false}}));
    ASSERT_TRUE(table.run(2, "shop", {{"op", "buy"}, {"name", "delapan!"}, {"n", 99}, {"rows", {1, 2}}, {"gift", true}})["ok"]);
    // Name, n and rows all stand exactly at their upper limits here.
    EXPECT_EQ(seen, (Json{{"name", "delapan!"}, {"n", 99}, {"oid", ""}, {"rows", {1, 2}}, {"gift", true}}));
    // No op asks the kind's default one; a kind that is one operation ignores any op.
    EXPECT_EQ(table.run(2, "shop", Json::object())["msg"], "look");
    // Arguments that are an array instead of an object are read as if nothing was given, so "word"
    // takes its default.
    EXPECT_EQ(table.run(2, "ping", Json::array({1}))["msg"], "ping");
    EXPECT_EQ(seen, (Json{{"word", "halo"}}));
    EXPECT_EQ(table.run(2, "ping", {{"op", "apa saja"}, {"word", "hai"}})["msg"], "ping");
    EXPECT_EQ(handled, (std::vector<std::string>{"buy", "buy", "look", "ping", "ping"}));
    // Refusal::count is the end mark of the reasons, so the loop covers a reason added before it
    // without a change here.
    for (int why = 0; why < static_cast<int>(Refusal::count); ++why) EXPECT_EQ(table.refused(static_cast<Refusal>(why)), 0u);
}

class ServerRequestTableTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start();
    }
};

// The server's own rows: a bad argument never reaches the part, and the reply keeps the
// shape every reply has.
TEST_F(ServerRequestTableTest, TheServerRefusesABadArgumentBeforeThePartSeesIt) {
    join(2, "ani");
    // Taken after the join, so that only what the guild request adds is measured.
    const uint64_t before = core->requests.refused(Refusal::wrong_type);
    Json r = core->request(2, "guild", {{"op", "create"}, {"name", Json::array({"Serikat"})}});
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["msg"], "Isi permintaan tidak sah.");
    // A refusal by the table still carries the player's account, as an answer from a part would.
    EXPECT_EQ(r["account"]["user"], "ani");
    EXPECT_FALSE(r.contains("guild_view"));  // the guild part never ran
    EXPECT_EQ(core->requests.refused(Refusal::wrong_type), before + 1);
    r = core->request(2, "market", {{"op", "tebak"}});
    EXPECT_EQ(r["msg"], "Perintah pasar tidak dikenal.");
    EXPECT_EQ(core->requests.refused(Refusal::unknown_op), 1u);
    // Every kind a client sends has its rows.
    for (const char* kind : {"quest_done", "guild", "rank", "market", "trade", "friend", "pinfo", "buy_skin",
                             "premium", "wh_tab", "rent"})
        EXPECT_NE(core->request(2, kind, Json::object())["msg"], "Permintaan tidak dikenal.") << kind;
    // The kinds above are sent without arguments and may well be refused for other reasons. Only
    // an unknown kind would mean that a row is missing, and the counter confirms what the texts
    // showed.
    EXPECT_EQ(core->requests.refused(Refusal::unknown_kind), 0u);
}

}  // namespace
}  // namespace tavri::test

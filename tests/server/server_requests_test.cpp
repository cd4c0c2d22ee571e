// The one door of a client's numbered requests.
#include <gtest/gtest.h>

#include "server_fixture.hpp"

namespace tavri::test {
namespace {

class RequestsTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        start();
    }
};

TEST_F(RequestsTest, EveryReplyHoldsOkAndMessageAndUnknownKindsTheAccountView) {
    EXPECT_EQ(core->request(2, "premium", Json::object()), (Json{{"ok", false}, {"msg", "Belum masuk."}}));
    join(2, "ani");
    Json r = core->request(2, "terbang", {{"x", 1}});
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["msg"], "Permintaan tidak dikenal.");
    EXPECT_EQ(r["account"]["user"], "ani");
    // A logged-in peer without a character reaches the handlers, which refuse on their own.
    int seen = 0;
    core->requests.add("uji", "", {}, [&](int peer, const RequestArgs& args) {
        ++seen;
        EXPECT_EQ(peer, 2);
        EXPECT_TRUE(args.all().is_object());
        return Json{{"ok", "ya"}, {"extra", 7}};
    });
    r = core->request(2, "uji", Json::array({1, 2}));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(r, (Json{{"ok", false}, {"extra", 7}, {"msg", ""}}));  // no view: the account is not touched
    r = core->request(2, "quest_done", {{"id", "q_tidak_ada"}});
    EXPECT_EQ(r["msg"], "Belum masuk.");
    // Every request reads the account again; without the file nothing is answered.
    ASSERT_TRUE(engine::remove_file(core->acc.path_of("ani")));
    EXPECT_EQ(core->request(2, "uji", Json::object()), (Json{{"ok", false}, {"msg", "Akun tidak ditemukan."}}));
    EXPECT_EQ(seen, 1);
}

TEST_F(RequestsTest, ASpendingKindIsWrittenOnlyOnSuccessAndItsEffectsFollowTheWrite) {
    join(2, "ani");
    std::vector<std::string> effects;
    core->requests.add_spend("uji", "", {RequestParam::flag("ok")}, [&](int, Json& a, const RequestArgs& args) {
        a["platinum"] = 5;  // touched even when refusing: the dispatcher must not keep it
        const bool ok = args.flag("ok");
        return ServerCore::Spend{Json{{"ok", ok}, {"msg", ok ? "ya" : "tidak"}}, [&] { effects.push_back("x"); }};
    });
    Json r = core->request(2, "uji", {{"ok", false}});
    EXPECT_EQ(r["msg"], "tidak");
    EXPECT_EQ(r["account"]["platinum"], 0);
    EXPECT_EQ(engine::json_int(core->acc.load_acc("ani"), "platinum", 0), 0);
    EXPECT_TRUE(effects.empty());
    r = core->request(2, "uji", {{"ok", true}});
    EXPECT_EQ(r["account"]["platinum"], 5);
    EXPECT_EQ(engine::json_int(core->acc.load_acc("ani"), "platinum", 0), 5);
    EXPECT_EQ(effects.size(), 1u);
}

}  // namespace
}  // namespace tavri::test

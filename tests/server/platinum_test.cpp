// Spending platinum through the request dispatcher: skins, premium days, warehouse tabs
// and land rent, each charged, logged and written before anything else changes.
#include <gtest/gtest.h>

#include "fake_server_world.hpp"
#include "server/platinum.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

// Buys things through core->request as peer 2, whose account is "ani" and whose character is
// "Ani", and compares the outcome in several places: the reply, the account file loaded again, the
// live session and the fake world that keeps the land. Each test first writes a balance into the
// account file with set_account, then asks, so the sums in the comments start from that balance.
// Refusals are tested next to successes, and the balance at the end shows that they cost nothing.
// The last test blocks the file write and expects file, session and world all unchanged.
constexpr int64_t DAY = 86400;

class PlatinumTest : public ServerTest {
protected:
    FakeServerWorld world;
    void SetUp() override {
        ServerTest::SetUp();
        start();
        playing(2, "ani", "Ani");
        // Lease ends are compared with core->now() further down, so the fake world has to stand at
        // the same moment.
        world.now = core->now();
        core->world = &world;
    }
    void TearDown() override {
        // The core holds a plain pointer to a member of this class, which is destroyed before the
        // members of ServerTest, so the pointer is dropped before the base tears down.
        core->world = nullptr;
        ServerTest::TearDown();
    }
    // Overwrites just the named keys and keeps the rest of the account, so a test can change one
    // field without resetting the balance. A failed ASSERT here leaves this helper only; the
    // calling test runs on.
    void set_account(const Json& fields) {
        Json a = core->acc.load_acc("ani");
        for (auto it = fields.begin(); it != fields.end(); ++it) a[it.key()] = it.value();
        ASSERT_TRUE(core->acc.save_acc(a));
    }
    Json account() const { return core->acc.load_acc("ani"); }
    int64_t platinum() const { return engine::json_int(account(), "platinum", 0); }
    Json ask(std::string_view kind, const Json& args = Json::object()) { return core->request(2, kind, args); }
};

TEST_F(PlatinumTest, PremiumDaysAddToARunningPremiumAndReachTheSession) {
    set_account({{"platinum", 1000}, {"premium_until", core->now() + 10 * DAY}});
    Json r = ask("premium", {{"id", "premium_30"}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_EQ(r["msg"], "Premium 30 Hari aktif!");
    // The new days are added to the end of the running premium: 10 days left and 30 bought give 40
    // from now.
    EXPECT_EQ(engine::json_int(account(), "premium_until", 0), core->now() + 40 * DAY);
    EXPECT_EQ(core->session(2).account.premium_until, core->now() + 40 * DAY);
    EXPECT_EQ(r["account"]["platinum"], 600);
    const Json last = account()["history"].back();
    EXPECT_EQ(last["type"], "premium");
    EXPECT_EQ(last["id"], "premium_30");
    EXPECT_EQ(last["platinum"], -400);
    // Run out: the days count from now.
    set_account({{"premium_until", core->now() - 5 * DAY}});
    // This second purchase takes 400 from the 600 left. The old end lies five days back and is
    // ignored, or the result would be 25 days instead of 30.
    ASSERT_TRUE(ask("premium", {{"id", "premium_30"}})["ok"].get<bool>());
    EXPECT_EQ(engine::json_int(account(), "premium_until", 0), core->now() + 30 * DAY);
    EXPECT_EQ(ask("premium", {{"id", "premium_90"}})["msg"], "Platinum tidak cukup (butuh 1000).");
    EXPECT_EQ(ask("premium", {{"id", "seumur_hidup"}})["msg"], "Paket tidak ditemukan.");
    // Of 1000, two purchases of 400 leave 200; the two refusals took nothing.
    EXPECT_EQ(platinum(), 200);
}

TEST_F(PlatinumTest, TabsOpenOneByOneUpToTwentyAndTheLastOneIsNotCharged) {
    set_account({{"platinum", 100}});
    Json r = ask("wh_tab");
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_EQ(r["msg"], "Tab gudang 4 terbuka! (-50 platinum)");  // three tabs are free
    // The account set up here has no wh_tabs of its own, so the count starts from the three free
    // tabs and the first purchase stores 4.
    EXPECT_EQ(engine::json_int(account(), "wh_tabs", 0), 4);
    EXPECT_EQ(core->session(2).account.wh_open, 4);
    EXPECT_EQ(account()["history"].back()["for"], "gudang_tab_4");
    // Exactly the price left: it goes through and leaves nothing.
    EXPECT_TRUE(ask("wh_tab")["ok"].get<bool>());
    EXPECT_EQ(platinum(), 0);
    EXPECT_EQ(ask("wh_tab")["msg"], "Platinum tidak cukup. Butuh 50 platinum, kamu punya 0.");
    // With 500 platinum the price is no obstacle, so the refusal can come only from the limit of
    // 20 tabs.
    set_account({{"platinum", 500}, {"wh_tabs", 20}});
    r = ask("wh_tab");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_EQ(r["msg"], "Semua tab gudang sudah terbuka.");
    EXPECT_EQ(platinum(), 500);
    EXPECT_EQ(r["account"]["platinum"], 500);
}

TEST_F(PlatinumTest, SkinsAreBoughtOnceAtTheirPrice) {
    set_account({{"platinum", 40}});
    Json r = ask("buy_skin", {{"id", "ksatria_merah"}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    EXPECT_EQ(r["msg"], "Skin Ksatria Merah dibeli (-30 platinum).");
    EXPECT_EQ(account()["skins"], Json::array({"ksatria_merah"}));
    EXPECT_EQ(account()["history"].back()["for"], "skin:ksatria_merah");
    // Only 10 platinum are left and the skin costs 30, yet the reply names ownership: that check
    // comes before the balance.
    EXPECT_EQ(ask("buy_skin", {{"id", "ksatria_merah"}})["msg"], "Skin ini sudah kamu miliki.");
    EXPECT_EQ(ask("buy_skin", {{"id", "penjaga_hutan"}})["msg"], "Platinum tidak cukup (butuh 25).");
    EXPECT_EQ(ask("buy_skin", {{"id", "../../etc"}})["msg"], "Skin tidak ditemukan.");
    EXPECT_EQ(platinum(), 10);
}

TEST_F(PlatinumTest, RentingAFreeLandHandsOverTheKitAndARenewalDoesNot) {
    world.lands = {3};
    // Price first, then days: 100 platinum for 30 days.
    world.plans["bulan"] = {100, 30};
    set_account({{"platinum", 250}});
    Json r = ask("rent", {{"land", 3}, {"plan", "bulan"}});
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();
    const int64_t until = core->now() + 30 * DAY;
    EXPECT_EQ(r["msg"], "Lahan 3 milikmu sampai " + Platinum::lease_end_text(until) + " (-100 platinum).");
    EXPECT_EQ(world.land_owner(3), "Ani");
    EXPECT_EQ(account()["history"].back()["for"], "lahan_3_bulan");
    PlayerSession& s = core->session(2);
    // The kit is not put into the bag here but noted in saves.pick, as item id and count.
    EXPECT_EQ(s.saves.pick, (std::map<int64_t, int64_t>{{700, 10}, {720, 1}, {721, 1}}));
    // Emptied so that a kit handed out again by the renewal would show up below.
    s.saves.pick.clear();
    ASSERT_TRUE(ask("rent", {{"land", 3}, {"plan", "bulan"}})["ok"].get<bool>());
    // A renewal runs on from the current end, so two rentals of 30 days end 60 days from now.
    EXPECT_EQ(world.tenants[3].second, until + 30 * DAY);
    EXPECT_TRUE(s.saves.pick.empty());
    EXPECT_EQ(ask("rent", {{"land", 3}, {"plan", "bulan"}})["msg"], "Platinum belum cukup. Butuh 100 platinum, kau punya 50.");
    world.tenants[3] = {"Budi", until};
    // Ani has 50 platinum and the plan costs 100, but the tenant is reported first.
    EXPECT_EQ(ask("rent", {{"land", 3}, {"plan", "bulan"}})["msg"], "Lahan sudah disewa Budi.");
    // A land number sent as text is refused, not converted.
    EXPECT_EQ(ask("rent", {{"land", "3"}, {"plan", "bulan"}})["msg"], RequestTable::kBadArgument);
    EXPECT_EQ(platinum(), 50);
    core->world = nullptr;
    EXPECT_EQ(ask("rent", {{"land", 3}, {"plan", "bulan"}})["msg"], "Sewa lahan tidak tersedia.");
}

TEST_F(PlatinumTest, LeaseEndsAreWrittenInUtc) {
    // The full moment is 22:13:20 UTC; the text drops the seconds. Local time would make this test
    // depend on the machine's time zone.
    EXPECT_EQ(Platinum::lease_end_text(1'700'000'000), "2023-11-14 22:13");
}

// The account file cannot be replaced: its write fails, so the purchase must leave no trace.
TEST_F(PlatinumTest, AFailedAccountWriteChangesNothing) {
    world.lands = {3};
    world.plans["bulan"] = {100, 30};
    set_account({{"platinum", 1000}});
    const Json before = account();
    const std::string path = core->acc.path_of("ani");
    for (const auto& [kind, args] : std::vector<std::pair<std::string, Json>>{
             {"premium", {{"id", "premium_30"}}},
             {"wh_tab", Json::object()},
             {"buy_skin", {{"id", "ksatria_merah"}}},
             {"rent", {{"land", 3}, {"plan", "bulan"}}}}) {
        // A folder standing at the staged path keeps the new text from being written there. The
        // path contains the request's kind, so each purchase needs its own folder, and 1000
        // platinum cover each of the four prices, which leaves the failed write as the reason for
        // refusal.
        ASSERT_TRUE(engine::make_dirs(CommitJournal::staged_path(path, "spend." + kind)));
        Json r = ask(kind, args);
        EXPECT_FALSE(r["ok"].get<bool>()) << kind;
        EXPECT_EQ(r["msg"], ServerCore::kSaveFailed) << kind;
        EXPECT_EQ(r["account"]["platinum"], 1000) << kind;
    }
    const PlayerSession& s = core->session(2);
    // What a purchase would have changed in memory is checked too: premium end, open tabs, kit and
    // land owner.
    EXPECT_EQ(s.account.premium_until, 0);
    EXPECT_EQ(s.account.wh_open, 3);
    EXPECT_TRUE(s.saves.pick.empty());
    EXPECT_EQ(world.land_owner(3), "");
    EXPECT_EQ(account(), before);
}

}  // namespace
}  // namespace tavri::test

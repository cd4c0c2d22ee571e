/*
 * Checks premium time, platinum, warehouse tabs and skins through the static Premium calls, with a
 * clock the tests can move. A test writes an account file through the fixture, calls Premium, then
 * looks at the result either through Premium or in the file itself. The loaded account, the
 * settings and the online state are shared by all these calls, so each test writes its own account
 * before relying on a balance. Once an online account is set, purchases are left to the server and
 * the file must stay as it was.
 */
#include <gtest/gtest.h>

#include "charstate_fixture.hpp"

using charstate_test::CharStateTest;
using engine::Json;
using tavri::Premium;

namespace {

class PremiumTest : public CharStateTest {
protected:
    // Reads the file directly and so shows what was saved, not what Premium holds in memory. A
    // missing or unparsable file gives a null Json, which makes the expectations on its fields
    // fail.
    Json stored_account() {
        auto text = engine::read_text(engine::user_path("account.json"));
        auto j = text ? engine::parse_json(*text) : std::nullopt;
        return j ? *j : Json();
    }
    // Whole seconds from the test clock, the unit in which premium_until is stored.
    int64_t now() const { return static_cast<int64_t>(clock.unix); }
};

// Two units are shown, rounded down. 90061 seconds is one day, one hour, one minute and one
// second, and the text stops at the hour. 86400 * 3 + 7199 is one second short of two hours past
// the third day, so it still reads one hour.
TEST_F(PremiumTest, RemainingTimeTexts) {
    struct Case {
        int64_t left;
        const char* text;
    } cases[] = {{90061, "1 hari 1 jam"}, {3661, "1 jam 1 menit"}, {59, "0 jam 0 menit"}, {0, ""}, {-5, ""},
                 {86400 * 3 + 7199, "3 hari 1 jam"}};
    for (const auto& c : cases) {
        write_account(Json{{"premium_until", now() + c.left}});
        EXPECT_EQ(Premium::remaining_text(), c.text) << c.left;
        // With 59 seconds left the text shows zeros but premium is still active, so the text
        // cannot stand in for this check. At exactly 0 it is over.
        EXPECT_EQ(Premium::is_active(), c.left > 0) << c.left;
    }
}

TEST_F(PremiumTest, ExpiryTextIsLocalTime) {
    clock.unix = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
    write_account(Json{{"premium_until", 1'700'000'000 + 3600}});
    EXPECT_EQ(Premium::expiry_text(), "14-11-2023 23:13");
    // The offset is in seconds and is added for display: 23:13 plus seven hours crosses midnight
    // into the 15th. The stored end does not change.
    clock.offset = 7 * 3600;
    EXPECT_EQ(Premium::expiry_text(), "15-11-2023 06:13");
    // Two hours on, the end one hour after the start has passed, and an expired premium has no
    // expiry text.
    clock.unix += 7200;
    EXPECT_EQ(Premium::expiry_text(), "");
}

TEST_F(PremiumTest, PackagesExtendRunningPremium) {
    write_account(Json{{"platinum", 150}, {"premium_until", now() + 5 * 86400}});
    Premium::Result r = Premium::buy_package("p30");
    EXPECT_TRUE(r.ok);
    // The 30 days go on top of the 5 still running, and 150 - 100 leaves 50, too little for the
    // second purchase below.
    EXPECT_EQ(Premium::premium_until(), now() + 35 * 86400);
    EXPECT_EQ(Premium::platinum(), 50);
    EXPECT_EQ(r.msg, "Premium 30 aktif! Berlaku sampai " + Premium::expiry_text() + ".");

    r = Premium::buy_package("p30");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.msg, "Platinum tidak cukup (butuh 100, punya 50). Beli platinum dulu.");
    EXPECT_EQ(Premium::buy_package("gold").msg, "Paket tidak ditemukan.");

    // An expired premium starts from now.
    write_account(Json{{"platinum", 40}, {"premium_until", now() - 1000}});
    EXPECT_TRUE(Premium::buy_package("p7").ok);
    EXPECT_EQ(Premium::premium_until(), now() + 7 * 86400);

    // The write_account above replaced the earlier account, so one entry is left. Its "t" is the
    // time of purchase, added when Premium logs the entry.
    Json stored = stored_account();
    EXPECT_EQ(stored["platinum"], 0);
    ASSERT_EQ(stored["history"].size(), 1u);
    EXPECT_EQ(stored["history"][0], (Json{{"type", "premium"}, {"id", "p7"}, {"platinum", -40}, {"t", now()}}));
}

TEST_F(PremiumTest, MultipliersOnlyWhilePremiumRuns) {
    write_account(Json{{"premium_until", now() + 10}});
    EXPECT_DOUBLE_EQ(Premium::mult("xp"), 1.5);
    EXPECT_DOUBLE_EQ(Premium::mult("gold"), 2.0);
    // A key without a multiplier in the settings gives the neutral 1.0.
    EXPECT_DOUBLE_EQ(Premium::mult("craft_xp"), 1.0);
    // Now equals premium_until, and the end itself no longer counts as premium.
    clock.advance(10);
    EXPECT_DOUBLE_EQ(Premium::mult("xp"), 1.0);
    EXPECT_EQ(Premium::packages().size(), 2u);
    EXPECT_EQ(Premium::cfg()["benefits"][0], "XP +50%");
}

// The open count is the larger of the free and the stored tabs, held between 1 and 20: 0 free
// still opens 1, a stored 25 gives 20, and a stored 2 gives way to 3 free. Missing or unreadable
// settings fall back to 3 free tabs.
TEST_F(PremiumTest, OpenWarehouseTabs) {
    struct Case {
        const char* settings;
        Json account;
        int open;
    } cases[] = {
        {R"({"warehouse": {"free_tabs": 3}})", Json::object(), 3},
        {R"({"warehouse": {"free_tabs": 0}})", Json::object(), 1},
        {R"({"warehouse": {"free_tabs": 3}})", Json{{"wh_tabs", 25}}, 20},
        {R"({"warehouse": {"free_tabs": 3}})", Json{{"wh_tabs", 5}}, 5},
        {R"({})", Json{{"wh_tabs", 2}}, 3},
        {"not json", Json::object(), 3},
    };
    std::string path = engine::user_path("premium_case.json");
    for (const auto& c : cases) {
        engine::write_text(path, c.settings);
        Premium::use_settings_file(path);
        write_account(c.account);
        EXPECT_EQ(Premium::wh_open_tabs(), c.open) << c.settings << " " << c.account.dump();
    }
    // The last case left unreadable settings in use, so 50 here is the built-in price.
    EXPECT_EQ(Premium::wh_tab_price(), 50);
}

TEST_F(PremiumTest, BuyingAWarehouseTab) {
    write_account(Json{{"platinum", 120}});
    Premium::Result r = Premium::buy_wh_tab();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.msg, "Tab gudang 4 terbuka!");
    EXPECT_EQ(Premium::wh_open_tabs(), 4);
    EXPECT_EQ(Premium::platinum(), 70);
    EXPECT_EQ(Premium::account()["history"].back()["for"], "gudang_tab_4");
    // The second tab brings 70 down to 20, so the third attempt fails on the balance and the count
    // stays at 5.
    EXPECT_TRUE(Premium::buy_wh_tab().ok);
    r = Premium::buy_wh_tab();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.msg, "Platinum tidak cukup (butuh 50, punya 20).");
    EXPECT_EQ(Premium::wh_open_tabs(), 5);
    EXPECT_EQ(stored_account()["wh_tabs"], 5);

    // With all tabs open the purchase is refused despite the large balance, and nothing is
    // charged.
    write_account(Json{{"platinum", 1000}, {"wh_tabs", 20}});
    EXPECT_EQ(Premium::buy_wh_tab().msg, "Semua tab gudang sudah terbuka.");
    EXPECT_EQ(Premium::platinum(), 1000);
}

TEST_F(PremiumTest, SpendingKeepsTheLastFiftyEntries) {
    write_account(Json{{"platinum", 100}});
    // Zero and negative amounts are refused, as a negative one would otherwise add platinum. 101
    // is one more than the balance.
    EXPECT_FALSE(Premium::spend_platinum(0, "x"));
    EXPECT_FALSE(Premium::spend_platinum(-5, "x"));
    EXPECT_FALSE(Premium::spend_platinum(101, "x"));
    for (int i = 0; i < 51; ++i) ASSERT_TRUE(Premium::spend_platinum(1, "skin:" + std::to_string(i)));
    EXPECT_EQ(Premium::platinum(), 49);
    Json h = stored_account()["history"];
    ASSERT_EQ(h.size(), 50u);
    EXPECT_EQ(h[0]["for"], "skin:1");  // the first was dropped
    EXPECT_EQ(h[49], (Json{{"type", "spend"}, {"for", "skin:50"}, {"platinum", -1}, {"t", now()}}));
}

TEST_F(PremiumTest, OnlineCopyRefusesPurchasesAndOfflineRereadsTheFile) {
    write_account(Json{{"platinum", 500}, {"skins", {"a"}}});
    EXPECT_EQ(Premium::platinum(), 500);
    // From here the reads come from this copy instead of the file: 9 platinum, 7 tabs and skin "b"
    // in place of "a".
    Premium::set_online_account(Json{{"user", "ayu"}, {"platinum", 9}, {"wh_tabs", 7}, {"skins", {"b"}}});
    EXPECT_TRUE(Premium::is_online());
    EXPECT_EQ(Premium::platinum(), 9);
    EXPECT_EQ(Premium::wh_open_tabs(), 7);
    EXPECT_TRUE(Premium::has_skin("b"));
    EXPECT_FALSE(Premium::has_skin("a"));
    EXPECT_FALSE(Premium::spend_platinum(1, "x"));
    EXPECT_EQ(Premium::buy_wh_tab().msg, "Diproses server...");
    EXPECT_EQ(Premium::buy_package("p7").msg, "Diproses server...");
    // Ignored while online, just as the purchases above are refused.
    Premium::add_skin("c");
    EXPECT_FALSE(Premium::has_skin("c"));
    EXPECT_EQ(stored_account()["platinum"], 500);  // the file is untouched

    // The file changes behind the loaded copy; set_offline reads it again.
    write_account(Json{{"platinum", 77}});
    EXPECT_FALSE(Premium::is_online());
    EXPECT_EQ(Premium::platinum(), 77);
    Premium::add_skin("c");
    // Adding a skin already owned must not list it twice.
    Premium::add_skin("c");
    EXPECT_EQ(stored_account()["skins"], (Json{"c"}));
}

TEST_F(PremiumTest, DamagedAccountFileIsKeptAside) {
    // No account has been written in this test, so the folder may not exist yet.
    engine::make_dirs(engine::user_dir());
    engine::write_text(engine::user_path("account.json"), "{\"platinum\": 40");
    // Forces a fresh read of the cut-off text. The account then starts from zero, and the
    // unreadable text is kept unchanged under the .bad name.
    Premium::set_offline();
    EXPECT_EQ(Premium::platinum(), 0);
    EXPECT_EQ(engine::read_text(engine::user_path("account.json.bad")), "{\"platinum\": 40");
    engine::remove_file(engine::user_path("account.json.bad"));
}

}  // namespace

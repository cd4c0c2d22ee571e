// The premium shop: its fit to small displays, the two-press buy with the confirmation
// moving between rows, extensions counted from the old end, the status texts, and the
// closing press on the dim.
#include <gtest/gtest.h>

#include "core/premium.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "core/assets.hpp"
#include "../hud_fixture.hpp"
#include "../server_side.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/premium_shop_window.hpp"

namespace tavri::test {
namespace {

using engine::Json;

// Drives the premium shop window inside a full HUD, with an account file on disk as its input.
// Fixture tests start from 1000 platinum, find the window among the children of the HUD layer and
// press packages by id, then compare the window's texts with what Premium reports. Tests that
// write another account open or refresh the window afterwards, so that its texts follow. The scale
// test needs no fixture, since fit_scale is a static function of the display size, and one test
// repeats its purchases through the server.
class PremiumShopTest : public HudTest {
protected:
    // The base SetUp comes first because window() searches its hud. A failed assertion here skips
    // the test body, so tests may use w unchecked.
    void SetUp() override {
        HudTest::SetUp();
        account({{"platinum", 1000}});
        w = window();
        ASSERT_NE(w, nullptr) << "the table holds the premium shop window, not a stand-in";
    }
    // The account file outlives the fixture, so an empty balance without premium is left for
    // whatever runs next.
    void TearDown() override { account({{"platinum", 0}}); }
    // Replaces the whole account file, so a key missing from a is gone afterwards: {{"platinum",
    // 50}} also ends a running premium. set_offline() follows the write so that Premium works from
    // the new file.
    static void account(const Json& a) {
        engine::make_dirs(engine::user_dir());
        engine::write_text(engine::user_path("account.json"), a.dump());
        Premium::set_offline();
    }
    // The layer owns the window; the pointer is only borrowed, and is null when no child has this
    // type.
    PremiumShopWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* p = dynamic_cast<PremiumShopWindow*>(c.get())) return p;
        return nullptr;
    }
    std::vector<std::string> button_texts() {
        std::vector<std::string> out;
        for (auto* b : w->buy_buttons()) out.push_back(b->text);
        return out;
    }
    PremiumShopWindow* w = nullptr;
};

TEST(PremiumShopFitTest, SmallDisplaysShrinkTheWindowAndLargeOnesStopAtOneAndAHalf) {
    // The tighter side decides. The height gives 0.96 * 400 / 430 = 0.893, less than the 0.96 *
    // 600 / 470 = 1.226 of the width.
    EXPECT_NEAR(PremiumShopWindow::fit_scale({600, 400}), 0.96 * 400 / 430, 1e-5);
    EXPECT_NEAR(PremiumShopWindow::fit_scale({600, 400}), 0.89, 0.01);
    // The height would allow 0.96 * 1080 / 430 = 2.41, so this result comes from the cap.
    EXPECT_FLOAT_EQ(PremiumShopWindow::fit_scale({1920, 1080}), 1.5f);
    EXPECT_NEAR(PremiumShopWindow::fit_scale({400, 1000}), 0.96 * 400 / 470, 1e-5);
}

TEST_F(PremiumShopTest, TheWindowIsCentredAtItsScaleOnTheDisplay) {
    hud->toggle_premium_shop();
    frame();
    const float gs = w->global_scale();
    // Sizes and positions times the global scale give display units, in which both fit_scale and
    // the rounding down to whole units are checked.
    const engine::Vec2 display = w->size() * gs;
    const float s = PremiumShopWindow::fit_scale(display);
    EXPECT_FLOAT_EQ(w->window().scale * gs, s);
    const engine::Vec2 at = w->window().position() * gs;
    EXPECT_NEAR(at.x, std::floor((display.x - 470 * s) / 2), 0.01);
    EXPECT_NEAR(at.y, std::floor((display.y - 430 * s) / 2), 0.01);
}

TEST_F(PremiumShopTest, TheFirstPressArmsTheSecondBuysAndArmingMovesBetweenRows) {
    hud->toggle_premium_shop();
    ASSERT_TRUE(hud->screens().premium_shop().is_open());
    ASSERT_EQ(w->buy_buttons().size(), 3u);
    w->press("premium_7");
    EXPECT_EQ(button_texts(), (std::vector<std::string>{"Yakin?", "Beli", "Beli"}));
    w->press("premium_30");
    EXPECT_EQ(button_texts(), (std::vector<std::string>{"Beli", "Yakin?", "Beli"}));
    EXPECT_EQ(Premium::platinum(), 1000) << "arming buys nothing";
    // The second press on the same row buys: 1000 - 400 = 600, and no row stays armed.
    w->press("premium_30");
    EXPECT_EQ(Premium::platinum(), 600);
    EXPECT_TRUE(Premium::is_active());
    EXPECT_EQ(button_texts(), (std::vector<std::string>{"Beli", "Beli", "Beli"}));
    EXPECT_EQ(w->message(), "Premium 30 Hari aktif! Berlaku sampai " + Premium::expiry_text() + ".");
    EXPECT_EQ(w->balance().text(), "Platinum: 600");
    // rfind limited to position 0 tests for a prefix, so more benefits may follow the XP bonus.
    EXPECT_EQ(w->info().text().rfind(w->message() + "\nKeuntungan premium: +50% XP", 0), 0u) << w->info().text();

    hud->toggle_premium_shop();
    frame();
    EXPECT_EQ(hud->premium_tag->text(), "PREMIUM");
}

TEST_F(PremiumShopTest, BuyingWhileActiveExtendsFromTheOldEnd) {
    const int64_t old_end = Premium::now() + 5 * 86400;
    // With five days left, seven more must end twelve days from now rather than seven. The price
    // of 120 leaves 880.
    account({{"platinum", 1000}, {"premium_until", old_end}});
    w->open();
    w->press("premium_7");
    w->press("premium_7");
    EXPECT_EQ(Premium::premium_until(), old_end + 7 * 86400);
    EXPECT_EQ(Premium::platinum(), 880);
}

// One account bought from offline in the shop and online through the server's request:
// the same purchases go through, with the same balance and premium end after them.
TEST_F(PremiumShopTest, OfflineAndOnTheServerAPackageBuysTheSame) {
    ServerSide side;
    side.playing(2, "Rana");
    side.clock.unix = 1'800'000'000;
    const int64_t now = 1'800'000'000;
    // premium_left is in seconds from now, negative for a premium that has lapsed. premium_30
    // costs 400, so the 400 row can just pay for it and the 399 row is one short.
    struct Case {
        int64_t platinum, premium_left;
        const char* package;
    } cases[] = {
        {1000, 0, "premium_7"}, {1000, 5 * 86400, "premium_30"}, {400, -86400, "premium_30"},
        {399, 0, "premium_30"}, {5000, 0, "premium_365"},
    };
    for (const Case& c : cases) {
        const Json start{{"platinum", c.platinum}, {"premium_until", now + c.premium_left}};
        account(start);
        w->open();
        w->press(c.package);
        w->press(c.package);
        // A refused purchase leaves the balance alone, so a changed balance stands for success.
        const bool offline_ok = Premium::platinum() != c.platinum;

        // The server's record is set to the same start in each round, because an earlier purchase
        // may have changed it.
        Json a = side.core->acc.load_acc("user2");
        a["platinum"] = c.platinum;
        a["premium_until"] = now + c.premium_left;
        ASSERT_TRUE(side.core->acc.save_acc(a));
        const Json r = side.request(2, "premium", {{"id", c.package}});
        const Json after = side.core->acc.load_acc("user2");
        EXPECT_EQ(r.value("ok", false), offline_ok) << c.package << " with " << c.platinum << ": " << r.dump();
        EXPECT_EQ(engine::json_int(after, "platinum", -1), Premium::platinum()) << c.package;
        EXPECT_EQ(engine::json_int(after, "premium_until", -1), Premium::premium_until()) << c.package;
    }
}

TEST_F(PremiumShopTest, StatusShowsHoursAndMinutesUnderADayAndRefusalsAreMessages) {
    // The extra 30 seconds keep the text at 5 minutes while the test runs; without them a single
    // passing second would turn it into 4.
    account({{"platinum", 50}, {"premium_until", Premium::now() + 2 * 3600 + 5 * 60 + 30}});
    w->open();
    EXPECT_EQ(w->status().text(), "PREMIUM aktif - sisa 2 jam 5 menit\n(sampai " + Premium::expiry_text() + ")");
    w->press("premium_7");
    w->press("premium_7");
    EXPECT_EQ(w->message().rfind("Platinum tidak cukup (butuh 120, punya 50).", 0), 0u) << w->message();
    EXPECT_EQ(Premium::platinum(), 50);
    // No premium_until this time, and refresh() alone must bring the status up to date in the open
    // window.
    account({{"platinum", 50}});
    w->refresh();
    EXPECT_EQ(w->status().text(), "Belum premium.");
}

TEST_F(PremiumShopTest, APressOnTheDimClosesTheShopAndReopeningDisarms) {
    w->open();
    w->press("premium_7");
    w->dim().clicked.emit();
    EXPECT_FALSE(w->is_open());
    frame();
    w->open();
    // A row left armed over the reopening would let a single press buy.
    EXPECT_TRUE(w->armed().empty());
    EXPECT_EQ(button_texts()[0], "Beli");
}

}  // namespace
}  // namespace tavri::test

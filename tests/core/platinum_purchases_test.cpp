// What platinum buys on an account, as the game offline and the server both run it:
// premium days added to a running premium's end, warehouse tabs up to the last one, the
// balance checked first and every purchase in the history.
#include <gtest/gtest.h>

#include "core/platinum_purchases.hpp"

namespace tavri {
namespace {

using engine::Json;
using Refusal = PlatinumPurchases::Refusal;

// Appends the entry exactly as the purchase hands it over, with no time stamp and no length limit,
// so the tests below can compare whole entries. The history must already be an array or absent,
// since push_back works on an array or null.
const PlatinumPurchases::Log kept = [](Json& account, Json entry) { account["history"].push_back(std::move(entry)); };

TEST(PlatinumPurchases, PackagesAddDaysFromTheLaterOfNowAndTheRunningEnd) {
    constexpr int64_t now = 1'800'000'000, day = 86400;
    // Only the first entry is an ordinary package. The other two show that the lookup has to step
    // past an element that is not an object: the search for "p30" matches nothing and ends as
    // unknown instead of failing on the string.
    const Json packages = Json::array({Json{{"id", "p7"}, {"name", "Tujuh"}, {"platinum", 120}, {"days", 7}},
                                       Json{{"id", "broken"}, {"platinum", 10}, {"days", -30}},
                                       "not a package"});
    // The new end is the later of now and the stored end, plus the days. With two days left, 2 + 7
    // gives now + 9 days. An end two days in the past counts as now, giving 7 days and not 5. A
    // balance equal to the price is enough: 120 - 120 leaves 0, while 119 is refused.
    struct Case {
        int64_t platinum, until;
        const char* id;
        Refusal refusal;
        int64_t platinum_after, until_after;
    } cases[] = {
        {1000, 0, "p7", Refusal::none, 880, now + 7 * day},
        {1000, now + 2 * day, "p7", Refusal::none, 880, now + 9 * day},
        {1000, now - 2 * day, "p7", Refusal::none, 880, now + 7 * day},
        {120, 0, "p7", Refusal::none, 0, now + 7 * day},
        {119, 0, "p7", Refusal::too_poor, 119, 0},
        {1000, 0, "p30", Refusal::unknown, 1000, 0},
        {1000, 0, "", Refusal::unknown, 1000, 0},
        {1000, now + day, "broken", Refusal::none, 990, now + day},  // no days taken away
    };
    for (const Case& c : cases) {
        Json account{{"platinum", c.platinum}, {"premium_until", c.until}, {"history", Json::array()}};
        const auto out = PlatinumPurchases::buy_package(account, packages, c.id, now, kept);
        EXPECT_EQ(out.refusal, c.refusal) << c.id << " with " << c.platinum;
        EXPECT_EQ(account["platinum"], c.platinum_after) << c.id;
        EXPECT_EQ(account["premium_until"], c.until_after) << c.id;
        // A refusal writes no history, and the two checks above show that it moves neither the
        // balance nor the end.
        EXPECT_EQ(account["history"].size(), out.ok() ? 1u : 0u) << c.id;
        // The entry holds the change in balance, so a purchase is negative: 880 - 1000 = -120.
        if (out.ok())
            EXPECT_EQ(account["history"][0],
                      (Json{{"type", "premium"}, {"id", c.id}, {"platinum", c.platinum_after - c.platinum}}));
    }
}

TEST(PlatinumPurchases, SkinsOfTheStockOnceEachForTheirPrice) {
    // "rusak" maps to a number instead of an object, so it counts as unknown, as if it were not in
    // the stock.
    const Json stock = {{"merah", {{"name", "Merah"}, {"price", 30}}}, {"gratis", {{"name", "Gratis"}}}, {"rusak", 5}};
    struct Case {
        int64_t platinum;
        Json owned;
        const char* id;
        Refusal refusal;
    } cases[] = {
        {30, Json::array(), "merah", Refusal::none},          {29, Json::array(), "merah", Refusal::too_poor},
        {99, Json::array({"merah"}), "merah", Refusal::owned}, {99, Json::array(), "biru", Refusal::unknown},
        {99, Json::array(), "", Refusal::unknown},            {99, Json::array(), "rusak", Refusal::unknown},
        {99, Json::array(), "gratis", Refusal::too_poor},  // a skin without a price is not for sale
        {99, Json(), "merah", Refusal::none},  // a damaged list of skins is started anew
    };
    for (const Case& c : cases) {
        Json account{{"platinum", c.platinum}, {"skins", c.owned}, {"history", Json::array()}};
        // The whole account is compared after a refusal, so a stray key or a rewritten list would
        // show up, not just a changed balance.
        const Json before = account;
        const auto out = PlatinumPurchases::buy_skin(account, stock, c.id, kept);
        EXPECT_EQ(out.refusal, c.refusal) << c.id << " with " << c.platinum;
        if (!out.ok()) {
            EXPECT_EQ(account, before) << c.id;
            continue;
        }
        // Of these cases only "merah" can be bought, so its price and its history entry are
        // written out here.
        EXPECT_EQ(account["platinum"], c.platinum - 30);
        // Reads the skin back from the account itself. In the case with a null list this proves
        // that a new list was made and filled.
        EXPECT_TRUE(PlatinumPurchases::owns_skin(account, c.id));
        EXPECT_EQ(account["history"][0], (Json{{"type", "spend"}, {"for", "skin:merah"}, {"platinum", -30}}));
    }
}

TEST(PlatinumPurchases, WarehouseTabsOneAtATimeUpToTheLast) {
    struct Case {
        Json bought;  // the account's wh_tabs, null for none
        int64_t platinum, price;
        Refusal refusal;
        int64_t tabs_after;
    } cases[] = {
        {Json(), 100, 50, Refusal::none, 4},       // the free three, then the fourth
        {7, 100, 50, Refusal::none, 8},
        {7, 49, 50, Refusal::too_poor, 7},
        {20, 1000, 50, Refusal::all_open, 20},
        {99, 1000, 50, Refusal::all_open, 20},    // a damaged count stops at the last tab
        {Json(), 0, 0, Refusal::none, 4},          // a free tab costs nothing
    };
    for (const Case& c : cases) {
        Json account{{"platinum", c.platinum}, {"history", Json::array()}};
        // The key is left out instead of being stored as null, so the case covers an account that
        // has bought no tab yet.
        if (!c.bought.is_null()) account["wh_tabs"] = c.bought;
        // Three tabs are free and twenty is the last. A stored 7 therefore becomes 8, and a stored
        // 20 leaves nothing to sell.
        const auto out = PlatinumPurchases::buy_wh_tab(account, 3, 20, c.price, kept);
        EXPECT_EQ(out.refusal, c.refusal) << c.bought.dump();
        // The count is reported on refusals too: 7 stays 7 when the balance is short, and a stored
        // 99 is reported as 20.
        EXPECT_EQ(out.tabs, c.tabs_after) << c.bought.dump();
        EXPECT_EQ(PlatinumPurchases::wh_open(account, 3, 20), c.tabs_after) << c.bought.dump();
        EXPECT_EQ(account["platinum"], out.ok() ? c.platinum - c.price : c.platinum);
        // The entry names the tab just opened, not the number open before: going from 7 to 8 logs
        // "gudang_tab_8". A tab with price 0 is logged as well, with a change of 0.
        if (out.ok())
            EXPECT_EQ(account["history"][0], (Json{{"type", "spend"},
                                                   {"for", "gudang_tab_" + std::to_string(c.tabs_after)},
                                                   {"platinum", -c.price}}));
    }
}

}  // namespace
}  // namespace tavri

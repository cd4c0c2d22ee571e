// A face-to-face trade against a fake of its surroundings: the exchange is one step that
// writes both characters, and a step that cannot be written changes neither of them.
#include <gtest/gtest.h>

#include "core/items.hpp"
#include "fake_rules.hpp"
#include "server/request_table.hpp"
#include "server/trades.hpp"

namespace tavri::test {
namespace {

constexpr int64_t POTION = 1;

class TradeRulesTest : public UserFolderTest {
protected:
    void SetUp() override {
        UserFolderTest::SetUp();
        Items::instance().load();
        trades.add_rows(table);
        rules.playing(2, "Rana", Tile{10, 10});
        rules.playing(3, "Budi", Tile{11, 10});
        for (int p : {2, 3}) {
            rules.state(p).bag = {};
            rules.state(p).gold = 0;
        }
        rules.state(2).bag[0] = BagEntry{POTION, 5, -1};
        rules.state(3).gold = 300;
    }
    Json trade(int peer, const Json& args) { return table.run(peer, "trade", args); }
    // Agrees to the partner's offer as last shown to `peer`.
    Json agree(int peer) {
        int64_t v = 0;
        for (const auto& s : rules.wire.to(peer, "_cl_trade"))
            if (s.args[0].contains("open")) v = s.args[0]["theirs"].value("v", int64_t{0});
        return trade(peer, {{"op", "ok"}, {"v", v}});
    }

    FakeRules rules;
    Trades trades{rules, rules.wire};
    RequestTable table;
};

TEST_F(TradeRulesTest, TheExchangeIsOneStepOfBothCharactersOrNothing) {
    ASSERT_TRUE(trade(2, {{"op", "req"}, {"name", "budi"}})["ok"]);
    ASSERT_TRUE(trade(3, {{"op", "accept_req"}})["ok"]);
    ASSERT_TRUE(trade(2, {{"op", "offer"}, {"items", {{0, POTION, 5}}}})["ok"]);
    ASSERT_TRUE(trade(3, {{"op", "offer"}, {"gold", 120}})["ok"]);
    ASSERT_TRUE(agree(2)["ok"]);

    rules.fail_commits = true;
    EXPECT_FALSE(agree(3)["ok"]);
    ASSERT_EQ(rules.commits.size(), 1u);
    EXPECT_EQ(rules.commits[0].step, "trade");
    EXPECT_EQ(rules.commits[0].peers, (std::vector<int>{2, 3}));
    EXPECT_EQ(rules.state(2).bag[0], (BagEntry{POTION, 5, -1}));
    EXPECT_EQ(rules.state(2).gold, 0);
    EXPECT_FALSE(rules.state(3).bag[0]);
    EXPECT_EQ(rules.state(3).gold, 300);
    // Still open, both agreements gone, and both told why.
    EXPECT_TRUE(trades.trading(2) && trades.trading(3));
    for (int p : {2, 3}) EXPECT_EQ(rules.wire.sys_lines(p).back(), RuleContext::kSaveFailed);

    rules.fail_commits = false;
    ASSERT_TRUE(agree(2)["ok"]);
    ASSERT_TRUE(agree(3)["ok"]);
    ASSERT_EQ(rules.commits.size(), 2u);
    EXPECT_EQ(rules.commits[1].peers, (std::vector<int>{2, 3}));
    EXPECT_EQ(rules.state(3).bag[0], (BagEntry{POTION, 5, -1}));
    EXPECT_EQ(rules.state(2).gold, 120);
    EXPECT_EQ(rules.state(3).gold, 180);
    EXPECT_FALSE(trades.trading(2) || trades.trading(3));
}

}  // namespace
}  // namespace tavri::test

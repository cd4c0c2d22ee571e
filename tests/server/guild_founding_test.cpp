// Founding a guild against fakes of its surroundings: the platinum and the guild are one
// file step, and a step that cannot be written leaves neither.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/paths.hpp"
#include "fake_rules.hpp"
#include "server/guild_events.hpp"
#include "server/guilds.hpp"
#include "server/request_table.hpp"

namespace tavri::test {
namespace {

// Stands in for the accounts: only "rana" has one, and other users get an empty object. The
// account is handed out as a copy, so its 150 platinum is still there for a second attempt.
struct Payer : GuildEvents {
    Json account{{"user", "rana"}, {"platinum", 150}};
    std::vector<int> shown;
    Json guild_payer(const std::string& user) override { return user == "rana" ? account : Json::object(); }
    std::string guild_payer_path(const std::string& user) const override { return "accounts/" + user + ".json"; }
    void guild_name_shown(int peer) override { shown.push_back(peer); }
};

// Sends the request through the table, as a client's would arrive, with a price of 100 that the
// payer can afford.
class GuildFoundingTest : public UserFolderTest {
protected:
    void SetUp() override {
        UserFolderTest::SetUp();
        rules.settings = {{"guild_price", 100}, {"guild_max_members", 30}};
        rules.playing(2, "Rana", Tile{1, 1});
        guilds = std::make_unique<Guilds>(rules, payer);
        guilds->add_rows(table);
    }
    Json found() { return table.run(2, "guild", {{"op", "create"}, {"name", "Naga"}}); }

    // Declared before `guilds`, which is built on the rules and the payer, so both outlive it when
    // the members are destroyed in reverse order.
    FakeRules rules;
    Payer payer;
    std::unique_ptr<Guilds> guilds;
    RequestTable table;
};

TEST_F(GuildFoundingTest, ThePlatinumAndTheGuildAreOneStep) {
    // The order counts in the comparison: the account that pays comes first, then the guild file.
    const std::vector<std::string> files{"accounts/rana.json", engine::user_path("server/guilds.json")};
    rules.fail_commits = true;
    Json r = found();
    EXPECT_FALSE(r["ok"]);
    EXPECT_EQ(r["msg"], RuleContext::kSaveFailed);
    // Exactly one step was tried, holding both files, so there is no separate payment that could
    // succeed alone.
    ASSERT_EQ(rules.commits.size(), 1u);
    EXPECT_EQ(rules.commits[0].step, "guild.create");
    EXPECT_EQ(rules.commits[0].files, files);
    // The failed step must leave no trace in memory either: no membership, and no name shown to
    // others.
    EXPECT_TRUE(guilds->guild_of("Rana").empty());
    EXPECT_TRUE(payer.shown.empty());

    // The same request on the same objects now succeeds, which also shows that the failure left
    // nothing behind to block it.
    rules.fail_commits = false;
    r = found();
    EXPECT_TRUE(r["ok"]);
    EXPECT_EQ(r["msg"], "Guild \"Naga\" berhasil dibuat! (-100 platinum)");
    // Index 1, since the failed attempt was recorded at 0.
    EXPECT_EQ(rules.commits.at(1).files, files);
    EXPECT_EQ(guilds->guild_name_of("Rana"), "Naga");
    EXPECT_EQ(r["guild_view"], guilds->view("Rana"));
    // The founder's roster entry and guild window follow at once.
    EXPECT_EQ(payer.shown, std::vector<int>{2});
    EXPECT_EQ(rules.wire.to(2, "_cl_guild").back().args[0], guilds->view("Rana"));
}

}  // namespace
}  // namespace tavri::test

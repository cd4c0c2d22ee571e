// Two players against the dedicated program's monsters: the server runs the monsters near
// them, decides every hit and rewards each kill to the player who landed the last blow.
#include <gtest/gtest.h>

#include <signal.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "support/bot_process.hpp"
#include "saved_tile.hpp"
#include "support/dedicated_server.hpp"

namespace tavri::test {
namespace {

using engine::Json;

TEST(FightProgram, TwoPlayersFightTheSameMonstersAndEachKillRewardsItsLastHitter) {
    if (!server_and_bot_built()) GTEST_SKIP() << "tavri or tavri-bot is not built";
    const std::string user = engine::user_dir() + "/fight_program";
    const auto fight = [&](const DedicatedServer& at, bool again, const std::string& seconds, const std::string& report) {
        std::vector<std::string> args = at.bot_args({"--bots", "2", "--fight", "--near", "31,64", "--user", "petarung",
                                                     "--password", "rahasia99", "--seconds", seconds, "--report", report});
        if (again) args.push_back("--login");  // the accounts of the first run
        return run_bot_process(args, idle_beside_bot, 90);
    };
    // The players last left the game by the green slime south of the town, outside its safe
    // zone: the server lets them in there, not on the start tile 40 tiles' walk away.
    {
        DedicatedServer first(user);
        ASSERT_TRUE(first.ready()) << first.console();
        const BotOutput made = fight(first, false, "2", user + "/made.json");
        ASSERT_TRUE(made.finished) << made.out << first.console();
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait_exit(), 0) << first.console();
    }
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(save_tile_of(user, "Bot" + std::to_string(i), 31 + i, 64));
    DedicatedServer server(user, DedicatedServer::Folder::kept);
    ASSERT_TRUE(server.ready()) << server.console();

    const std::string report = user + "/fight.json";
    const BotOutput run = fight(server, true, "20", report);
    ASSERT_TRUE(run.finished) << run.out << server.console();
    const Json r = engine::load_json_file(report).value_or(Json());
    ASSERT_TRUE(r.is_object()) << run.out << server.console();
    ASSERT_EQ(r.value("playing", 0), 2) << r.dump(1) << server.console();
    const Json& bots = r["per_bot"];
    ASSERT_EQ(bots.size(), 2u);

    int64_t moves = 0;
    std::set<int64_t> fought_by_both;
    for (const Json& b : bots) {
        moves += b.value("monster_moves", int64_t{0});
        EXPECT_GT(b.value("own_hits", 0), 0) << b.dump(1);
        EXPECT_GT(b.value("others_hits", 0), 0) << "each sees the other's hits too: " << b.dump(1);
    }
    EXPECT_GT(moves, 0) << "the monsters near the players move";
    EXPECT_EQ(r.value("corrections", -1), 0) << "both entered where they were saved: " << r.dump(1);
    for (const Json& id : bots[0]["fought"])
        for (const Json& other : bots[1]["fought"])
            if (id == other) fought_by_both.insert(id.get<int64_t>());
    EXPECT_FALSE(fought_by_both.empty()) << "both struck the same monster";

    // Every kill a bot saw was rewarded to the bot whose peer landed it, and to nobody else.
    std::set<std::pair<int64_t, int64_t>> kills;
    for (const Json& b : bots)
        for (const Json& k : b["kills_seen"]) kills.insert({k[0].get<int64_t>(), k[1].get<int64_t>()});
    ASSERT_FALSE(kills.empty()) << r.dump(1);
    size_t rewarded = 0;
    for (const Json& b : bots) {
        const int64_t peer = b["peer"].get<int64_t>();
        size_t earned = 0;
        for (const auto& [id, by] : kills) earned += by == peer;
        // The reward travels apart from the batch that tells the kill: at either end of the
        // measured stretch one of the two may fall outside it.
        EXPECT_LE(b["rewards"].size(), earned + 1) << b.dump(1);
        EXPECT_GE(b["rewards"].size() + 1, earned) << b.dump(1);
        rewarded += b["rewards"].size();
        for (const Json& got : b["rewards"]) EXPECT_GT(got["xp"].get<int64_t>(), 0) << got.dump();
    }
    EXPECT_GT(rewarded, 0u);
}

}  // namespace
}  // namespace tavri::test

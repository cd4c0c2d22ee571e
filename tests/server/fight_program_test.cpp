// Two players against the dedicated program's monsters: the server runs the monsters near
// them, decides every hit and rewards each kill to the player who landed the last blow.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "support/bot_process.hpp"
#include "support/program_process.hpp"

namespace tavri::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

TEST(FightProgram, TwoPlayersFightTheSameMonstersAndEachKillRewardsItsLastHitter) {
    const std::string program = std::string(TAVRI_TEST_BIN_DIR) + "/tavri";
    if (!bot_built() || !fs::exists(program)) GTEST_SKIP() << "tavri or tavri-bot is not built";
    const std::string user = engine::user_dir() + "/fight_program";
    fs::remove_all(user);
    engine::make_dirs(user);
    ProgramProcess server({"--server", "--", "--port", "0"}, user, user + "/console.txt");
    ASSERT_TRUE(server.started());
    const int port = server.wait_for_number(kServerPortLine);
    ASSERT_GT(port, 0) << server.console();

    // Around the green slime south of the town, outside its safe zone.
    const std::string report = user + "/fight.json";
    const BotOutput run = run_bot_process(
        {"--bots", "2", "--fight", "--near", "31,64", "--server", "127.0.0.1:" + std::to_string(port), "--cert",
         user + "/server/server_cert.crt", "--user", "petarung", "--password", "rahasia99", "--seconds", "20",
         "--report", report},
        [](double) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }, 90);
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

// Two players against the dedicated program's monsters: the server runs the monsters near
// them, decides every hit and rewards each kill to the player who landed the last blow.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
    const auto serve = [](double) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    const auto fight = [&](int port, bool again, const std::string& seconds, const std::string& report) {
        std::vector<std::string> args{"--bots", "2", "--fight", "--near", "31,64", "--server",
                                      "127.0.0.1:" + std::to_string(port), "--cert", user + "/server/server_cert.crt",
                                      "--user", "petarung", "--password", "rahasia99", "--seconds", seconds,
                                      "--report", report};
        if (again) args.push_back("--login");  // the accounts of the first run
        return run_bot_process(args, serve, 90);
    };
    // The players last left the game by the green slime south of the town, outside its safe
    // zone: the server lets them in there, not on the start tile 40 tiles' walk away.
    {
        ProgramProcess first({"--server", "--", "--port", "0"}, user, user + "/first.txt");
        ASSERT_TRUE(first.started());
        const int port = first.wait_for_number(kServerPortLine);
        ASSERT_GT(port, 0) << first.console();
        const BotOutput made = fight(port, false, "2", user + "/made.json");
        ASSERT_TRUE(made.finished) << made.out << first.console();
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait_exit(), 0) << first.console();
    }
    for (int i = 0; i < 2; ++i) {
        const std::string file = user + "/server/chars/bot" + std::to_string(i) + ".json";
        Json rec = engine::load_json_object(file);
        ASSERT_TRUE(rec.contains("save")) << file << " " << rec.dump();
        rec["save"]["pos"] = Json::array({31 + i, 64, 0});
        ASSERT_TRUE(engine::write_text(file, rec.dump()));
    }
    ProgramProcess server({"--server", "--", "--port", "0"}, user, user + "/console.txt");
    ASSERT_TRUE(server.started());
    const int port = server.wait_for_number(kServerPortLine);
    ASSERT_GT(port, 0) << server.console();

    const std::string report = user + "/fight.json";
    const BotOutput run = fight(port, true, "20", report);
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

// Two real processes on loopback: the dedicated program and the bot, which logs in, plays,
// saves a position, loses its line and resumes with its token, and finds the position again
// in a later login.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "support/bot_lines.hpp"
#include "support/bot_process.hpp"
#include "support/dedicated_server.hpp"

namespace tavri::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

TEST(OnlineResumeProgram, ASavedPositionSurvivesAResumeAndTheNextLogin) {
    if (!server_and_bot_built()) GTEST_SKIP() << "tavri or tavri-bot is not built";
    DedicatedServer server(engine::user_dir() + "/online_resume_program");
    ASSERT_TRUE(server.ready()) << server.console();
    const std::string& user = server.user();
    const auto with = [&](const std::vector<std::string>& more) { return server.bot_args(more); };
    const auto idle = idle_beside_bot;

    const BotOutput first = run_bot_process(
        with({"--user", "Pengembara", "--password", "rahasia77", "--register", "--create", "Jelajah", "--play", "Jelajah",
              "--save-pos", "31,17", "--resume", "--seconds", "0.2"}),
        idle, 60);
    ASSERT_TRUE(first.finished) << first.out;
    EXPECT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.out;
    const auto lines = json_lines(first.out);
    EXPECT_EQ(event(lines, "save_rejected"), nullptr) << first.out;
    const Json* saved = event(lines, "play");
    ASSERT_NE(saved, nullptr) << first.out;
    const Json at_first = (*saved)["pos"];
    ASSERT_NE(at_first, Json::array({31, 17, 0}));
    const Json* resumed = event(lines, "resume");
    ASSERT_NE(resumed, nullptr) << first.out;
    EXPECT_EQ((*resumed)["ok"], true) << first.out;
    // A save does not move a character the server has not seen walk: it stays where it was.
    EXPECT_EQ((*resumed)["pos"], at_first) << first.out;
    EXPECT_NE(server.console().find("[sambung ulang]"), std::string::npos) << server.console();

    const BotOutput second =
        run_bot_process(with({"--user", "pengembara", "--password", "rahasia77", "--play", "Jelajah", "--seconds", "0.2"}),
                        idle, 30);
    ASSERT_TRUE(second.finished) << second.out;
    const auto again = json_lines(second.out);
    const Json* played = event(again, "play");
    ASSERT_NE(played, nullptr) << second.out;
    EXPECT_EQ((*played)["ok"], true);
    // Where the first run entered and was seen standing, not the tile its save named.
    const Json* entered = event(lines, "entered");
    ASSERT_NE(entered, nullptr) << first.out;
    const Json stood = Json::array({(*entered)["tile"][0], (*entered)["tile"][1], 0});
    EXPECT_EQ((*played)["pos"], stood) << second.out;

    server.signal(SIGTERM);
    EXPECT_EQ(server.wait_exit(), 0) << server.console();
    EXPECT_EQ(server.console().find("rahasia77"), std::string::npos);
    fs::remove_all(user);
}

}  // namespace
}  // namespace tavri::test

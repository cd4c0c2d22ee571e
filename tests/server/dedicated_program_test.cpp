// The dedicated program as an operator runs it, in a fresh user folder, with the
// command-line bot registering, creating, playing and being refused over TLS.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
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

// Plays one account through two bot runs against a single server and checks each side: the bot's
// JSON lines, the files under the user folder and the server's console. The order matters, since
// the refused login needs the account that the first run registers, and the closing console line
// exists only after the server is told to stop.
TEST(DedicatedProgram, BotRegistersPlaysAndIsRefusedAWrongPasswordThenTheServerStops) {
    if (!server_and_bot_built()) GTEST_SKIP() << "tavri or tavri-bot is not built";
    DedicatedServer server(engine::user_dir() + "/dedicated_program");
    ASSERT_TRUE(server.ready()) << server.console();
    const std::string& user = server.user();
    const std::string addr = "127.0.0.1:" + std::to_string(server.port());
    const std::string cert = server.cert();
    const auto idle = idle_beside_bot;
    const BotOutput first =
        run_bot_process({"--server", addr, "--cert", cert, "--user", "Operator", "--password", "rahasia99", "--register",
                         "--create", "Penjaga", "--vocation", "wizard", "--gender", "female", "--play", "Penjaga",
                         "--seconds", "0.2"},
                        idle, 30);
    // The status is looked at only once the run is known to have finished.
    ASSERT_TRUE(first.finished) << first.out;
    // WIFEXITED comes first because WEXITSTATUS has a meaning only for a process that exited by
    // itself, so a bot ended by a signal fails here.
    EXPECT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.out;
    const auto lines = json_lines(first.out);
    // A lookup that finds no such line gives null, so each one is asserted before it is
    // dereferenced.
    const Json* login = event(lines, "login");
    ASSERT_NE(login, nullptr) << first.out;
    EXPECT_EQ((*login)["ok"], true);
    const Json* chars = event(lines, "chars");
    ASSERT_NE(chars, nullptr) << first.out;
    ASSERT_EQ((*chars)["chars"].size(), 1u);
    EXPECT_EQ((*chars)["chars"][0]["name"], "Penjaga");
    const Json* play = event(lines, "play");
    ASSERT_NE(play, nullptr) << first.out;
    EXPECT_EQ((*play)["ok"], true);

    // The bot registered as "Operator", yet the file name and the stored user are lower case. The
    // character list keeps the spelling "Penjaga", while that character's own file is again lower
    // case.
    const Json acc = engine::load_json_object(user + "/server/accounts/operator.json");
    EXPECT_EQ(acc.value("user", ""), "operator");
    EXPECT_EQ(acc["chars"], Json::array({"Penjaga"}));
    for (const char* k : {"salt", "hash", "iter", "created", "last_ip"}) EXPECT_TRUE(acc.contains(k)) << k;
    // Searching the whole dumped record finds the plain password under whatever key it might be
    // stored.
    EXPECT_EQ(acc.dump().find("rahasia99"), std::string::npos);
    const Json rec = engine::load_json_object(user + "/server/chars/penjaga.json");
    EXPECT_EQ(rec.value("owner", ""), "operator");
    EXPECT_EQ(rec.value("vocation", ""), "wizard");
    EXPECT_EQ(rec.value("gender", ""), "female");
    for (const char* k : {"name", "created", "look", "save"}) EXPECT_TRUE(rec.contains(k)) << k;

    // No --register this time, so this is a login to the existing account, with its name typed in
    // lower case. The expected exit code is 1, which tells a refusal from the 0 of the first run.
    const BotOutput wrong =
        run_bot_process({"--server", addr, "--cert", cert, "--user", "operator", "--password", "salah-sekali"}, idle, 30);
    ASSERT_TRUE(wrong.finished) << wrong.out;
    EXPECT_TRUE(WIFEXITED(wrong.status) && WEXITSTATUS(wrong.status) == 1) << wrong.out;
    const auto wrong_lines = json_lines(wrong.out);
    const Json* refused = event(wrong_lines, "login");
    ASSERT_NE(refused, nullptr) << wrong.out;
    EXPECT_EQ((*refused)["ok"], false);
    EXPECT_EQ((*refused)["msg"], "Nama akun atau password salah.");

    // Signal, wait, then read: the console is copied after the exit so that it holds the last line
    // printed.
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait_exit(), 0) << server.console();
    const std::string console = server.console();
    EXPECT_EQ(console.find("rahasia99"), std::string::npos);
    EXPECT_EQ(console.find("salah-sekali"), std::string::npos);
    // The count is 0 although a character exists on disk, because the bot that played it has
    // already left.
    EXPECT_NE(console.find("[server] 0 karakter disimpan. Server berhenti."), std::string::npos) << console;
    // Reached only when no ASSERT above has failed, as those return early and leave the folder in
    // place to look at.
    fs::remove_all(user);
}

// Stopped by the operator while a character plays: the console says what it saved.
TEST(DedicatedProgram, StoppingWithACharacterInPlaySavesItAndSaysSo) {
    if (!server_and_bot_built()) GTEST_SKIP() << "tavri or tavri-bot is not built";
    DedicatedServer server(engine::user_dir() + "/dedicated_stop");
    ASSERT_TRUE(server.ready()) << server.console();
    // Negative means the character has not been seen on the console yet; from then on it adds up
    // the time passed.
    double since_play = -1;
    bool signalled = false;
    // The bot plays for a while; once its character is in, the operator presses Ctrl+C.
    const BotOutput bot = run_bot_process(
        server.bot_args({"--user", "penjaga", "--password", "rahasia99", "--register", "--create", "Pemanah",
                         "--vocation", "warrior", "--gender", "male", "--play", "Pemanah", "--seconds", "20"}),
        [&](double dt) {
            // Keeps the callback from spinning, as it reads the console on every call until the
            // line appears.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // This line reports the creation, which comes before play. The wait of more than 1 on
            // since_play below gives the bot time to bring the character into the world, otherwise
            // the server could stop with nobody to save.
            if (since_play < 0 && server.console().find("[karakter] penjaga membuat Pemanah") != std::string::npos)
                since_play = 0;
            if (since_play >= 0) since_play += dt;
            if (since_play > 1 && !signalled) {
                // The callback goes on running after the signal, so the flag keeps it to a single
                // SIGINT.
                signalled = true;
                server.signal(SIGINT);
            }
        },
        30);
    // Without the signal nobody has told the server to stop, so waiting for its exit below would
    // make no sense.
    ASSERT_TRUE(signalled) << bot.out << server.console();
    EXPECT_EQ(server.wait_exit(), 0) << server.console();
    const std::string console = server.console();
    EXPECT_NE(console.find("[server] 1 karakter disimpan. Server berhenti."), std::string::npos) << console;
    fs::remove_all(server.user());
}

}  // namespace
}  // namespace tavri::test

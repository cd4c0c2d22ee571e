// Two bots in the dedicated program's world: the one that plays enters where its character
// was saved, and each prints the other's position and chat as it hears them.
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
#include "saved_tile.hpp"
#include "support/dedicated_server.hpp"
#include "support/program_process.hpp"

namespace tavri::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// Keeps the order of the lines. The object test comes before value(), which can only look up keys
// in an object.
std::vector<Json> events_of(const std::vector<Json>& lines, const std::string& kind) {
    std::vector<Json> out;
    for (const Json& l : lines)
        if (l.is_object() && l.value("event", "") == kind) out.push_back(l);
    return out;
}

// Tries both kinds of chat line, since a spoken line may arrive as either; sender and text must
// match exactly within the same event.
bool heard(const std::vector<Json>& lines, const std::string& from, const std::string& text) {
    for (const char* kind : {"chat", "chat_channel"})
        for (const Json& c : events_of(lines, kind))
            if (c["from"] == from && c["text"] == text) return true;
    return false;
}

// The id whose record names `name`, from the roster and upsert lines.
int id_of(const std::vector<Json>& lines, const std::string& name) {
    // An upsert holds one player with a numeric id and the name inside "info", so the first match
    // can be returned as it is.
    for (const Json& u : events_of(lines, "upsert"))
        if (u["info"].value("name", "") == name) return u["id"].get<int>();
    // A roster is an object keyed by the id as text, so the number comes from the key and not from
    // the record.
    for (const Json& r : events_of(lines, "roster"))
        for (auto it = r["players"].begin(); it != r["players"].end(); ++it)
            if (it->value("name", "") == name) return std::stoi(it.key());
    // Stands for "name never seen"; the callers check for an id above 0.
    return 0;
}

TEST(BotWorldProgram, APlayedCharacterEntersAtItsSavedTileAndTheOthersSeeAndHearIt) {
    if (!server_and_bot_built()) GTEST_SKIP() << "tavri or tavri-bot is not built";
    const std::string user = engine::user_dir() + "/bot_world_program";
    // Alfa last left the game off the start tile, where a fresh character stands.
    {
        // The first run has a scope of its own: it must have ended before the save is edited and a
        // second server opens the same folder.
        DedicatedServer first(user);
        ASSERT_TRUE(first.ready()) << first.console();
        // There is no --play here: this run registers the account and creates the character, which
        // stays out of the world.
        const BotOutput made = run_bot_process(
            first.bot_args({"--user", "alfa", "--password", "rahasia77", "--register", "--create", "Alfa", "--seconds", "0.2"}),
            idle_beside_bot, 30);
        ASSERT_TRUE(made.finished && WIFEXITED(made.status) && WEXITSTATUS(made.status) == 0) << made.out;
        first.signal(SIGTERM);
        ASSERT_EQ(first.wait_exit(), 0) << first.console();
    }
    ASSERT_TRUE(save_tile_of(user, "Alfa", 31, 17));
    // The folder has to survive from the first run: Alfa's bot below logs in without --register or
    // --create and enters from the edited save.
    DedicatedServer server(user, DedicatedServer::Folder::kept);
    ASSERT_TRUE(server.ready()) << server.console();
    const auto with = [&](const std::vector<std::string>& more) { return server.bot_args(more); };
    const auto idle = idle_beside_bot;

    // Beta runs in the background for 8 seconds, while Alfa's 3-second run below blocks the test.
    // The longer stay lets the two overlap, so each can hear the other.
    ProgramProcess beta(with({"--user", "beta", "--password", "rahasia77", "--register", "--create", "Beta", "--play",
                              "Beta", "--say", "halo dari beta", "--seconds", "8"}),
                        "", user + "/beta.txt", {}, "tavri-bot");
    ASSERT_TRUE(beta.started());
    // Alfa is started only once Beta is in the world; otherwise Beta could miss its arrival and
    // its chat line.
    ASSERT_TRUE(beta.wait_for(R"("event":"entered")")) << beta.console();
    const BotOutput alfa = run_bot_process(
        with({"--user", "alfa", "--password", "rahasia77", "--play", "Alfa", "--say", "halo dari alfa", "--seconds", "3"}),
        idle, 30);
    ASSERT_TRUE(alfa.finished) << alfa.out;
    // Waiting for the exit also means that Beta's console is complete before it is parsed below.
    EXPECT_EQ(beta.wait_exit(15), 0) << beta.console();

    const auto seen_by_alfa = json_lines(alfa.out), seen_by_beta = json_lines(beta.console());
    const auto entered = events_of(seen_by_alfa, "entered");
    // Must hold before entered[0] is read, and shows that the character entered once and not
    // again.
    ASSERT_EQ(entered.size(), 1u) << alfa.out;
    EXPECT_EQ(entered[0]["tile"], Json::array({31, 17})) << alfa.out;

    // Beta saw Alfa come in where Alfa stands, and each heard the other's line.
    const int alfa_id = id_of(seen_by_beta, "Alfa");
    ASSERT_GT(alfa_id, 0) << beta.console();
    bool alfa_there = false;
    // One position line with Alfa's id at (31, 17) is enough; its other positions are ignored.
    for (const Json& p : events_of(seen_by_beta, "pos"))
        alfa_there = alfa_there || (p["id"] == alfa_id && p["tile"] == Json::array({31, 17}));
    EXPECT_TRUE(alfa_there) << beta.console();
    // Beta was there first, so Alfa may know it from the roster alone; id_of looks at both
    // sources.
    EXPECT_GT(id_of(seen_by_alfa, "Beta"), 0) << alfa.out;
    EXPECT_TRUE(heard(seen_by_beta, "Alfa", "halo dari alfa")) << beta.console();
    EXPECT_TRUE(heard(seen_by_alfa, "Beta", "halo dari beta")) << alfa.out;

    server.signal(SIGTERM);
    EXPECT_EQ(server.wait_exit(), 0) << server.console();
    // Reached only when no ASSERT has returned early, so a run stopped by one leaves its folder on
    // disk.
    fs::remove_all(user);
}

}  // namespace
}  // namespace tavri::test

// The dedicated program against bots that cheat, each in its own process, while honest
// bots play beside them (fifty walking, one fighting): every cheat is corrected, refused or
// ends in a kick, and the cheat log names it where there is a line for it; the honest
// players are never corrected and never named there.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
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

struct Cheat {
    std::string mode, name;  // the mode's own character, name + "0"
    std::vector<std::string> log;  // none: the character has no line at all
    bool kicked;
    const char* answered;  // the report's count that must have grown, or ""
    // Finds a monster and strikes it: none of its hits may land (the fighting honest bot
    // shows that an honest hit would).
    bool at_monsters = false;
};

// Where the honest fighter starts: the green slime south of the town.
const char* const MONSTERS = "31,64";
constexpr int HONEST = 50;

// All the refused messages the server's load lines counted.
int64_t refused_messages(const std::string& console) {
    static const std::regex count(R"(\| serangan (\d+) \|)");
    int64_t sum = 0;
    for (std::sregex_iterator it(console.begin(), console.end(), count), end; it != end; ++it)
        sum += std::stoll((*it)[1].str());
    return sum;
}

// A cheat-log line of the character holding `what`.
bool logged(const std::string& log, const std::string& character, const std::string& what) {
    size_t from = 0;
    for (size_t nl; (nl = log.find('\n', from)) != std::string::npos; from = nl + 1) {
        const std::string line = log.substr(from, nl - from);
        if (line.find("karakter=" + character + "  ") != std::string::npos && line.find(what) != std::string::npos)
            return true;
    }
    return false;
}

TEST(CheatBotsProgram, EachCheatIsCorrectedRefusedOrKickedWhileHonestBotsPlay) {
    if (!bot_built() || !fs::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri"))
        GTEST_SKIP() << "tavri or tavri-bot is not built";
    const std::string user = engine::user_dir() + "/cheat_bots";
    fs::remove_all(user);
    engine::make_dirs(user + "/server");
    // Every cheat registers from this one address; the load line comes often enough to count refusals.
    ASSERT_TRUE(engine::write_text(user + "/server/server_config.json",
                                   R"({"register_per_ip_per_hour": 100, "perf_log_interval": 4})"));
    ProgramProcess server({"--server", "--", "--port", "0"}, user, user + "/console.txt");
    ASSERT_TRUE(server.started());
    const int port = server.wait_for_number(kServerPortLine);
    ASSERT_GT(port, 0) << server.console();
    const std::string addr = "127.0.0.1:" + std::to_string(port);

    // Each cheat plays the names of its mode; the hitting ones find a monster themselves.
    const std::vector<Cheat> cheats = {
        {"speed", "CheatSpeed", {"GERAK DITOLAK: terlalu cepat berulang kali (speed hack?)"}, false, "corrections"},
        {"teleport", "CheatTeleport", {"GERAK DITOLAK: teleport ("}, false, "corrections"},
        {"save-key", "CheatSaveKey", {"SIMPAN DITOLAK: kunci data tidak dikenal: god_mode"}, false, "refusals"},
        {"far-loot", "CheatFarLoot", {"ubah loot dari jauh", "DIKELUARKAN (pelanggaran berulang)"}, true, ""},
        {"pvp-range", "CheatPvpRange", {"serang PvP dari jarak", "DIKELUARKAN (pelanggaran berulang)"}, true, ""},
        // The whole hit is ignored, not cut to the splash the server takes.
        {"splash", "CheatSplash", {}, false, "", true},
        // Refused as it arrives: no hit of the least damage, no cut-off line.
        {"nan", "CheatNan", {}, false, "", true},
    };
    const std::vector<std::string> to_server{"--server", addr, "--cert", user + "/server/server_cert.crt"};
    auto bot = [&](const std::string& file, std::vector<std::string> args, int seconds) {
        args.insert(args.end(), to_server.begin(), to_server.end());
        args.insert(args.end(), {"--seconds", std::to_string(seconds), "--report", user + "/" + file + ".json"});
        return std::make_unique<ProgramProcess>(args, "", user + "/" + file + ".txt", std::vector<std::string>{},
                                                "tavri-bot");
    };
    auto honest = bot("Jujur", {"--bots", std::to_string(HONEST), "--user", "jujur", "--name", "Jujur"}, 20);
    auto fighter = bot("Tinju", {"--bots", "1", "--user", "tinju", "--name", "Tinju", "--fight", "--near", MONSTERS}, 20);
    std::vector<std::unique_ptr<ProgramProcess>> cheaters;
    // A cheat that ends in a kick runs until it is kicked: on a busy machine fewer of its tries
    // reach a player in time (the far-off PvP cheat guesses at peer ids, most of them empty).
    // The hitting cheats first walk up to a monster.
    for (const Cheat& c : cheats)
        cheaters.push_back(bot(c.name, {"--cheat", c.mode}, c.kicked ? 40 : c.at_monsters ? 20 : 12));
    // Once the first cheat is done, while the honest bots still play: the same mode again on
    // the same server plays its character once more, and another account's --create of that
    // name ends at once.
    ASSERT_EQ(cheats[0].mode, "speed");
    EXPECT_EQ(cheaters[0]->wait_exit(60), 0) << cheaters[0]->console();
    auto again = bot("CheatSpeedAgain", {"--cheat", "speed"}, 3);
    auto taken = bot("Taken", {"--cheat", "speed", "--user", "pencuri", "--create", "CheatSpeed0"}, 8);
    EXPECT_EQ(taken->wait_exit(20), 1) << taken->console();
    EXPECT_NE(taken->console().find(R"("event":"refused","name":"CheatSpeed0")"), std::string::npos)
        << taken->console();
    EXPECT_EQ(again->wait_exit(30), 0) << again->console();
    const Json rerun = engine::load_json_object(user + "/CheatSpeedAgain.json");
    ASSERT_EQ(engine::json_int(rerun, "playing", 0), 1) << rerun.dump() << again->console();
    EXPECT_EQ(engine::json_str(rerun["per_bot"][0], "name", ""), "CheatSpeed0") << rerun.dump();
    EXPECT_GT(engine::json_int(rerun["per_bot"][0], "cheats_sent", 0), 0) << rerun.dump();

    honest->wait_exit(120);
    fighter->wait_exit(90);
    for (auto& p : cheaters) p->wait_exit(90);

    // Fifty honest players walking the map for 20 s: not one correction, refusal or log line.
    const Json fair = engine::load_json_object(user + "/Jujur.json");
    ASSERT_EQ(engine::json_int(fair, "playing", 0), HONEST) << fair.dump() << honest->console();
    EXPECT_EQ(engine::json_int(fair, "corrections", -1), 0) << fair.dump();
    EXPECT_EQ(engine::json_int(fair, "refusals", -1), 0) << fair.dump();
    for (const Json& me : fair["per_bot"]) EXPECT_GT(engine::json_int(me, "steps_back", 0), 10) << me.dump();
    const Json fought = engine::load_json_object(user + "/Tinju.json");
    ASSERT_EQ(engine::json_int(fought, "playing", 0), 1) << fought.dump() << fighter->console();
    EXPECT_GT(engine::json_int(fought["per_bot"][0], "own_hits", 0), 0) << fought.dump();

    const std::string log = engine::read_text(user + "/server/cheat_log.txt").value_or("");
    EXPECT_EQ(log.find("karakter=Jujur"), std::string::npos) << log;
    EXPECT_EQ(log.find("karakter=Tinju0"), std::string::npos) << log;
    for (size_t i = 0; i < cheats.size(); ++i) {
        const Cheat& c = cheats[i];
        // The first line names the mode's account and character.
        const std::string said = cheaters[i]->console().substr(0, cheaters[i]->console().find('\n'));
        const Json names = engine::parse_json(said).value_or(Json());
        EXPECT_EQ(engine::json_str(names, "event", ""), "cheat") << said;
        EXPECT_EQ(names.value("chars", Json()), Json::array({c.name + "0"})) << said;
        const Json report = engine::load_json_object(user + "/" + c.name + ".json");
        ASSERT_FALSE(report.empty()) << c.mode << ": " << cheaters[i]->console();
        const Json& r = report["per_bot"][0];
        EXPECT_GT(engine::json_int(r, "cheats_sent", 0), 0) << c.mode;
        for (const std::string& want : c.log)
            EXPECT_TRUE(logged(log, c.name + "0", want)) << c.mode << " wants " << want << "\n" << log;
        if (c.log.empty()) {
            EXPECT_EQ(log.find("karakter=" + c.name + "0"), std::string::npos) << c.mode << "\n" << log;
        }
        if (c.at_monsters) {
            EXPECT_EQ(engine::json_int(r, "own_hits", -1), 0) << c.mode << " " << r.dump();
        }
        EXPECT_EQ(r["phase"] == "failed", c.kicked) << c.mode << " " << r.dump();
        // A kicked bot's traffic is still what it saw before the kick, not its link's reset counters.
        for (const char* rate : {"bytes_in_per_s", "bytes_out_per_s"}) {
            const double v = engine::json_num(r, rate, -1);
            EXPECT_TRUE(v > 0 && v < 1e6) << c.mode << " " << rate << " " << v;
        }
        if (*c.answered) {
            EXPECT_GT(engine::json_int(r, c.answered, 0), 0) << c.mode << " " << r.dump();
        }
    }

    server.signal(SIGTERM);
    EXPECT_EQ(server.wait_exit(), 0) << server.console();
    // The NaN claims are the only messages here that do not decode.
    EXPECT_GT(refused_messages(server.console()), 0) << server.console();
    fs::remove_all(user);
}

}  // namespace
}  // namespace tavri::test

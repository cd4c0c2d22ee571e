// The dedicated program against bots that cheat, each in its own process, while honest
// bots play beside them (one walking, one fighting): every cheat is corrected, refused or
// ends in a kick, and the cheat log names it where there is a line for it.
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
    std::string mode, name;  // the character is name + "0"
    std::vector<std::string> log;  // none: the character has no line at all
    bool kicked;
    const char* answered;  // the report's count that must have grown, or ""
    // Strikes the monsters beside it: none of its hits may land (the fighting honest bot,
    // standing there too, shows that an honest hit would).
    bool at_monsters = false;
};

// Where the honest fighter and the hitting cheats start: the green slime south of the town.
const char* const MONSTERS = "31,64";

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

TEST(CheatBotsProgram, EachCheatIsCorrectedRefusedOrKickedWhileAnHonestBotPlays) {
    if (!bot_built() || !fs::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri"))
        GTEST_SKIP() << "tavri or tavri-bot is not built";
    const std::string user = engine::user_dir() + "/cheat_bots";
    fs::remove_all(user);
    engine::make_dirs(user + "/server");
    // Every bot registers from this one address.
    // Every bot registers from this one address; the load line comes often enough to count refusals.
    ASSERT_TRUE(engine::write_text(user + "/server/server_config.json",
                                   R"({"register_per_ip_per_hour": 50, "perf_log_interval": 4})"));
    ProgramProcess server({"--server", "--", "--port", "0"}, user, user + "/console.txt");
    ASSERT_TRUE(server.started());
    const int port = server.wait_for_number(kServerPortLine);
    ASSERT_GT(port, 0) << server.console();
    const std::string addr = "127.0.0.1:" + std::to_string(port);

    const std::vector<Cheat> cheats = {
        {"speed", "Laju", {"GERAK DITOLAK: terlalu cepat berulang kali (speed hack?)"}, false, "corrections"},
        {"teleport", "Lompat", {"GERAK DITOLAK: teleport ("}, false, "corrections"},
        {"save-key", "Kunci", {"SIMPAN DITOLAK: kunci data tidak dikenal: god_mode"}, false, "refusals"},
        {"far-loot", "Jarah", {"ubah loot dari jauh", "DIKELUARKAN (pelanggaran berulang)"}, true, ""},
        {"pvp-range", "Jauh", {"serang PvP dari jarak", "DIKELUARKAN (pelanggaran berulang)"}, true, ""},
        // The whole hit is ignored, not cut to the splash the server takes.
        {"splash", "Cipratan", {}, false, "", true},
        // Refused as it arrives: no hit of the least damage, no cut-off line.
        {"nan", "Nirnilai", {}, false, "", true},
    };
    auto bot = [&](const std::string& name, const std::vector<std::string>& extra, int seconds = 12) {
        std::vector<std::string> args{"--bots", "1", "--server", addr, "--cert", user + "/server/server_cert.crt",
                                      "--user", "u" + name, "--name", name, "--seconds", std::to_string(seconds),
                                      "--report", user + "/" + name + ".json"};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<ProgramProcess>(args, "", user + "/" + name + ".txt", std::vector<std::string>{},
                                                "tavri-bot");
    };
    auto honest = bot("Jujur", {});
    auto fighter = bot("Tinju", {"--fight", "--near", MONSTERS}, 20);
    std::vector<std::unique_ptr<ProgramProcess>> cheaters;
    // A cheat that ends in a kick runs until it is kicked: on a busy machine fewer of its tries
    // reach a player in time (the far-off PvP cheat guesses at peer ids, most of them empty).
    // The hitting cheats first walk up to a monster.
    for (const Cheat& c : cheats) {
        std::vector<std::string> extra{"--cheat", c.mode};
        if (c.at_monsters) extra.insert(extra.end(), {"--near", MONSTERS});
        cheaters.push_back(bot(c.name, extra, c.kicked ? 40 : c.at_monsters ? 20 : 12));
    }
    honest->wait_exit(90);
    fighter->wait_exit(90);
    for (auto& p : cheaters) p->wait_exit(90);

    const Json fair = engine::load_json_object(user + "/Jujur.json");
    ASSERT_EQ(engine::json_int(fair, "playing", 0), 1) << fair.dump() << honest->console();
    const Json& me = fair["per_bot"][0];
    EXPECT_GT(engine::json_int(me, "steps_back", 0), 10) << me.dump();
    EXPECT_EQ(engine::json_int(me, "corrections", -1), 0) << me.dump();
    EXPECT_EQ(engine::json_int(me, "refusals", -1), 0) << me.dump();
    const Json fought = engine::load_json_object(user + "/Tinju.json");
    ASSERT_EQ(engine::json_int(fought, "playing", 0), 1) << fought.dump() << fighter->console();
    EXPECT_GT(engine::json_int(fought["per_bot"][0], "own_hits", 0), 0) << fought.dump();

    const std::string log = engine::read_text(user + "/server/cheat_log.txt").value_or("");
    EXPECT_EQ(log.find("karakter=Jujur0"), std::string::npos) << log;
    EXPECT_EQ(log.find("karakter=Tinju0"), std::string::npos) << log;
    for (size_t i = 0; i < cheats.size(); ++i) {
        const Cheat& c = cheats[i];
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

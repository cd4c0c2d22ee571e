/*
 * Checks how a server's settings are put together from a packaged file and an operator's own copy,
 * and how a start reports its port, player cap and exit status. Each test writes the files it
 * needs under its own folder, calls prepare_config or run on a new boot object, then compares the
 * returned values with the file left on disk or the captured log. The listener is a lambda, so no
 * network port is opened here.
 */
#include <gtest/gtest.h>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "server/dedicated_boot.hpp"

using engine::Json;
using tavri::CommandLine;
using tavri::DedicatedBoot;
using tavri::ServerConfig;

namespace {

class DedicatedBootTest : public ::testing::Test {
protected:
    std::string root;
    std::string packaged;
    std::string server_dir;

    void SetUp() override {
        // Static, so the count carries over between fixture objects and tests in one process get
        // boot_0, boot_1 and so on.
        static int n = 0;
        root = engine::user_path("boot_" + std::to_string(n++));
        engine::make_dirs(root);
        packaged = root + "/packaged.json";
        // Only the path is set here. The folder appears when operator_copy makes it, so a test
        // that skips that call starts without one.
        server_dir = root + "/user/server";
        engine::write_text(packaged, R"({"port": 7777, "max_players": 250, "max_level": 1000000})");
    }
    void operator_copy(const std::string& text) {
        engine::make_dirs(server_dir);
        engine::write_text(server_dir + "/server_config.json", text);
    }
    Json operator_json() {
        return engine::load_json_file(server_dir + "/server_config.json").value_or(Json());
    }
    // A new object each time, so a second call can learn of the first only through the files.
    DedicatedBoot boot() { return DedicatedBoot(server_dir, packaged); }
};

TEST_F(DedicatedBootTest, CopiesPackagedFileWhenOperatorHasNone) {
    ServerConfig cfg = boot().prepare_config();
    EXPECT_TRUE(engine::file_exists(server_dir + "/server_config.json"));
    EXPECT_EQ(operator_json()["port"], 7777);
    EXPECT_EQ(cfg.whole("port"), 7777);
}

TEST_F(DedicatedBootTest, OperatorCopyWinsKeyByKey) {
    operator_copy(R"({"port": 8000, "motd": "halo"})");
    ServerConfig cfg = boot().prepare_config();
    EXPECT_EQ(cfg.whole("port"), 8000);
    EXPECT_EQ(cfg.whole("max_players"), 250);
    EXPECT_EQ(cfg.text("motd"), "halo");
}

TEST_F(DedicatedBootTest, MigrationsAreWrittenBackSorted) {
    struct Case {
        const char* copy;
        int64_t players, level;
        bool rewritten;
    };
    // The values 32, 150 and 200 are replaced, while their neighbours 33 and 201 stay. In the
    // first row the level of 1000000 comes from the packaged file, as the copy has no such key.
    const std::vector<Case> cases = {
        {R"({"max_players": 32})", 250, 1000000, true},
        {R"({"max_level": 150})", 250, 1000000, true},
        {R"({"max_level": 200})", 250, 1000000, true},
        {R"({"max_players": 33, "max_level": 201})", 33, 201, false},
    };
    for (const auto& c : cases) {
        operator_copy(c.copy);
        ServerConfig cfg = boot().prepare_config();
        EXPECT_EQ(cfg.whole("max_players"), c.players) << c.copy;
        EXPECT_EQ(cfg.whole("max_level"), c.level) << c.copy;
        auto text = engine::read_text(server_dir + "/server_config.json").value_or("");
        if (c.rewritten) {
            Json j = operator_json();
            // Parsing the file and dumping it again must give the same bytes, final newline
            // included.
            EXPECT_EQ(engine::dump_sorted(j, 1) + "\n", text) << "rewritten sorted, indent 1: " << c.copy;
            if (j.contains("max_players")) {
                EXPECT_EQ(j["max_players"], c.players);
            }
            if (j.contains("max_level")) {
                EXPECT_EQ(j["max_level"], c.level);
            }
        } else {
            EXPECT_EQ(text, c.copy) << "left untouched";
        }
    }
}

// The 32 comes from the packaged file, yet the replacement 250 lands in the operator's copy beside
// its port.
TEST_F(DedicatedBootTest, PackagedThirtyTwoGivesOperatorCopyTheKey) {
    engine::write_text(packaged, R"({"max_players": 32})");
    operator_copy(R"({"port": 7000})");
    ServerConfig cfg = boot().prepare_config();
    EXPECT_EQ(cfg.whole("max_players"), 250);
    EXPECT_EQ(operator_json()["max_players"], 250);
    EXPECT_EQ(operator_json()["port"], 7000);
}

TEST_F(DedicatedBootTest, BrokenFilesGiveDefaultsAndAreNotOverwritten) {
    // Valid JSON but not an object, so the values expected below cannot come from this file.
    engine::write_text(packaged, "[1, 2]");
    operator_copy("{ not json");
    engine::LogCapture quiet;
    ServerConfig cfg = boot().prepare_config();
    EXPECT_EQ(cfg.whole("port"), 7777);
    EXPECT_EQ(cfg.whole("max_players"), 250);
    EXPECT_EQ(engine::read_text(server_dir + "/server_config.json").value_or(""), "{ not json");
}

TEST_F(DedicatedBootTest, PortOverrideAndAlphaCapReachConsoleNotFile) {
    operator_copy(R"({"alpha_limit": 40})");
    engine::LogCapture log;
    int seen_port = 0;
    auto out = boot().run(CommandLine::parse({"--server", "--", "--port", "9000"}), [&](const ServerConfig& c, int&) {
        seen_port = int(c.whole("port"));
        EXPECT_EQ(c.whole("max_players"), 250) << "listener gets the unchanged configuration";
        return 0;
    });
    EXPECT_TRUE(out.started);
    EXPECT_EQ(seen_port, 9000);
    // The cap of 40 is reported apart from the configuration, which still says 250.
    EXPECT_EQ(out.player_cap, 40);
    EXPECT_TRUE(log.contains("==== SERVER KHUSUS Tavri ===="));
    EXPECT_TRUE(log.contains("Folder data server : /"));
    EXPECT_TRUE(log.contains("Server jalan di port UDP 9000 (maks 40 pemain online). Tekan Ctrl+C untuk berhenti."));
    EXPECT_FALSE(operator_json().contains("port"));
}

TEST_F(DedicatedBootTest, PortZeroNamesThePortTheListenerTook) {
    engine::LogCapture log;
    auto out = boot().run(CommandLine::parse({"--server", "--", "--port", "0"}), [](const ServerConfig& c, int& port) {
        EXPECT_EQ(c.whole("port"), 0);
        // The listener hands back its real port through the reference, and both the result and the
        // log must show 41234 instead of 0.
        port = 41234;
        return 0;
    });
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.port, 41234);
    EXPECT_TRUE(log.contains("Server jalan di port UDP 41234 (maks 250 pemain online)."));
}

TEST_F(DedicatedBootTest, ListenerFailureExitsWithStatusOne) {
    engine::LogCapture log;
    auto out = boot().run(CommandLine::parse({"--server"}), [](const ServerConfig&, int&) { return 3; });
    EXPECT_FALSE(out.started);
    // The listener's code 3 appears only in the log text; the exit status is 1.
    EXPECT_EQ(out.exit_status, 1);
    EXPECT_TRUE(log.contains("Server gagal jalan (kode 3). Port 7777 mungkin dipakai program lain.",
                             engine::LogLevel::Error));
}

}  // namespace

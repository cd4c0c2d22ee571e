// The program itself as an operator starts it: the dedicated server's boot lines, its
// configuration file, a port that is taken, an orderly stop on Ctrl+C, the help text and
// the game started where there is no display.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "support/program_process.hpp"

namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        user = fs::path(engine::user_dir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(user);
        out = (user / "console.txt").string();
    }
    void TearDown() override {
        if (held >= 0) close(held);
    }

    void launch(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        program = std::make_unique<tavri::test::ProgramProcess>(args, user.string(), out, env);
        ASSERT_TRUE(program->started());
    }
    std::string console() const { return program->console(); }
    bool wait_for_line(const std::string& text) { return program->wait_for(text); }
    int wait_exit(double seconds = 20) { return program->wait_exit(seconds); }
    int busy_udp_port() { return tavri::test::hold_udp_port(held); }

    fs::path user;
    std::string out;
    std::unique_ptr<tavri::test::ProgramProcess> program;
    int held = -1;
};

TEST_F(ProgramTest, DedicatedServerBootsMigratesAndStopsOnInterrupt) {
    // An old operator copy: the small player limit and level cap of earlier versions.
    fs::create_directories(user / "server");
    engine::write_text((user / "server/server_config.json").string(),
                       R"({"max_players": 32, "max_level": 150, "alpha_limit": 40, "port": 1})");
    // --port before the separator is not the program's; the one after it is: any free port,
    // never the file's 1 or the 9 before the separator.
    launch({"--port", "9", "--server", "--", "--port", "0"});
    const int port = program->wait_for_number(tavri::test::kServerPortLine);
    ASSERT_TRUE(wait_for_line("Tekan Ctrl+C untuk berhenti.")) << console();
    EXPECT_GT(port, 9) << console();
    std::string text = console();
    EXPECT_NE(text.find("==== SERVER KHUSUS Tavri ===="), std::string::npos);
    EXPECT_NE(text.find("Folder data server : " + fs::absolute(user / "server").string()), std::string::npos);
    EXPECT_NE(text.find("Server jalan di port UDP " + std::to_string(port) + " (maks 40 pemain online)."),
              std::string::npos)
        << text;
    auto file = engine::load_json_file((user / "server/server_config.json").string());
    ASSERT_TRUE(file && file->is_object());
    EXPECT_EQ((*file)["max_players"], 250);
    EXPECT_EQ((*file)["max_level"], 1000000);
    EXPECT_EQ((*file)["port"], 1);  // the command line never reaches the file
    program->signal(SIGINT);
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(ProgramTest, ScreenshotsNeverTouchThePlayersOwnFolder) {
    // The head-up shot's fixture character is "Arka"; a player may have one of that name.
    const fs::path own = user / "xdg" / "tavri";
    fs::create_directories(own);
    const std::string mine = R"({"char_name": "Arka", "level": 77})";
    engine::write_text((own / "save_Arka.json").string(), mine);
    const std::string png = (user / "hud.png").string();
    program = std::make_unique<tavri::test::ProgramProcess>(
        std::vector<std::string>{"hud", png}, "", out,
        std::vector<std::string>{"TAVRI_USER_DIR", "XDG_DATA_HOME=" + (user / "xdg").string()}, "tavri-shot");
    ASSERT_TRUE(program->started());
    ASSERT_EQ(wait_exit(60), 0) << console();
    EXPECT_TRUE(fs::exists(png));
    EXPECT_EQ(engine::read_text((own / "save_Arka.json").string()).value_or(""), mine);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(own)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"save_Arka.json"});
}

TEST_F(ProgramTest, FreshUserFolderGetsTheOperatorCopy) {
    launch({"--server", "--port", "0"});  // no separator: every argument is the program's
    ASSERT_GT(program->wait_for_number(tavri::test::kServerPortLine), 0) << console();
    auto file = engine::load_json_file((user / "server/server_config.json").string());
    ASSERT_TRUE(file && file->is_object());
    EXPECT_TRUE(file->contains("server_fps"));
    program->signal(SIGTERM);
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(ProgramTest, BusyPortEndsWithStatusOneAndSaysWhy) {
    const int port = busy_udp_port();
    launch({"--server", "--", "--port", std::to_string(port)});
    EXPECT_EQ(wait_exit(), 1);
    std::string text = console();
    EXPECT_NE(text.find("Server gagal jalan (kode "), std::string::npos) << text;
    EXPECT_NE(text.find("Port " + std::to_string(port) + " mungkin dipakai program lain."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Server jalan di port"), std::string::npos);
}

TEST_F(ProgramTest, HelpPrintsTheCommandLineAndStartsNothing) {
    launch({"--help"});
    EXPECT_EQ(wait_exit(), 0);
    const std::string text = console();
    for (const char* part : {"usage: tavri", "--server", "--port N", "TAVRI_DATA_DIR", "TAVRI_USER_DIR"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_FALSE(fs::exists(user / "server"));
}

TEST_F(ProgramTest, WithoutADisplayTheGameSaysSoInOneLineAndEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> env;
    } cases[] = {
        {"nothing set", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
        {"a driver that needs a display", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}},
    };
    for (const auto& c : cases) {
        launch({}, c.env);
        EXPECT_EQ(wait_exit(), 1) << c.name;
        const std::string text = console();
        EXPECT_EQ(text.rfind("no display: ", 0), 0u) << c.name << ": " << text;
        EXPECT_NE(text.find(", or use --server\n"), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.name << ": " << text;
    }
}

TEST_F(ProgramTest, AHeadlessDriverAskedForByNameStillRunsTheGame) {
    // Tools and tests that drive the client offscreen name the driver themselves.
    launch({}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(wait_exit(2), -1) << console();  // still running
    program->signal(SIGTERM);
    EXPECT_EQ(wait_exit(), 0) << console();
    EXPECT_EQ(console().find("no display"), std::string::npos);
}

// The frame figures of plain play on the renderer the window got, after the seconds asked
// for, while the game plays on; a bad measuring argument ends the program before it opens.
TEST_F(ProgramTest, FrameStatsReportTheRendererWindowAndFrameTimes) {
    // Fewer seconds than the loading pause: the play figures come before the title shows.
    launch({"--frame-stats", "0.2", "--size", "800x600"},
           {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(wait_for_line("frame-stats: play: ")) << console();
    ASSERT_TRUE(wait_for_line("frame-stats: first title frame ")) << console();
    EXPECT_EQ(wait_exit(0.2), -1) << console();  // still playing
    program->signal(SIGTERM);
    EXPECT_EQ(wait_exit(), 0) << console();
    const std::string text = console();
    EXPECT_NE(text.find("frame-stats: renderer software, window 800x600"), std::string::npos) << text;
    EXPECT_NE(text.find("frame-stats: first title frame "), std::string::npos) << text;
    EXPECT_NE(text.find(" ms (") , std::string::npos) << text;

    launch({"--frame-stats", "soon"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(wait_exit(), 2);
    EXPECT_NE(console().find("--frame-stats needs a number of seconds"), std::string::npos) << console();
}

}  // namespace

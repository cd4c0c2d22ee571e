// The program itself as an operator starts it: the dedicated server's boot lines, its
// configuration file, a port that is taken, and an orderly stop on Ctrl+C.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"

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
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts the program with the arguments, a user folder of its own and the console in a file.
    void launch(const std::vector<std::string>& args) {
        std::string exe = std::string(TAVRI_TEST_BIN_DIR) + "/tavri";
        ASSERT_TRUE(fs::exists(exe)) << exe;
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("TAVRI_USER_DIR", user.c_str(), 1);
            FILE* f = std::fopen(out.c_str(), "w");
            if (f) {
                dup2(fileno(f), 1);
                dup2(fileno(f), 2);
            }
            std::vector<char*> argv{exe.data()};
            for (auto& a : const_cast<std::vector<std::string>&>(args)) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    std::string console() const { return engine::read_text(out).value_or(""); }
    bool wait_for_line(const std::string& text, double seconds = 20) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < end;) {
            if (console().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Exit status, or -1 when it did not end in time.
    int wait_exit(double seconds = 20) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < end;) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // A free UDP port of this machine, kept bound while `hold` is true.
    int udp_port(bool hold) {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        if (hold)
            held = s;
        else
            close(s);
        return ntohs(a.sin_port);
    }

    fs::path user;
    std::string out;
    pid_t pid = -1;
    int held = -1;
};

TEST_F(ProgramTest, DedicatedServerBootsMigratesAndStopsOnInterrupt) {
    // An old operator copy: the small player limit and level cap of earlier versions.
    fs::create_directories(user / "server");
    engine::write_text((user / "server/server_config.json").string(),
                       R"({"max_players": 32, "max_level": 150, "alpha_limit": 40, "port": 1})");
    const int port = udp_port(false);
    // --port before the separator is not the program's; the one after it is.
    launch({"--port", "9", "--server", "--", "--port", std::to_string(port)});
    ASSERT_TRUE(wait_for_line("Tekan Ctrl+C untuk berhenti.")) << console();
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
    kill(pid, SIGINT);
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(ProgramTest, FreshUserFolderGetsTheOperatorCopy) {
    const int port = udp_port(false);
    launch({"--server", "--port", std::to_string(port)});  // no separator: every argument is the program's
    ASSERT_TRUE(wait_for_line("Server jalan di port UDP " + std::to_string(port))) << console();
    auto file = engine::load_json_file((user / "server/server_config.json").string());
    ASSERT_TRUE(file && file->is_object());
    EXPECT_TRUE(file->contains("server_fps"));
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_exit(), 0);
}

TEST_F(ProgramTest, BusyPortEndsWithStatusOneAndSaysWhy) {
    const int port = udp_port(true);
    launch({"--server", "--", "--port", std::to_string(port)});
    EXPECT_EQ(wait_exit(), 1);
    std::string text = console();
    EXPECT_NE(text.find("Server gagal jalan (kode "), std::string::npos) << text;
    EXPECT_NE(text.find("Port " + std::to_string(port) + " mungkin dipakai program lain."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Server jalan di port"), std::string::npos);
    close(held);
}

}  // namespace

// The dedicated program as an operator runs it, in a fresh user folder, with the
// command-line bot registering, creating, playing and being refused over TLS.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "support/bot_process.hpp"

extern char** environ;

namespace tavri::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

std::string program_path() { return std::string(TAVRI_TEST_BIN_DIR) + "/tavri"; }

// A UDP port that was free a moment ago.
int free_udp_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// `tavri --server -- --port P` with its console in a file; stopped by signal at the end.
class DedicatedProgram {
public:
    DedicatedProgram(const std::string& user_dir, int port) : console_(user_dir + "/console.txt") {
        setenv("TAVRI_USER_DIR", user_dir.c_str(), 1);  // the child takes this environment
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, console_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        std::vector<std::string> all{program_path(), "--server", "--", "--port", std::to_string(port)};
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, all[0].c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~DedicatedProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string console() const { return engine::read_text(console_).value_or(""); }
    bool wait_for(const std::string& line, double seconds = 20) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (console().find(line) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The exit code after `sig`, or -1 when it died another way or hung.
    int stop_with(int sig) {
        if (pid_ <= 0) return -1;
        kill(pid_, sig);
        int st = 0;
        for (int i = 0; i < 1000; ++i) {
            if (waitpid(pid_, &st, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    bool started() const { return pid_ > 0; }

private:
    std::string console_;
    pid_t pid_ = 0;
};

std::vector<Json> json_lines(const std::string& out) {
    std::vector<Json> lines;
    size_t pos = 0;
    for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1)
        if (auto j = engine::parse_json(std::string_view(out).substr(pos, nl - pos))) lines.push_back(*j);
    return lines;
}

const Json* event(const std::vector<Json>& lines, std::string_view name) {
    for (const auto& l : lines)
        if (l.is_object() && l.value("event", "") == name) return &l;
    return nullptr;
}

TEST(DedicatedProgram, BotRegistersPlaysAndIsRefusedAWrongPasswordThenTheServerStops) {
    if (!bot_built() || !fs::exists(program_path())) GTEST_SKIP() << "tavri or tavri-bot is not built";
    const std::string old_user = engine::user_dir();
    const std::string user = old_user + "/dedicated_program";
    fs::remove_all(user);
    engine::make_dirs(user);
    const int port = free_udp_port();
    ASSERT_GT(port, 0);
    DedicatedProgram server(user, port);
    setenv("TAVRI_USER_DIR", old_user.c_str(), 1);
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(server.wait_for("Tekan Ctrl+C untuk berhenti.")) << server.console();

    const std::string addr = "127.0.0.1:" + std::to_string(port);
    const std::string cert = user + "/server/server_cert.crt";
    const auto idle = [](double) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
    const BotOutput first =
        run_bot_process({"--server", addr, "--cert", cert, "--user", "Operator", "--password", "rahasia99", "--register",
                         "--create", "Penjaga", "--vocation", "wizard", "--gender", "female", "--play", "Penjaga",
                         "--seconds", "0.2"},
                        idle, 30);
    ASSERT_TRUE(first.finished) << first.out;
    EXPECT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.out;
    const auto lines = json_lines(first.out);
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

    const Json acc = engine::load_json_object(user + "/server/accounts/operator.json");
    EXPECT_EQ(acc.value("user", ""), "operator");
    EXPECT_EQ(acc["chars"], Json::array({"Penjaga"}));
    for (const char* k : {"salt", "hash", "iter", "created", "last_ip"}) EXPECT_TRUE(acc.contains(k)) << k;
    EXPECT_EQ(acc.dump().find("rahasia99"), std::string::npos);
    const Json rec = engine::load_json_object(user + "/server/chars/penjaga.json");
    EXPECT_EQ(rec.value("owner", ""), "operator");
    EXPECT_EQ(rec.value("vocation", ""), "wizard");
    EXPECT_EQ(rec.value("gender", ""), "female");
    for (const char* k : {"name", "created", "look", "save"}) EXPECT_TRUE(rec.contains(k)) << k;

    const BotOutput wrong =
        run_bot_process({"--server", addr, "--cert", cert, "--user", "operator", "--password", "salah-sekali"}, idle, 30);
    ASSERT_TRUE(wrong.finished) << wrong.out;
    EXPECT_TRUE(WIFEXITED(wrong.status) && WEXITSTATUS(wrong.status) == 1) << wrong.out;
    const auto wrong_lines = json_lines(wrong.out);
    const Json* refused = event(wrong_lines, "login");
    ASSERT_NE(refused, nullptr) << wrong.out;
    EXPECT_EQ((*refused)["ok"], false);
    EXPECT_EQ((*refused)["msg"], "Nama akun atau password salah.");

    EXPECT_EQ(server.stop_with(SIGTERM), 0) << server.console();
    const std::string console = server.console();
    EXPECT_EQ(console.find("rahasia99"), std::string::npos);
    EXPECT_EQ(console.find("salah-sekali"), std::string::npos);
    fs::remove_all(user);
}

}  // namespace
}  // namespace tavri::test

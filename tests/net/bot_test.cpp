// The command-line bot against an in-process dedicated server and LAN host.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "net_harness.hpp"

extern char** environ;

namespace tavri::test {
namespace {

struct BotRun {
    int status = -1;
    std::string out;
};

// Runs the bot while `serve` keeps the other end going.
BotRun run_bot(const std::vector<std::string>& args, const std::function<void(double)>& serve) {
    BotRun r;
    const std::string bin = std::string(TAVRI_TEST_BIN_DIR) + "/tavri-bot";
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> all{bin};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    bool exited = false;
    pump({serve, [&](double) {
              char buf[4096];
              ssize_t n;
              while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
              if (!exited && waitpid(pid, &r.status, WNOHANG) == pid) exited = true;
          }},
         [&] { return exited; }, 20);
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &r.status, 0);
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    return r;
}

bool have_bot() { return std::filesystem::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri-bot"); }

TEST(Bot, LogsInToTheDedicatedServerAndReportsFailures) {
    if (!have_bot()) GTEST_SKIP() << "tavri-bot is not built";
    Net server;
    FakeServer* fake = start_fake_server(server);
    ASSERT_NE(fake, nullptr);
    ScopedDataDir data(server_cert_pem());
    const std::string at = "127.0.0.1:" + std::to_string(server.hosted_port);

    BotRun ok = run_bot({"--server", at, "--cert", data.cert_path(), "--user", "Rana", "--password", "good",
                         "--seconds", "0.3"},
                        step(server));
    EXPECT_TRUE(WIFEXITED(ok.status) && WEXITSTATUS(ok.status) == 0) << ok.out;
    const Json login = Json::parse(ok.out.substr(0, ok.out.find('\n')));
    EXPECT_EQ(login["event"], "login");
    EXPECT_EQ(login["ok"], true);
    EXPECT_EQ(login["msg"], "Selamat datang");
    EXPECT_EQ(login["server"], "Uji");
    EXPECT_EQ(login["chars"].size(), 1u);
    EXPECT_EQ(ok.out.find(std::string(48, 'a')), std::string::npos);  // the resume token stays private
    ASSERT_EQ(fake->requests.size(), 1u);
    EXPECT_EQ(fake->requests[0]["user"], "rana");

    BotRun bad = run_bot({"--server", at, "--cert", data.cert_path(), "--password", "nope"}, step(server));
    EXPECT_TRUE(WIFEXITED(bad.status) && WEXITSTATUS(bad.status) == 1);
    EXPECT_NE(bad.out.find(R"({"event":"login","ok":false,"msg":"Password salah."})"), std::string::npos) << bad.out;

    // Without the pinned certificate the self-signed server is not trusted.
    ScopedDataDir none("");
    BotRun untrusted = run_bot({"--server", at, "--password", "good"}, step(server));
    EXPECT_TRUE(WIFEXITED(untrusted.status) && WEXITSTATUS(untrusted.status) == 1);
    EXPECT_NE(untrusted.out.find("Tidak bisa terhubung ke server."), std::string::npos) << untrusted.out;
}

TEST(Bot, JoinsALanHost) {
    if (!have_bot()) GTEST_SKIP() << "tavri-bot is not built";
    Net host;
    ASSERT_EQ(host.host(Json{{"name", "Tuan"}}, 0), Net::Error::ok);
    const std::string at = "127.0.0.1:" + std::to_string(host.hosted_port);
    BotRun ok = run_bot({"--lan", "--server", at, "--name", "Robot", "--seconds", "0.2"}, step(host));
    EXPECT_TRUE(WIFEXITED(ok.status) && WEXITSTATUS(ok.status) == 0) << ok.out;
    EXPECT_NE(ok.out.find(R"({"event":"join","ok":true,"msg":"")"), std::string::npos) << ok.out;
    BotRun dup = run_bot({"--lan", "--server", at, "--name", "TUAN"}, step(host));
    EXPECT_TRUE(WIFEXITED(dup.status) && WEXITSTATUS(dup.status) == 1);
    EXPECT_NE(dup.out.find(R"(Karakter \"TUAN\" sudah online)"), std::string::npos) << dup.out;
}

}  // namespace
}  // namespace tavri::test

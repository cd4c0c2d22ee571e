/*
 * Spawns the bot with its stdout on a pipe, then alternates between the caller's serve function
 * and a check on the child until it exits or time runs out. The pipe is drained on each check, so
 * a talkative bot does not block on a full one.
 */
#include "support/bot_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/pump.hpp"

extern char** environ;

namespace tavri::test {
namespace {

std::string bot_path() { return std::string(TAVRI_TEST_BIN_DIR) + "/tavri-bot"; }

// Stops at end of file and also when a non-blocking pipe is empty for now.
void drain(int fd, std::string& out) {
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
}

}  // namespace

bool bot_built() { return std::filesystem::exists(bot_path()); }

BotOutput run_bot_process(const std::vector<std::string>& args, const std::function<void(double)>& serve,
                          double seconds) {
    BotOutput r;
    const std::string bin = bot_path();
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> all{bin};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer into `all`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While the parent held this end, the pipe could not report end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    // Non-blocking, so a quiet bot never stalls the serving side.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    const auto watch_bot = [&](double) {
        drain(fds[0], r.out);
        int st = 0;
        if (!r.finished && waitpid(pid, &st, WNOHANG) == pid) {
            r.status = st;
            r.finished = true;
        }
    };
    pump({serve, watch_bot}, [&] { return r.finished; }, seconds);
    if (!r.finished) {
        kill(pid, SIGKILL);
        waitpid(pid, &r.status, 0);
    }
    // Picks up what was written after the last drain.
    drain(fds[0], r.out);
    close(fds[0]);
    return r;
}

}  // namespace tavri::test

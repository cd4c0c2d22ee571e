/*
 * Spawns a program with its stdout and stderr sent to one file, then follows it from outside by
 * rereading that file and by polling waitpid. The constructor leaves the child's pid in pid_,
 * which signal(), wait_exit() and the destructor act on. wait_exit() sets pid_ back to 0 once the
 * child is reaped, so a later signal or the destructor cannot hit a process that was given the
 * same pid.
 */
#include "support/program_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tavri::test {

namespace {

// Polls until `done` or the time runs out.
template <class F>
bool poll_until(double seconds, F done) {
    // The steady clock keeps the limit right when the system time is changed. With `seconds` at 0
    // or below, `done` is not asked at all.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

ProgramProcess::ProgramProcess(const std::vector<std::string>& args, const std::string& user_dir,
                               std::string console_path, const std::vector<std::string>& env,
                               const std::string& program)
    : console_(std::move(console_path)) {
    std::vector<std::string> all{std::string(TAVRI_TEST_BIN_DIR) + "/" + program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, so it must be complete by now: another insert
    // could move the strings.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child gets this environment with its own user folder and the caller's changes.
    std::vector<std::string> changes;
    if (!user_dir.empty()) changes.push_back("TAVRI_USER_DIR=" + user_dir);
    changes.insert(changes.end(), env.begin(), env.end());
    // A bare "NAME" has no '=', so find gives npos and substr keeps the whole text; "A=1" and "A"
    // both name A.
    auto name_of = [](std::string_view e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        const bool changed = std::any_of(changes.begin(), changes.end(),
                                         [&](const std::string& c) { return name_of(c) == name_of(*e); });
        if (!changed) env_text.emplace_back(*e);
    }
    for (const auto& c : changes)
        if (c.find('=') != std::string::npos) env_text.push_back(c);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, console_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The order matters: descriptor 1 must already be the file when it is copied to 2. Sharing one
    // open file also shares its offset, so the two streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (posix_spawn(&pid_, all[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
}

ProgramProcess::~ProgramProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ProgramProcess::console() const {
    std::ifstream in(console_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProgramProcess::wait_for(const std::string& text, double seconds) const {
    return poll_until(seconds, [&] { return console().find(text) != std::string::npos; });
}

int ProgramProcess::wait_for_number(const std::string& before, double seconds) const {
    int number = 0;
    poll_until(seconds, [&] {
        const std::string text = console();
        const size_t at = text.find(before);
        if (at == std::string::npos) return false;
        // With `before` "port " and a console of "port 4242\n", `end` goes from 5 to 9 and the
        // number is 4242.
        size_t end = at + before.size();
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // Digits still being written are read once the line goes on.
        if (end == at + before.size() || end == text.size()) return false;
        number = std::stoi(text.substr(at + before.size(), end - at - before.size()));
        return true;
    });
    return number;
}

void ProgramProcess::signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
}

int ProgramProcess::wait_exit(double seconds) {
    // Asked again once it ended: the status it ended with, at once.
    if (exited_) return status_;
    poll_until(seconds, [&] {
        int st = 0;
        // WNOHANG gives 0 while the child runs. A program that never started has no pid, so the
        // wait runs out and the result is -1.
        if (pid_ <= 0 || waitpid(pid_, &st, WNOHANG) != pid_) return false;
        pid_ = 0;
        exited_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
    });
    return exited_ ? status_ : -1;
}

int hold_udp_port(int& fd) {
    // The zeroed address asks for port 0, so the system picks a free one and getsockname tells
    // which; 0 is returned when either call fails.
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    return port;
}

}  // namespace tavri::test

#pragma once
// Runs the built game program as a child process the way an operator starts it, with a user
// folder of its own and its console in a file, for tests of the program as a whole.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tavri::test {

class ProgramProcess {
public:
    // Starts build/`program` with `args`; the console (stdout and stderr) goes to `console_path`.
    // An empty `user_dir` leaves the child's user folder to its environment. `env` changes
    // the child's environment: "NAME=value" sets a variable, a bare "NAME" removes it.
    ProgramProcess(const std::vector<std::string>& args, const std::string& user_dir, std::string console_path,
                   const std::vector<std::string>& env = {}, const std::string& program = "tavri");
    ~ProgramProcess();  // kills a program still running
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool started() const { return pid_ > 0 || exited_; }
    std::string console() const;
    // True once the console holds `text`.
    bool wait_for(const std::string& text, double seconds = 20) const;
    // The whole number right after the first `before` on the console once one shows there
    // (a port the program chose and named); 0 when none does in time.
    int wait_for_number(const std::string& before, double seconds = 20) const;
    void signal(int sig) const;
    // The exit status; 128 + signal when a signal ended it; -1 when it did not end in time.
    // Called again after it ended, the same status without waiting.
    int wait_exit(double seconds = 20);

private:
    std::string console_;
    pid_t pid_ = 0;
    bool exited_ = false;
    int status_ = -1;
};

// The dedicated program's start line, followed by the port it listens on.
inline constexpr const char* kServerPortLine = "Server jalan di port UDP ";

// A UDP port kept busy: bound by a socket whose descriptor goes to `fd` for the caller to
// close. For a program that must find its port taken, never to hand a port on.
int hold_udp_port(int& fd);

}  // namespace tavri::test

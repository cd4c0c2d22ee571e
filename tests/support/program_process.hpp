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
    void signal(int sig) const;
    // The exit status; 128 + signal when a signal ended it; -1 when it did not end in time.
    int wait_exit(double seconds = 20);

private:
    std::string console_;
    pid_t pid_ = 0;
    bool exited_ = false;
};

// A UDP port that was free a moment ago. With `hold`, the socket stays bound (the port busy)
// and its descriptor is stored there for the caller to close.
int free_udp_port(int* hold = nullptr);

}  // namespace tavri::test

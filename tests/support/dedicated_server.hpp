#pragma once
// The dedicated program as an operator starts it, in a fresh user folder of its own and on
// the port it chose, for tests that drive it with the command-line bot.
#include <string>
#include <vector>

#include "support/program_process.hpp"

namespace tavri::test {

// True when both the game program and the bot are built, so such a test can run.
bool server_and_bot_built();

class DedicatedServer {
public:
    // Whether the user folder is emptied first or kept, for a server started again.
    enum class Folder { fresh, kept };
    explicit DedicatedServer(const std::string& user_dir, Folder folder = Folder::fresh);

    // Started and listening: `port()` is the one it named.
    bool ready() const { return port_ > 0; }
    const std::string& user() const { return user_; }
    int port() const { return port_; }
    std::string cert() const { return user_ + "/server/server_cert.crt"; }
    // A bot's arguments for this server: the address and the certificate, then `more`.
    std::vector<std::string> bot_args(const std::vector<std::string>& more) const;

    std::string console() const { return program_.console(); }
    bool wait_for(const std::string& text, double seconds = 20) const { return program_.wait_for(text, seconds); }
    void signal(int sig) const { program_.signal(sig); }
    int wait_exit(double seconds = 20) { return program_.wait_exit(seconds); }

private:
    std::string user_;
    ProgramProcess program_;
    int port_ = 0;
};

// What a test does while a bot process runs against a server in another process: waits.
void idle_beside_bot(double);

}  // namespace tavri::test

#pragma once
// Runs the command-line bot as a child process, for tests that drive it against an
// in-process server or host.
#include <functional>
#include <string>
#include <vector>

namespace tavri::test {

struct BotOutput {
    int status = -1;        // the raw wait status; -1 when the bot could not be started
    bool finished = false;  // it ended by itself before the time ran out
    std::string out;        // all it wrote to stdout
};

// Starts tavri-bot with `args` and calls `serve` with the real time that passed until the
// bot ends; after `seconds` it is killed.
BotOutput run_bot_process(const std::vector<std::string>& args, const std::function<void(double)>& serve,
                          double seconds);
bool bot_built();

}  // namespace tavri::test

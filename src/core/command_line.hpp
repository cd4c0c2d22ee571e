#pragma once
// What the command line asks of the program. A lone "--" separates the program's own
// arguments (after it) from the rest; without one, every argument is the program's own.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavri {

struct CommandLine {
    bool server = false;            // --server, on either side of "--"
    bool help = false;              // --help or -h among the program's own arguments
    std::optional<int> port;        // --port N among the program's own arguments
    // For measuring the game as it is played (own arguments only).
    std::optional<double> frame_stats;  // --frame-stats SECONDS
    bool autoplay = false;              // --autoplay
    std::optional<std::pair<int, int>> size;  // --size WxH: the window's first size
    std::string error;                  // what was wrong with an argument, "" when nothing
    std::vector<std::string> own;   // the program's own arguments

    // args excludes the program name.
    static CommandLine parse(const std::vector<std::string>& args);
    static CommandLine parse(int argc, char** argv);
    // What --help prints: the arguments and the folder variables.
    static const char* usage();
};

}  // namespace tavri

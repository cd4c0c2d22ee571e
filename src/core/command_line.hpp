#pragma once
// What the command line asks of the program. A lone "--" separates the program's own
// arguments (after it) from the rest; without one, every argument is the program's own.
#include <optional>
#include <string>
#include <vector>

namespace tavri {

struct CommandLine {
    bool server = false;            // --server, on either side of "--"
    std::optional<int> port;        // --port N among the program's own arguments
    std::vector<std::string> own;   // the program's own arguments

    // args excludes the program name.
    static CommandLine parse(const std::vector<std::string>& args);
    static CommandLine parse(int argc, char** argv);
};

}  // namespace tavri

#include "core/command_line.hpp"

#include <algorithm>
#include <charconv>

namespace tavri {

namespace {

// A whole number that is a usable UDP port, or 0 for whichever one is free; anything else
// leaves the configured port, since a larger value would silently wrap to another port.
std::optional<int> parse_port(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    if (value < 0 || value > 65535) return std::nullopt;
    return value;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.server = std::find(args.begin(), args.end(), "--server") != args.end();
    auto sep = std::find(args.begin(), args.end(), "--");
    if (sep == args.end()) {
        cl.own = args;
    } else {
        cl.own.assign(sep + 1, args.end());
    }
    cl.help = std::find_if(cl.own.begin(), cl.own.end(),
                           [](const std::string& a) { return a == "--help" || a == "-h"; }) != cl.own.end();
    for (size_t i = 0; i + 1 < cl.own.size(); ++i) {
        if (cl.own[i] == "--port") {
            cl.port = parse_port(cl.own[i + 1]);
            break;
        }
    }
    return cl;
}

CommandLine CommandLine::parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

const char* CommandLine::usage() {
    return "usage: tavri [--server [--port N]] [--help]\n"
           "  (nothing)     the game: title screen, local characters, LAN and online play\n"
           "  --server      the dedicated server, without a window; Ctrl+C (SIGINT) or SIGTERM\n"
           "                stops it after saving every player\n"
           "  --port N      the server's UDP port (1-65535) instead of server_config.json's;\n"
           "                0 takes a free one, named on the start line\n"
           "  --help, -h    this text\n"
           "  After a lone \"--\" only the arguments that follow it are read (--server also before it).\n"
           "folders (environment variables):\n"
           "  TAVRI_DATA_DIR  the packaged data folder (default: \"package\" next to the program)\n"
           "  TAVRI_USER_DIR  saves, settings and the server's files (default: $XDG_DATA_HOME/tavri,\n"
           "                  else ~/.local/share/tavri)\n"
           "The game needs a display (DISPLAY or WAYLAND_DISPLAY); the server does not.\n";
}

}  // namespace tavri

/*
 * Turns the raw arguments into one CommandLine value and holds the help text. The small parsers
 * accept a text only if all of it is consumed and the number is in range, and return nullopt
 * otherwise. parse first decides which arguments are the program's own, then scans those for each
 * option; it prints nothing and leaves a message in error for the caller to act on. Unknown
 * arguments are passed over.
 */
#include "core/command_line.hpp"

#include <algorithm>
#include <charconv>

namespace tavri {

namespace {

// A whole number that is a usable UDP port, or 0 for whichever one is free; anything else
// leaves the configured port, since a larger value would silently wrap to another port.
std::optional<int> parse_port(const std::string& text) {
    // from_chars takes no leading space or plus sign, and an overflowing number comes back as an
    // error code.
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    if (value < 0 || value > 65535) return std::nullopt;
    return value;
}

std::optional<double> parse_seconds(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Written as !(value > 0) so that NaN, which from_chars can read, is refused too; infinity
    // fails the upper limit. "1e3" is accepted as 1000.
    if (text.empty() || ec != std::errc() || ptr != end || !(value > 0) || value > 1e6) return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> parse_size(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* mid = text.data() + x;
    const char* end = text.data() + text.size();
    auto a = std::from_chars(text.data(), mid, w);
    auto b = std::from_chars(mid + 1, end, h);
    // For 1280x720x2 the height stops at the second x, short of the end, so the text is refused; x
    // == 0 means there is no width.
    if (x == 0 || a.ec != std::errc() || a.ptr != mid || b.ec != std::errc() || b.ptr != end) return std::nullopt;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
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
    // Only the first --port followed by another argument counts, and a bad value leaves port empty
    // without setting error.
    for (size_t i = 0; i + 1 < cl.own.size(); ++i) {
        if (cl.own[i] == "--port") {
            cl.port = parse_port(cl.own[i + 1]);
            break;
        }
    }
    for (size_t i = 0; i < cl.own.size(); ++i) {
        const std::string& a = cl.own[i];
        // Null for the last argument. The value is not skipped afterwards, so in "--frame-stats
        // --autoplay" the second word fails as a number and still switches autoplay on.
        const std::string* value = i + 1 < cl.own.size() ? &cl.own[i + 1] : nullptr;
        if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--frame-stats") {
            if (value) cl.frame_stats = parse_seconds(*value);
            // The first message is kept, so a later bad option does not replace it.
            if (!cl.frame_stats && cl.error.empty()) cl.error = "--frame-stats needs a number of seconds above 0";
        } else if (a == "--size") {
            if (value) cl.size = parse_size(*value);
            if (!cl.size && cl.error.empty()) cl.error = "--size needs a window size such as 1920x1080";
        }
    }
    return cl;
}

CommandLine CommandLine::parse(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name, as the other overload expects.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

const char* CommandLine::usage() {
    // The defaults named here are plain text: parse leaves the optional fields empty, so a changed
    // default has to be changed here as well.
    return "usage: tavri [--server [--port N]] [--frame-stats SECONDS] [--autoplay] [--size WxH] [--help]\n"
           "  (nothing)     the game: title screen, local characters, LAN and online play\n"
           "  --server      the dedicated server, without a window; Ctrl+C (SIGINT) or SIGTERM\n"
           "                stops it after saving every player\n"
           "  --port N      the server's UDP port (1-65535) instead of server_config.json's;\n"
           "                0 takes a free one, named on the start line\n"
           "  --frame-stats SECONDS  play as usual; after SECONDS print the renderer, the window\n"
           "                size and the frame times (median, 99th percentile, longest)\n"
           "  --autoplay    a sample character walks the town's main street under each weather\n"
           "                phase in turn (SECONDS each with --frame-stats, else 5), with the\n"
           "                frame times of each, then the game ends; saves go to a folder of\n"
           "                its own that is removed afterwards\n"
           "  --size WxH    the window's size at the start (default 1280x720)\n"
           "  --help, -h    this text\n"
           "  After a lone \"--\" only the arguments that follow it are read (--server also before it).\n"
           "folders (environment variables):\n"
           "  TAVRI_DATA_DIR  the packaged data folder (default: \"package\" next to the program)\n"
           "  TAVRI_USER_DIR  saves, settings and the server's files (default: $XDG_DATA_HOME/tavri,\n"
           "                  else ~/.local/share/tavri)\n"
           "The game needs a display (DISPLAY or WAYLAND_DISPLAY); the server does not.\n";
}

}  // namespace tavri

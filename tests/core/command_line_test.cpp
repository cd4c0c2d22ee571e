/*
 * Feeds argument vectors to CommandLine::parse and compares the fields of the result, with no
 * state carried from one case to the next. A "--" splits the arguments: what follows belongs to
 * the program, and without one the whole list does. The server flag is the exception and counts on
 * either side. A bad port just leaves the port empty, while a bad measuring value also sets the
 * error text.
 */
#include <gtest/gtest.h>

#include "core/command_line.hpp"

using tavri::CommandLine;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    bool server;
    // Empty both when no port was given and when the given one was refused; 0 is a real value and
    // must stay distinct from that.
    std::optional<int> port;
};

TEST(CommandLine, ServerAndPortTable) {
    // In "--port 9000 -- --server" the program's own part is just --server, so the flag is set and
    // the port stays empty. In "--port --server" the word after --port is refused as a number but
    // still read as the flag.
    const std::vector<Case> cases = {
        {"nothing", {}, false, std::nullopt},
        {"server before separator", {"--server", "--", "--port", "9000"}, true, 9000},
        {"server after separator", {"--", "--server", "--port", "9000"}, true, 9000},
        {"port before separator ignored", {"--port", "9000", "--", "--server"}, true, std::nullopt},
        {"no separator: all own", {"--server", "--port", "17777"}, true, 17777},
        {"port last", {"--", "--server", "--port"}, true, std::nullopt},
        {"port not a number", {"--", "--port", "abc"}, false, std::nullopt},
        {"port with trailing text", {"--", "--port", "80x"}, false, std::nullopt},
        {"port out of range", {"--", "--port", "70000"}, false, std::nullopt},
        {"port negative", {"--", "--port", "-5"}, false, std::nullopt},
        {"port zero: any free one", {"--", "--server", "--port", "0"}, true, 0},
        {"first port wins", {"--port", "1000", "--port", "2000"}, false, 1000},
        {"server as port value is still server", {"--", "--port", "--server"}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        CommandLine cl = CommandLine::parse(c.args);
        EXPECT_EQ(cl.server, c.server) << c.name;
        EXPECT_EQ(cl.port, c.port) << c.name;
    }
}

TEST(CommandLine, OwnArgumentsAreThoseAfterTheSeparator) {
    EXPECT_EQ(CommandLine::parse({"a", "--", "b", "c"}).own, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(CommandLine::parse({"a", "b"}).own, (std::vector<std::string>{"a", "b"}));
    // A trailing separator means an empty list of own arguments, not the fallback to the whole
    // list.
    EXPECT_TRUE(CommandLine::parse({"a", "--"}).own.empty());
}

TEST(CommandLine, MeasuringArguments) {
    struct Measure {
        const char* name;
        std::vector<std::string> args;
        std::optional<double> frame_stats;
        bool autoplay;
        std::optional<std::pair<int, int>> size;
        bool error;
    };
    // A refused value leaves its field empty besides setting the error, so "inf" gives no
    // frame_stats although it reads as a double. In the last row the option stands before the
    // separator and is ignored without an error.
    const std::vector<Measure> cases = {
        {"none", {}, std::nullopt, false, std::nullopt, false},
        {"all three", {"--frame-stats", "7.5", "--autoplay", "--size", "1920x1080"}, 7.5, true, std::pair{1920, 1080},
         false},
        {"autoplay alone", {"--autoplay"}, std::nullopt, true, std::nullopt, false},
        {"seconds missing", {"--frame-stats"}, std::nullopt, false, std::nullopt, true},
        {"seconds zero", {"--frame-stats", "0"}, std::nullopt, false, std::nullopt, true},
        {"seconds not a number", {"--frame-stats", "ten"}, std::nullopt, false, std::nullopt, true},
        {"seconds not finite", {"--frame-stats", "inf"}, std::nullopt, false, std::nullopt, true},
        {"size without x", {"--size", "1920"}, std::nullopt, false, std::nullopt, true},
        {"size with junk", {"--size", "1920x1080p"}, std::nullopt, false, std::nullopt, true},
        {"size too small", {"--size", "10x10"}, std::nullopt, false, std::nullopt, true},
        {"size negative", {"--size", "-800x600"}, std::nullopt, false, std::nullopt, true},
        {"before the separator: not the program's", {"--frame-stats", "3", "--"}, std::nullopt, false, std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        CommandLine cl = CommandLine::parse(c.args);
        EXPECT_EQ(cl.frame_stats, c.frame_stats) << c.name;
        EXPECT_EQ(cl.autoplay, c.autoplay) << c.name;
        EXPECT_EQ(cl.size, c.size) << c.name;
        // Compares just whether there is an error text, so its wording can change freely.
        EXPECT_EQ(!cl.error.empty(), c.error) << c.name << ": " << cl.error;
    }
}

}  // namespace

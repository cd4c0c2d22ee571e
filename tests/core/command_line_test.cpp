#include <gtest/gtest.h>

#include "core/command_line.hpp"

using tavri::CommandLine;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    bool server;
    std::optional<int> port;
};

TEST(CommandLine, ServerAndPortTable) {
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
    EXPECT_TRUE(CommandLine::parse({"a", "--"}).own.empty());
}

}  // namespace

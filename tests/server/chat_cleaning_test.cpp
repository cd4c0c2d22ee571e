// A chat line cleaned by a LAN host and by the dedicated server: the same line comes out.
#include <gtest/gtest.h>

#include "net/net_text.hpp"
#include "server_fixture.hpp"

namespace tavri::test {
namespace {

TEST_F(ServerTest, ALanHostAndTheServerCleanAChatLineAlike) {
    start(Json{{"chat_burst", 1000}});
    playing(2, "rana", "Rana");
    const std::string long_line(200, 'a');
    for (const std::string& raw : {std::string("  halo  "), std::string("dua\nbaris\r\ndan\ttab"),
                                  std::string("[color=red]merah[/color]"), long_line, std::string(" \n ")})
        EXPECT_EQ(core->check_chat(2, raw), net_text::lan_clean(raw)) << '"' << raw << '"';
}

}  // namespace
}  // namespace tavri::test

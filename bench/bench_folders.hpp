#pragma once
// Set-up shared by the benchmarks of the core and the server: the packaged data and a
// throw-away user folder (bench::private_folders), and a server transport that goes nowhere.
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "headless_bench.hpp"
#include "server/server_link.hpp"

namespace bench {

struct QuietLink : tavri::ServerLink {
    bool send(int, std::string_view, const engine::Json&) override { return true; }
    void kick(int, std::string_view) override {}
    void replace_session(int, std::string_view) override {}
    std::string peer_ip(int) const override { return "127.0.0.1"; }
};

}  // namespace bench

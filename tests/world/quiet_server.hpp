#pragma once
// A dedicated server for world tests that refuses every login and ignores every call, so
// a world built while it runs takes the server's mode.
#include <memory>
#include <string_view>

#include "engine/core/json.hpp"
#include "net/net.hpp"
#include "net/server_handler.hpp"

namespace tavri::test {

struct QuietServer : ServerHandler {
    engine::Json handle_auth(int, const engine::Json&) override { return engine::Json{{"ok", false}}; }
    void on_left(int) override {}
    void add_routes(RpcRouter&) override {}
    void tick(double) override {}
};

// True when the quiet server is listening on a free port.
inline bool start_quiet_server() {
    net().set_server_factory([](Net&, const engine::Json&) { return std::make_unique<QuietServer>(); });
    return net().start_server(engine::Json{{"port", 0}, {"max_players", 4}}) == Net::Error::ok;
}

}  // namespace tavri::test

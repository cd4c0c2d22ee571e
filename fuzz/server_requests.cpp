// What a client sends the server core: the login request, then any of the
// character procedures and numbered requests with any arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "net/rpc_codec.hpp"
#include "net/rpc_router.hpp"
#include "server_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto core = tavri::fuzz::fuzz_core();
    auto parsed = engine::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    const engine::Json& j = *parsed;

    (void)core->handle_auth(3, j);
    core->on_left(3);

    // An admitted peer, then the input as the arguments of each procedure.
    engine::Json login{{"v", 1}, {"op", "register"}, {"user", "fuzzreq"}, {"pass", "geheim123"}};
    if (!core->handle_auth(2, login).value("ok", false)) {
        login["op"] = "login";
        (void)core->handle_auth(2, login);
    }
    static tavri::RpcRouter router;
    static const bool routed = (core->add_routes(router), true);
    (void)routed;
    for (const char* proc : {"_srv_char_create", "_srv_play", "_srv_char_delete"}) {
        const tavri::RpcProcedure& p = *tavri::RpcCatalogue::find(proc);
        // What the wire decoder lets through: arguments that fit the row.
        if (tavri::RpcCodec::args_match(p, j)) router.route({tavri::RPC_SERVER, 2, false}, p, j);
    }
    // The input as the arguments of every numbered request the table has a row for.
    for (const tavri::RequestTable::Row* row : core->requests.rows()) {
        engine::Json args = j.is_object() ? j : engine::Json::object();
        if (!row->op.empty()) args["op"] = row->op;
        (void)core->request(2, row->kind, args);
    }
    (void)core->request(2, "guild", j);
    (void)core->apply_info(2, j);
    (void)core->public_info(2);
    core->on_left(2);
    return 0;
}

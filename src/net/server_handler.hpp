#pragma once
// The seam between the network service and the dedicated server's rules.
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/rpc_router.hpp"

namespace tavri {

class Net;

// What the dedicated server core offers to Net. Net owns the transport, the
// encryption and the authentication step; it hands every decision about
// accounts, characters and world rules to this object. Net never includes the
// server library: the server installs a factory (Net::set_server_factory), and
// start_server creates the handler through it.
//
// Every call arrives on the main loop. Peer ids are Net's own: 1 is the server,
// every client gets a fresh id never reused during the process's life.
class ServerHandler {
public:
    using Json = nlohmann::ordered_json;

    virtual ~ServerHandler() = default;

    // One login exchange. Net has already refused messages over 1024 bytes,
    // non-objects and a wrong "v"; request is the parsed LoginRequest object.
    // Returns the LoginReply record ("ok", "msg", and on success "account",
    // "chars", "server", "resume"). A missing or non-true "ok" is a refusal:
    // Net sends the reply and drops the peer 0.5 s later.
    virtual Json handle_auth(int peer, const Json& request) = 0;

    // The same exchange for a core that does slow work (password hashing) off the
    // main loop: `reply` gets the LoginReply, at once or in a later frame, and
    // exactly once. By default it is handle_auth's answer, given at once.
    virtual void begin_auth(int peer, const Json& request, const std::function<void(Json)>& reply) {
        reply(handle_auth(peer, request));
    }

    // The peer finished the login exchange on both ends and may now call procedures.
    virtual void on_admitted(int peer) {}

    // The peer's player session must close (disconnect, or replace_session).
    // Called at most once per peer, before Net removes it from the roster.
    virtual void on_left(int peer) = 0;

    // Registers the core's receivers in Net's routing table, right after the
    // core is made. The handles it keeps end them when the core goes. A throw
    // inside a receiver only drops that one call.
    virtual void add_routes(RpcRouter& router) = 0;

    // The server tick, every 0.1 s of engine time, run from Net::poll.
    virtual void tick(double dt) = 0;
};

// Builds the server core for start_server with the merged server configuration.
using ServerFactory = std::function<std::unique_ptr<ServerHandler>(Net& net, const nlohmann::ordered_json& cfg)>;

}  // namespace tavri

#include "server/net_server_link.hpp"

#include <memory>

#include "net/net.hpp"
#include "server/server_core.hpp"

namespace tavri {

void NetServerLink::install(Net& n) {
    n.set_server_factory([](Net& net, const engine::Json& cfg) -> std::unique_ptr<ServerHandler> {
        return std::make_unique<ServerCore>(std::make_unique<NetServerLink>(net), cfg);
    });
}

bool NetServerLink::send(int peer, std::string_view proc, const engine::Json& args) {
    return net_.send_rpc(peer, proc, args);
}

void NetServerLink::kick(int peer, std::string_view msg) { net_.kick(peer, msg); }

void NetServerLink::replace_session(int old_peer, std::string_view msg) { net_.replace_session(old_peer, msg); }

std::string NetServerLink::peer_ip(int peer) const { return net_.peer_ip(peer); }

}  // namespace tavri

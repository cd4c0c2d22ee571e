#include "screens/modal/net_server_requests.hpp"

#include "net/net.hpp"

namespace tavri {

NetServerRequests& NetServerRequests::shared() {
    static NetServerRequests requests;
    return requests;
}

bool NetServerRequests::is_client_online() const { return net().is_client_online(); }

void NetServerRequests::request(const std::string& op, const engine::Json& args, Answer answer) {
    net().request(op, args, [answer = std::move(answer)](bool ok, const std::string& msg, const engine::Json& data) {
        if (answer) answer({ok, msg, data.is_object() ? data : engine::Json::object()});
    });
}

void NetServerRequests::save_at_once() { net().last_save_sent = 0; }

}  // namespace tavri

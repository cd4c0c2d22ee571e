#include "screens/modal/net_server_requests.hpp"

#include "net/net.hpp"

namespace tavri {

NetServerRequests& NetServerRequests::shared() {
    static NetServerRequests requests;
    return requests;
}

bool NetServerRequests::is_client_online() const { return net().is_client_online(); }

void NetServerRequests::request(const std::string&, const engine::Json&, Answer answer) {
    if (answer) answer({false, NOT_SENT, engine::Json::object()});
}

}  // namespace tavri

/*
 * Passes requests on to the online session and packs each reply into one value.
 */
#include "screens/modal/net_server_requests.hpp"

#include "net/online_session.hpp"

namespace tavri {

bool NetServerRequests::is_client_online() const { return session_.is_online(); }

void NetServerRequests::request(const std::string& op, const engine::Json& args, Answer answer) {
    session_.request(op, args, [answer = std::move(answer)](bool ok, const std::string& msg, const engine::Json& data) {
        // Data that is no object becomes an empty one, so answers can look up keys directly.
        if (answer) answer({ok, msg, data.is_object() ? data : engine::Json::object()});
    });
}

void NetServerRequests::save_at_once() { session_.last_save_sent = 0; }

}  // namespace tavri

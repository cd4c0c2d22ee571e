#include "server/trades.hpp"

#include "server/server_core.hpp"

namespace tavri {

void Trades::cancel_for(int peer, std::string_view msg) {
    requests.erase(peer);
    auto it = open.find(peer);
    if (it == open.end()) return;
    const int other = it->second;
    open.erase(it);
    open.erase(other);
    const engine::Json event{{"closed", true}, {"msg", std::string(msg)}};
    for (int p : {peer, other})
        if (core_.find_session(p)) link_.trade_push(p, event);
}

}  // namespace tavri

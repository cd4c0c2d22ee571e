#pragma once

#include <map>
#include <string_view>

namespace tavri {

class ServerLink;
class ServerCore;

// Face-to-face trades between two online players: pending requests and open
// trades by peer. The core ends a leaving player's trade through cancel_for;
// offers and the exchange are added by the trade rules.
class Trades {
public:
    Trades(ServerCore& core, ServerLink& link) : core_(core), link_(link) {}

    // Ends the peer's trade, telling both players `msg`, and drops the request
    // addressed to the peer.
    void cancel_for(int peer, std::string_view msg);

    std::map<int, int> requests;  // invited peer -> peer who asked
    std::map<int, int> open;      // peer -> trade partner, both directions

private:
    ServerCore& core_;
    ServerLink& link_;
};

}  // namespace tavri

#pragma once

namespace tavri {

class ServerLink;
class ServerCore;

// The player market's order book. The server tick drives its expiry pass,
// which runs at most once per minute of engine time; posting, filling and
// refunds come with the market rules.
class Market {
public:
    static constexpr double kExpiryEvery = 60.0;

    Market(ServerCore& core, ServerLink& link) : core_(core), link_(link) {}

    // Expiry pass; true when it ran this call.
    bool tick();

private:
    ServerCore& core_;
    [[maybe_unused]] ServerLink& link_;
    double last_pass_ = 0;
};

}  // namespace tavri

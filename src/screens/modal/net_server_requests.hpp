#pragma once
// The screens' requests over the network service: its numbered requests to the dedicated
// server, answered when the server replies (at once with a refusal when not logged in).
#include "screens/modal/server_requests.hpp"

namespace tavri {

class NetServerRequests : public ServerRequests {
public:
    // One for the whole program: it holds nothing of its own.
    static NetServerRequests& shared();
    bool is_client_online() const override;
    void request(const std::string& op, const engine::Json& args, Answer answer) override;
    void save_at_once() override;
};

}  // namespace tavri

#pragma once
// The screens' requests over the client's online session: its numbered requests to the
// dedicated server, answered when the server replies (at once with a refusal when not
// logged in).
#include "screens/modal/server_requests.hpp"

namespace tavri {

class OnlineSession;

class NetServerRequests : public ServerRequests {
public:
    explicit NetServerRequests(OnlineSession& session) : session_(session) {}
    bool is_client_online() const override;
    void request(const std::string& op, const engine::Json& args, Answer answer) override;
    void save_at_once() override;

private:
    OnlineSession& session_;
};

}  // namespace tavri

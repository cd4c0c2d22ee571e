#pragma once
// The screens' requests over the network service. The network layer carries no request
// operation for the screens yet, so a request made while online is answered at once as
// not delivered; offline the screens never ask.
#include "screens/modal/server_requests.hpp"

namespace tavri {

class NetServerRequests : public ServerRequests {
public:
    // One for the whole program: it holds nothing of its own.
    static NetServerRequests& shared();
    static constexpr const char* NOT_SENT = "Tidak terhubung ke server. Coba lagi nanti.";
    bool is_client_online() const override;
    void request(const std::string& op, const engine::Json& args, Answer answer) override;
};

}  // namespace tavri

#pragma once
// The fuzz targets' way into Net's receiving and sending steps, past the transport.
#include <memory>
#include <string_view>

#include "net/net.hpp"
#include "net/net_impl.hpp"

namespace tavri {

struct NetProbe {
    // A client whose link 1 to its authority is admitted, with no transport under it
    // (what it sends goes nowhere); `online` makes it a dedicated-server client.
    static PeerLink& as_client(Net& n, bool online) {
        Net::Impl& m = *n.impl_;
        if (PeerLink* l = n.link(1); l && m.mode == Net::Impl::Mode::client) return *l;
        n.stop();
        m.mode = Net::Impl::Mode::client;
        m.online = online;
        m.my_id = 2;
        auto link = std::make_unique<PeerLink>(1, nullptr, Net::MAX_MESSAGE_TO_CLIENT);
        link->state = PeerLink::State::admitted;
        PeerLink& l = *link;
        m.links[1] = std::move(link);
        return l;
    }
    // The client waits for its login reply, as after sending its login.
    static void await_login(Net& n) {
        n.joining_ = true;
        n.impl_->online = false;
        n.auth_req_ = Net::Json{{"v", 1}, {"op", "login"}, {"user", "fuzz"}};
    }
    static void packet(Net& n, PeerLink& l, std::string_view bytes, bool reliable) { n.on_packet(l, bytes, reliable); }
    static void secure_message(Net& n, PeerLink& l, std::string_view msg) { n.on_secure_message(l, msg); }

    static PeerLink* link(const Net& n, int id) { return n.link(id); }
    static void send_secure(Net& n, PeerLink& l, std::string_view msg) { n.send_secure(l, msg); }
    static void send_raw(Net& n, PeerLink& l, std::string_view bytes, bool reliable) { n.send_raw(l, bytes, reliable); }
    static size_t links(const Net& n) { return n.impl_->links.size(); }
};

}  // namespace tavri

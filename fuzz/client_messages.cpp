// What a client receives from its authority, which on a LAN is not authenticated: plain
// packets of a LAN host, and on the dedicated server the login reply, the admission and
// procedure calls. Each input is a list of messages (a kind byte, a two-byte length and
// the bytes); every one goes through the client's own receiving steps and handlers. No
// handler may throw: the codec's checks are meant to make every conversion safe.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/premium.hpp"
#include "net_probe.hpp"

using tavri::Net;
using tavri::NetProbe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Net& n = *new Net();  // never destroyed: the transport library stays up
    const uint64_t threw_before = n.stats().handler_threw;
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t kind = data[at] % 5;
        const size_t len = std::min<size_t>((size_t{data[at + 1]} << 8) | data[at + 2], size - at - 3);
        const std::string_view msg(reinterpret_cast<const char*>(data + at + 3), len);
        at += 3 + len;
        switch (kind) {
        case 0: NetProbe::packet(n, NetProbe::as_client(n, false), msg, true); break;
        case 1: NetProbe::packet(n, NetProbe::as_client(n, false), msg, false); break;
        case 2: NetProbe::secure_message(n, NetProbe::as_client(n, true), msg); break;
        case 3: {
            tavri::PeerLink& l = NetProbe::as_client(n, true);
            NetProbe::await_login(n);
            NetProbe::secure_message(n, l, msg);
            break;
        }
        default: {
            // A LAN client that has not yet learnt its id.
            tavri::PeerLink& l = NetProbe::as_client(n, false);
            l.state = tavri::PeerLink::State::authenticating;
            NetProbe::packet(n, l, msg, true);
            break;
        }
        }
        n.poll(0.0);  // whatever the handlers left for the end of the frame
    }
    if (n.stats().handler_threw != threw_before) {
        std::fprintf(stderr, "a client handler threw\n");
        std::abort();
    }
    n.stop();
    tavri::Premium::set_offline();
    return 0;
}

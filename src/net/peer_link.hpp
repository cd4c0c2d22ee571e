#pragma once
// What Net keeps about one transport connection.
#include <cstdint>
#include <memory>
#include <string>

#include <enet/enet.h>

#include "net/stream_framer.hpp"
#include "net/tls_channel.hpp"

namespace tavri {

// One connection of the ENet host: on a client the link to the authority, on
// a host or server one per connected peer. Encrypted links carry their TLS
// session and the framer of its decrypted stream.
struct PeerLink {
    enum class State { connecting, handshaking, authenticating, admitted };

    PeerLink(int id_, ENetPeer* peer_, size_t max_message) : id(id_), peer(peer_), framer(max_message) {}

    int id;
    ENetPeer* peer;
    State state = State::connecting;
    // Shared with a handshake step running on a worker; the main loop leaves it
    // alone while tls_busy.
    std::shared_ptr<TlsChannel> tls;
    StreamFramer framer;
    bool auth_seen = false;    // server: the login message was handled
    bool server_ok = false;    // server: the login was accepted
    bool client_done = false;  // server: the client confirmed the accepted reply
    bool auth_sent = false;    // client: the login request went out
    bool left_done = false;    // the leaving steps already ran (replace_session)
    bool tls_seen = false;     // server: the peer has begun its handshake
    bool tls_busy = false;     // server: a handshake step is on a worker
    bool tls_queued = false;   // server: waits in line for a handshake step
    std::string tls_backlog;   // server: handshake bytes not yet fed
    bool login_waiting = false;  // server: the login message waits its turn
    std::string login_text;
};

}  // namespace tavri

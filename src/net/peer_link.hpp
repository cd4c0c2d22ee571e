#pragma once
// What Net keeps about one transport connection.
#include <cstdint>
#include <memory>
#include <string>

#include <enet/enet.h>
#include <openssl/crypto.h>

#include "net/stream_framer.hpp"
#include "net/tls_channel.hpp"

namespace tavri {

// One connection of the ENet host: on a client the link to the authority, on
// a host or server one per connected peer. Encrypted links carry their TLS
// session and the framer of its decrypted stream.
struct PeerLink {
    enum class State { connecting, handshaking, authenticating, admitted };

    PeerLink(int id_, ENetPeer* peer_, size_t max_message) : id(id_), peer(peer_), framer(max_message) {}
    // The waiting output may hold a password or a resume token.
    ~PeerLink() { OPENSSL_cleanse(out_plain.data(), out_plain.size()); }
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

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
    // Framed messages not yet encrypted: a frame's messages to one peer go out as one
    // record and one packet, and wait here while the transport still holds the last ones.
    std::string out_plain;
    bool out_listed = false;  // in Net's line of links with output waiting
    bool behind = false;      // server: dropped for output it did not take; nothing more is added
};

}  // namespace tavri

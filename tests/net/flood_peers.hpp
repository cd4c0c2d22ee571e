#pragma once
// Attackers for the dedicated server's flood tests and for bench/server_flood. Each
// speaks the transport from a loopback address of its own (127.0.0.x binds on
// Linux), does only what its service() or burst() is asked, and closes its
// sockets when destroyed.
#include <memory>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "net/openssl_ptr.hpp"
#include "net/tls_channel.hpp"

namespace tavri::test {

// Connection requests that are never acknowledged: each burst comes from a
// fresh port and leaves the server waiting for an answer that never comes.
class HalfOpenFlood {
public:
    HalfOpenFlood(const std::string& from, int port, int per_burst);
    ~HalfOpenFlood();
    void burst();
    int sent() const { return sent_; }

private:
    ENetAddress from_{}, to_{};
    int per_burst_;
    int sent_ = 0;
    ENetHost* host_ = nullptr;
};

// Peers that finish the transport's connect and then say nothing; each one
// the server drops connects again.
class SilentFlood {
public:
    SilentFlood(const std::string& from, int port, int peers);
    ~SilentFlood();
    void service(double dt);
    int connected() const { return connected_; }
    int most_connected() const { return most_; }
    int dropped() const { return dropped_; }

private:
    ENetHost* host_ = nullptr;
    ENetAddress to_{};
    int connected_ = 0, most_ = 0, dropped_ = 0;
};

// One connected peer that sends only the first fragments of big packets, so
// the server must hold each whole packet's room while waiting for the rest.
class FragmentFlood {
public:
    FragmentFlood(const std::string& from, int port);
    ~FragmentFlood();
    void service(double dt);
    bool connected() const { return connected_; }
    bool dropped() const { return dropped_; }
    // `count` packets of `total` bytes, each fragment in its own datagram: only the
    // first fragment of each, or with `all_but_last` every fragment but the last, so
    // that the server has written nearly all of each packet's room.
    void send_first_fragments(int count, size_t total, bool all_but_last = false);

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false, dropped_ = false;
    uint16_t next_seq_ = 0;
};

// Clients that run the TLS handshake to its end, hang up and start again; none
// ever logs in.
class HandshakeFlood {
public:
    HandshakeFlood(const std::string& from, int port, int clients, const std::string& cert_path);
    ~HandshakeFlood();
    void service(double dt);
    int handshakes() const { return done_; }

private:
    struct Client {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        std::unique_ptr<TlsChannel> tls;
    };
    void open(Client& c);
    void close(Client& c);
    ENetAddress from_{}, to_{};
    SslCtxPtr ctx_;
    std::vector<Client> clients_;
    int done_ = 0;
};

}  // namespace tavri::test

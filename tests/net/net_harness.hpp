#pragma once
// Helpers for the loopback tests: a pump that runs several ends together, a
// scripted server core, a hand-driven client for hostile packets and a UDP
// relay that records every byte between two ends.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "net/net.hpp"
#include "net/openssl_ptr.hpp"
#include "net/stream_framer.hpp"
#include "net/tls_channel.hpp"
#include "support/pump.hpp"

namespace tavri::test {

using Json = engine::Json;

// The step that polls `n` in pump().
std::function<void(double)> step(Net& n);

// What a join or login reported, once it has.
struct Outcome {
    bool done = false, ok = false;
    std::string msg;
};
// Records the result signal into `out`; the connection lets a caller stop before `out` goes.
engine::Connection watch(engine::Signal<bool, std::string>& sig, Outcome& out);

// Accepts the password "good", refuses everything else with "Password salah.". It
// receives every dedicated-server procedure Net leaves to the core and records it;
// a request of kind "throw" throws.
struct FakeServer : ServerHandler {
    std::vector<int> admitted, left;
    std::vector<std::pair<int, std::string>> calls;
    std::vector<Json> requests;
    std::vector<Json> saves;  // the arguments of each "_srv_save" by name
    std::function<void(int)> on_auth;
    // Answers each final save as stored, as the real core does.
    bool answer_finals = false;
    Net* net = nullptr;  // the server it runs in
    // A resume login with this token is let in as well (none when empty).
    std::string resume_token;
    int ticks = 0;
    // Lets players into the world, named "P" and their peer id, and takes every step.
    bool world = false;

    Json handle_auth(int peer, const Json& request) override;
    // Every step reported: whether its player had entered the world by then, and where.
    std::vector<std::pair<bool, Tile>> moves;
    std::set<int> entered;

    Json enter_world(int peer) override {
        if (!world) return Json();
        entered.insert(peer);
        return Json{{"name", "P" + std::to_string(peer)}};
    }
    std::string check_move(int peer, Tile t) override {
        moves.emplace_back(entered.contains(peer), t);
        return world ? "" : "skip";
    }
    void on_admitted(int peer) override { admitted.push_back(peer); }
    void on_left(int peer) override { left.push_back(peer); }
    void add_routes(RpcRouter& router) override;
    void tick(double) override { ++ticks; }
    std::vector<RpcRoute> routes;
};

// Starts `server` on an ephemeral port with a FakeServer; returns the fake.
FakeServer* start_fake_server(Net& server);

// Points the packaged data folder at a fresh folder whose data/server_cert.crt
// holds `cert_pem` (nothing when empty); restores the old folder at the end.
class ScopedDataDir {
public:
    explicit ScopedDataDir(const std::string& cert_pem);
    ~ScopedDataDir();
    const std::string& cert_path() const { return cert_; }

private:
    std::string old_, dir_, cert_;
};

// A dedicated server on loopback with a FakeServer core, and a client data folder
// that pins its certificate.
struct FakeServerTest : ::testing::Test {
    Net server;
    FakeServer* fake = nullptr;
    std::unique_ptr<ScopedDataDir> data;

    void SetUp() override;
};

std::string read_file(const std::string& path);
// Binds a UDP socket to 127.0.0.1 on a free port and returns the port.
int bind_loopback(int fd);
std::string server_cert_pem();  // the running test server's certificate

// A client that speaks the wire format by hand.
class RawClient {
public:
    // `from`: the loopback address to send from (any when empty).
    explicit RawClient(int port, const std::string& from = "");
    ~RawClient();
    void service(double);
    bool connected() const { return connected_; }
    bool disconnected() const { return disconnected_; }
    void send_packet(const std::string& bytes, bool reliable = true);
    // `count` reliable copies of `bytes`, packed into as few datagrams as the transport can.
    void send_packets(const std::string& bytes, int count);
    // TLS against the pinned certificate file.
    void start_tls(const std::string& cert_path);
    bool secure() const { return tls_ && tls_->handshake_done(); }
    void send_secure(const std::string& msg);
    // Sends raw bytes into the TLS stream (no framing added).
    void send_stream(const std::string& bytes);
    std::deque<std::string> messages;  // framed messages from the server
    int tls_packets = 0;               // packets of TLS records from the server
    TlsChannel* tls() { return tls_.get(); }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false, disconnected_ = false;
    SslCtxPtr ctx_;
    std::unique_ptr<TlsChannel> tls_;
    StreamFramer framer_{Net::MAX_MESSAGE_TO_CLIENT};
    void flush();
};

// Forwards UDP between a client and 127.0.0.1:target, keeping every byte.
class UdpRelay {
public:
    explicit UdpRelay(int target_port);
    ~UdpRelay();
    int port() const { return port_; }
    // `dt` is the time the link lives through: the delay below counts it, not the clock.
    void service(double dt);
    std::string seen;  // everything in both directions
    // A slow first step: the client's first datagram of at least `min_bytes` (and every
    // resend of it) reaches the server only `delay` seconds after it was sent. Small ones
    // (acknowledgements, pings) go through meanwhile.
    void delay_first_large(size_t min_bytes, double delay);
    int held() const { return held_count_; }
    // A long line: every datagram, either way, arrives `seconds` after it was sent.
    void set_delay(double seconds) { delay_ = seconds; }
    // A run of losses: the next `count` datagrams of at least `min_bytes` that the server
    // (or the client) sends are lost.
    void lose_large(bool from_server, size_t min_bytes, int count);
    int lost() const { return lost_count_; }

private:
    struct Loss {
        size_t min_bytes = 0;
        int left = 0;
    };
    struct InFlight {
        double at = 0;
        bool to_server = false;
        std::string bytes;
    };
    bool lose(Loss& loss, size_t n);
    void pass(bool to_server, const char* data, size_t n);
    void deliver(bool to_server, const std::string& bytes);
    int front_ = -1, back_ = -1, port_ = 0;
    bool have_client_ = false;
    struct sockaddr_storage* client_ = nullptr;
    size_t hold_min_ = 0;
    double hold_for_ = 0, now_ = 0, release_at_ = -1;
    int held_count_ = 0;
    std::vector<std::string> held_;
    double delay_ = 0;
    Loss from_server_, from_client_;
    int lost_count_ = 0;
    std::deque<InFlight> in_flight_;
};

}  // namespace tavri::test

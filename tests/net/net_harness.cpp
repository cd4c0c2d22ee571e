/*
 * Gives the network tests their peers and a faulty line between them, all driven by hand from one
 * thread. A fake game server records the calls that reach it through a Net, and a raw ENet client
 * sends bytes that a Net would not, with TLS on top if asked. A UDP relay sits between client and
 * server and can delay, hold or lose datagrams. Nothing here runs by itself: a test has to call
 * the steps and service() methods again and again, and time in the relay is the sum of the dt
 * values passed in.
 */
#include "net_harness.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/paths.hpp"
#include "net/tls_context.hpp"

namespace tavri::test {

// Holds n by reference, so the Net must outlive the closure.
std::function<void(double)> step(Net& n) {
    return [&n](double dt) { n.poll(dt); };
}

// Writes through a reference, so out must live as long as the signal may fire. Each result
// replaces the last one whole, with done set, so a test can reset out and wait again.
engine::Connection watch(engine::Signal<bool, std::string>& sig, Outcome& out) {
    return sig.connect([&out](bool ok, std::string msg) { out = {true, ok, std::move(msg)}; });
}

Json FakeServer::handle_auth(int peer, const Json& request) {
    requests.push_back(request);
    // Runs after the request is recorded and before the answer is made, so a test can act in
    // between.
    if (on_auth) on_auth(peer);
    // A resume needs all three: a token set by the test, op "resume" and the same token in the
    // request. Otherwise the password decides, and only "good" passes.
    const bool resumed = !resume_token.empty() && request.value("op", std::string()) == "resume" &&
                         request.value("token", std::string()) == resume_token;
    if (!resumed && request.value("pass", std::string()) != "good") return Json{{"ok", false}, {"msg", "Password salah."}};
    return Json{{"ok", true},
                {"msg", "Selamat datang"},
                {"account", {{"user", request.value("user", std::string())}, {"platinum", 5}}},
                {"chars", Json::array({Json{{"name", "Rana"}}})},
                {"server", "Uji"},
                {"resume", std::string(48, 'a')}};
}

void FakeServer::add_routes(RpcRouter& router) {
    for (const RpcProcedure& p : RpcCatalogue::all()) {
        // Skips names that already have a handler, so this fills the gaps and leaves the router's
        // own routes in place.
        if ((p.modes & RPC_SERVER) == 0 || router.has(p.name)) continue;
        routes.push_back(router.add(p.name, [this](const RpcCall& c) {
            calls.emplace_back(c.caller, std::string(c.proc.name));
            if (c.proc.name == "_srv_save") {
                saves.push_back(c.args);
                // Final saves are confirmed only when a test asks for it; with answer_finals off
                // it can see what a client does while no answer comes.
                if (answer_finals && c.flag("final") && net) net->send_rpc(c.caller, "_cl_saved", Json::array({true}));
            }
            // Lets a client's request make a handler throw, to test what the server does with it.
            if (c.proc.name == "_srv_request" && c.text("kind") == "throw") throw std::runtime_error("boom");
        }));
    }
}

FakeServer* start_fake_server(Net& server) {
    FakeServer* fake = nullptr;
    // Must be set before start_server, which makes the server through it. The Net owns the object;
    // the pointer handed back only looks at it.
    server.set_server_factory([&fake](Net& n, const Json&) {
        auto s = std::make_unique<FakeServer>();
        s->net = &n;
        fake = s.get();
        return s;
    });
    if (server.start_server(Json{{"port", 0}, {"max_players", 4}}) != Net::Error::ok) return nullptr;
    return fake;
}

void FakeServerTest::SetUp() {
    fake = start_fake_server(server);
    ASSERT_NE(fake, nullptr);
    // The order matters: the server is started first, and its certificate is read as the argument,
    // before the constructor points TAVRI_DATA_DIR elsewhere.
    data = std::make_unique<ScopedDataDir>(server_cert_pem());
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string server_cert_pem() { return read_file(engine::user_path("server/server_cert.crt")); }

ScopedDataDir::ScopedDataDir(const std::string& cert_pem) {
    if (const char* v = std::getenv("TAVRI_DATA_DIR")) old_ = v;
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavri-data-XXXXXX").string();
    // mkdtemp writes the final name over the X's in tmpl, so each object gets a directory of its
    // own.
    dir_ = mkdtemp(tmpl.data());
    std::filesystem::create_directories(dir_ + "/data");
    cert_ = dir_ + "/data/server_cert.crt";
    if (!cert_pem.empty()) std::ofstream(cert_, std::ios::binary) << cert_pem;
    setenv("TAVRI_DATA_DIR", dir_.c_str(), 1);
}

ScopedDataDir::~ScopedDataDir() {
    if (old_.empty()) unsetenv("TAVRI_DATA_DIR");
    else setenv("TAVRI_DATA_DIR", old_.c_str(), 1);
    std::error_code ec;
    // With an error code remove_all does not throw on a file it cannot delete, which matters in a
    // destructor.
    std::filesystem::remove_all(dir_, ec);
}

RawClient::RawClient(int port, const std::string& from) {
    enet_initialize();
    ENetAddress bind{};
    // Binding to another local address makes this client appear to the server as coming from
    // there.
    if (!from.empty()) enet_address_set_host_ip(&bind, from.c_str());
    host_ = enet_host_create(from.empty() ? nullptr : &bind, 1, 1, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = static_cast<uint16_t>(port);
    // This only begins the connection. It is complete when service() has seen the connect event
    // and connected() turns true.
    peer_ = enet_host_connect(host_, &a, 1, 0);
}

RawClient::~RawClient() {
    // Sends the goodbye at once, since no later service call would do it. A link that never came
    // up or is already down is left alone.
    if (peer_ && connected_ && !disconnected_) enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
}

void RawClient::service(double) {
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
        if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected_ = true;
        if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
        std::string bytes(reinterpret_cast<const char*>(ev.packet->data), ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        // Byte 0x02 marks a packet that carries TLS data. Others, and any that come before
        // start_tls, are dropped without being counted.
        if (bytes.empty() || bytes[0] != 0x02 || !tls_) continue;
        ++tls_packets;
        tls_->feed(std::string_view(bytes).substr(1));
        // Feeding may have produced handshake bytes for the server, which go out before the
        // decrypted part is read. That part may hold no whole message or several, so the framer is
        // emptied in a loop.
        flush();
        framer_.feed(tls_->take_plain());
        std::string msg;
        while (framer_.next(msg) == StreamFramer::Next::message) messages.push_back(msg);
    }
    enet_host_flush(host_);
}

void RawClient::send_packet(const std::string& bytes, bool reliable) {
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(peer_, 0, p);
    enet_host_flush(host_);
}

// Queues all the packets and flushes once, so they go out together as a burst.
void RawClient::send_packets(const std::string& bytes, int count) {
    for (int i = 0; i < count; ++i) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer_, 0, p);
    }
    enet_host_flush(host_);
}

void RawClient::start_tls(const std::string& cert_path) {
    // Kept in a member because the channel gets a bare pointer to it.
    ctx_ = TlsContext::make_client(cert_path);
    tls_ = std::make_unique<TlsChannel>(ctx_.get(), false, Net::TLS_SERVER_NAME);
    tls_->start();
    flush();
}

void RawClient::flush() {
    // Chunked like Net does: the server refuses big packets.
    const std::string out = tls_->take_outgoing();
    // Each piece has its own marker byte: 130000 bytes go out as 60000, 60000 and 10000, each one
    // byte longer on the wire.
    for (size_t at = 0; at < out.size(); at += 60000) send_packet(std::string(1, '\x02') + out.substr(at, 60000));
}

void RawClient::send_secure(const std::string& msg) { send_stream(StreamFramer::wrap(msg)); }

// Takes bytes without framing them, so a test can send broken or partial frames inside valid TLS.
void RawClient::send_stream(const std::string& bytes) {
    tls_->write(bytes);
    flush();
}

// The port is left at 0 for the system to choose, and getsockname reads the choice back. A result
// of 0 means that the bind failed.
int bind_loopback(int fd) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

UdpRelay::UdpRelay(int target_port) {
    client_ = new sockaddr_storage{};
    front_ = socket(AF_INET, SOCK_DGRAM, 0);
    back_ = socket(AF_INET, SOCK_DGRAM, 0);
    port_ = bind_loopback(front_);
    sockaddr_in t{};
    t.sin_family = AF_INET;
    t.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    t.sin_port = htons(static_cast<uint16_t>(target_port));
    // Connecting back_ fixes the server as its peer: send() needs no address, and datagrams from
    // elsewhere are not received.
    connect(back_, reinterpret_cast<sockaddr*>(&t), sizeof t);
    // Both sockets must not block, because service() reads each until nothing is left.
    fcntl(front_, F_SETFL, O_NONBLOCK);
    fcntl(back_, F_SETFL, O_NONBLOCK);
}

UdpRelay::~UdpRelay() {
    close(front_);
    close(back_);
    delete client_;
}

void UdpRelay::delay_first_large(size_t min_bytes, double delay) {
    hold_min_ = min_bytes;
    hold_for_ = delay;
}

void UdpRelay::lose_large(bool from_server, size_t min_bytes, int count) {
    (from_server ? from_server_ : from_client_) = Loss{min_bytes, count};
}

// Only datagrams of the minimum size use up the count. With a minimum of 1000 and a count of 2,
// sizes 200, 1200, 1500 and 1300 lose the 1200 and the 1500.
bool UdpRelay::lose(Loss& loss, size_t n) {
    if (loss.left <= 0 || n < loss.min_bytes) return false;
    --loss.left;
    ++lost_count_;
    return true;
}

void UdpRelay::deliver(bool to_server, const std::string& bytes) {
    if (to_server) send(back_, bytes.data(), bytes.size(), 0);
    else if (have_client_)
        sendto(front_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(client_), sizeof(sockaddr_in));
}

void UdpRelay::pass(bool to_server, const char* data, size_t n) {
    // Loss is decided before the delay, so a lost datagram never enters the queue.
    if (lose(to_server ? from_client_ : from_server_, n)) return;
    std::string bytes(data, n);
    if (delay_ > 0) in_flight_.push_back({now_ + delay_, to_server, std::move(bytes)});
    else deliver(to_server, bytes);
}

void UdpRelay::service(double dt) {
    now_ += dt > 0 ? dt : 0;
    char buf[65536];
    if (release_at_ >= 0 && now_ >= release_at_) {
        // Held datagrams leave in the order they came, straight to the server, past both loss and
        // delay.
        for (const std::string& d : held_) send(back_, d.data(), d.size(), 0);
        held_.clear();
        hold_min_ = 0;  // one slow step only
        release_at_ = -1;
    }
    while (!in_flight_.empty() && in_flight_.front().at <= now_) {
        deliver(in_flight_.front().to_server, in_flight_.front().bytes);
        in_flight_.pop_front();
    }
    for (;;) {
        socklen_t len = sizeof *client_;
        const ssize_t n = recvfrom(front_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(client_), &len);
        if (n <= 0) break;
        have_client_ = true;
        // Recorded before any holding or loss, in both directions, so seen also contains datagrams
        // that were never delivered.
        seen.append(buf, static_cast<size_t>(n));
        if (hold_min_ > 0 && static_cast<size_t>(n) >= hold_min_) {
            // The first held datagram starts the clock and later ones join it: with a delay of 2,
            // arrivals at 10 and 11 both leave at 12. Smaller datagrams are passed on meanwhile
            // and can overtake them.
            if (release_at_ < 0) release_at_ = now_ + hold_for_;
            held_.emplace_back(buf, static_cast<size_t>(n));
            ++held_count_;
            continue;
        }
        pass(true, buf, static_cast<size_t>(n));
    }
    for (;;) {
        const ssize_t n = recv(back_, buf, sizeof buf, 0);
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
        pass(false, buf, static_cast<size_t>(n));
    }
}

}  // namespace tavri::test

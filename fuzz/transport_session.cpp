// A whole connection to the dedicated server as an attacker can drive it: the real
// transport on loopback, a real TLS handshake, then whatever the input says the client
// sends instead of its own login: messages inside TLS (login texts of any shape, the
// login confirmation, procedure calls), and plain or forged sealed packets beside it.
// Each input is a list of messages: a kind byte, a two-byte length and the bytes. The
// server core behind it is the real one; its state carries over from input to input.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/paths.hpp"
#include "net_probe.hpp"
#include "server/net_server_link.hpp"
#include "server_fuzz_support.hpp"

using tavri::Net;
using tavri::NetProbe;
namespace fs = std::filesystem;

namespace {

// Both ends' loops, a few rounds, or until done() holds.
template <class Done>
void pump(Net& a, Net& b, double seconds, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        a.poll(0.001);
        b.poll(0.001);
        std::this_thread::yield();
    }
}

Net& server() {
    static Net& s = *[] {
        tavri::fuzz::private_user_dir();
        auto* n = new Net();  // never destroyed: the transport library stays up
        tavri::NetServerLink::install(*n);
        engine::Json cfg = tavri::fuzz::fuzz_config();
        cfg["port"] = 0;
        cfg["max_players"] = 8;
        if (n->start_server(cfg) != Net::Error::ok) {
            std::fprintf(stderr, "the server does not start\n");
            std::abort();
        }
        // The client pins the certificate just made: the packaged tables plus that file.
        const fs::path pkg = fs::path(engine::user_path("pkg"));
        fs::create_directories(pkg / "data");
        for (const auto& e : fs::directory_iterator(fs::path(engine::data_dir()) / "data"))
            if (e.path().filename() != "server_cert.crt")
                fs::create_symlink(e.path(), pkg / "data" / e.path().filename());
        fs::copy_file(engine::user_path("server/server_cert.crt"), pkg / "data" / "server_cert.crt");
        setenv("TAVRI_DATA_DIR", pkg.c_str(), 1);
        return n;
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Net& srv = server();
    Net client;
    client.connect_online("127.0.0.1", srv.hosted_port, "fuzz", "unused", false);
    tavri::PeerLink* l = NetProbe::link(client, 1);
    if (!l) std::abort();
    l->auth_sent = true;  // the input's messages go instead of the client's own login
    pump(srv, client, 5.0, [&] {
        tavri::PeerLink* k = NetProbe::link(client, 1);
        return !k || (k->tls && k->tls->handshake_done());
    });
    size_t at = 0;
    while (at + 3 <= size) {
        l = NetProbe::link(client, 1);
        if (!l || !l->tls || !l->tls->handshake_done()) break;  // the server dropped us
        const uint8_t kind = data[at] % 3;
        const size_t len = std::min<size_t>((size_t{data[at + 1]} << 8) | data[at + 2], size - at - 3);
        const std::string_view msg(reinterpret_cast<const char*>(data + at + 3), len);
        at += 3 + len;
        if (kind == 0) NetProbe::send_secure(client, *l, msg);
        else NetProbe::send_raw(client, *l, msg, kind == 1);
        int rounds = 0;
        pump(srv, client, 1.0, [&] { return ++rounds > 6; });
    }
    client.stop();
    pump(srv, client, 2.0, [&] { return NetProbe::links(srv) == 0; });
    return 0;
}

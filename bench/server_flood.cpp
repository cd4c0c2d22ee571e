// Attacks a running dedicated server on loopback and measures what a player sees:
//   server_flood slots      --port P --cert CRT [--seconds S]
//       300 half-open connects from 127.0.0.2 twice a second and 300 silent peers
//       from 127.0.0.3 that reconnect when dropped; a login from 127.0.0.1 every 2 s.
//   server_flood fragments  --port P --pid PID [--peers N] [--seconds S]
//       N peers (127.0.0.4 up), each sending all but the last fragment of 520
//       packets of the largest size, again after every drop; prints the server's
//       RSS against its idle RSS.
//   server_flood handshakes --port P --cert CRT [--clients N] [--seconds S]
//       N clients over 6 addresses running TLS handshakes back to back; a login
//       from 127.0.0.1 every 2 s.
//   server_flood looks      --port P --cert CRT [--rate N] [--seconds S]
//       one player who enters the world where it was saved (else at the map's start)
//       and changes its look N times a second (default 1000); with load bots playing
//       near the start beside it, the load line shows whether the frames slowed and how
//       many updates were dropped ("info dibuang").
// Logins use the account --user/--pass (registered on the first try). The server's
// own frame times are in its load line ("[beban]").
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_map.hpp"
#include "engine/core/json.hpp"
#include "flood_peers.hpp"
#include "net/net.hpp"

namespace {

using namespace tavri;
using clock_type = std::chrono::steady_clock;

struct Options {
    std::string mode;
    int port = Net::DEFAULT_PORT;
    std::string cert;
    int pid = 0;
    int peers = 16;
    int clients = 24;
    double seconds = 20;
    double rate = 1000;
    std::string user = "floodprobe";
    std::string pass = "probe-pass-1";
};

Options parse(int argc, char** argv) {
    Options o;
    if (argc > 1) o.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--port") o.port = std::atoi(v.c_str());
        else if (k == "--cert") o.cert = v;
        else if (k == "--pid") o.pid = std::atoi(v.c_str());
        else if (k == "--peers") o.peers = std::atoi(v.c_str());
        else if (k == "--clients") o.clients = std::atoi(v.c_str());
        else if (k == "--seconds") o.seconds = std::atof(v.c_str());
        else if (k == "--user") o.user = v;
        else if (k == "--pass") o.pass = v;
        else if (k == "--rate") o.rate = std::atof(v.c_str());
    }
    return o;
}

double since(clock_type::time_point t) { return std::chrono::duration<double>(clock_type::now() - t).count(); }

long rss_kb(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The client pins the certificate it is given, as a packaged game would.
void pin(const std::string& cert) {
    const auto dir = std::filesystem::temp_directory_path() / "tavri-flood-data";
    std::filesystem::create_directories(dir / "data");
    std::filesystem::copy_file(cert, dir / "data" / "server_cert.crt", std::filesystem::copy_options::overwrite_existing);
    setenv("TAVRI_DATA_DIR", dir.c_str(), 1);
}

// Logs in from 127.0.0.1 now and then while the attack runs; keeps the times.
class LoginProbe {
public:
    explicit LoginProbe(const Options& o) : o_(o) {}
    void service(double dt) {
        if (!busy_ && since(last_) >= 2.0) start();
        if (busy_ && since(began_) > 10) finish(false, "no answer in 10 s");
        net_.poll(dt);
    }
    void report() const {
        double worst = 0;
        for (double t : times_) worst = std::max(worst, t);
        std::printf("logins: %zu ok, %d failed, slowest %.3f s\n", times_.size(), failed_, worst);
    }

private:
    void start() {
        busy_ = true;
        began_ = clock_type::now();
        conn_ = net_.online_result.connect([this](bool ok, std::string msg) { finish(ok, msg); });
        net_.connect_online("127.0.0.1", o_.port, o_.user, o_.pass, !registered_);
    }
    void finish(bool ok, const std::string& msg) {
        const double t = since(began_);
        busy_ = false;
        last_ = clock_type::now();
        conn_.disconnect();
        const bool taken = msg == "Nama akun sudah dipakai.";  // registered by an earlier run: log in next
        if (ok || taken) registered_ = true;
        if (ok) times_.push_back(t);
        else if (!taken) ++failed_;
        std::printf("  login %s after %.3f s%s%s\n", ok ? "ok" : "FAILED", t, ok ? "" : ": ", ok ? "" : msg.c_str());
        net_.stop();
    }
    const Options& o_;
    Net net_;
    engine::Connection conn_;
    bool busy_ = false, registered_ = false;
    clock_type::time_point began_{}, last_ = clock_type::now() - std::chrono::seconds(10);
    std::vector<double> times_;
    int failed_ = 0;
};

template <class Step>
void run_for(double seconds, const Step& step) {
    const auto start = clock_type::now();
    auto last = start;
    while (since(start) < seconds) {
        const auto now = clock_type::now();
        step(std::chrono::duration<double>(now - last).count());
        last = now;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

int slots(const Options& o) {
    pin(o.cert);
    test::HalfOpenFlood half("127.0.0.2", o.port, 300);
    test::SilentFlood silent("127.0.0.3", o.port, 300);
    LoginProbe probe(o);
    auto burst_at = clock_type::now();
    run_for(o.seconds, [&](double dt) {
        if (since(burst_at) >= 0.5) {
            half.burst();
            burst_at = clock_type::now();
        }
        silent.service(dt);
        probe.service(dt);
    });
    std::printf("half-open requests sent %d; silent peers dropped %d, most at once %d\n", half.sent(),
                silent.dropped(), silent.most_connected());
    probe.report();
    return 0;
}

int fragments(const Options& o) {
    if (o.pid <= 0) {
        std::fprintf(stderr, "fragments needs --pid of the server\n");
        return 2;
    }
    const long idle = rss_kb(o.pid);
    std::vector<std::unique_ptr<test::FragmentFlood>> peers;
    std::vector<bool> sent(static_cast<size_t>(o.peers), false);
    for (int i = 0; i < o.peers; ++i)
        peers.push_back(std::make_unique<test::FragmentFlood>("127.0.0." + std::to_string(4 + i / 4), o.port));
    long worst = idle;
    auto shown = clock_type::now();
    run_for(o.seconds, [&](double dt) {
        for (size_t i = 0; i < peers.size(); ++i) {
            peers[i]->service(dt);
            if (peers[i]->connected() && !sent[i]) {
                peers[i]->send_first_fragments(520, Net::SERVER_MAX_PACKET, true);
                sent[i] = true;
            }
            if (peers[i]->dropped()) {  // dropped: come back and do it again
                peers[i] = std::make_unique<test::FragmentFlood>("127.0.0." + std::to_string(4 + i / 4), o.port);
                sent[i] = false;
            }
        }
        worst = std::max(worst, rss_kb(o.pid));
        if (since(shown) >= 1.0) {
            shown = clock_type::now();
            std::printf("  rss %.1f MB\n", static_cast<double>(rss_kb(o.pid)) / 1024.0);
        }
    });
    std::printf("server rss: idle %.1f MB, highest %.1f MB (+%.1f MB)\n", static_cast<double>(idle) / 1024.0,
                static_cast<double>(worst) / 1024.0, static_cast<double>(worst - idle) / 1024.0);
    return 0;
}

int handshakes(const Options& o) {
    pin(o.cert);
    std::vector<std::unique_ptr<test::HandshakeFlood>> floods;
    const int addresses = 6;
    for (int a = 0; a < addresses; ++a)
        floods.push_back(std::make_unique<test::HandshakeFlood>("127.0.6." + std::to_string(a + 1), o.port,
                                                                 o.clients / addresses, Net::pinned_cert_path()));
    LoginProbe probe(o);
    run_for(o.seconds, [&](double dt) {
        for (auto& f : floods) f->service(dt);
        probe.service(dt);
    });
    int done = 0;
    for (auto& f : floods) done += f->handshakes();
    std::printf("handshakes finished %d (%.0f per second)\n", done, done / o.seconds);
    probe.report();
    return 0;
}

int looks(const Options& o) {
    // The map first: pinning the certificate points the data folder at it alone.
    BotMap map;
    std::string error;
    if (!map.load(&error)) {
        std::fprintf(stderr, "looks: %s\n", error.c_str());
        return 1;
    }
    pin(o.cert);
    Net net;
    const std::string name = "Pesolek";
    enum class Step { login, world, failed } step = Step::login;
    bool again = false;  // registered by an earlier run: log in instead
    net.online_result.connect([&](bool ok, std::string msg) {
        if (!ok && msg == "Nama akun sudah dipakai.") {
            again = true;
            return;
        }
        if (!ok) {
            std::printf("login failed: %s\n", msg.c_str());
            step = Step::failed;
            return;
        }
        for (const auto& c : net.session().server_chars) {
            if (engine::json_str(c, "name", "") != name) continue;
            net.session().play(name);
            return;
        }
        net.session().char_create(name, Net::Json{{"vocation", "warrior"}, {"gender", "male"}});
    });
    net.session().chars_changed.connect([&](Net::Json) { net.session().play(name); });
    net.session().play_result.connect([&](bool ok, std::string msg) {
        if (!ok) {
            std::printf("play failed: %s\n", msg.c_str());
            step = Step::failed;
            return;
        }
        const Net::Json& pos = engine::json_array(net.session().online_save, "pos");
        Tile at = map.start();
        if (pos.size() >= 2 && pos[0].is_number_integer() && pos[1].is_number_integer() && pos[0].get<int64_t>() > -900)
            at = {static_cast<int32_t>(pos[0].get<int64_t>()), static_cast<int32_t>(pos[1].get<int64_t>())};
        net.enter_world();
        net.send_pos(at, "down", false);
        std::printf("in the world at (%d, %d)\n", at.x, at.y);
        step = Step::world;
    });
    net.connect_online("127.0.0.1", o.port, o.user, o.pass, true);
    const auto began = clock_type::now();
    auto last = began;
    while (step == Step::login && since(began) < 30) {
        const auto now = clock_type::now();
        net.poll(std::chrono::duration<double>(now - last).count());
        last = now;
        if (again) {
            again = false;
            net.stop();
            net.connect_online("127.0.0.1", o.port, o.user, o.pass, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (step != Step::world) return 1;
    int64_t sent = 0;
    const auto start = clock_type::now();
    run_for(o.seconds, [&](double dt) {
        net.poll(dt);
        // Catch up to the rate: as many updates as are due by now.
        for (const auto due = static_cast<int64_t>(since(start) * o.rate); sent < due; ++sent)
            net.set_info(Net::Json{{"name", name}, {"hair", sent % 40}, {"hair_color", sent % 2 ? "a05030" : "302010"}});
    });
    std::printf("look updates sent: %lld in %.1f s (%.0f a second)\n", static_cast<long long>(sent), o.seconds,
                static_cast<double>(sent) / o.seconds);
    net.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    if (o.mode == "slots" && !o.cert.empty()) return slots(o);
    if (o.mode == "fragments") return fragments(o);
    if (o.mode == "handshakes" && !o.cert.empty()) return handshakes(o);
    if (o.mode == "looks" && !o.cert.empty()) return looks(o);
    std::fprintf(stderr, "usage: server_flood slots|fragments|handshakes|looks --port P [--cert CRT] [--pid PID] ...\n");
    return 2;
}

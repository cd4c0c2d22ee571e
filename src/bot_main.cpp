// A player without a screen: connects to a LAN host or the dedicated server,
// does the greeting or the login exchange, and prints what arrives.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/json.hpp"
#include "net/net.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: tavri-bot [--lan] [--host ADDR] [--port N] [--user NAME] [--pass PASSWORD]\n"
                 "                 [--register] [--name CHARACTER] [--seconds S] [--data DIR]\n"
                 "  default: log in to the dedicated server at 127.0.0.1:7777\n"
                 "  --lan      join a LAN host instead, greeting it as CHARACTER\n"
                 "  --seconds  how long to stay and report after the login (default 2)\n"
                 "  --data     packaged data folder holding data/server_cert.crt\n");
}

struct Options {
    bool lan = false, reg = false;
    std::string host = "127.0.0.1", user = "bot", pass, name = "Bot";
    int port = tavri::Net::DEFAULT_PORT;
    double seconds = 2;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--lan") o.lan = true;
        else if (a == "--register") o.reg = true;
        else if (a == "--host") { if (!value(o.host)) return false; }
        else if (a == "--user") { if (!value(o.user)) return false; }
        else if (a == "--pass") { if (!value(o.pass)) return false; }
        else if (a == "--name") { if (!value(o.name)) return false; }
        else if (a == "--port") { if (!value(v)) return false; o.port = std::atoi(v.c_str()); }
        else if (a == "--seconds") { if (!value(v)) return false; o.seconds = std::atof(v.c_str()); }
        else if (a == "--data") { if (!value(v)) return false; setenv("TAVRI_DATA_DIR", v.c_str(), 1); }
        else return false;
    }
    return true;
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    using tavri::Net;
    Net& n = tavri::net();
    enum class State { waiting, in, failed } state = State::waiting;
    std::string why;
    auto outcome = [&](bool ok, std::string msg) {
        state = ok ? State::in : State::failed;
        why = std::move(msg);
    };
    n.online_result.connect(outcome);
    n.join_result.connect(outcome);
    bool closed = false;
    n.closed.connect([&](std::string r) { say("closed: " + r), closed = true; });
    n.notice_received.connect([](std::string m) { say("notice: " + m); });
    n.chat_channel.connect([](std::string ch, std::string from, std::string text, std::string) {
        say("chat[" + ch + "] " + from + ": " + text);
    });
    n.chat_received.connect([](int id, std::string from, std::string text) {
        say("chat " + std::to_string(id) + " " + from + ": " + text);
    });
    n.chars_changed.connect([](Net::Json list) { say("chars: " + engine::dump_compact(list)); });
    n.play_result.connect([](bool ok, std::string msg) { say(std::string("play: ") + (ok ? "ok " : "refused ") + msg); });
    n.roster.connect([](Net::Json r) { say("roster: " + engine::dump_compact(r)); });
    n.peer_upsert.connect([](int id, Net::Json info) { say("upsert " + std::to_string(id) + ": " + engine::dump_compact(info)); });
    n.peer_left.connect([](int id) { say("left " + std::to_string(id)); });

    if (o.lan) n.join(Net::Json{{"name", o.name}}, o.host, o.port);
    else n.connect_online(o.host, o.port, o.user, o.pass, o.reg);

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const auto start = last;
    auto stay_until = clock::time_point::max();
    const auto t0 = clock::now();
    while (!closed) {
        const auto now = clock::now();
        n.poll(std::chrono::duration<double>(now - last).count());
        last = now;
        if (state == State::failed) {
            say("failed: " + why);
            return 1;
        }
        if (state == State::in && stay_until == clock::time_point::max()) {
            const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            if (o.lan) {
                say("welcomed as peer " + std::to_string(n.my_id()));
            } else {
                say("logged in as peer " + std::to_string(n.my_id()) + " on \"" + n.server_name + "\" (motd \"" + why +
                    "\"), " + std::to_string(n.server_chars.size()) + " characters");
                say("chars: " + engine::dump_compact(n.server_chars));
            }
            say("connect and login took " + std::to_string(static_cast<int>(ms)) + " ms");
            stay_until = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(o.seconds));
        }
        if (now >= stay_until) break;
        if (now - start > std::chrono::seconds(30) && state == State::waiting) {
            say("failed: no outcome");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Net::Stats& s = n.stats();
    say("refused messages: " + std::to_string(s.total()));
    n.stop();
    return state == State::in && !closed ? 0 : 1;
}

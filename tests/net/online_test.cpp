// The dedicated server and its clients: TLS, the login exchange, admission
// and hostile packets, over real transport on loopback.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "net/rpc_codec.hpp"
#include "net/server_cert.hpp"
#include "net/wire_kind.hpp"
#include "net_harness.hpp"

namespace tavri::test {
namespace {

struct Online : FakeServerTest {
    Outcome login(Net& c, const std::string& pass, const std::string& user = "  Rana ") {
        Outcome out;
        auto conn = watch(c.online_result, out);
        c.connect_online("127.0.0.1", server.hosted_port, user, pass);
        pump({step(server), step(c)}, [&] { return out.done; });
        conn.disconnect();
        return out;
    }

    bool run(std::vector<std::function<void(double)>> extra, const std::function<bool()>& done, double s = 5) {
        extra.push_back(step(server));
        return pump(extra, done, s);
    }

    // A hand-driven client that finished the handshake and, if asked, logged in.
    std::unique_ptr<RawClient> raw_client(bool log_in) {
        auto raw = std::make_unique<RawClient>(server.hosted_port);
        RawClient& r = *raw;
        auto svc = [&r](double dt) { r.service(dt); };
        EXPECT_TRUE(run({svc}, [&] { return r.connected(); }));
        r.start_tls(data->cert_path());
        EXPECT_TRUE(run({svc}, [&] { return r.secure(); }));
        if (!log_in) return raw;
        r.send_secure(std::string(1, static_cast<char>(wire::LOGIN_REQUEST)) + R"({"v":1,"user":"x","pass":"good"})");
        EXPECT_TRUE(run({svc}, [&] { return !r.messages.empty(); }));
        r.messages.clear();
        r.send_secure(std::string(1, static_cast<char>(wire::LOGIN_DONE)));
        EXPECT_TRUE(run({svc}, [&] { return !r.messages.empty(); }));
        EXPECT_EQ(static_cast<uint8_t>(r.messages.front()[0]), wire::ADMITTED);
        r.messages.clear();
        return raw;
    }
};

TEST_F(Online, PinnedCertificateLoginSucceedsAndKeepsTheReply) {
    Net c;
    std::string pass_seen_by_client = "unset";
    fake->on_auth = [&](int) { pass_seen_by_client = c.auth_request().value("pass", std::string("missing")); };
    const Outcome out = login(c, "good");
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.ok) << out.msg;
    EXPECT_EQ(out.msg, "Selamat datang");
    EXPECT_EQ(pass_seen_by_client, "");  // blanked as soon as it was sent
    EXPECT_TRUE(c.auth_request().is_null());
    EXPECT_TRUE(c.is_client_online());
    EXPECT_FALSE(c.joining());
    EXPECT_EQ(c.session().server_name, "Uji");
    EXPECT_EQ(c.session().account["platinum"], 5);
    EXPECT_EQ(c.session().server_chars.size(), 1u);
    EXPECT_EQ(c.session().resume_tok.size(), 48u);
    EXPECT_EQ(c.session().resume_user, "rana");
    ASSERT_EQ(fake->requests.size(), 1u);
    EXPECT_EQ(fake->requests[0]["user"], "rana");
    EXPECT_EQ(fake->requests[0]["op"], "login");
    EXPECT_EQ(fake->requests[0]["v"], 1);
    ASSERT_EQ(fake->admitted.size(), 1u);
    EXPECT_EQ(fake->admitted[0], c.my_id());
    EXPECT_TRUE(server.is_connected(c.my_id()));
    EXPECT_EQ(server.my_id(), 1);
    EXPECT_EQ(server.mode(), "server");
    EXPECT_EQ(server.peer_ip(c.my_id()), "127.0.0.1");
    EXPECT_EQ(server.peer_ip(9999), "?");

    // Procedures flow both ways inside the session, reliable and sealed.
    ASSERT_TRUE(c.send_to_authority("_srv_request", Json::array({1, "halo", Json::object()})));
    ASSERT_TRUE(run({step(c)}, [&] { return !fake->calls.empty(); }));
    EXPECT_EQ(fake->calls[0], std::make_pair(c.my_id(), std::string("_srv_request")));
    int stat_from = 0;
    double mp = 0;
    c.peer_stat.connect([&](int id, double, double m, double, double) { stat_from = id, mp = m; });
    Tile moved = NO_TILE;
    c.mon_move.connect([&](int64_t, Tile t, std::string) { moved = t; });
    ASSERT_TRUE(server.send_rpc(c.my_id(), "_cl_pstat", Json::array({7, 1.5, 2.5, 10, 20})));
    ASSERT_TRUE(server.send_rpc(c.my_id(), "_cl_mon_move", Json::array({42, Json::array({5, -6}), "left"})));
    ASSERT_TRUE(run({step(c)}, [&] { return stat_from != 0 && !moved.is_none(); }));
    EXPECT_EQ(stat_from, 7);
    EXPECT_EQ(mp, 2.5);
    EXPECT_EQ(moved, (Tile{5, -6}));

    // A handler that throws loses only that call.
    ASSERT_TRUE(c.send_to_authority("_srv_request", Json::array({2, "throw", Json::object()})));
    ASSERT_TRUE(c.send_to_authority("_srv_request", Json::array({3, "lagi", Json::object()})));
    ASSERT_TRUE(run({step(c)}, [&] { return fake->calls.size() == 3; }));
    EXPECT_EQ(server.stats().handler_threw, 1u);

    // Losing the server closes the online game.
    std::string reason;
    c.closed.connect([&](std::string r) { reason = r; });
    server.stop();
    ASSERT_TRUE(pump({step(c)}, [&] { return !reason.empty(); }));
    EXPECT_EQ(reason, "Koneksi ke server terputus.");
    EXPECT_TRUE(c.is_offline());
    EXPECT_EQ(c.session().server_name, "Uji");  // survives stop
}

// What the load bot waits on and flushes: many clients in one thread, each polled only
// when its socket holds something.
TEST_F(Online, AFlushSendsWithoutAnotherPollAndTheSocketShowsWhatArrived) {
    Net c;
    EXPECT_EQ(c.socket_fd(), -1);
    ASSERT_TRUE(login(c, "good").ok);
    const int fd = c.socket_fd();
    ASSERT_GE(fd, 0);

    // Queued and not flushed, a call waits for the client's next poll.
    ASSERT_TRUE(c.send_to_authority("_srv_request", Json::array({1, "tunggu", Json::object()})));
    EXPECT_FALSE(run({}, [&] { return !fake->calls.empty(); }, 0.5));
    c.flush();
    ASSERT_TRUE(run({}, [&] { return !fake->calls.empty(); }));

    // Something sent to it makes its socket readable before it polls.
    const auto readable = [fd] {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    };
    c.poll(0);
    ASSERT_FALSE(readable());
    ASSERT_TRUE(server.send_rpc(c.my_id(), "_cl_pstat", Json::array({7, 1.5, 2.5, 10, 20})));
    ASSERT_TRUE(run({}, readable));

    c.stop();
    EXPECT_EQ(c.socket_fd(), -1);
}

TEST_F(Online, HostNamesResolveToIPv4) {
    Net c;
    Outcome out;
    watch(c.online_result, out);
    c.connect_online(" localhost ", server.hosted_port, "rana", "good");
    ASSERT_TRUE(pump({step(server), step(c)}, [&] { return out.done; }));
    EXPECT_TRUE(out.ok) << out.msg;
    EXPECT_EQ(c.session().resume_ip, "127.0.0.1");
    EXPECT_EQ(c.session().resume_port, server.hosted_port);
}

TEST_F(Online, CertificateProblemsFailWithTheirTexts) {
    // A certificate of another server: the handshake does not verify.
    ServerCert other;
    ASSERT_TRUE(engine::make_dirs(engine::user_path("other")));
    ASSERT_TRUE(other.obtain(engine::user_path("other")));
    {
        ScopedDataDir wrong(read_file(engine::user_path("other/server_cert.crt")));
        Net c;
        const Outcome out = login(c, "good");
        EXPECT_TRUE(out.done);
        EXPECT_FALSE(out.ok);
        // The server answered: the player is told it is the certificate, not the address.
        EXPECT_EQ(out.msg, Net::CERT_MISMATCH_TEXT);
        EXPECT_EQ(c.last_failure(), Net::Failure::certificate);
        EXPECT_TRUE(c.is_offline());
        EXPECT_TRUE(fake->requests.empty());  // the password never left

        // The next attempt with the right certificate is not marked by the failed one.
        ScopedDataDir right(server_cert_pem());
        const Outcome again = login(c, "good");
        EXPECT_TRUE(again.ok) << again.msg;
        EXPECT_EQ(c.last_failure(), Net::Failure::none);
    }
    // A pinned file that exists but holds no certificate: never falls back.
    {
        ScopedDataDir broken("not a certificate");
        Net c;
        Outcome out;
        watch(c.online_result, out);
        c.connect_online("127.0.0.1", server.hosted_port, "rana", "good");
        EXPECT_TRUE(out.done);
        EXPECT_EQ(out.msg, "Enkripsi koneksi gagal disiapkan.");
        EXPECT_EQ(c.last_failure(), Net::Failure::other);
        EXPECT_TRUE(c.is_offline());
    }
}

TEST_F(Online, RefusedLoginIsReportedAndDroppedAfterHalfASecond) {
    Net c;
    int peer = 0;
    fake->on_auth = [&](int p) { peer = p; };
    const Outcome out = login(c, "wrong");
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.msg, "Password salah.");
    EXPECT_TRUE(c.is_offline());
    EXPECT_TRUE(fake->admitted.empty());
    ASSERT_NE(peer, 0);

    // A hand-driven client keeps its end open: the server must drop it.
    auto raw = raw_client(false);
    raw->send_secure(std::string(1, static_cast<char>(wire::LOGIN_REQUEST)) + R"({"v":1,"user":"x","pass":"bad"})");
    auto svc = [&](double dt) { raw->service(dt); };
    ASSERT_TRUE(run({svc}, [&] { return !raw->messages.empty(); }));
    double waited = 0;
    ASSERT_TRUE(run({svc, [&](double dt) { waited += dt; }}, [&] { return raw->disconnected(); }, 3));
    EXPECT_GE(waited, 0.45);
}

TEST_F(Online, RefusalStandsWhenTheDropArrivesInTheSamePoll) {
    // A slow client frame reads the refusal and the server's drop together: the player must
    // still learn why, not only that the server went away.
    Net c;
    Outcome out;
    auto conn = watch(c.online_result, out);
    c.connect_online("127.0.0.1", server.hosted_port, "rana", "wrong");
    for (int i = 0; i < 2000 && fake->requests.empty(); ++i) {
        server.poll(0.005);
        if (fake->requests.empty()) c.poll(0.005);
        usleep(500);
    }
    ASSERT_FALSE(fake->requests.empty());
    for (int i = 0; i < 40 && !out.done; ++i) {
        server.poll(0.05);
        usleep(2000);
    }
    ASSERT_FALSE(out.done) << "the client has not polled since its request";
    c.poll(0.05);
    ASSERT_TRUE(pump({step(c)}, [&] { return out.done; }, 1));
    EXPECT_EQ(out.msg, "Password salah.");
}

TEST_F(Online, LoginFormatRulesComeFromNet) {
    const std::string v1 = R"({"v":1,"user":"x","pass":"good","pad":")";
    std::string exact = v1 + std::string(1024 - v1.size() - 2, 'p') + "\"}";
    ASSERT_EQ(exact.size(), 1024u);
    std::string over = v1 + std::string(1025 - v1.size() - 2, 'p') + "\"}";
    struct Case {
        std::string request;
        bool ok;
        const char* msg;
    };
    const Case cases[] = {
        {exact, true, "Selamat datang"},
        {over, false, "Data login tidak sah."},
        {"[1,2]", false, "Data login tidak sah."},
        {"{not json", false, "Data login tidak sah."},
        {R"({"v":2,"user":"x","pass":"good"})", false, "Versi game berbeda dengan server. Perbarui game."},
        {R"({"user":"x","pass":"good"})", false, "Versi game berbeda dengan server. Perbarui game."},
    };
    for (const Case& c : cases) {
        auto raw = raw_client(false);
        raw->send_secure(std::string(1, static_cast<char>(wire::LOGIN_REQUEST)) + c.request);
        ASSERT_TRUE(run({[&](double dt) { raw->service(dt); }}, [&] { return !raw->messages.empty(); }));
        const std::string& m = raw->messages.front();
        ASSERT_EQ(static_cast<uint8_t>(m[0]), wire::LOGIN_REPLY);
        const Json reply = Json::parse(m.substr(1));
        EXPECT_EQ(reply["ok"], c.ok) << c.request.substr(0, 40);
        EXPECT_EQ(reply["msg"], c.msg) << c.request.substr(0, 40);
    }
}

TEST_F(Online, UnadmittedAndWrongSideProceduresAreIgnored) {
    const RpcProcedure* request = RpcCatalogue::find("_srv_request");
    const std::string call = RpcCodec::encode(*request, Json::array({1, "hai", Json::object()}));

    auto early = raw_client(false);
    early->send_secure(call);
    ASSERT_TRUE(run({[&](double dt) { early->service(dt); }}, [&] { return server.stats().unadmitted >= 1; }));

    auto in = raw_client(true);
    in->send_secure(RpcCodec::encode(*RpcCatalogue::find("_cl_notice"), Json::array({"palsu"})));
    ASSERT_TRUE(run({[&](double dt) { in->service(dt); }}, [&] { return server.stats().wrong_side >= 1; }));
    EXPECT_TRUE(fake->calls.empty());
    in->send_secure(call);
    ASSERT_TRUE(run({[&](double dt) { in->service(dt); }}, [&] { return !fake->calls.empty(); }));
    EXPECT_EQ(fake->calls.size(), 1u);
}

TEST_F(Online, HostilePacketsAreCountedAndTheServerKeepsServing) {
    auto raw = raw_client(true);
    auto svc = [&](double dt) { raw->service(dt); };
    const Net::Stats before = server.stats();

    // NaN inside _srv_pstat: hand-made, since our encoder refuses to write it.
    std::string nan_call = {'\x01', static_cast<char>(RpcCatalogue::find("_srv_pstat")->index),
                            '\x94', '\xcb', '\x7f', '\xf8', 0, 0, 0, 0, 0, 0, 1, 2, 3};
    std::string big(4, '\0');
    const uint32_t huge = Net::MAX_MESSAGE_TO_AUTHORITY + 1;
    for (int i = 0; i < 4; ++i) big[i] = static_cast<char>(huge >> (24 - 8 * i));
    big += std::string(huge, 'x');
    raw->send_secure(nan_call);
    raw->send_stream(big);
    raw->send_secure(std::string("\x01\x05\xc1", 3));                         // not MessagePack
    raw->send_secure(std::string("\x01\xfe\x90", 3));                         // no such procedure
    raw->send_secure(RpcCodec::encode(*RpcCatalogue::find("_srv_info"), Json::array({Json::object()})).substr(0, 2) +
                     "\x91\x05");                                             // a number for a record
    raw->send_secure(std::string("\x01\x0a\x91\xa2\xc3\x28", 6));            // bad UTF-8
    raw->send_secure(std::string("\x01\x07\x91\x81\xa1k", 6) + std::string(40, '\x91') + '\x00');  // too deep
    raw->send_packet(RpcCodec::encode(*RpcCatalogue::find("_srv_attack"), Json::array()));  // plain
    raw->send_packet(std::string("\x11") + std::string(40, '\x00'), false);  // a seal that does not open
    const auto& s = server.stats();
    ASSERT_TRUE(run({svc}, [&] {
        return s.malformed >= before.malformed + 4 && s.too_large > before.too_large && s.unknown > before.unknown &&
               s.bad_args > before.bad_args && s.unencrypted >= before.unencrypted + 2;
    }, 5)) << s.malformed << " " << s.too_large << " " << s.unknown << " " << s.bad_args << " " << s.unencrypted;
    EXPECT_TRUE(fake->calls.empty());

    // Garbage where TLS records belong ends only that connection.
    auto wreck = raw_client(false);
    wreck->send_packet(std::string("\x02") + std::string(300, '\x17'));
    ASSERT_TRUE(run({[&](double dt) { wreck->service(dt); }}, [&] { return wreck->disconnected(); }));

    Net c;
    const Outcome out = login(c, "good");
    ASSERT_TRUE(out.ok) << out.msg;
    ASSERT_TRUE(c.send_to_authority("_srv_request", Json::array({1, "masih hidup", Json::object()})));
    ASSERT_TRUE(run({step(c)}, [&] { return !fake->calls.empty(); }));
}

TEST_F(Online, PeerIdsAreNeverReused) {
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        Net c;
        ASSERT_TRUE(login(c, "good").ok);
        ids.push_back(c.my_id());
        c.stop();
        ASSERT_TRUE(run({}, [&] { return fake->left.size() == ids.size(); }));
    }
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    EXPECT_EQ(fake->left, ids);
}

TEST_F(Online, KickAndReplaceSession) {
    Net a, b;
    ASSERT_TRUE(login(a, "good").ok);
    ASSERT_TRUE(login(b, "good").ok);
    // Both in the world side by side: each holds the other's record.
    fake->world = true;
    bool b_holds_a = false;
    b.peer_upsert.connect([&](int id, Json) { b_holds_a = b_holds_a || id == a.my_id(); });
    for (Net* n : {&a, &b}) n->enter_world();
    ASSERT_TRUE(run({step(a), step(b)}, [&] { return server.players.size() == 2; }));
    a.send_pos({5, 5}, "down", false);
    b.send_pos({6, 5}, "down", false);
    ASSERT_TRUE(run({step(a), step(b)}, [&] { return b_holds_a; }));

    // replace_session: the others see the old player leave before the transport drops it.
    int b_saw_left = 0;
    b.peer_left.connect([&](int id) { b_saw_left = id; });
    std::vector<std::string> a_notices;
    a.notice_received.connect([&](std::string m) { a_notices.push_back(m); });
    std::string a_closed;
    a.closed.connect([&](std::string r) { a_closed = r; });
    const int old = a.my_id();
    server.replace_session(old, "Akunmu masuk dari perangkat lain.");
    EXPECT_EQ(server.players.count(old), 0u);
    EXPECT_EQ(fake->left, std::vector<int>{old});
    EXPECT_FALSE(server.is_connected(old));
    ASSERT_TRUE(run({step(a), step(b)}, [&] { return b_saw_left && !a_closed.empty(); }));
    EXPECT_EQ(b_saw_left, old);
    EXPECT_EQ(a_notices, std::vector<std::string>{"Akunmu masuk dari perangkat lain."});
    EXPECT_TRUE(a.kicked);
    EXPECT_EQ(a_closed, "Koneksi ke server terputus.");
    ASSERT_TRUE(run({step(a), step(b)}, [&] { return server.peer_ip(old) == "?"; }));
    EXPECT_EQ(fake->left, std::vector<int>{old});  // the transport's disconnect found nothing left

    // kick: text first, then the connection ends.
    std::string b_closed, b_notice;
    b.closed.connect([&](std::string r) { b_closed = r; });
    b.notice_received.connect([&](std::string m) { b_notice = m; });
    const int kicked = b.my_id();
    server.kick(kicked, "Dikeluarkan.");
    ASSERT_TRUE(run({step(b)}, [&] { return !b_closed.empty(); }));
    EXPECT_EQ(b_notice, "Dikeluarkan.");
    EXPECT_TRUE(b.kicked);
    // The kicked session ends as a leaving one does (its friends are told through it).
    ASSERT_TRUE(run({step(b)}, [&] { return fake->left.size() == 2; }));
    EXPECT_EQ(fake->left.back(), kicked);
}

TEST_F(Online, PasswordNeverCrossesTheWireInClear) {
    UdpRelay relay(server.hosted_port);
    Net c;
    Outcome out;
    c.online_result.connect([&](bool ok, std::string msg) { out = {true, ok, msg}; });
    const std::string password = "kata-Rahasia-77";
    fake->on_auth = [&](int) {};
    // The fake accepts only "good"; the refusal still proves the request crossed.
    c.connect_online("127.0.0.1", relay.port(), "rana", password);
    ASSERT_TRUE(run({step(c), [&](double dt) { relay.service(dt); }}, [&] { return out.done; }));
    ASSERT_EQ(fake->requests.size(), 1u);
    EXPECT_EQ(fake->requests[0]["pass"], password);
    EXPECT_EQ(out.msg, "Password salah.");
    EXPECT_GT(relay.seen.size(), 1000u);
    EXPECT_EQ(relay.seen.find(password), std::string::npos);
    EXPECT_EQ(relay.seen.find("\"pass\""), std::string::npos);
}

TEST_F(Online, ALoginWhoseFirstHandshakeStepIsSixSecondsLateGetsIn) {
    // A poor link: the client's hello (and every resend of it) takes 6 s to arrive, while
    // the transport's own small datagrams keep the line alive.
    UdpRelay relay(server.hosted_port);
    relay.delay_first_large(200, 6.0);
    Net c;
    Outcome out;
    c.online_result.connect([&](bool ok, std::string msg) { out = {true, ok, msg}; });
    c.connect_online("127.0.0.1", relay.port(), "rana", "good");
    // Frames of 50 ms each, run faster than that: the time limits see the link's 6 s.
    double t = 0;
    for (; !out.done && t < 20; t += 0.05) {
        relay.service(0.05);
        server.poll(0.05);
        c.poll(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.ok) << out.msg;
    EXPECT_GE(t, 6.0) << "the hello was held back";
    EXPECT_GT(relay.held(), 0);
    EXPECT_EQ(server.traffic().dropped_pending, 0u);
}

TEST_F(Online, ALoginGetsInThoughOneOfItsPacketsIsLostManyTimesInARow) {
    // A 250 ms line each way. The transport doubles its wait before each next try of a lost
    // packet: after this many losses in a row the next try would go after the login's time
    // is up (the server's first wait is the longer, its round trips measured fewer).
    struct Case {
        const char* lost;
        bool from_server;
        size_t min_bytes;
        int losses;
    };
    const Case cases[] = {{"the client's hello", false, 200, 5}, {"the server's handshake answer", true, 1000, 4}};
    // Side by side, each through a line of its own.
    struct Try {
        std::unique_ptr<UdpRelay> relay;
        std::unique_ptr<Net> client;
        Outcome out;
        engine::Connection watching;
    };
    std::vector<Try> tries(std::size(cases));
    for (size_t i = 0; i < tries.size(); ++i) {
        Try& t = tries[i];
        t.relay = std::make_unique<UdpRelay>(server.hosted_port);
        t.relay->set_delay(0.25);
        t.relay->lose_large(cases[i].from_server, cases[i].min_bytes, cases[i].losses);
        t.client = std::make_unique<Net>();
        t.watching = watch(t.client->online_result, t.out);
        t.client->connect_online("127.0.0.1", t.relay->port(), "rana" + std::to_string(i), "good");
    }
    const auto all_done = [&] { return std::all_of(tries.begin(), tries.end(), [](const Try& t) { return t.out.done; }); };
    // On the clock: the transport's waits are measured by it.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    Clock::time_point last = t0;
    while (!all_done() && Clock::now() - t0 < std::chrono::seconds(20)) {
        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        for (Try& t : tries) t.relay->service(dt);
        server.poll(dt);
        for (Try& t : tries) t.client->poll(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 0; i < tries.size(); ++i) {
        SCOPED_TRACE(cases[i].lost);
        ASSERT_TRUE(tries[i].out.done);
        EXPECT_TRUE(tries[i].out.ok) << tries[i].out.msg;
        EXPECT_EQ(tries[i].relay->lost(), cases[i].losses);
    }
}

TEST_F(Online, LoginTimeOutsOnBothEnds) {
    // Server: a peer that finishes the handshake but never logs in is dropped after 15 s.
    auto raw = raw_client(false);
    server.poll(Net::AUTH_TIMEOUT + 0.1);
    ASSERT_TRUE(run({[&](double dt) { raw->service(dt); }}, [&] { return raw->disconnected(); }));

    // Client: a host that never answers the handshake (a LAN host) ends the attempt after 15 s.
    Net lan;
    ASSERT_EQ(lan.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    Net c;
    Outcome out;
    c.online_result.connect([&](bool ok, std::string msg) { out = {true, ok, msg}; });
    c.connect_online("127.0.0.1", lan.hosted_port, "rana", "good");
    ASSERT_TRUE(pump({step(lan), step(c)}, [&] { return lan.stats().malformed > 0; }));  // the handshake arrived
    EXPECT_FALSE(out.done);
    c.poll(Net::AUTH_TIMEOUT);
    ASSERT_TRUE(out.done);
    EXPECT_EQ(out.msg, "Login gagal (waktu habis).");
    EXPECT_TRUE(c.is_offline());
}

TEST(OnlineAttempt, FailsAtOnceOnUnusableInput) {
    struct Case {
        const char* addr;
        int port;
        const char* msg;
    };
    const Case cases[] = {
        {"", 7777, "Server  tidak ditemukan. Periksa koneksi internet."},
        {" 127.0.0.1 ", 0, "Alamat server tidak valid."},
        {"127.0.0.1", 70000, "Alamat server tidak valid."},
    };
    for (const Case& c : cases) {
        Net n;
        Outcome out;
        n.online_result.connect([&](bool ok, std::string msg) { out = {true, ok, msg}; });
        n.connect_online(c.addr, c.port, "u", "p");
        EXPECT_TRUE(out.done) << c.addr;
        EXPECT_EQ(out.msg, c.msg) << c.addr;
        EXPECT_TRUE(n.is_offline());
        EXPECT_FALSE(n.joining());
    }
}

TEST(OnlineAttempt, ServerLostWhilePendingEndsTheAttempt) {
    ScopedDataDir data("");
    Net lan;  // answers the transport but never the handshake
    ASSERT_EQ(lan.host(Json{{"name", "H"}}, 0), Net::Error::ok);
    Net c;
    Outcome out;
    std::string closed = "none";
    c.online_result.connect([&](bool ok, std::string msg) { out = {true, ok, msg}; });
    c.closed.connect([&](std::string r) { closed = r; });
    c.connect_online("127.0.0.1", lan.hosted_port, "rana", "good");
    ASSERT_TRUE(pump({step(lan), step(c)}, [&] { return lan.stats().malformed > 0; }));
    lan.stop();
    ASSERT_TRUE(pump({step(c)}, [&] { return out.done; }));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.msg, "Server terputus.");
    EXPECT_EQ(closed, "none");  // never in a game, so nothing was closed
    EXPECT_TRUE(c.is_offline());
}

TEST(OnlineAttempt, SilentServerTimesOutAfterSixteenSecondsAndOnlyItsOwnAttempt) {
    ScopedDataDir data("");
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);  // a port that takes datagrams and never answers
    const int port = bind_loopback(fd);
    Net n;
    Outcome out;
    watch(n.online_result, out);

    n.connect_online("127.0.0.1", port, "rana", "good");
    n.poll(10.0);
    n.stop();  // cancelled; the next attempt must not end on the first one's clock
    EXPECT_FALSE(out.done);
    n.connect_online("127.0.0.1", port, "rana", "good");
    EXPECT_TRUE(n.joining());
    n.poll(6.5);
    EXPECT_FALSE(out.done);
    n.poll(9.0);
    EXPECT_FALSE(out.done);
    n.poll(0.6);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.msg, "Waktu habis: server tidak menjawab (cek IP/port, firewall, atau server mati).");
    EXPECT_TRUE(n.is_offline());
    EXPECT_FALSE(n.joining());
    close(fd);
}

// The transport numbers its peers in 12 bits: a big server gives up login slots first,
// then players, and says so as it starts.
TEST(ServerStart, APlayerCapPastTheTransportsPeersIsLoweredAndSaidAtStart) {
    struct Case {
        int64_t asked, players, pending;
    };
    for (const Case& c : {Case{250, 250, 128}, Case{3951, 3951, 128}, Case{4016, 4016, 63}, Case{9000, 4047, 32},
                          Case{0, 1, 128}}) {
        SCOPED_TRACE(c.asked);
        const Net::PeerRoom room = Net::server_peer_room(c.asked);
        EXPECT_EQ(room.players, c.players);
        EXPECT_EQ(room.pending, c.pending);
    }
    engine::LogCapture log;
    Net s;
    Json seen;
    s.set_server_factory([&seen](Net&, const Json& cfg) {
        seen = cfg;
        return std::make_unique<FakeServer>();
    });
    ASSERT_EQ(s.start_server(Json{{"port", 0}, {"max_players", 9000}}), Net::Error::ok);
    EXPECT_EQ(seen["max_players"], 4047);
    EXPECT_TRUE(log.contains(
        "[server] 9000 pemain tidak muat di 4095 peer transport: batas 4047 pemain, 32 slot untuk yang sedang login"));
    s.stop();
}

TEST(ServerStart, FirstStartMakesKeyAndCertificateSecondReusesThem) {
    const std::string dir = engine::user_path("server");
    const std::string key = dir + "/server.key", crt = dir + "/server_cert.crt";
    std::remove(key.c_str());
    std::remove(crt.c_str());
    std::string first_cert;
    {
        engine::LogCapture log;
        Net s;
        ASSERT_NE(start_fake_server(s), nullptr);
        EXPECT_TRUE(log.contains("[server] Kunci & sertifikat baru dibuat: "));
        EXPECT_TRUE(log.contains("[server] Salin "));
        struct stat st{};
        ASSERT_EQ(stat(key.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        first_cert = read_file(crt);
        ServerCert loaded;
        ASSERT_TRUE(loaded.obtain(dir));
        char subject[256] = {};
        X509_NAME_oneline(X509_get_subject_name(loaded.cert.get()), subject, sizeof subject);
        EXPECT_STREQ(subject, "/CN=tavri-server/O=Tavri/C=ID");
        EXPECT_EQ(X509_check_issued(loaded.cert.get(), loaded.cert.get()), X509_V_OK);  // self-signed
        EXPECT_EQ(EVP_PKEY_get_bits(loaded.key.get()), 2048);
        EXPECT_EQ(EVP_PKEY_get_base_id(loaded.key.get()), EVP_PKEY_RSA);
        ASN1_TIME* from = ASN1_TIME_new();
        ASN1_TIME* until = ASN1_TIME_new();
        ASN1_TIME_set_string_X509(from, "20250101000000Z");
        ASN1_TIME_set_string_X509(until, "20450101000000Z");
        EXPECT_EQ(ASN1_TIME_compare(X509_get0_notBefore(loaded.cert.get()), from), 0);
        EXPECT_EQ(ASN1_TIME_compare(X509_get0_notAfter(loaded.cert.get()), until), 0);
        ASN1_TIME_free(from);
        ASN1_TIME_free(until);
    }
    {
        engine::LogCapture log;
        Net s;
        ASSERT_NE(start_fake_server(s), nullptr);
        EXPECT_FALSE(log.contains("baru dibuat"));
        EXPECT_TRUE(log.contains("supaya klien memverifikasi server ini."));
        EXPECT_EQ(read_file(crt), first_cert);
    }
    // A key that no longer loads stops the start.
    {
        std::FILE* f = std::fopen(key.c_str(), "w");
        std::fputs("broken", f);
        std::fclose(f);
        engine::LogCapture log;
        Net s;
        s.set_server_factory([](Net&, const Json&) { return std::make_unique<FakeServer>(); });
        EXPECT_EQ(s.start_server(Json{{"port", 0}}), Net::Error::cant_create);
        EXPECT_TRUE(log.contains("Gagal memuat kunci/sertifikat server"));
        EXPECT_TRUE(s.is_offline());
    }
    std::remove(key.c_str());
    std::remove(crt.c_str());
}

}  // namespace
}  // namespace tavri::test

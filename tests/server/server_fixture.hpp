#pragma once
// A server core driven without a socket: a recording link, a fake clock and a
// private user folder per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "server/server_config.hpp"
#include "server/server_core.hpp"
#include "server/server_link.hpp"

namespace tavri::test {

using engine::Json;

struct FakeLink : ServerLink {
    struct Sent {
        int peer;
        std::string proc;
        Json args;
    };
    std::vector<Sent> sent;
    std::vector<std::pair<int, std::string>> kicks;
    std::vector<std::pair<int, std::string>> replaced;
    std::map<int, std::string> ips;
    // Net ends the old session itself, inside replace_session; tests that care set this.
    std::function<void(int)> on_replace;

    bool send(int peer, std::string_view proc, const Json& args) override {
        sent.push_back({peer, std::string(proc), args});
        return true;
    }
    void kick(int peer, std::string_view msg) override { kicks.emplace_back(peer, std::string(msg)); }
    void replace_session(int old_peer, std::string_view msg) override {
        replaced.emplace_back(old_peer, std::string(msg));
        if (on_replace) on_replace(old_peer);
    }
    std::vector<std::pair<int, Json>> republished;
    void republish(int peer, const Json& info) override { republished.emplace_back(peer, info); }
    std::string peer_ip(int peer) const override {
        auto it = ips.find(peer);
        return it != ips.end() ? it->second : "10.0.0." + std::to_string(peer);
    }
    // News for the next batch: "ma", "mh" (monster id) and "s" (peer id), with their values.
    struct News {
        std::string kind;
        int64_t id;
        Json data;
    };
    std::vector<News> news;
    void mon_attack_news(const NetMonster& m, Tile face) override { news.push_back({"ma", m.id, Json::array({face.x, face.y})}); }
    void mon_hp_news(const NetMonster& m, int by, double dmg) override {
        news.push_back({"mh", m.id, Json::array({m.hp, by, dmg})});
    }
    void vitals_news(int peer, double hp, double mp, double hp_max, double mp_max) override {
        news.push_back({"s", peer, Json::array({hp, mp, hp_max, mp_max})});
    }
    std::vector<Sent> to(int peer, std::string_view proc) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.peer == peer && s.proc == proc) out.push_back(s);
        return out;
    }
    // The texts of the system chat lines sent to `peer`, oldest first.
    std::vector<std::string> sys_lines(int peer) const {
        std::vector<std::string> out;
        for (const auto& s : to(peer, "_cl_chat_ch"))
            if (s.args.is_array() && s.args.size() > 2 && s.args[0] == "sys") out.push_back(s.args[2]);
        return out;
    }
};

// The shipped defaults with a cheap hash and no status file, then `over`.
inline Json test_config(const Json& over = Json::object()) {
    Json cfg = Json::object();
    for (const auto& e : ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
    cfg["password_iterations"] = 1000;
    cfg["status_file"] = "";
    for (auto it = over.begin(); it != over.end(); ++it) cfg[it.key()] = it.value();
    return cfg;
}

// Gives every test its own user folder, so files of one never reach another.
class UserFolderTest : public ::testing::Test {
protected:
    engine::FakeClock clock;
    std::string root;

    void SetUp() override {
        static const std::string base = engine::user_dir();
        static int n = 0;
        root = base + "/t" + std::to_string(n++);
        engine::make_dirs(root);
        setenv("TAVRI_USER_DIR", root.c_str(), 1);
        engine::set_clock(&clock);
    }
    void TearDown() override {
        engine::set_clock(nullptr);
        setenv("TAVRI_USER_DIR", std::string(root, 0, root.rfind('/')).c_str(), 1);
    }

    static Json config(const Json& over = Json::object()) { return test_config(over); }
};

class ServerTest : public UserFolderTest {
protected:
    FakeLink* link = nullptr;
    std::unique_ptr<ServerCore> core;

    void start(const Json& over = Json::object()) {
        auto l = std::make_unique<FakeLink>();
        link = l.get();
        core = std::make_unique<ServerCore>(std::move(l), config(over));
    }
    void TearDown() override {
        core.reset();
        UserFolderTest::TearDown();
    }

    Json auth(int peer, const std::string& op, const std::string& user, const std::string& pass) {
        return core->handle_auth(peer, Json{{"v", 1}, {"op", op}, {"user", user}, {"pass", pass}});
    }
    // Registers `user` (password "geheim123") on `peer` and expects success.
    Json join(int peer, const std::string& user) {
        Json r = auth(peer, "register", user, "geheim123");
        EXPECT_TRUE(r.value("ok", false)) << r.dump();
        return r;
    }
    // A logged-in peer with one created and chosen character.
    void playing(int peer, const std::string& user, const std::string& name) {
        join(peer, user);
        ASSERT_EQ(core->char_create(peer, name, Json::object()), "");
        Json p = core->play(peer, name);
        ASSERT_FALSE(p.contains("err")) << p.dump();
    }
    // A save from a client that applied every change the server told it of.
    std::string client_save(int peer, Json proposal, bool final = false) {
        const PlayerSession* s = core->find_session(peer);
        return core->save(peer, std::move(proposal), final, s ? s->saves.rev : 0);
    }
    std::string cheat_log() const { return engine::read_text(core->cheat_log_path()).value_or(""); }
};

// A loopback test's own user folder, and a packaged data folder whose certificate is the
// one the test's server just made, so its clients trust that server.
class LoopbackFolderTest : public ::testing::Test {
protected:
    std::string old_user, old_data, root;

    void SetUp() override {
        old_user = engine::user_dir();
        old_data = engine::data_dir();
        static int n = 0;
        root = old_user + "/loop" + std::to_string(n++);
        engine::make_dirs(root + "/user");
        setenv("TAVRI_USER_DIR", (root + "/user").c_str(), 1);
    }
    void TearDown() override {
        setenv("TAVRI_USER_DIR", old_user.c_str(), 1);
        setenv("TAVRI_DATA_DIR", old_data.c_str(), 1);
    }
    // The real tables plus the server's certificate.
    void pin_server_cert() {
        namespace fs = std::filesystem;
        const fs::path data = fs::path(root) / "pkg" / "data";
        fs::create_directories(data);
        for (const auto& e : fs::directory_iterator(fs::path(old_data) / "data"))
            fs::create_symlink(e.path(), data / e.path().filename());
        fs::copy_file(engine::user_path("server/server_cert.crt"), data / "server_cert.crt");
        setenv("TAVRI_DATA_DIR", (fs::path(root) / "pkg").c_str(), 1);
    }
};

}  // namespace tavri::test

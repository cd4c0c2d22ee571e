#pragma once
// A server core beside a client test, in a user folder of its own and on a fake clock,
// for checking that a window and the server's request answer one case alike: players log
// in and enter with a character, and their requests and saves go through the server's
// own entry points.
#include <memory>
#include <string>

#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"
#include "server/server_fixture.hpp"

namespace tavri::test {

class ServerSide {
public:
    explicit ServerSide(const Json& over = Json::object()) : old_user_(engine::user_dir()) {
        static int n = 0;
        const std::string root = old_user_ + "/server_side" + std::to_string(n++);
        engine::make_dirs(root);
        setenv("TAVRI_USER_DIR", root.c_str(), 1);
        engine::set_clock(&clock);
        auto l = std::make_unique<FakeLink>();
        link = l.get();
        core = std::make_unique<ServerCore>(std::move(l), test_config(over));
    }
    ~ServerSide() {
        core.reset();
        engine::set_clock(nullptr);
        setenv("TAVRI_USER_DIR", old_user_.c_str(), 1);
    }
    ServerSide(const ServerSide&) = delete;
    ServerSide& operator=(const ServerSide&) = delete;

    // `peer` registers "user<peer>", creates `name` and enters the world with it.
    void playing(int peer, const std::string& name, int64_t platinum = 0) {
        const std::string user = "user" + std::to_string(peer);
        const Json r = core->handle_auth(peer, Json{{"v", 1}, {"op", "register"}, {"user", user}, {"pass", "geheim123"}});
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
        ASSERT_EQ(core->char_create(peer, name, Json::object()), "");
        const Json p = core->play(peer, name);
        ASSERT_FALSE(p.contains("err")) << p.dump();
        core->sessions.at(peer).avatar.in_world = true;
        Json a = core->acc.load_acc(user);
        a["platinum"] = platinum;
        ASSERT_TRUE(core->acc.save_acc(a));
    }
    Json request(int peer, std::string_view kind, const Json& args) { return core->request(peer, kind, args); }
    PlayerSession& session(int peer) { return core->sessions.at(peer); }
    // A save from a client that applied every change the server told it of: "" when accepted.
    std::string save(int peer, Json proposal) { return core->save(peer, std::move(proposal), false, session(peer).saves.rev); }

    engine::FakeClock clock;

    FakeLink* link = nullptr;
    std::unique_ptr<ServerCore> core;

private:
    std::string old_user_;
};

}  // namespace tavri::test

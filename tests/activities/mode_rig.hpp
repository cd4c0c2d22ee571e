#pragma once
// The world in each network role a player meets, built on the packaged map with its
// activities, and the other end that role talks to:
//   offline     nothing else;
//   lan_host    a second player joined to this host, listening;
//   lan_client  a bare LAN host (no world of its own) that this world joined, listening;
//   online      the dedicated server program itself, and a second player logged in to it
//               standing beside this one.
// Real time passes as the frames run, so the server's speed and timing rules see what a
// player's game would make them see.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scoped_connection.hpp"
#include "core/inventory.hpp"
#include "net/net.hpp"
#include "net/net_world.hpp"
#include "support/program_process.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {

enum class NetRole { offline, lan_host, lan_client, online };
const char* role_name(NetRole r);

// The dedicated server program on a free loopback port with a user folder of its own;
// started once for the test program and stopped at its end.
class DedicatedProgram {
public:
    // Null when the program is not built or does not come up.
    static DedicatedProgram* shared();
    static void stop_shared();

    int port() const { return port_; }
    const std::string& dir() const { return dir_; }
    std::string cert() const { return dir_ + "/server/server_cert.crt"; }
    const ProgramProcess& process() const { return *process_; }
    // The account record as the server stores it ({} when missing).
    engine::Json account(const std::string& user) const;
    bool write_account(const std::string& user, const engine::Json& record) const;
    engine::Json character(const std::string& name) const;
    bool write_character(const std::string& name, const engine::Json& record) const;
    // How many console lines so far hold `line`.
    size_t left_count(const std::string& line) const;

private:
    std::string dir_;
    int port_ = 0;
    std::unique_ptr<ProgramProcess> process_;
};

class ModeRig {
public:
    ModeRig(engine::NodeTree& tree, engine::FakeClock& clock) : tree_(tree), clock_(clock) {}
    ~ModeRig();

    // The player named `name` enters the packaged world standing on `at` in role `role`,
    // the other player (lan_host, online) on `beside`. `platinum` is the account's
    // balance when it enters (the server's online, else the offline account's). False
    // (with the reason in `why`) when the role cannot be set up.
    bool enter(NetRole role, const std::string& name, engine::Cell at, engine::Cell beside, int64_t platinum = 0);

    World* world() const { return world_; }
    NetRole role() const { return role_; }
    // The other player (lan_host, online) or the bare host (lan_client); null offline.
    Net* other() const { return other_.get(); }
    int other_id() const;
    // Procedures the bare host received from this world (lan_client), by name.
    std::vector<std::pair<std::string, engine::Json>> heard;
    // What reached the other player: PvP and land events, node events, public records.
    std::vector<engine::Json> other_events;
    // Saves the server turned back, and the tiles it put the player back on (online).
    std::vector<std::string> rejected;
    std::vector<engine::Cell> corrections;
    std::string why;

    // Frames and network in real time until `done` holds or `seconds` pass.
    bool run(double seconds, const std::function<bool()>& done);
    void run_for(double seconds);
    // The online character's record as the server keeps it, after this player left.
    engine::Json leave_and_read_character();
    const std::string& user() const { return user_; }

private:
    bool enter_offline(const std::string& name, engine::Cell at, int64_t platinum);
    bool enter_lan_host(const std::string& name, engine::Cell at, engine::Cell beside, int64_t platinum);
    bool enter_lan_client(const std::string& name, engine::Cell at, int64_t platinum);
    bool enter_online(const std::string& name, engine::Cell at, engine::Cell beside, int64_t platinum);
    bool enter_world(const engine::Json& summary, engine::Cell at);
    // A fresh account with one character standing on `at`, played by `n` (left online).
    bool online_player(Net& n, const std::string& user, const std::string& name, engine::Cell at,
                       int64_t platinum);
    void listen_to_other();
    void step(double dt);

    engine::NodeTree& tree_;
    engine::FakeClock& clock_;
    NetRole role_ = NetRole::offline;
    World* world_ = nullptr;
    std::unique_ptr<NetWorld> host_world_;
    std::unique_ptr<Net> other_;
    std::string user_, name_;
    std::vector<engine::ScopedConnection> conns_;
    std::optional<InventoryHooks> old_hooks_;
};

}  // namespace tavri::test

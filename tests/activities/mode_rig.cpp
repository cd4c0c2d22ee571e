/*
 * Puts one test player into a real world in any of four network roles, with a second player or a
 * host beside it when the role has one. Entering prepares files and connections first, then builds
 * the world, then waits until the two sides have seen each other; a failed step returns false and
 * leaves its reason in "why". The online role talks to a separate server process that all tests
 * share, and sets up accounts and characters by editing that server's files between two logins.
 * Afterwards the test drives both connections and the world through the same step. The destructor
 * puts the global inventory, premium and network state back for the next test.
 */
#include "mode_rig.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "activities/activity_set.hpp"
#include "core/inventory.hpp"
#include "core/premium.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/paths.hpp"
#include "net/net_inventory_hooks.hpp"
#include "net_harness.hpp"
#include "world/monster.hpp"
#include "world/player_movement.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_exit.hpp"

namespace tavri::test {

namespace fs = std::filesystem;
using engine::Cell;
using engine::Json;

namespace {

constexpr const char* PASSWORD = "rahasia99";

// Handing out a reference to the static pointer lets one function fill it and another clear it. It
// is a plain pointer, so nothing ends the process by itself at exit: stop_shared has to be called.
DedicatedProgram*& shared_program() {
    static DedicatedProgram* p = nullptr;
    return p;
}

// The form in which a save holds a position: the cell (4, 7) becomes [4, 7, 0].
Json tile(Cell c) { return Json::array({c.x, c.y, 0}); }

// Waits in real time for one outcome of a network step, polling `n` (and the world's
// own Net, which may be another line to the same server).
bool await(Net& n, const std::function<bool()>& done, double seconds = 10) {
    std::vector<std::function<void(double)>> steps{step(n)};
    // When n is the world's own Net it is already in the list, and adding it again would poll it
    // twice in each round.
    if (&n != &net()) steps.push_back(step(net()));
    return pump(steps, done, seconds);
}

// The bare LAN host's stand-in for a world of its own: the same packaged map, so the same
// shared nodes as the world that joins it.
struct SameMapWorld : NetWorld {
    // Borrowed, not owned: the tree has to outlive this object.
    engine::NodeTree& tree;
    explicit SameMapWorld(engine::NodeTree& t) : tree(t) {}
    Json snapshot_nodes() const override {
        // The scene is looked up on each call, so the host answers with the nodes of whatever
        // world stands at that moment, and with an empty list while there is none.
        auto* w = dynamic_cast<World*>(tree.current_scene());
        ActivitySet* set = w ? ActivitySet::of(*w) : nullptr;
        return set ? set->net_nodes() : Json::array();
    }
    Json snapshot_loot() const override { return Json::array(); }
};

}  // namespace

const char* role_name(NetRole r) {
    switch (r) {
        case NetRole::offline: return "offline";
        case NetRole::lan_host: return "lan_host";
        case NetRole::lan_client: return "lan_client";
        case NetRole::online: return "online";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a role is added without a name.
    return "?";
}

// --- the dedicated program ------------------------------------------------------------------

DedicatedProgram* DedicatedProgram::shared() {
    // Started on first use and then reused. The pointer is stored only after the port is known, so
    // after a failure null is returned and the next call tries again.
    DedicatedProgram*& p = shared_program();
    if (p) return p;
    if (!fs::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri")) return nullptr;
    auto made = std::make_unique<DedicatedProgram>();
    std::string tmpl = (fs::temp_directory_path() / "tavri-server-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string itself, which is why it gets a writable buffer
    // and the result is read back from tmpl.
    if (!mkdtemp(tmpl.data())) return nullptr;
    made->dir_ = tmpl;
    // Many accounts from one address, and characters made quickly: the tests' own pace.
    engine::make_dirs(made->dir_ + "/server");
    // Has to be on disk before the process starts below.
    engine::write_text(made->dir_ + "/server/server_config.json",
                       Json{{"register_per_ip_per_hour", 1000}, {"char_ops_burst", 1000}, {"char_ops_per_min", 1000},
                            {"ip_fail_limit", 1000}, {"status_file", ""}}
                           .dump());
    // Port 0 leaves the choice to the system, so the real number is waited for in the console
    // output. Until the release below, an early return destroys the object and the process with
    // it.
    made->process_ = std::make_unique<ProgramProcess>(std::vector<std::string>{"--server", "--", "--port", "0"},
                                                      made->dir_, made->dir_ + "/console.txt");
    if (!made->process_->started()) return nullptr;
    made->port_ = made->process_->wait_for_number(kServerPortLine);
    if (made->port_ <= 0) return nullptr;
    p = made.release();
    return p;
}

void DedicatedProgram::stop_shared() {
    DedicatedProgram*& p = shared_program();
    if (!p) return;
    // Copied because the object is deleted before its directory is removed; the process must be
    // gone first, or it could still write there.
    const std::string dir = p->dir_;
    delete p;  // the process ends with it
    p = nullptr;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

Json DedicatedProgram::account(const std::string& user) const {
    return engine::load_json_object(dir_ + "/server/accounts/" + user + ".json");
}

// The rig calls this only after the server has logged that the player left; a server that still
// holds the account could write its own state over the change.
bool DedicatedProgram::write_account(const std::string& user, const Json& record) const {
    return engine::write_atomic(dir_ + "/server/accounts/" + user + ".json", record.dump());
}

// Counts over the whole console text since the server started, so a single number says little:
// callers take the count before an action and wait for it to grow.
size_t DedicatedProgram::left_count(const std::string& line) const {
    const std::string text = process_->console();
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

// Character files are named in lower case, so "Budi" is read from budi.json.
Json DedicatedProgram::character(const std::string& name) const {
    return engine::load_json_object(dir_ + "/server/chars/" + engine::ascii_lower(name) + ".json");
}

bool DedicatedProgram::write_character(const std::string& name, const Json& record) const {
    return engine::write_atomic(dir_ + "/server/chars/" + engine::ascii_lower(name) + ".json", record.dump());
}

// --- entering ---------------------------------------------------------------------------------

ModeRig::~ModeRig() {
    // The handlers capture this rig, so they go before the shutdown below can emit anything more.
    conns_.clear();
    if (tree_.current_scene()) {
        // The world is left while the connections still exist, and the empty frame lets the scene
        // change take effect.
        tree_.change_scene("scenes/main_menu");
        tree_.process_frame(0);
    }
    net().stop();
    if (other_) other_->stop();
    other_.reset();
    Inventory::instance().from_server = false;
    // Only the online role saves hooks, so for the others there is nothing to put back.
    if (old_hooks_) Inventory::instance().hooks = *old_hooks_;
    Premium::set_offline();
    if (role_ == NetRole::online) Net::trust_certificate("");
}

// 0 while there is no second player.
int ModeRig::other_id() const { return other_ ? other_->my_id() : 0; }

bool ModeRig::enter(NetRole role, const std::string& name, Cell at, Cell beside, int64_t platinum) {
    role_ = role;
    name_ = name;
    std::error_code ec;
    // A save or land file left by an earlier run would change the start of this one. The error
    // code is ignored, as a missing file is the usual case.
    fs::remove(Inventory::save_path(name), ec);
    fs::remove(engine::user_path("world_land.json"), ec);
    switch (role) {
        case NetRole::offline: return enter_offline(name, at, platinum);
        case NetRole::lan_host: return enter_lan_host(name, at, beside, platinum);
        case NetRole::lan_client: return enter_lan_client(name, at, platinum);
        case NetRole::online: return enter_online(name, at, beside, platinum);
    }
    return false;
}

bool ModeRig::enter_world(const Json& summary, Cell at) {
    // Set before the world is built, so the character is there when it enters.
    tree_.root().set_meta("current_char", summary);
    tree_.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session()));
    // A frame of no length carries out the scene change; only then is the new world the current
    // scene.
    tree_.process_frame(0);
    world_ = dynamic_cast<World*>(tree_.current_scene());
    if (!world_ || !world_->built()) {
        why = "the world was not built";
        return false;
    }
    // An online player is not moved here: its place comes from the server's save, and the check
    // below confirms it.
    if (role_ != NetRole::online) {
        world_->movement().place(at);
        // The frames run fast here: no wandering monster may walk into the test's action.
        for (const auto& ref : world_->monsters)
            if (auto* m = ref.as<Monster>(); m && std::abs(m->cell().x - at.x) + std::abs(m->cell().y - at.y) <= 24)
                m->queue_free();
    }
    if (world_->movement().tile_pos != at) {
        why = "the player does not stand where asked";
        return false;
    }
    return true;
}

// Both LAN roles come through here too once their connection is up, so their platinum is read from
// the same local account file.
bool ModeRig::enter_offline(const std::string& name, Cell at, int64_t platinum) {
    engine::make_dirs(engine::user_dir());
    engine::write_text(engine::user_path("account.json"), Json{{"platinum", platinum}}.dump());
    Premium::set_offline();
    return enter_world(Json{{"name", name}, {"level", 1}, {"vocation", "warrior"}, {"gender", "male"}}, at);
}

bool ModeRig::enter_lan_host(const std::string& name, Cell at, Cell beside, int64_t platinum) {
    const Json me{{"name", name}, {"level", 1}, {"vocation", "warrior"}, {"gender", "male"}};
    if (net().host(me, 0) != Net::Error::ok) {
        why = "cannot host";
        return false;
    }
    if (!enter_offline(name, at, platinum)) return false;
    other_ = std::make_unique<Net>();
    Outcome out;
    // Connected before the join, so the answer cannot arrive unheard. The connection is scoped
    // because it writes into a local variable.
    engine::ScopedConnection c = watch(other_->join_result, out);
    other_->join(Json{{"name", "Tamu"}, {"level", 1}}, "127.0.0.1", net().hosted_port);
    // Uses run rather than await, as the host's world already exists and its frames should go on
    // while the guest joins.
    if (!run(10, [&] { return out.done; }) || !out.ok) {
        why = "the second player did not join: " + out.msg;
        return false;
    }
    listen_to_other();
    other_->set_info(Json{{"name", "Tamu"}, {"level", 1}});
    // Only a position after entering counts, as the game's own reports it every moment.
    other_->enter_world();
    other_->send_pos({beside.x, beside.y}, "down", false);
    if (run(5, [&] { return world_->remotes().find(other_->my_id()) != nullptr; })) return true;
    why = "the host never saw the second player";
    return false;
}

bool ModeRig::enter_lan_client(const std::string& name, Cell at, int64_t platinum) {
    other_ = std::make_unique<Net>();
    if (other_->host(Json{{"name", "Tuan Rumah"}, {"level", 1}}, 0) != Net::Error::ok) {
        why = "cannot host";
        return false;
    }
    host_world_ = std::make_unique<SameMapWorld>(tree_);
    // The host needs its world before anyone joins, as the joining side waits for a snapshot taken
    // from it.
    other_->world = host_world_.get();
    // Keeps each procedure the host hears, with its arguments and in order of arrival, for tests
    // to inspect.
    other_->heard = [this](int, const RpcProcedure& proc, const Json& args) {
        heard.emplace_back(std::string(proc.name), args);
    };
    const Json me{{"name", name}, {"level", 1}, {"vocation", "warrior"}, {"gender", "male"}};
    Outcome out;
    engine::ScopedConnection c = watch(net().join_result, out);
    net().join(me, "127.0.0.1", other_->hosted_port);
    if (!await(*other_, [&] { return out.done; }) || !out.ok) {
        why = "cannot join the host: " + out.msg;
        return false;
    }
    // The host's nodes and floor come once the world enters; a harvest started before them
    // would be cut short when they replace the world's own.
    bool snapshot = false;
    // Listening starts before the world enters, since entering is what brings the snapshot.
    engine::ScopedConnection got = net().snapshot.connect([&](const Json&, const Json&) { snapshot = true; });
    if (!enter_offline(name, at, platinum)) return false;
    listen_to_other();
    // Both directions are needed: the snapshot has reached this player, and the host lists this
    // player.
    if (run(5, [&] { return snapshot && other_->players.count(net().my_id()) > 0; })) return true;
    why = "the host never saw this player";
    return false;
}

// Goes through two sessions. The first registers, creates the character, plays and leaves, which
// makes the server write both files; then platinum and position are edited on disk, and the second
// session loads them. On return the player is logged in and playing at the given cell.
bool ModeRig::online_player(Net& n, const std::string& user, const std::string& name, Cell at, int64_t platinum) {
    DedicatedProgram* server = DedicatedProgram::shared();
    if (!server) {
        why = "the dedicated program is not built or does not start";
        return false;
    }
    Net::trust_certificate(server->cert());
    // Fresh is true for the first login, under a name not used before, and false when the same
    // user comes back.
    auto log_in = [&](bool fresh) {
        Outcome out;
        engine::ScopedConnection c = watch(n.online_result, out);
        n.connect_online("127.0.0.1", server->port(), user, PASSWORD, fresh);
        if (!await(n, [&] { return out.done; }, 15) || !out.ok) {
            why = user + " cannot log in: " + out.msg;
            return false;
        }
        return true;
    };
    auto play = [&] {
        Outcome out;
        engine::ScopedConnection c = watch(n.session().play_result, out);
        n.session().play(name);
        if (!await(n, [&] { return out.done; }) || !out.ok) {
            why = name + " cannot play: " + out.msg;
            return false;
        }
        return true;
    };
    if (!log_in(true)) return false;
    bool made = false;
    std::string refused;
    // Both listeners are in place before the request goes out. The character counts as made once
    // its name is in the list; any notice ends the wait as well, and its text becomes the reason
    // if the name has not appeared.
    engine::ScopedConnection listed = n.session().chars_changed.connect([&](const Json& list) {
        for (const auto& ch : list)
            if (engine::json_str(ch, "name", "") == name) made = true;
    });
    engine::ScopedConnection notice = n.notice_received.connect([&](const std::string& m) { refused = m; });
    n.session().char_create(name, Json{{"vocation", "warrior"}, {"gender", "male"}});
    if (!await(n, [&] { return made || !refused.empty(); }) || !made) {
        why = name + " was not made: " + refused;
        return false;
    }
    if (!play()) return false;
    // The account and the character are the server's once it wrote them on the way out.
    const std::string gone = "[keluar] " + user + " ";
    const size_t before = server->left_count(gone);
    n.leave();
    // No steps are passed, so this wait only watches the server's console.
    if (!pump({}, [&] { return server->left_count(gone) > before; }, 10)) {
        why = "the server did not see " + user + " leave";
        return false;
    }
    // The whole record is read and written back with one field changed, so the rest stays as the
    // server left it.
    Json acc = server->account(user);
    acc["platinum"] = platinum;
    if (!server->write_account(user, acc)) {
        why = "cannot write the account";
        return false;
    }
    // Where the character stands when it next enters: put there as an operator would, since
    // a save cannot move a character the server has not seen walk.
    Json ch = server->character(name);
    // Without a save object there is nothing to put the position into, so the file is left alone.
    if (!ch.contains("save") || !ch["save"].is_object()) {
        why = "no file of " + name;
        return false;
    }
    ch["save"]["pos"] = tile(at);
    if (!server->write_character(name, ch)) {
        why = "cannot write the character";
        return false;
    }
    if (!log_in(false) || !play()) return false;
    const Json pos = engine::json_array(n.session().online_save, "pos");
    // The size is tested first, so a save without a position gives a reason instead of an access
    // past the end.
    if (pos.size() < 2 || pos[0] != at.x || pos[1] != at.y) {
        why = name + " did not come back where it was saved";
        return false;
    }
    return true;
}

bool ModeRig::enter_online(const std::string& name, Cell at, Cell beside, int64_t platinum) {
    // Fresh accounts for every test: their names only have to differ.
    static int serial = 0;
    // The process id keeps parallel runs apart and the serial keeps the tests of one run apart:
    // process 123456 starts with uji23456x1.
    user_ = "uji" + std::to_string(::getpid() % 100000) + "x" + std::to_string(++serial);
    other_ = std::make_unique<Net>();
    // The witness logs in first, so it already stands in the world when the player arrives. Its
    // name is cut to 12 letters before the 5 of the suffix, giving 17 at most.
    if (!online_player(*other_, user_ + "w", name.substr(0, 12) + "Saksi", beside, 0)) return false;
    // Only a position after entering counts, as the game's own reports it every moment.
    other_->enter_world();
    other_->send_pos({beside.x, beside.y}, "down", false);
    listen_to_other();

    Inventory& inv = Inventory::instance();
    // Kept before the network hooks replace them, so that the destructor can restore them.
    old_hooks_ = inv.hooks;
    NetInventoryHooks::install(inv, net());
    if (!online_player(net(), user_, name, at, platinum)) return false;
    // The save and its revision go onto the root before the world is built, as they belong to the
    // session it starts from.
    tree_.root().set_meta("online_save", net().session().online_save);
    tree_.root().set_meta("online_rev", net().session().online_rev);
    // These two stay connected for the life of the rig, so a test can check later that no save was
    // refused and no step corrected.
    conns_.emplace_back(net().session().save_rejected.connect([this](const std::string& msg, const Json&) { rejected.push_back(msg); }));
    conns_.emplace_back(net().corrected.connect([this](Tile t) { corrections.push_back({t.x, t.y}); }));
    bool snapshot = false;
    engine::ScopedConnection got = net().snapshot.connect([&](const Json&, const Json&) { snapshot = true; });
    if (!enter_world(net().session().play_char, at)) return false;
    if (run(5, [&] { return snapshot && world_->remotes().find(other_->my_id()) != nullptr; })) return true;
    why = "the second player is not seen";
    return false;
}

// Three signals feed one list, so a test can see their order across kinds; "what" tells the
// entries apart.
void ModeRig::listen_to_other() {
    Net& o = *other_;
    conns_.emplace_back(o.pvp_event.connect([this](int from, const std::string& kind, const Json& d) {
        other_events.push_back(Json{{"what", "pvp"}, {"from", from}, {"kind", kind}, {"data", d}});
    }));
    conns_.emplace_back(o.node_event.connect([this](const std::string& op, const Json& d) {
        other_events.push_back(Json{{"what", "node"}, {"op", op}, {"data", d}});
    }));
    conns_.emplace_back(o.peer_upsert.connect([this](int id, const Json& info) {
        other_events.push_back(Json{{"what", "upsert"}, {"id", id}, {"info", info}});
    }));
}

// --- running ----------------------------------------------------------------------------------

void ModeRig::step(double dt) {
    // The connections are polled before the frame, so a message that arrives in this step is
    // already known to the world when it runs.
    net().poll(dt);
    if (other_) other_->poll(dt);
    // Only the dedicated server holds the world to real time (its speed rules): elsewhere
    // the frames run as fast as they can.
    const double frame = role_ == NetRole::online ? dt : 1.0 / 20;
    clock_.advance(frame);
    tree_.process_frame(frame);
}

// The limit is real time, so in the offline and LAN roles far more world time than this may go by.
bool ModeRig::run(double seconds, const std::function<bool()>& done) {
    return pump({[this](double dt) { step(dt); }}, done, seconds);
}

// The condition is never met, so the full time passes.
void ModeRig::run_for(double seconds) { run(seconds, [] { return false; }); }

Json ModeRig::leave_and_read_character() {
    DedicatedProgram* server = DedicatedProgram::shared();
    // Only the online role has a character on the server; the others get an empty object.
    if (!server || role_ != NetRole::online) return Json::object();
    // As a player quits through the menu: the final save goes out, then the title.
    if (world_) {
        // The exit works on this save by reference, so it must stay alive until the title is
        // reached.
        auto save = WorldExit::over_session(world_->session());
        WorldExit exit(*world_, *save);
        exit.quit_to_menu();
        run(10, [&] { return dynamic_cast<World*>(tree_.current_scene()) == nullptr; });
        // The world went with the scene change, so the pointer must not be used again.
        world_ = nullptr;
    }
    const std::string gone = "[keluar] " + user_ + " ";
    const size_t before = server->left_count(gone);
    net().leave();
    // The server writes the character behind its frame: read it once it changed.
    const int64_t was = engine::json_int(server->character(name_), "updated", 0);
    Json kept;
    // Waits for the leave line and for a changed "updated" stamp. When time runs out, the caller
    // gets the last record read, or a null value if the leave line never came.
    pump({}, [&] {
        if (server->left_count(gone) <= before) return false;
        kept = server->character(name_);
        return engine::json_int(kept, "updated", 0) != was;
    });
    return kept;
}

}  // namespace tavri::test

// Every step of the server that changes more than one file, with a real server process
// stopped dead (SIGKILL, as kill -9) at each moment between its file writes, then started
// again. After the restart every file parses, the gold and items over all files are what
// they were, and the step is whole (as a run that was not stopped left the files) or
// absent (as they were before it), never half: absent when the stop came before the
// step's record was on disk, whole from then on. The start-up says which, in one line.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/inventory.hpp"
#include "core/items.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "net/net.hpp"
#include "server/crash_point.hpp"
#include "server/server_fixture.hpp"
#include "server/validator.hpp"
#include "support/program_process.hpp"

namespace tavri::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using Clock = std::chrono::steady_clock;

constexpr const char* kPass = "geheim123";
constexpr int64_t POTION = 1, SWORD = 97, ORE = 455;
constexpr int kAtOnce = 8;         // server processes running at the same time
constexpr double kPhaseLimit = 30;  // seconds any one phase of a run may take

// --- what the files say ----------------------------------------------------------------

// A file's name with the time stamp of a deleted or set-aside copy left out.
std::string stable_name(const std::string& f) {
    for (const char* tag : {".deleted_", ".orphan_"})
        if (size_t at = f.find(tag); at != std::string::npos) return f.substr(0, at + std::strlen(tag) - 1);
    return f;
}

Json item_list(const Json& save) {
    Json out = Json::array();
    for (const auto& [id, n] : Validator::count_items(save).value_or(Validator::Counts{}))
        out.push_back(Json::array({id, n}));
    return out;
}

// Orders and claims without the moment they were made, which differs from run to run.
Json market_part(const Json& orders, const Json& claims) {
    Json o = Json::array(), c = Json::array();
    for (const Json& j : orders)
        o.push_back(Json::array({j.value("t", ""), j.value("o", ""), j.value("i", 0), j.value("n", 0), j.value("p", 0)}));
    for (const Json& j : claims) c.push_back(Json::array({j.value("i", 0), j.value("n", 0), j.value("g", 0)}));
    return Json{{"orders", o}, {"claims", c}};
}

Json market_part(const Json& m) { return market_part(engine::json_array(m, "orders"), engine::json_array(m, "claims")); }

// Everything the steps change, as it stands in the folder; "unreadable" marks a file that
// does not parse, "stray" a temporary file left behind.
Json digest(const std::string& user) {
    Json d = Json::object();
    const std::string server = user + "/server";
    for (const std::string& f : engine::list_dir(server + "/chars")) {
        if (f.find(".tmp") != std::string::npos) {
            d["stray " + f] = true;
            continue;
        }
        auto rec = engine::load_json_file(server + "/chars/" + f);
        if (!rec || !rec->is_object()) {
            d["chars/" + stable_name(f)] = "unreadable";
            continue;
        }
        const Json& save = engine::json_object(*rec, "save");
        Json c{{"owner", rec->value("owner", "")}, {"gold", save.value("gold", 0)}, {"items", item_list(save)},
               {"credits", rec->value("credits", Json())}};
        if (rec->contains("aside")) c["aside"] = market_part(engine::json_object((*rec)["aside"], "market"));
        if (f.find(".orphan_") != std::string::npos) c = market_part(engine::json_object(*rec, "market"));
        d["chars/" + stable_name(f)] = c;
    }
    for (const std::string& f : engine::list_dir(server + "/accounts")) {
        auto a = engine::load_json_file(server + "/accounts/" + f);
        d["accounts/" + f] = a && a->is_object()
                                 ? Json{{"platinum", a->value("platinum", 0)},
                                        {"chars", engine::json_array(*a, "chars")},
                                        {"skins", engine::json_array(*a, "skins")}}
                                 : Json("unreadable");
    }
    for (const std::string& f : engine::list_dir(server))
        if (f.find(".tmp") != std::string::npos || f.find(".bad") != std::string::npos) d["stray " + f] = true;
    if (engine::file_exists(server + "/market.json")) {
        auto b = engine::load_json_file(server + "/market.json");
        if (!b || !b->is_object()) {
            d["market"] = "unreadable";
        } else {
            Json orders = Json::object(), claims = Json::object();
            for (const auto& [id, o] : engine::json_object(*b, "orders").items())
                orders[id] = market_part(Json::array({o}), Json::array())["orders"][0];
            for (const auto& [owner, list] : engine::json_object(*b, "claims").items())
                claims[owner] = market_part(Json::array(), list)["claims"];
            d["market"] = Json{{"orders", orders}, {"claims", claims}};
        }
    }
    if (engine::file_exists(server + "/guilds.json")) {
        const auto g = engine::load_json_file(server + "/guilds.json");
        const Json file = g.value_or(Json::object());
        Json guilds = Json::object();
        for (const auto& [id, rec] : engine::json_object(file, "guilds").items())
            guilds[rec.value("name", "")] = engine::json_object(rec, "members");
        d["guilds"] = g && g->is_object() ? guilds : Json("unreadable");
    }
    if (engine::file_exists(user + "/world_land.json")) {
        const auto l = engine::load_json_file(user + "/world_land.json");
        const Json file = l && l->is_object() ? *l : Json::object();
        Json owners = Json::object();
        for (const auto& [id, lease] : file.items())
            owners[id] = lease.is_object() ? lease.value("owner", "") : "";
        d["leases"] = l && l->is_object() ? owners : Json("unreadable");
    }
    return d;
}

// Gold and items over every character file (deleted copies and what they hold aside
// included) and the order book with its escrow and claims.
struct Totals {
    int64_t gold = 0;
    std::map<int64_t, int64_t> items;
    bool operator==(const Totals&) const = default;
    std::string text() const {
        std::string s = "gold " + std::to_string(gold);
        for (const auto& [id, n] : items) s += ", " + std::to_string(id) + " x" + std::to_string(n);
        return s;
    }
    void add_market(const Json& orders, const Json& claims) {
        for (const Json& o : orders) {
            if (o.value("t", "") == "s") items[o.value("i", 0)] += o.value("n", 0);
            else gold += o.value("n", 0) * o.value("p", 0);
        }
        for (const Json& c : claims) {
            gold += c.value("g", 0);
            if (c.value("i", 0) != 0) items[c.value("i", 0)] += c.value("n", 0);
        }
    }
};

Totals totals(const std::string& user) {
    Totals t;
    const std::string server = user + "/server";
    for (const std::string& f : engine::list_dir(server + "/chars")) {
        const Json rec = engine::load_json_object(server + "/chars/" + f);
        const Json& save = engine::json_object(rec, "save");
        t.gold += save.value("gold", 0);
        for (const auto& [id, n] : Validator::count_items(save).value_or(Validator::Counts{})) t.items[id] += n;
        for (const Json* m : {&engine::json_object(engine::json_object(rec, "aside"), "market"),
                              &engine::json_object(rec, "market")})
            t.add_market(engine::json_array(*m, "orders"), engine::json_array(*m, "claims"));
    }
    const Json book = engine::load_json_object(server + "/market.json");
    Json orders = Json::array(), claims = Json::array();
    for (const auto& [id, o] : engine::json_object(book, "orders").items()) orders.push_back(o);
    for (const auto& [owner, list] : engine::json_object(book, "claims").items())
        for (const Json& c : list) claims.push_back(c);
    t.add_market(orders, claims);
    return t;
}

// --- players ---------------------------------------------------------------------------

// One client of a run: logs in and plays its character, or only lists its characters
// when the step is one of creating or deleting them.
struct Player {
    enum class Phase { connecting, choosing, playing, gone };
    Net net;
    engine::ConnectionOwner conns;
    std::string name;
    bool play;
    Phase phase = Phase::connecting;
    int lists = 0;  // character lists received
    int64_t their_offer = -1;  // the number of the partner's offer last shown


    Player(const std::string& user, std::string n, bool plays, int port) : name(std::move(n)), play(plays) {
        net.online_result.connect(conns, [this](bool ok, const std::string&) {
            if (!ok) return void(phase = Phase::gone);
            phase = Phase::choosing;
            if (play) net.session().play(name);
        });
        net.session().chars_changed.connect(conns, [this](const Json&) { ++lists; });
        net.trade_event.connect(conns, [this](const Json& d) {
            if (d.value("open", false)) their_offer = engine::json_int(engine::json_object(d, "theirs"), "v", -1);
        });
        net.session().play_result.connect(conns, [this](bool ok, const std::string&) {
            if (!ok) return void(phase = Phase::gone);
            net.enter_world();
            net.send_pos(Tile{36, 21}, "down", false);  // the map's start, where both stand
            phase = Phase::playing;
        });
        net.closed.connect(conns, [this](const std::string&) { phase = Phase::gone; });
        net.connect_online("127.0.0.1", port, user, kPass, false);
    }
    bool ready() const { return phase == (play ? Phase::playing : Phase::choosing); }
};

// --- the steps ---------------------------------------------------------------------------

// One request of a step's script: who asks, what, and whether a refusal is tried again
// (a trade request may come before the server has the players' tiles).
struct Ask {
    int who;
    std::string kind;
    Json args;
    bool retry = false;
};

struct StepCase {
    std::string step;
    std::string ops;  // its file operations in order: w writes a file, m moves one
    bool two_players = false;
    bool plays = true;      // false: the step is taken while choosing a character
    bool conserves = true;  // false: creating a character brings its starting kit
    std::vector<Ask> script;
};

std::vector<std::string> moments(const std::string& ops) {
    std::vector<std::string> out;
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i] == 'w') out.push_back("staged" + std::to_string(i + 1));
    out.push_back("record");
    for (size_t i = 0; i < ops.size(); ++i) out.push_back("applied" + std::to_string(i + 1));
    return out;
}

// One server for one step: started stopping at `moment` (never, for the control run),
// driven through the step, and started once more once it stopped.
struct StepRun {
    StepRun(const StepCase* s, std::string m = {}) : step(s), moment(std::move(m)) {}
    const StepCase* step;
    std::string moment;
    std::string dir, console_base;
    std::unique_ptr<ProgramProcess> proc;
    std::vector<std::unique_ptr<Player>> players;
    enum class Phase { waiting, starting, joining, acting, restarting, done } phase = Phase::waiting;
    size_t next = 0;         // the script's next request
    bool waiting = false;    // for the reply of the one sent
    Clock::time_point since, retry_at;
    std::string failure, refusal;
    std::string restart_console;
    Json after;  // the folder's digest once the run is over
    Totals after_totals;

    bool control() const { return moment.empty(); }
    std::string name() const { return step->step + (control() ? ":(control)" : ":" + moment); }
    void to(Phase p) {
        phase = p;
        since = Clock::now();
    }
    void fail(const std::string& why) {
        failure = name() + ": " + why + (proc ? "\n" + proc->console() : "");
        players.clear();
        proc.reset();
        to(Phase::done);
    }
    // The server picks a free port and names it on its console.
    void start(bool stop_at_moment) {
        std::vector<std::string> env = {std::string(CrashPoint::ENV)};
        if (stop_at_moment) env = {std::string(CrashPoint::ENV) + "=" + step->step + ":" + moment};
        proc = std::make_unique<ProgramProcess>(std::vector<std::string>{"--server", "--", "--port", "0"}, dir + "/user",
                                                console_base + (stop_at_moment ? "1" : "2") + ".txt", env);
        port = 0;
    }
    // True once the server listens and has said on which port.
    bool up() {
        if (port == 0) port = proc->wait_for_number(kServerPortLine, 0.001);
        return port > 0 && proc->wait_for("Tekan Ctrl+C untuk berhenti.", 0.001);
    }
    int port = 0;

    // One request at a time, each waiting for its reply; character steps wait for the list.
    void act() {
        if (waiting || next >= step->script.size() || Clock::now() < retry_at) return;
        const Ask& ask = step->script[next];
        Player& p = *players[ask.who];
        waiting = true;
        if (ask.kind == "char_create" || ask.kind == "char_delete") {
            const int seen = p.lists;
            if (ask.kind == "char_create") p.net.session().char_create(engine::json_str(ask.args, "name", ""), Json::object());
            else p.net.session().char_delete(engine::json_str(ask.args, "name", ""));
            wait_list_ = {&p, seen};
            return;
        }
        Json args = ask.args;
        // An agreement names the partner's offer as this player last saw it.
        if (ask.kind == "trade" && engine::json_str(args, "op", "") == "ok") args["v"] = p.their_offer;
        p.net.session().request(ask.kind, args, [this, retry = ask.retry](bool ok, const std::string& msg, const Json&) {
            waiting = false;
            if (ok) return void(++next);
            if (!retry) return void(refusal = msg.empty() ? "(no message)" : msg);
            retry_at = Clock::now() + std::chrono::milliseconds(200);
        });
    }
    void poll_list() {
        if (!wait_list_.first || wait_list_.first->lists <= wait_list_.second) return;
        wait_list_ = {nullptr, 0};
        waiting = false;
        ++next;
    }
    bool script_done() const { return next >= step->script.size(); }
    std::pair<Player*, int> wait_list_{nullptr, 0};
};

class StepCrashTest : public LoopbackFolderTest {
protected:
    std::string seed_dir;
    std::vector<StepCase> steps;

    // Two accounts: "Dagang A" with goods, an open sell order and claims of gold and items,
    // "Dagang A2" with an order, a claim and a guild of its own, and "Dagang B" with a sell
    // order and a buy order for A to fill.
    void make_seed() {
        seed_dir = root + "/seed";
        const std::string user = seed_dir + "/user";
        engine::make_dirs(user + "/server");
        engine::write_text(user + "/server/server_config.json",
                           Json{{"password_iterations", 1000}, {"server_fps", 250}, {"status_file", ""},
                                {"char_ops_burst", 100}}
                               .dump());
        {
            // The first start makes the key and certificate every copy shares.
            ProgramProcess first({"--server", "--", "--port", "0"}, user, root + "/seed_console.txt");
            ASSERT_TRUE(first.wait_for("Tekan Ctrl+C untuk berhenti.")) << first.console();
            first.signal(SIGTERM);
            ASSERT_EQ(first.wait_exit(), 0) << first.console();
        }
        Net::trust_certificate(user + "/server/server_cert.crt");
        setenv("TAVRI_USER_DIR", user.c_str(), 1);
        Items::instance().load();
        auto l = std::make_unique<FakeLink>();
        ServerCore core(std::move(l), test_config(Json{{"char_ops_burst", 100}}));
        for (auto [peer, name] : {std::pair{1, "kru_a"}, std::pair{2, "kru_b"}}) {
            Json r = core.handle_auth(peer, Json{{"v", 1}, {"op", "register"}, {"user", name}, {"pass", kPass}});
            ASSERT_TRUE(r.value("ok", false)) << r.dump();
        }
        for (const char* n : {"Dagang A", "Dagang A2"}) ASSERT_EQ(core.char_create(1, n, Json::object()), "");
        ASSERT_EQ(core.char_create(2, "Dagang B", Json::object()), "");
        Json acc = core.acc.load_acc("kru_a");
        acc["platinum"] = 5000;
        ASSERT_TRUE(core.acc.save_acc(acc));
        auto stock = [&](int peer, const std::vector<BagEntry>& goods) {
            Inventory& inv = core.state(peer);
            inv.bag = {};
            inv.gold = 3000;
            for (size_t i = 0; i < goods.size(); ++i) inv.bag[i] = goods[i];
            core.state_changed(peer);
            ASSERT_TRUE(core.flush_save(core.session(peer)));
        };
        // The order a post made.
        auto market = [&](int peer, const Json& args) {
            const Json r = core.requests.run(peer, "market", args);
            EXPECT_TRUE(r.value("ok", false)) << args.dump() << " " << r.dump();
            return std::to_string(core.market.book().next - 1);
        };
        ASSERT_FALSE(core.play(1, "Dagang A2").contains("err"));
        stock(1, {BagEntry{POTION, 20, -1}});
        const std::string a2_order = market(1, {{"op", "post_sell"}, {"item", POTION}, {"n", 2}, {"price", 3}});
        const Json g = core.requests.run(1, "guild", {{"op", "create"}, {"name", "Serikat Lama"}});
        ASSERT_TRUE(g.value("ok", false)) << g.dump();
        ASSERT_FALSE(core.play(2, "Dagang B").contains("err"));
        stock(2, {BagEntry{POTION, 40, -1}, BagEntry{SWORD, 1, -1}, BagEntry{ORE, 30, -1}});
        market(2, {{"op", "buy"}, {"oid", a2_order}, {"n", 1}});
        ASSERT_FALSE(core.play(1, "Dagang A").contains("err"));
        stock(1, {BagEntry{POTION, 20, -1}, BagEntry{SWORD, 1, -1}, BagEntry{ORE, 10, -1}});
        const std::string a_ore = market(1, {{"op", "post_sell"}, {"item", ORE}, {"n", 3}, {"price", 2}});
        const std::string a_buy = market(1, {{"op", "post_buy"}, {"item", POTION}, {"n", 2}, {"price", 1}});
        market(2, {{"op", "sell"}, {"oid", a_buy}, {"n", 2}});
        market(2, {{"op", "buy"}, {"oid", a_ore}, {"n", 1}});
        const std::string b_potions = market(2, {{"op", "post_sell"}, {"item", POTION}, {"n", 5}, {"price", 3}});
        const std::string b_swords = market(2, {{"op", "post_buy"}, {"item", SWORD}, {"n", 2}, {"price", 4}});

        auto mk = [](Json args) { return std::vector<Ask>{{0, "market", std::move(args)}}; };
        steps = {
            {"market.post_sell", "ww", false, true, true, mk({{"op", "post_sell"}, {"item", POTION}, {"n", 2}, {"price", 3}})},
            {"market.post_buy", "ww", false, true, true, mk({{"op", "post_buy"}, {"item", SWORD}, {"n", 1}, {"price", 4}})},
            {"market.buy", "ww", false, true, true, mk({{"op", "buy"}, {"oid", b_potions}, {"n", 2}})},
            {"market.sell", "ww", false, true, true, mk({{"op", "sell"}, {"oid", b_swords}, {"n", 1}})},
            {"market.cancel", "w", false, true, true, mk({{"op", "cancel"}, {"oid", a_ore}})},
            {"market.take_all", "ww", false, true, true, mk({{"op", "take_all"}})},
            {"trade", "ww", true, true, true,
             {{0, "trade", {{"op", "req"}, {"name", "Dagang B"}}, true},
              {1, "trade", {{"op", "accept_req"}}},
              {0, "trade", {{"op", "offer"}, {"items", Json::array()}, {"gold", 10}}},
              {1, "trade", {{"op", "offer"}, {"items", Json::array({Json::array({2, ORE, 3})})}, {"gold", 0}}},
              // The partner's last offer may still be on its way: asked again once it is shown.
              {0, "trade", {{"op", "ok"}}, true},
              {1, "trade", {{"op", "ok"}}, true}}},
            {"quest.claim", "w", false, true, true, {{0, "quest_done", {{"id", "desa_slime"}}}}},
            {"spend.buy_skin", "w", false, true, true, {{0, "buy_skin", {{"id", "penjaga_hutan"}}}}},
            {"guild.create", "ww", false, true, true, {{0, "guild", {{"op", "create"}, {"name", "Serikat Baru"}}}}},
            {"spend.rent", "www", false, true, true, {{0, "rent", {{"land", 1}, {"plan", "1"}}}}},
            {"char.create", "ww", false, false, false, {{0, "char_create", {{"name", "Dagang A3"}}}}},
            // The account, the book and the guild (what A2 held), the file moved aside and
            // written again with what it held.
            {"char.delete", "wwwmw", false, false, true, {{0, "char_delete", {{"name", "Dagang A2"}}}}},
        };
    }
};

TEST_F(StepCrashTest, AStopAtAnyMomentOfAStepLeavesItWholeOrAbsent) {
    if (!fs::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri")) GTEST_SKIP() << "tavri is not built";
    const auto t0 = Clock::now();
    make_seed();
    if (HasFatalFailure()) return;
    const Json before = digest(seed_dir + "/user");
    const Totals before_totals = totals(seed_dir + "/user");

    std::vector<StepRun> runs;
    for (const StepCase& s : steps) {
        runs.emplace_back(&s);
        for (const std::string& m : moments(s.ops)) runs.emplace_back(&s, m);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].dir = root + "/run" + std::to_string(i);
        runs[i].console_base = runs[i].dir + "/console";
    }

    auto live = [&] {
        int n = 0;
        for (const StepRun& r : runs) n += r.phase != StepRun::Phase::waiting && r.phase != StepRun::Phase::done;
        return n;
    };
    auto last = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        bool all_done = true;
        for (StepRun& r : runs) {
            all_done = all_done && r.phase == StepRun::Phase::done;
            for (auto& p : r.players) p->net.poll(dt);
            const double in_phase = std::chrono::duration<double>(now - r.since).count();
            if (r.phase != StepRun::Phase::waiting && r.phase != StepRun::Phase::done && in_phase > kPhaseLimit) {
                r.fail("a phase took too long");
                continue;
            }
            switch (r.phase) {
            case StepRun::Phase::waiting:
                if (live() >= kAtOnce) break;
                fs::create_directories(r.dir);
                fs::copy(seed_dir + "/user", r.dir + "/user", fs::copy_options::recursive);
                r.start(!r.control());
                r.to(StepRun::Phase::starting);
                break;
            case StepRun::Phase::starting:
                if (!r.up()) break;
                r.players.push_back(std::make_unique<Player>("kru_a", "Dagang A", r.step->plays, r.port));
                if (r.step->two_players) r.players.push_back(std::make_unique<Player>("kru_b", "Dagang B", true, r.port));
                r.to(StepRun::Phase::joining);
                break;
            case StepRun::Phase::joining: {
                bool in = true, gone = false;
                for (auto& p : r.players) {
                    gone = gone || p->phase == Player::Phase::gone;
                    in = in && p->ready();
                }
                if (gone) r.fail("a player could not get in");
                // Positions travel apart from requests: let them arrive first.
                else if (in && in_phase > 0.3) r.to(StepRun::Phase::acting);
                break;
            }
            case StepRun::Phase::acting:
                if (!r.refusal.empty()) {
                    r.fail("refused: " + r.refusal);
                    break;
                }
                r.poll_list();
                r.act();
                if (r.control()) {
                    // The step is on disk before its answer leaves the server.
                    if (!r.script_done()) break;
                    r.proc->signal(SIGKILL);
                    r.proc->wait_exit();
                } else if (const int status = r.proc->wait_exit(0.001); status == -1) {
                    break;
                } else if (status != 128 + SIGKILL) {
                    r.fail("the server ended with status " + std::to_string(status));
                    break;
                }
                r.players.clear();
                r.start(false);
                r.to(StepRun::Phase::restarting);
                break;
            case StepRun::Phase::restarting:
                if (!r.up()) break;
                r.restart_console = r.proc->console();
                r.proc->signal(SIGKILL);
                r.proc->wait_exit();
                r.proc.reset();
                r.after = digest(r.dir + "/user");
                r.after_totals = totals(r.dir + "/user");
                r.to(StepRun::Phase::done);
                break;
            case StepRun::Phase::done:
                break;
            }
        }
        if (all_done) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::map<std::string, const StepRun*> control;
    for (const StepRun& r : runs)
        if (r.control()) control[r.step->step] = &r;
    int whole = 0, absent = 0;
    for (const StepRun& r : runs) {
        SCOPED_TRACE(r.name());
        EXPECT_EQ(r.failure, "");
        if (!r.failure.empty()) continue;
        const StepRun& c = *control[r.step->step];
        if (r.control()) {
            EXPECT_NE(r.after, before) << "the step changed nothing";
            continue;
        }
        const bool recorded = r.moment.rfind("staged", 0) != 0;
        const Json& expected = recorded ? c.after : before;
        EXPECT_EQ(r.after, expected) << "after the restart:\n"
                                     << r.after.dump(1) << "\nexpected:\n"
                                     << expected.dump(1);
        if (r.step->conserves) {
            EXPECT_EQ(r.after_totals.text(), before_totals.text());
        }
        const std::string line = "[server] langkah " + r.step->step + " yang terputus " +
                                 (recorded ? "diselesaikan" : "sebelum tercatat dibuang");
        EXPECT_NE(r.restart_console.find(line), std::string::npos) << r.restart_console;
        (recorded ? whole : absent) += 1;
    }
    std::printf("[step crash] %zu steps, %d stops left a whole step, %d an absent one, in %.1f s\n", steps.size(),
                whole, absent, std::chrono::duration<double>(Clock::now() - t0).count());
}

}  // namespace
}  // namespace tavri::test

// The dedicated program killed (SIGKILL) at random moments while players create and
// delete characters that compete for the same names. After each kill, and then after
// the restart that repairs the folders, every account and character file is checked:
// entries must have a file of their own, files must be listed by their owner, and no
// account may see or play a character of another.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ascii_text.hpp"
#include "engine/core/files.hpp"
#include "engine/core/json.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "support/program_process.hpp"

namespace tavri::test {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int kKills = 32;
const char* const kAccounts[] = {"kru_a", "kru_b", "kru_c"};
const char* const kNames[] = {"Rebut Satu", "Rebut Dua", "Rebut Tiga", "Rebut Empat"};

// Every way the two folders disagree, one line each.
std::vector<std::string> disagreements(const std::string& server_dir) {
    std::vector<std::string> out;
    std::map<std::string, std::string> owner_of;  // lower-case name -> owner in the file
    for (const auto& f : engine::list_dir(server_dir + "/chars")) {
        if (f.size() < 6 || f.substr(f.size() - 5) != ".json") continue;
        Json rec = engine::load_json_object(server_dir + "/chars/" + f);
        owner_of[f.substr(0, f.size() - 5)] = engine::json_str(rec, "owner", "");
    }
    std::map<std::string, std::string> listed_by;
    for (const auto& f : engine::list_dir(server_dir + "/accounts")) {
        if (f.size() < 6 || f.substr(f.size() - 5) != ".json") continue;
        const std::string user = f.substr(0, f.size() - 5);
        Json acc = engine::load_json_object(server_dir + "/accounts/" + f);
        for (const auto& e : engine::json_array(acc, "chars")) {
            const std::string key = engine::ascii_lower(e.get<std::string>());
            auto it = owner_of.find(key);
            if (it == owner_of.end()) out.push_back(user + " lists " + key + " without a file");
            else if (it->second != user) out.push_back(user + " lists " + key + " of " + it->second);
            if (!listed_by.emplace(key, user).second) out.push_back(key + " listed twice");
        }
    }
    for (const auto& [key, owner] : owner_of)
        if (listed_by.find(key) == listed_by.end() || listed_by[key] != owner)
            out.push_back(key + " of " + owner + " unlisted by its owner");
    return out;
}

// One logged-in player who creates a free name from the pool or deletes one of its own.
struct Churner {
    Net net;
    std::string user;
    bool logged_in = false, waiting = false, gone = false;
    std::string login_msg;
    Json chars = Json::array();
    int ops = 0;

    explicit Churner(std::string u) : user(std::move(u)) {
        net.online_result.connect([this](bool ok, std::string msg) {
            logged_in = ok;
            login_msg = msg;
            if (!ok) gone = true;
        });
        net.session().chars_changed.connect([this](Json list) {
            chars = list;
            waiting = false;
        });
        net.closed.connect([this](std::string) { gone = true; });
    }
    bool owns(const std::string& name) const {
        for (const auto& c : chars)
            if (c.value("name", "") == name) return true;
        return false;
    }
    void step(std::mt19937& rng) {
        if (!logged_in || waiting || gone) return;
        const std::string name = kNames[rng() % std::size(kNames)];
        const bool del = owns(name);
        net.send_to_authority(del ? "_srv_char_delete" : "_srv_char_create",
                              del ? Json::array({name}) : Json::array({name, Json::object()}));
        waiting = true;
        ++ops;
    }
};

class CrashTest : public ::testing::Test {
protected:
    std::string old_data, root, user;
    int port = 0;
    std::unique_ptr<ProgramProcess> server;
    int round = 0;

    void SetUp() override {
        old_data = engine::data_dir();
        root = engine::user_dir() + "/crash";
        fs::remove_all(root);
        user = root + "/user";
        engine::make_dirs(user + "/server");
        // Cheap hashes, a fast loop and room for the churn; the limits themselves are tested elsewhere.
        engine::write_text(user + "/server/server_config.json",
                           Json{{"password_iterations", 1000}, {"server_fps", 250}, {"char_ops_burst", 1000000},
                                {"register_per_ip_per_hour", 100}, {"status_file", ""}}
                               .dump());
    }
    void TearDown() override {
        server.reset();
        setenv("TAVRI_DATA_DIR", old_data.c_str(), 1);
        fs::remove_all(root);
    }
    bool start() {
        const std::string console = root + "/console" + std::to_string(round++) + ".txt";
        server = std::make_unique<ProgramProcess>(std::vector<std::string>{"--server", "--", "--port", "0"}, user, console);
        port = server->started() ? server->wait_for_number(kServerPortLine) : 0;
        return port > 0;
    }
    // The client pins the certificate the server made at its first start.
    void pin_cert() {
        const fs::path data = fs::path(root) / "pkg" / "data";
        fs::create_directories(data);
        for (const auto& e : fs::directory_iterator(fs::path(old_data) / "data"))
            fs::create_symlink(e.path(), data / e.path().filename());
        fs::copy_file(user + "/server/server_cert.crt", data / "server_cert.crt");
        setenv("TAVRI_DATA_DIR", (fs::path(root) / "pkg").c_str(), 1);
    }
    // Runs the players' loops with real time until done() or the time runs out.
    template <class Done>
    bool run(std::vector<std::unique_ptr<Churner>>& players, double seconds, Done done,
             std::mt19937* rng = nullptr) {
        using clock = std::chrono::steady_clock;
        const auto end = clock::now() + std::chrono::duration<double>(seconds);
        auto last = clock::now();
        while (clock::now() < end) {
            if (done()) return true;
            const auto now = clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            for (auto& p : players) {
                p->net.poll(dt);
                if (rng) p->step(*rng);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    std::vector<std::unique_ptr<Churner>> log_in(bool reg) {
        std::vector<std::unique_ptr<Churner>> players;
        for (const char* u : kAccounts) {
            players.push_back(std::make_unique<Churner>(u));
            players.back()->net.connect_online("127.0.0.1", port, u, "geheim123", reg);
        }
        run(players, 20, [&] {
            for (auto& p : players)
                if (!p->logged_in && !p->gone) return false;
            return true;
        });
        return players;
    }
};

TEST_F(CrashTest, KillsDuringCreationAndDeletionLeaveFilesThatAgree) {
    if (!fs::exists(std::string(TAVRI_TEST_BIN_DIR) + "/tavri")) GTEST_SKIP() << "tavri is not built";
    std::mt19937 rng(18);
    std::uniform_real_distribution<double> moment(0.02, 0.3);
    int torn = 0, ops = 0, repairs = 0;

    for (int k = 0; k <= kKills; ++k) {
        ASSERT_TRUE(start()) << server->console();
        if (k == 0) pin_cert();
        // The start-up repair has run: whatever the last kill left, the folders agree now.
        const auto after = disagreements(user + "/server");
        ASSERT_TRUE(after.empty()) << "after restart " << k << ": " << after.front() << "\n" << server->console();
        if (server->console().find("[perbaikan]") != std::string::npos) ++repairs;

        auto players = log_in(k == 0);
        for (auto& p : players) {
            ASSERT_TRUE(p->logged_in) << p->user << ": " << p->login_msg;
            // Every character an account is shown is its own.
            for (const auto& c : p->chars) {
                Json rec = engine::load_json_object(user + "/server/chars/" +
                                                    engine::ascii_lower(c.value("name", "")) + ".json");
                EXPECT_EQ(rec.value("owner", ""), p->user) << c.dump();
            }
        }
        if (k == kKills) {
            // Last round: every account asks to play every name; only its own may start.
            for (auto& p : players) {
                for (const char* name : kNames) {
                    const std::string key = engine::ascii_lower(name);
                    Json rec = engine::load_json_object(user + "/server/chars/" + key + ".json");
                    bool answered = false, ok = false;
                    p->net.session().play_result.connect([&](bool good, std::string) {
                        answered = true;
                        ok = good;
                    });
                    p->net.send_to_authority("_srv_play", Json::array({name}));
                    ASSERT_TRUE(run(players, 10, [&] { return answered; }));
                    EXPECT_EQ(ok, rec.value("owner", "") == p->user) << p->user << " plays " << name;
                    p->net.session().play_result.disconnect_all();
                    if (ok) break;  // one character a session
                }
            }
            break;
        }

        const double at = moment(rng);
        run(players, at, [] { return false; }, &rng);
        server->signal(SIGKILL);
        EXPECT_EQ(server->wait_exit(), 128 + SIGKILL);
        for (auto& p : players) ops += p->ops;
        if (!disagreements(user + "/server").empty()) ++torn;
    }
    std::printf("crash test: %d kills, %d character steps, %d kills left the folders disagreeing, "
                "%d starts repaired them, 0 disagreements after any restart\n",
                kKills, ops, torn, repairs);
    server->signal(SIGTERM);
    EXPECT_EQ(server->wait_exit(), 0);
}

}  // namespace
}  // namespace tavri::test

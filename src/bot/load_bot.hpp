#pragma once
// One simulated player of the load bot.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/connection_owner.hpp"
#include "engine/core/rng.hpp"
#include "net/net.hpp"

namespace tavri {

class BotCheat;
class BotFighter;
class BotMap;

// A player without a screen on the dedicated server: registers or logs in, makes or
// picks its character, enters the world at a walkable cell and then behaves like a
// player: a step to a walkable neighbour every `step_every` seconds (under the server's
// speed limit), a chat line now and then and its own save sent back at a player's pace.
// It counts what it receives and measures how long each step takes to come back to it
// as its own position in a batch.
class LoadBot {
public:
    using Json = Net::Json;

    struct Settings {
        std::string host = "127.0.0.1";
        std::string source_ip;  // the address this bot sends from; empty: the system's choice
        int port = Net::DEFAULT_PORT;
        std::string user, password, name;
        bool register_account = true;
        size_t index = 0;  // which bot: its start cell and its random draws
        int spread = 0;    // start within this many tiles of the map's start; 0: anywhere
        double step_every = 0.4;
        double chat_every = 20;
        double save_every = 15;
        std::string cheat;  // a BotCheat mode, "" for an honest player
        // Fights the monsters near it instead of wandering (see BotFighter).
        bool fight = false;
        // Starts on a walkable cell around this one instead (the i-th nearest but itself).
        Tile near = NO_TILE;
    };
    enum class Phase { waiting, logging_in, choosing, entering, playing, failed };

    LoadBot(Settings s, BotMap& map);
    ~LoadBot();
    LoadBot(const LoadBot&) = delete;
    LoadBot& operator=(const LoadBot&) = delete;

    void start();
    // One frame of this bot at `now` (seconds on the swarm's clock).
    void poll(double dt, double now);
    Phase phase() const { return phase_; }
    const std::string& why() const { return why_; }
    // Starts counting afresh: the measured window begins.
    void reset_figures();
    // Bytes, latency, refusals and corrections since the last reset, over `seconds`.
    Json report(double seconds) const;
    const std::vector<double>& latencies_ms() const { return latency_ms_; }
    uint64_t bytes_in() const;
    uint64_t bytes_out() const;

private:
    void on_login(bool ok, const std::string& msg);
    void choose();
    void enter();
    void walk(double now);

    Settings s_;
    BotMap& map_;
    Net net_;
    engine::ConnectionOwner conns_;
    engine::Rng rng_;
    Phase phase_ = Phase::waiting;
    std::string why_;
    Tile at_ = NO_TILE;
    int facing_ = 0;
    double step_t_ = 0, chat_t_ = 0, save_t_ = 0;
    // Steps sent and not yet seen back: tile and the time it was sent.
    std::deque<std::pair<Tile, double>> pending_;
    double now_ = 0;
    std::vector<double> latency_ms_;
    uint64_t in0_ = 0, out0_ = 0;
    uint64_t in_seen_ = 0, out_seen_ = 0;  // the counters as last read while the link was open
    int64_t refusals_ = 0, corrections_ = 0, batches_ = 0, positions_ = 0, chats_ = 0;
    std::vector<int> others_;  // other players heard of, once each
    std::unique_ptr<BotCheat> cheat_;
    std::unique_ptr<BotFighter> fighter_;
    bool cheat_strikes_ = false;  // the cheat's hits take the place of the fighter's
};

}  // namespace tavri

#pragma once
// One simulated player of the load bot.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/connection_owner.hpp"
#include "bot/swarm_checks.hpp"
#include "engine/core/rng.hpp"
#include "net/net.hpp"
#include "world/auto_resume.hpp"

namespace tavri {

class BotCheat;
class BotFighter;
class BotMap;

// A player without a screen on the dedicated server: registers or logs in, makes or
// picks its character, enters the world where it was saved (a new one on the start tile),
// walks to a place of its own and then behaves like a player: a step to a walkable
// neighbour every `step_every` seconds (under the server's speed limit), a chat line now and then and its own save sent back at a player's pace;
// killed, it wakes on the map's start tile as a player does.
// It counts what it receives and measures how long each step takes to come back to it
// as its own position in a batch, and counts the steps that never come back. With
// `reconnect` a lost line is resumed as the game does it, and each outage is reported.
class LoadBot {
public:
    using Json = Net::Json;

    struct Settings {
        std::string host = "127.0.0.1";
        std::string source_ip;  // the address this bot sends from; empty: the system's choice
        int port = Net::DEFAULT_PORT;
        std::string user, password, name;
        bool register_account = true;
        // A refused registration (the account of an earlier run) is followed by a login
        // with the same password.
        bool login_if_refused = false;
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
        // A lost line is mended as the game mends it (the resume, five tries) instead of
        // ending the bot.
        bool reconnect = false;
        // Walks only within this many tiles of where it started (0: anywhere).
        int roam = 0;
    };
    enum class Phase { waiting, logging_in, choosing, entering, playing, reconnecting, failed };

    LoadBot(Settings s, BotMap& map);
    ~LoadBot();
    LoadBot(const LoadBot&) = delete;
    LoadBot& operator=(const LoadBot&) = delete;

    // Begins the login at `now` (seconds on the swarm's clock).
    void start(double now = 0);
    // One frame of this bot at `now` (seconds on the swarm's clock).
    void poll(double dt, double now);
    // Seconds until it next acts of its own (a step, a chat line, a save, waking): a bot
    // nothing arrives for need not be polled before then.
    double next_act() const;
    // Its line's socket (-1 while it has none), which tells when something arrived for it.
    int socket_fd() const { return net_.socket_fd(); }
    Phase phase() const { return phase_; }
    const std::string& why() const { return why_; }
    // It reached the world at some time, whatever became of it after.
    bool played() const { return played_; }
    // Starts counting afresh: the measured window begins.
    void reset_figures();
    // Bytes, latency, refusals and corrections since the last reset, over `seconds`.
    Json report(double seconds) const;
    const std::vector<double>& latencies_ms() const { return latency_ms_; }
    uint64_t bytes_in() const;
    uint64_t bytes_out() const;
    // No more steps or chat lines: the bots settle before they are compared.
    void stop_moving() { still_ = true; }
    // A final save of the server's copy, as a player leaving sends it; its fate follows.
    void send_final_save();
    OnlineSession::FinalSave final_fate() const;
    // What the end-of-run checks compare.
    BotView view() const;
    // Steps that never came back: given up, lost with a line, or long overdue now.
    int64_t unanswered() const;

private:
    // A lost line and how it was mended (unix seconds; tiles the server may hold it on).
    struct Outage {
        double lost_unix = 0, back_unix = 0;
        int tries = 0;
        std::string outcome;  // "resumed", "gave up: ...", or "" while it runs
        std::vector<Tile> own_tiles;
        Tile back_at = NO_TILE;
    };
    void on_login(bool ok, const std::string& msg);
    void on_closed(const std::string& reason);
    void note_seen(int id, const Json& tile);
    void connect(bool register_account);
    void choose();
    void enter(bool resumed);
    // Where the server lets the character into the world: its saved tile, else the start.
    Tile entry() const;
    // The way from where it stands to `goal` along the walk grid.
    void route_to(Tile goal);
    void walk(double now);
    void step_to(Tile next, int dir, double now);

    Settings s_;
    BotMap& map_;
    Net net_;
    engine::ConnectionOwner conns_;
    engine::Rng rng_;
    Phase phase_ = Phase::waiting;
    bool played_ = false;
    double connect_s_ = -1, login_s_ = -1, started_ = 0;  // the first login's transport connection and whole exchange
    std::string why_;
    Tile at_ = NO_TILE;
    std::deque<Tile> route_;  // the steps left to where it was placed to play
    int facing_ = 0;
    double step_t_ = 0, chat_t_ = 0, save_t_ = 0;
    double dead_for_ = 0;  // seconds until a killed bot wakes on the start tile
    bool relogin_ = false;  // log in at the next poll, the registration having been refused
    std::string register_refusal_;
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
    // Where the server last put it (its own step back, or a correction); where it started.
    Tile confirmed_ = NO_TILE, home_ = NO_TILE;
    int64_t steps_sent_ = 0, unanswered_ = 0, chat_serial_ = 0;
    bool still_ = false;
    uint64_t final_ticket_ = 0;
    double final_sent_ = 0, final_answer_s_ = -1;  // when the final save went; how long its word took
    double entered_unix_ = 0;
    std::map<int, Tile> seen_;  // other players where this bot last saw them
    std::vector<BotView::Line> said_;
    std::vector<std::pair<std::string, std::string>> heard_;
    std::vector<Outage> outages_;
    std::unique_ptr<ResumeLink> resume_link_;
    std::unique_ptr<AutoResume> resume_;
};

}  // namespace tavri

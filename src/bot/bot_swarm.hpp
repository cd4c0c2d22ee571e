#pragma once
// Many load bots in one process.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_map.hpp"
#include "bot/load_bot.hpp"

namespace tavri {

// Runs N load bots against one dedicated server: their logins staggered (a few in
// flight at once, as many as the server takes from one address), then all of them
// playing for a measured stretch, optionally a quiet spell after which they are checked
// against one another and their final saves, and a JSON report of every bot and of the
// whole.
class BotSwarm {
public:
    using Json = Net::Json;

    struct Settings {
        LoadBot::Settings bot;   // user and name get the bot's number appended
        int bots = 1;
        int logins_in_flight = 4;
        bool spread_sources = false;  // each bot sends from a loopback address of its own
        double login_gap = 0.02;    // seconds between two login starts
        double login_limit = 120;   // seconds for every bot to be playing
        double seconds = 10;        // the measured stretch once all are in (or the limit passed)
        // After the stretch: this long with no steps or chat, then the bots are compared
        // (positions, chat lines); 0 compares nothing.
        double settle = 0;
        // Then every bot sends a final save and the swarm waits, as the game does on leaving,
        // for the server's word on each.
        bool final_saves = false;
        // Run in the same loop beside the bots, with the frame's time (a server in a test).
        std::function<void(double)> beside;
        // Told when the measured stretch begins (a script times its link faults from it).
        std::function<void()> measuring;
    };

    explicit BotSwarm(Settings s);
    // False (with the reason) when the map cannot be read.
    bool ready(std::string* why);
    // Logs in, plays the measured stretch and returns the report.
    Json run();

private:
    void poll_all(double dt, double now);
    // Polls everything until `done` holds or `limit` seconds pass.
    void run_for(double limit, const std::function<bool()>& done);

    Settings s_;
    BotMap map_;
    std::vector<std::unique_ptr<LoadBot>> bots_;
    std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
    double last_ = 0;
};

}  // namespace tavri

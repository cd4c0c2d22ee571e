#pragma once
// Many load bots in one process.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_map.hpp"
#include "bot/swarm_checks.hpp"
#include "bot/load_bot.hpp"

namespace tavri {

// Runs N load bots against one dedicated server: their logins staggered (a few in
// flight at once, as many as the server takes from one address), then all of them
// playing for a measured stretch, optionally a quiet spell after which they are checked
// against one another and their final saves, and a JSON report of every bot and of the
// whole, with the bots that never got in and why. The bots are shared out among a few
// threads, each driving its own share in a loop of its own, so that thousands of them are
// not held up by one core.
class BotSwarm {
public:
    using Json = Net::Json;

    struct Settings {
        LoadBot::Settings bot;   // user and name get the bot's number appended (see numbered)
        // False: one bot, whose user and character names are taken as they stand.
        bool numbered = true;
        int bots = 1;
        int logins_in_flight = 4;
        bool spread_sources = false;  // each bot sends from a loopback address of its own
        int threads = 1;              // that drive the bots, each its own share
        double login_limit = 0;       // seconds for every bot to be playing; 0: login_limit_for(bots)
        double seconds = 10;          // the measured stretch once all are in (or the limit passed)
        // After the stretch: this long with no steps or chat, then the bots are compared
        // (positions, chat lines); 0 compares nothing.
        double settle = 0;
        // How long after entering a bot may still miss chat lines (its entering on its way).
        double chat_grace = SwarmChecks::ENTERING;
        // Then every bot sends a final save and the swarm waits, as the game does on leaving,
        // for the server's word on each.
        bool final_saves = false;
        // Run on the calling thread beside the bots' own, with the frame's time (a server in
        // a test).
        std::function<void(double)> beside;
        // Told when the measured stretch begins (a script times its link faults from it).
        std::function<void()> measuring;
    };

    // Longest a bot goes unpolled, for its transport's resends and pings; and how often a
    // thread gathers its bots' phases for the caller.
    static constexpr double IDLE_POLL = 0.05;
    static constexpr double LOOK_EVERY = 0.01;
    // The time a swarm of `bots` gets to log in when none is given: never less than two
    // minutes, and more as the crowd grows.
    static double login_limit_for(int bots);
    // Threads for a swarm of `bots` on this machine when none are asked for.
    static int threads_for(int bots);

    explicit BotSwarm(Settings s);
    ~BotSwarm();
    // The user and character names of bot `index`.
    static std::pair<std::string, std::string> names_of(const Settings& s, size_t index);
    // False (with the reason) when the map cannot be read.
    bool ready(std::string* why);
    // Logs in, plays the measured stretch (over once every bot is out for good) and returns
    // the report.
    Json run();

private:
    struct Crew;
    struct Race;
    void drive(Crew& crew, Race& race);
    Json report(double span, Json checks) const;

    Settings s_;
    BotMap map_;
    std::vector<std::unique_ptr<LoadBot>> bots_;
};

}  // namespace tavri

#pragma once
// What a swarm of load bots can check of one another at the end of a run.
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "net/tile.hpp"

namespace tavri {

// One bot as the checks see it: where it stands as the server last told it, where it sees
// the others, the chat lines it sent and heard, and its lost lines (unix seconds).
struct BotView {
    struct Line {
        std::string text;
        double sent_unix = 0;
    };
    struct Outage {
        double lost_unix = 0, back_unix = 0;  // back 0: never back
    };
    std::string name;
    int id = 0;
    bool playing = false;
    double entered_unix = 0;  // first time in the world
    Tile tile = NO_TILE;
    std::map<int, Tile> seen;  // other players by peer id
    std::vector<Line> said;
    std::vector<std::pair<std::string, std::string>> heard;  // (sender's name, text)
    std::vector<Outage> outages;
};

// Positions: every other player a bot sees stands where that player itself stands.
// Chat: every line reached every other bot that had been in the world a while when it was
// said and that neither it nor the speaker lost its line from a little before until well
// after it (a line queued on a line that later broke may be lost with it; a player away, or
// whose entering is still on its way to the server, hears nothing).
class SwarmChecks {
public:
    static constexpr double LINE_LOSS_BEFORE = 60.0;  // a broken line may take this long to be noticed
    static constexpr double LINE_LOSS_AFTER = 1.0;
    // A slow link may take this long to bring a player in.
    static constexpr double ENTERING = 5.0;

    static engine::Json positions(const std::vector<BotView>& bots);
    // `entering`: how long after entering a bot may still miss lines.
    static engine::Json chat(const std::vector<BotView>& bots, double entering = ENTERING);
};

}  // namespace tavri

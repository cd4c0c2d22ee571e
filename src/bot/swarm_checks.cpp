/*
 * Cross-checks the bots' end-of-run views and returns each verdict as JSON, keeping no state
 * between calls. Positions are compared by looking up a seen id among the bots. Chat is checked by
 * pairing each spoken line with the other bots, leaving out lines too close to an outage of either
 * side.
 */
#include "bot/swarm_checks.hpp"

#include <algorithm>

namespace tavri {

using engine::Json;

namespace {

Json tile_json(Tile t) { return Json::array({t.x, t.y}); }

// A lost line spoils what was said on it from a while before it was noticed until it was back.
bool spoiled(const BotView& b, double t) {
    for (const auto& o : b.outages) {
        // An outage without a return time has no end: lost at 1000, it spoils every line from 940
        // on. One back at 1010 spoils lines up to 1011.
        const double back = o.back_unix > 0 ? o.back_unix : 1e300;
        if (t >= o.lost_unix - SwarmChecks::LINE_LOSS_BEFORE && t <= back + SwarmChecks::LINE_LOSS_AFTER) return true;
    }
    return false;
}

}  // namespace

Json SwarmChecks::positions(const std::vector<BotView>& bots) {
    int64_t pairs = 0;
    Json wrong = Json::array();
    for (const BotView& a : bots) {
        if (!a.playing) continue;
        for (const auto& [id, where] : a.seen) {
            const auto b = std::find_if(bots.begin(), bots.end(), [id = id](const BotView& v) { return v.id == id; });
            if (b == bots.end() || !b->playing) continue;  // another program's player, or one gone
            ++pairs;
            if (where != b->tile)
                wrong.push_back(Json{{"bot", a.name}, {"sees", b->name}, {"at", tile_json(where)}, {"stands", tile_json(b->tile)}});
        }
    }
    return Json{{"pairs", pairs}, {"wrong", wrong.size()}, {"agree", wrong.empty()}, {"mismatches", wrong}};
}

Json SwarmChecks::chat(const std::vector<BotView>& bots, double entering) {
    int64_t due = 0, heard = 0;
    Json missing = Json::array();
    for (const BotView& s : bots) {
        for (const auto& line : s.said) {
            if (spoiled(s, line.sent_unix)) continue;
            for (const BotView& r : bots) {
                // With `entering` at 5, a bot that entered at 100 is owed lines said from 105 on.
                if (&r == &s || !r.playing || r.entered_unix == 0 || r.entered_unix + entering > line.sent_unix ||
                    spoiled(r, line.sent_unix))
                    continue;
                ++due;
                const bool got = std::find(r.heard.begin(), r.heard.end(), std::make_pair(s.name, line.text)) != r.heard.end();
                // Only the listing stops at 20; `due` and `heard` still count every pair, so
                // `delivered` stays exact.
                if (got) ++heard;
                else if (missing.size() < 20) missing.push_back(Json{{"from", s.name}, {"to", r.name}, {"text", line.text}});
            }
        }
    }
    return Json{{"due", due}, {"heard", heard}, {"delivered", heard == due}, {"missing", missing}};
}

}  // namespace tavri

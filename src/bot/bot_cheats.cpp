/*
 * Sends one deliberately out-of-rule message per interval, in the mode picked at construction. A
 * frame timer triggers the mode's action, which builds its message from the map, the session or
 * the aim callback and hands it to Net. The action reports whether it could send, and only a
 * success is counted and restarts the timer.
 */
#include "bot/bot_cheats.hpp"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "bot/bot_map.hpp"

namespace tavri {

using Json = Net::Json;

namespace {

// The order must match the Mode enum, because an index here is cast to a Mode and back: "far-loot"
// at index 3 is Mode::far_loot.
constexpr std::string_view NAMES[] = {"speed", "teleport", "save-key", "far-loot", "pvp-range", "splash", "nan"};
constexpr int STEP[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

const std::vector<std::string_view>& BotCheat::names() {
    static const std::vector<std::string_view> all(std::begin(NAMES), std::end(NAMES));
    return all;
}

std::optional<BotCheat::Mode> BotCheat::parse(std::string_view name) {
    for (size_t i = 0; i < std::size(NAMES); ++i)
        if (NAMES[i] == name) return static_cast<Mode>(i);
    return std::nullopt;
}

std::string_view BotCheat::name(Mode m) { return NAMES[static_cast<size_t>(m)]; }

Tile BotCheat::far_from(Tile at) {
    // Looks at every 97th spot instead of all of them. Distance is the sum of both axes, so from
    // (10, 10) the spot (25, 15) is 15 + 5 = 20 away and qualifies.
    for (size_t i = 0; i < map_.size(); i += 97) {
        const Tile t = map_.spot(i);
        if (std::abs(t.x - at.x) + std::abs(t.y - at.y) >= FAR) return t;
    }
    return Tile{at.x + FAR * 2, at.y};
}

std::string BotCheat::user_of(Mode m) {
    std::string out = "ch_";
    for (const char c : name(m)) out += c == '-' ? '_' : c;
    return out;
}

std::string BotCheat::character_of(Mode m) {
    std::string out = "Cheat";
    // A hyphen is dropped and makes the next letter a capital: "pvp-range" becomes
    // "CheatPvpRange".
    bool upper = true;
    for (const char c : name(m)) {
        if (c == '-') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

Tile BotCheat::start(Tile planned) {
    if (strikes(mode_))
        if (const Tile beside = map_.spawn_near(planned); !beside.is_none()) return beside;
    return planned;
}

void BotCheat::poll(double dt, Tile at) {
    // The tile test comes first, so the timer stands still while the bot has no place.
    if (at.is_none() || (wait_ -= dt) > 0) return;
    // After a failed try wait_ stays at or below zero, so the next frame tries again instead of
    // waiting a whole interval.
    if (act(at)) {
        ++sent_;
        wait_ = every_;
    }
}

bool BotCheat::act(Tile at) {
    switch (mode_) {
        case Mode::speed: {
            // Back and forth over one walkable neighbour: every step is a real one, only too many.
            for (const auto& d : STEP) {
                const Tile next{at.x + d[0], at.y + d[1]};
                if (!map_.walkable(next)) continue;
                // Even turns go to the neighbour and odd ones come back, so SPEED_BURST must stay
                // even for the last step to end on `at`.
                for (int i = 0; i < SPEED_BURST; ++i) net_.send_pos(i % 2 ? at : next, "right", true);
                return true;
            }
            return false;
        }
        case Mode::teleport:
            net_.send_pos(far_from(at), "down", false);
            return true;
        case Mode::save_key: {
            // Until the session holds a filled save there is nothing to alter, and the poll
            // retries.
            if (!net_.session().online_save.is_object() || net_.session().online_save.empty()) return false;
            // A copy, so the extra key goes out with the message but never enters the session's
            // own save.
            Json save = net_.session().online_save;
            save["god_mode"] = true;
            net_.send_to_authority("_srv_save", Json::array({save, false, net_.session().online_rev}));
            return true;
        }
        case Mode::far_loot:
            net_.send_loot(Tile{at.x + FAR, at.y}, Json::array({Json::array({LOOT_ITEM, 1})}));
            return true;
        case Mode::pvp_range: {
            // It tries the peer ids the server hands out, not only the players it sees.
            const int me = net_.my_id();
            if (me <= 0) return false;
            const int span = me + 8;
            // Cycles through the ids 2 to me + 8; with me = 5 that is 2 to 13. Landing on the
            // bot's own id moves on by one.
            int target = 2 + (target_++ % (span - 1));
            if (target == me) target = 2 + (target_++ % (span - 1));
            if (target == me) return false;
            net_.send_pvp(target, "hit", Json{{"raw", 10.0}, {"elem", "hit"}});
            return true;
        }
        case Mode::splash: {
            // The callback may be unset, and calling an empty std::function would throw.
            const auto id = aim ? aim(at) : std::nullopt;
            if (!id) return false;
            Json splash = Json::array();
            // The same monster fills every entry, so the list is over length without needing that
            // many monsters near.
            for (int i = 0; i < SPLASH_ENTRIES; ++i) splash.push_back(Json::array({*id, 10.0}));
            net_.mon_hit(*id, 10.0, splash);
            return true;
        }
        case Mode::nan: {
            // Net refuses to encode a NaN: pack the call by hand, as a tampered client would.
            const auto id = aim ? aim(at) : std::nullopt;
            if (!id) return false;
            // MessagePack carries a NaN as a float, where JSON text would turn it into null.
            const std::vector<uint8_t> packed =
                Json::to_msgpack(Json::array({*id, std::numeric_limits<double>::quiet_NaN(), Json::array()}));
            return net_.send_unchecked_to_authority(
                "_srv_mon_hit", std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
        }
    }
    return false;
}

}  // namespace tavri

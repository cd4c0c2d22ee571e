#pragma once
// The load bot's cheats: what a tampered client would send, so the server's checks can
// be watched refusing it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/net.hpp"

namespace tavri {

class BotMap;

// One cheat a bot repeats while it plays, once every `every` seconds: a burst of steps
// faster than walking (`speed`), a jump across the map (`teleport`), a save holding a key
// no save has (`save-key`), a floor-loot change far from the bot (`far-loot`), a PvP hit
// on a player out of reach (`pvp-range`), a monster hit with a longer splash list than the
// server takes (`splash`) and one whose damage is NaN (`nan`). The two hits go to a monster
// within reach (see `aim`), so a server that took them would show the hit. The server
// answers with corrections, refusals and strikes; the bot only counts what it sent.
class BotCheat {
public:
    enum class Mode { speed, teleport, save_key, far_loot, pvp_range, splash, nan };
    static constexpr int SPEED_BURST = 12;      // steps sent at once, more than the burst allows
    static constexpr int FAR = 20;              // tiles off for the jump and the loot change
    static constexpr int SPLASH_ENTRIES = 17;   // one more than the server takes
    static constexpr int64_t LOOT_ITEM = 1;

    static std::optional<Mode> parse(std::string_view name);
    static std::string_view name(Mode m);
    static const std::vector<std::string_view>& names();
    // The account and the character a cheat of this mode plays unless told otherwise, so
    // each mode keeps to names of its own: "ch_far_loot", "CheatFarLoot".
    static std::string user_of(Mode m);
    static std::string character_of(Mode m);
    // Whether the mode hits monsters: the bot then walks to them instead of wandering.
    static bool strikes(Mode m) { return m == Mode::splash || m == Mode::nan; }

    BotCheat(Mode mode, Net& net, BotMap& map, double every = 1.0) : mode_(mode), net_(net), map_(map), every_(every) {}

    // Where the bot plays from, given where it entered the world: the hitting cheats go
    // beside the monster spawn point nearest to it, where the server shows them monsters;
    // the others stay (`pvp-range` strikes from the town, where a hit in reach is refused
    // anyway, at players who walked off).
    Tile start(Tile planned);
    // One frame while the bot plays; `at` is where it stands (the steps of `speed` end
    // where they began).
    void poll(double dt, Tile at);
    int64_t sent() const { return sent_; }
    Mode mode() const { return mode_; }

    // The monster next to `at` that a hit cheat strikes, none when no monster is in reach.
    std::function<std::optional<int64_t>(Tile at)> aim;

private:
    bool act(Tile at);
    // A walkable cell `FAR` tiles or more from `at` (a far one anyway when the map has none).
    Tile far_from(Tile at);

    Mode mode_;
    Net& net_;
    BotMap& map_;
    double every_;
    double wait_ = 1.0;  // first cheat a moment after entering, once the place is set
    int64_t sent_ = 0;
    int target_ = 0;  // the next peer id a PvP hit goes to, counted from 2
};

}  // namespace tavri

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "net/tile.hpp"
#include "server/combat_state.hpp"
#include "server/save_allowance.hpp"

namespace tavri {

// How much a player may still do right now: each bucket refills at its rate from the
// time beside it.
struct SessionBuckets {
    double move_tok = 0, move_t = 0;
    double chat_tok = 0, chat_t = 0;
    double loot_tok = 0, loot_t = 0;
    double loot_v = 0, loot_v_t = 0;
    double char_tok = 0, char_t = 0;  // character creations and deletions
    double info_tok = 0, info_t = 0;  // look updates
    int64_t info_dropped = 0;         // look updates beyond the rate, dropped
};

// What the checks remember of a player's reports to judge the next one, and its strikes.
struct SessionWatch {
    std::optional<double> corr_t;  // when the last correction went out
    // The last step or chat line's arrival, and the last stall: how long nothing came, and
    // when it ended.
    double heard_t = -1, quiet = 0, quiet_end = 0;
    std::vector<double> speed_hits;
    double tp_t = 0;
    double node_t = 0;
    std::vector<double> strike_t;
};

// A player's PvP standing and what the PvP check judges its hits by.
struct SessionPvp {
    bool on = false;
    int64_t since = 0;  // when the flag last went up
    bool arena = false;
    int64_t last_combat = 0;
    double hit_t = 0;  // 0: no hit yet
    double raw_cap = 50.0;
    int64_t range = 1;
};

// The chosen character's file as this session last read or wrote it.
struct SessionDisk {
    bool dirty = false;  // the save holds what the file does not yet
    double t = 0;        // when the file was last written
    // All of the record but "save" (held in the session): while the character plays, its
    // saves are composed from this instead of reading and parsing the file again. Null until
    // `play`, and again whenever a step writes the file by itself, so the next save reads it back.
    engine::Json record;
};

// Who is logged in, from where, and what their account grants them.
struct SessionAccount {
    std::string user;
    std::string ip = "?";
    int64_t premium_until = 0;
    int64_t wh_open = 1;  // warehouse tabs open
};

// The character's figure in the world as the others see it.
struct SessionAvatar {
    bool in_world = false;
    Tile tile = NO_TILE;
    engine::Json look = engine::Json::object();
};

// The chosen character: what its rules read and change, and its own lists.
struct SessionCharacter {
    std::string name;  // empty until a character is chosen
    std::string vocation;
    engine::Json save = engine::Json::object();  // its last accepted save
    // The character as the server's rules read and change it, made at `play` from `save`
    // and kept equal to it (SessionState); null before a character is chosen.
    std::unique_ptr<Inventory> state;
    std::vector<std::string> friends;
    std::set<std::string> q_claimed;  // quest rewards paid to it (ClaimedQuests)
};

// What the next save from the client is judged by.
struct SessionSaves {
    double accepted_t = 0;  // when the save last changed, by the client or the server
    double final_t = 0;     // when the last final one came
    // Number of the server's latest own change of the save (a market step, a trade, a
    // refused pick-up...): a client save must name it, or it was made before that change.
    int64_t rev = 0;
    SaveAllowance allowance;  // the gains a save may hold that the server did not see
    // What the server credited since the last save, which the next one must hold.
    std::map<int64_t, int64_t> pick;  // item id -> count
    int64_t earn_gold = 0;
};

// Everything the server keeps about one logged-in peer: its account, the chosen
// character and how its saves are judged and kept, the rate buckets of the checks and
// the PvP and combat state. Born at login, gone at session end.
struct PlayerSession {
    SessionAccount account;
    SessionAvatar avatar;
    SessionCharacter character;
    SessionSaves saves;
    SessionDisk disk;
    SessionBuckets buckets;
    SessionWatch watch;
    SessionPvp pvp;
    std::optional<CombatState> cs;
};

}  // namespace tavri

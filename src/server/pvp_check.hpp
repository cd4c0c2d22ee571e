#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "server/kill_log.hpp"

namespace tavri {

class RuleContext;
class ServerLink;
struct PlayerSession;

// The dedicated server's judge of one player hitting another: only "hit" events from
// players in the world, not faster than the PvP interval, within the attacker's range,
// where the world's PvP zones let the pair fight; the damage is capped at the attacker's
// limit and dealt through combat. The attacker is told the result, everyone a kill, and
// each kill goes into the kill log the player sheet reads.
class PvpCheck {
public:
    // Combat's damage to a player: the damage dealt after the victim's defences; kills the
    // victim when its hit points reach 0.
    using Hurt = std::function<double(int victim, double raw, const std::string& elem, int attacker,
                                      const std::string& killer)>;

    PvpCheck(RuleContext& core, ServerLink& link, std::string log_path)
        : kills(std::move(log_path)), core_(core), link_(link) {}

    // The hit data to forward to the victim, or an empty object to drop the event.
    engine::Json check(int from, int to, std::string_view kind, const engine::Json& data);

    // The worn items of a save: slot -> item id, real slots and ids above 0 only.
    static engine::Json equip_of(const engine::Json& save);
    // What killing a character with this save is worth.
    static int64_t fame_of_victim(const engine::Json& save);
    // "hit", or the element named when it is one of the item table's.
    static std::string element(const engine::Json& data);

    Hurt hurt;
    KillLog kills;

private:
    void log_kill(const PlayerSession& killer, const PlayerSession& victim, int zone, bool arena);
    // A kill (or, with `kill` false, a death) the server saw goes into the character's
    // counts, which no client save can change.
    static void counted(PlayerSession& s, bool kill);

    RuleContext& core_;
    ServerLink& link_;
};

}  // namespace tavri

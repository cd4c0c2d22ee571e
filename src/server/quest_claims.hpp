#pragma once
// The server's side of a quest hand-in: a client asks before it pays itself a quest's
// reward, and the server checks the claim against the player's last accepted save (the
// quest known, not claimed before, the quest before it and the earlier giver's chain done,
// the level and the vocation). An accepted claim is recorded and its gold and items are
// allowed into the player's next save.
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class RuleContext;
struct PlayerSession;

class QuestClaims {
public:
    // The answer to "quest_done" for quest `id`: {ok, msg}.
    static engine::Json claim(RuleContext& core, int peer, const std::string& id);

private:
    static bool settled(const PlayerSession& s, const std::string& id);
    static std::string refusal(RuleContext& core, int peer, PlayerSession& s, const std::string& id);
};

}  // namespace tavri

#pragma once

#include <set>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class RuleContext;
struct PlayerSession;

// The quest rewards a character has been paid, kept in its character file under
// "quests_claimed", so a reward is paid once per character however often it
// reconnects. A quest the quest table marks "repeatable" is remembered for the
// connection only.
class ClaimedQuests {
public:
    static constexpr const char* KEY = "quests_claimed";

    // The claimed ids a character record holds; anything malformed is left out.
    static std::set<std::string> read(const engine::Json& rec);
    // Adds the claim to the session and, unless repeatable, to the character file, which
    // takes the session's save and credits (the reward already among them) in the same
    // write; false, with the file unchanged, when it could not be written.
    static bool record(RuleContext& core, PlayerSession& s, const std::string& id);
};

}  // namespace tavri

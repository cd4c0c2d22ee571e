#pragma once
// The local player's two skill slots in use: a press of a skill button or key starts the
// equipped skill when it is learned and ready, turns it into the effect record of its kind
// (bonus of the next attacks, a buff, reduced hits, a shield, a mana shield or a mana
// charge), starts its cooldown, tells the server and shows it over the player. The
// records are spent by the attacks and the hits taken.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavri {

class World;

class PlayerSkills {
public:
    static constexpr int USE_SFX = 31;

    explicit PlayerSkills(World& world);

    // Sends the skill id to the server (a no-op unless a client of the dedicated server).
    std::function<void(std::string_view skill)> send_skill;
    std::function<void(int64_t id)> sfx;

    // Slot "attack" or "defense". True when a skill started.
    bool use(std::string_view slot);

private:
    // Applies the kind's record; false when the kind does nothing now (no cooldown).
    bool apply(const std::string& id, double v);

    World& world_;
};

}  // namespace tavri

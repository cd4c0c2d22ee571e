#pragma once

namespace tavri {

class Inventory;
class ServerLink;
class ServerCore;
struct PlayerSession;

// Server-side fighting of online players. The server has no stat formulas of
// its own: every value comes from the session's own character state, which
// holds the player's last accepted save. This holds the stat refresh the character choice
// needs; hits, damage and rewards are added by the combat rules.
class Combat {
public:
    Combat(ServerCore& core, ServerLink& link) : core_(core), link_(link) {}

    // Rebuilds the session's CombatState from its save; keep_hp false takes the
    // save's own hit points and mana.
    void refresh_stats(PlayerSession& s, bool keep_hp = true);
    // Sum of the upper damage bounds of the worn weapon's elements; 0 without one.
    static double weapon_max(const Inventory& inv);

private:
    [[maybe_unused]] ServerCore& core_;
    [[maybe_unused]] ServerLink& link_;
};

}  // namespace tavri

#pragma once
// The character's own hit points and mana, once per frame, where this process is the
// authority over them: they regrow offline and in a LAN game (a client of the dedicated
// server takes the server's values instead), and in a LAN game they go out to the other
// players when they change, at most every 0.5 s, and at least every 5 s.
#include <cstdint>
#include <string_view>

namespace tavri {

class Inventory;

class SelfStats {
public:
    static constexpr double DEFAULT_REGEN = 0.004;  // share of the maximum per second
    static constexpr double REPEAT_EVERY = 5.0;
    static constexpr double CHANGE_GAP = 0.5;

    struct Rates {
        double hp = DEFAULT_REGEN, mp = DEFAULT_REGEN;
        // The vocation's rates, the default for what it leaves out.
        static Rates of(std::string_view vocation);
    };

    // Where the values go in a LAN game.
    class Mirror {
    public:
        virtual ~Mirror() = default;
        virtual void send_self_stat(double hp, double mp, double hp_max, double mp_max) = 0;
    };

    // Mana, then hit points, each up to its maximum.
    static void regenerate(Inventory& inv, double dt, const Rates& rates);
    // The LAN cadence; true when the values went out this frame. The first call sends.
    bool mirror(double dt, const Inventory& inv, Mirror& out);

private:
    double countdown_ = 0;
    int64_t last_hp_ = -1, last_mp_ = -1;
};

}  // namespace tavri

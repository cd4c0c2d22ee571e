#pragma once
// A client of the dedicated server shows the server's monsters as puppets: Monster
// copies made from the server's monster entries, moved, struck and killed by its news.
// Entries are checked element by element; a bad one is skipped. The server's results of
// fighting reach the own character here too: hurt, stat pushes and kill rewards.
#include <cstdint>
#include <string>

#include "engine/core/cell.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"

namespace tavri {

class Monster;
class Net;
class World;

class MonsterPuppets {
public:
    static constexpr int VIEW = 24;
    static constexpr int KEEP_NEAR = VIEW - 2, KEEP_FAR = VIEW + 8;
    static constexpr int APPEAR_RADIUS = 12;
    static constexpr float APPEAR_SCALE = 1.3f;

    explicit MonsterPuppets(World& world) : world_(world) {}

    // Subscribes the handlers to the network's signals.
    void connect(Net& n);

    void on_mons(const engine::Json& list);
    void on_near(const engine::Json& list);
    void on_spawn(const engine::Json& entry);
    void on_hp(int64_t id, double hp, int by, double dmg);
    void on_move(int64_t id, engine::Cell tile, const std::string& dir);
    void on_attack(int64_t id, engine::Cell face);
    void on_die(int64_t id);
    void on_hurt(double dmg, const std::string& kind, int64_t from, const std::string& elem, double hp, double mp,
                 bool died, const std::string& killer);
    void on_stat(double hp, double mp);
    void on_reward(const std::string& mid, int64_t xp, int64_t gold, const engine::Json& got, engine::Cell tile,
                   bool animal);

    Monster* find(int64_t id) const;

private:
    // The parts of a monster entry, each checked; none when the entry cannot be used.
    struct Entry {
        int64_t id = 0;
        std::string mid;
        engine::Cell tile;
        double hp = 0, hp_max = 0;
        std::string dir = "down";
        int64_t level = 0;
    };
    static bool read(const engine::Json& e, Entry& out);
    Monster* make(const Entry& e);
    void free_puppet(Monster& m);

    World& world_;
    engine::ConnectionOwner conns_;
};

}  // namespace tavri

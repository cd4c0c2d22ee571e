#pragma once
// The dedicated server's view of the world's PvP rules: its settings and arena, answered
// by the world screen's Pvp. Registered with the server core while that Pvp lives.
#include "server/server_world.hpp"

namespace tavri {

class Pvp;
class ServerCore;

class PvpServerWorld : public ServerWorld {
public:
    PvpServerWorld(const Pvp& pvp, ServerCore& core);
    ~PvpServerWorld() override;
    PvpServerWorld(const PvpServerWorld&) = delete;
    PvpServerWorld& operator=(const PvpServerWorld&) = delete;

    double pvp_num(std::string_view key, double def) const override;
    bool in_arena(Tile cell) const override;

private:
    const Pvp& pvp_;
    ServerCore& core_;
};

}  // namespace tavri

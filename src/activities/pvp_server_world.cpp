#include "activities/pvp_server_world.hpp"

#include "activities/pvp.hpp"
#include "net/net.hpp"
#include "server/server_core.hpp"

namespace tavri {

PvpServerWorld::PvpServerWorld(const Pvp& pvp, ServerCore& core) : pvp_(pvp), core_(core) { core_.world = this; }

PvpServerWorld::~PvpServerWorld() {
    // The server may have stopped first; its core is then gone.
    if (net().srv() == &core_ && core_.world == this) core_.world = nullptr;
}

double PvpServerWorld::pvp_num(std::string_view key, double def) const { return pvp_.num(key, def); }

bool PvpServerWorld::in_arena(Tile cell) const { return pvp_.in_arena({cell.x, cell.y}); }

}  // namespace tavri

/*
 * Wires the inventory's hooks to Net and its session. The lambdas capture all three by reference
 * and read their state on each call, so Net, the session and the inventory must outlive the hooks.
 */
#include "net/net_inventory_hooks.hpp"

#include "core/inventory.hpp"
#include "net/net.hpp"

namespace tavri {

void NetInventoryHooks::install(Inventory& inv, Net& n) {
    InventoryHooks& h = inv.hooks;
    h.is_client_online = [&n] { return n.is_client_online(); };
    h.is_server = [&n] { return n.is_server(); };
    OnlineSession& session = n.session();
    h.send_save = [&session, &inv](const engine::Json& rec) { session.send_save(rec, false, inv.server_rev); };
    h.send_potion = [&n](int64_t id) { n.send_potion(id); };
    // An empty or non-object save gives nullopt.
    h.online_save = [&session]() -> std::optional<engine::Json> {
        if (!session.online_save.is_object() || session.online_save.empty()) return std::nullopt;
        return session.online_save;
    };
    h.online_rev = [&session] { return session.online_rev; };
}

}  // namespace tavri

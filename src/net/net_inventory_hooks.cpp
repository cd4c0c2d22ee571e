#include "net/net_inventory_hooks.hpp"

#include "core/inventory.hpp"
#include "net/net.hpp"

namespace tavri {

void NetInventoryHooks::install(Inventory& inv, Net& n) {
    InventoryHooks& h = inv.hooks;
    h.is_client_online = [&n] { return n.is_client_online(); };
    h.is_server = [&n] { return n.is_server(); };
    h.send_save = [&n, &inv](const engine::Json& rec) { n.send_save(rec, false, inv.server_rev); };
    h.send_potion = [&n](int64_t id) { n.send_potion(id); };
    h.online_save = [&n]() -> std::optional<engine::Json> {
        if (!n.online_save.is_object() || n.online_save.empty()) return std::nullopt;
        return n.online_save;
    };
    h.online_rev = [&n] { return n.online_rev; };
}

}  // namespace tavri

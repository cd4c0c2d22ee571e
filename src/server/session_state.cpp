/*
 * Marks a fresh Inventory as the server's before loading, so the load already runs as server.
 */
#include "server/session_state.hpp"

namespace tavri {

std::unique_ptr<Inventory> SessionState::make(const engine::Json& summary, const engine::Json& save) {
    auto inv = std::make_unique<Inventory>();
    inv->hooks.is_server = [] { return true; };
    inv->load_from_dict(summary, save);
    return inv;
}

}  // namespace tavri

#pragma once
// InventoryHooks are the calls Inventory makes "upwards" into services that sit above the
// core library: the network (Net installs these at start) and the gathering rules (skill
// books). An unset hook means that service is absent: offline, no server, no books.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/json.hpp"

namespace tavri {

class Inventory;

struct BookUse {
    bool ok = false;
    std::string msg;
};

struct InventoryHooks {
    // Logged in to the dedicated server as a client.
    std::function<bool()> is_client_online;
    // This process is the dedicated server.
    std::function<bool()> is_server;
    // Hands a save record to the server (Net throttles it).
    std::function<void(const engine::Json&)> send_save;
    // Tells the server a potion was drunk.
    std::function<void(int64_t item_id)> send_potion;
    // The server's copy of this character's save, when it sent one.
    std::function<std::optional<engine::Json>()> online_save;
    // The server's change number of that copy.
    std::function<int64_t()> online_rev;
    // The character reads a gathering skill book.
    std::function<BookUse(Inventory& inv, int64_t item_id)> use_book;
};

}  // namespace tavri

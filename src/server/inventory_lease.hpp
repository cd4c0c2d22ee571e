#pragma once

#include "core/inventory.hpp"

namespace tavri {

// The server borrows the shared Inventory as its stat calculator. It must never
// keep a character name there, or it would write a local save; the lease
// clears it on every way out of a scope, exceptions included.
class InventoryLease {
public:
    InventoryLease() = default;
    InventoryLease(const InventoryLease&) = delete;
    InventoryLease& operator=(const InventoryLease&) = delete;
    ~InventoryLease() { inv.char_name.clear(); }

    Inventory& inv = Inventory::instance();
};

}  // namespace tavri

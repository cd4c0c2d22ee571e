#include "screens/overlay/save_hold.hpp"

#include "core/inventory.hpp"
#include "screens/modal/server_requests.hpp"

namespace tavri {

void SaveHold::begin(Inventory& inv, ServerRequests& server) {
    // Past the save throttle, so the server decides on the bag as it is now.
    server.save_at_once();
    inv.save_hold = false;
    inv.save();
    inv.save_hold = true;
}

void SaveHold::end(Inventory& inv, ServerRequests& server, bool changed) {
    inv.save_hold = false;
    if (!inv._save_pending && !changed) return;
    inv._save_pending = false;
    server.save_at_once();
    inv.save();
}

void SaveHold::end_quietly(Inventory& inv) {
    inv.save_hold = false;
    if (!inv._save_pending) return;
    inv._save_pending = false;
    inv.save();
}

}  // namespace tavri

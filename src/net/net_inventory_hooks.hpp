#pragma once
// The character's calls into the network service.

namespace tavri {

class Inventory;
class Net;

// Points the character's network hooks at Net: online its saves go to the server and its
// load comes from the server's copy, so no local save file is ever written or read for an
// online character; its potions are reported; on the dedicated server it never saves.
struct NetInventoryHooks {
    static void install(Inventory& inv, Net& n);
};

}  // namespace tavri

#pragma once
// The chat panel joined to its world: the world's messages (also those said before the
// panel was built, and the public lines the world's network wiring says) go into the
// panel's log, and so do the network's chat channels; what the player sends leaves
// through the network's chat operations, and the movement keys rest while typing.
#include <memory>

#include "screens/hud/chat_link.hpp"

namespace tavri {

class ChatPanel;
class World;

class WorldChat {
public:
    // The link a chat panel of this world sends through; it lives as long as the panel.
    static std::unique_ptr<ChatLink> link(World& world);
    // Shows the lines the world has kept so far and every later one, until the panel is freed.
    static void attach(ChatPanel& panel, World& world);
};

}  // namespace tavri

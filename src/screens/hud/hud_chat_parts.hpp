#pragma once
// What the chat, the target panel, the direction pad and the quest-log box put into the
// head-up frame; their classes fill these at build steps 6 and 9.
#include <memory>

namespace tavri {

class ChatPanel;
class TargetAvatars;
class TargetPanel;

struct HudChatParts {
    TargetPanel* target_panel = nullptr;
    ChatPanel* chat_panel = nullptr;
    // Where the target panel looks other players up.
    std::shared_ptr<TargetAvatars> avatars;
};

}  // namespace tavri

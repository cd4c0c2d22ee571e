#pragma once
// What the chat, the target panel, the direction pad and the quest-log box put into the
// head-up frame; their classes fill these at build steps 6 and 9.
namespace engine {
class Control;
}

namespace tavri {

struct HudChatParts {
    engine::Control* target_panel = nullptr;
    engine::Control* chat_panel = nullptr;
};

}  // namespace tavri

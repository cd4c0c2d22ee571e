#pragma once
// The talking screens over the world, for the screenshot tool: a station master's talk and
// the quest window's log and giver pages.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class TalkShots {
public:
    // "dialogue", "quests" (the log) or "quests-giver": false for any other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri

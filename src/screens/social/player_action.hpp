#pragma once
// One thing the player can do to another player: a button's text and what it runs.
#include <functional>
#include <string>
#include <vector>

namespace tavri {

struct PlayerAction {
    std::string label;
    std::function<void()> run;
};
using PlayerActionList = std::vector<PlayerAction>;

}  // namespace tavri

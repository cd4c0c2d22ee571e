#pragma once
// The first-run check of the world's character, run a moment after the head-up frame is
// built: a brand-new character entering a mode for the first time gets the welcome letter
// and a greeting in the chat; every character is recorded as checked for that mode.
namespace engine {
class Control;
}

namespace tavri {

class Inventory;
class WelcomeLetter;
class World;

class FirstRunWelcome {
public:
    static constexpr double DELAY = 1.2;

    // Opens the letter over `host` when it is due; null otherwise (also on the server).
    static WelcomeLetter* check(World& world, const Inventory& inv, engine::Control& host);
};

}  // namespace tavri

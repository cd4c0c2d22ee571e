/*
 * Asks first_check whether a letter is due, and only then opens it and greets the player in the
 * chat.
 */
#include "screens/modal/first_run_welcome.hpp"

#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "screens/modal/welcome_letter.hpp"
#include "screens/modal/welcomed_file.hpp"
#include "world/world.hpp"

namespace tavri {

WelcomeLetter* FirstRunWelcome::check(World& world, const Inventory& inv, engine::Control& host) {
    // Leaving before first_check keeps a world that is not built yet from being checked too early.
    if (world.mode() == World::Mode::server || !world.built()) return nullptr;
    const std::string name = engine::json_str(world.char_data(), "name", "");
    const bool online = world.mode() == World::Mode::online_client;
    if (!WelcomedFile::first_check(name, online, inv.level, !inv.quests.empty())) return nullptr;
    WelcomeLetter* letter = WelcomeLetter::open(host, world.windows(), name);
    world.say(WelcomeLetter::chat_line(name));
    return letter;
}

}  // namespace tavri

// The names each cheat mode plays must be names the server takes, and no two modes share
// one, so every mode can run beside the others and again on the same server.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bot/bot_cheats.hpp"
#include "server/name_rules.hpp"

namespace tavri {
namespace {

TEST(BotCheatNames, EachModeHasAnAccountAndACharacterOfItsOwnThatTheServerTakes) {
    std::set<std::string> users, chars;
    for (const std::string_view mode_name : BotCheat::names()) {
        const BotCheat::Mode mode = *BotCheat::parse(mode_name);
        const std::string user = BotCheat::user_of(mode), character = BotCheat::character_of(mode);
        // A swarm of cheats numbers them, up to two digits here.
        for (const char* n : {"0", "99"}) {
            EXPECT_TRUE(NameRules::valid_user(user + n)) << user << n;
            EXPECT_TRUE(NameRules::valid_char_name(character + n)) << character << n;
        }
        users.insert(user);
        chars.insert(character);
    }
    EXPECT_EQ(users.size(), BotCheat::names().size());
    EXPECT_EQ(chars.size(), BotCheat::names().size());
    EXPECT_EQ(BotCheat::user_of(BotCheat::Mode::pvp_range), "ch_pvp_range");
    EXPECT_EQ(BotCheat::character_of(BotCheat::Mode::pvp_range), "CheatPvpRange");
}

}  // namespace
}  // namespace tavri

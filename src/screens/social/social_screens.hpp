#pragma once
// The social windows behind the head-up frame's screen interfaces: friends, ranking, the
// guild hall and another player's sheet, each an overlay window in the world's layer.
#include <memory>

#include "screens/hud/hud_screens.hpp"

namespace tavri {

class FriendsWindow;
class GuildWindow;
class PlayerActions;
class PlayerSheetWindow;
class RankingWindow;
class ServerRequests;

class SocialScreens {
public:
    // The windows, made hidden in the world's layer, and the interfaces that open them.
    static std::unique_ptr<FriendsScreen> friends(World& world, ServerRequests& server, PlayerActions& players);
    static std::unique_ptr<RankingScreen> ranking(World& world, ServerRequests& server,
                                                  std::function<std::string()> own_name);
    static std::unique_ptr<GuildScreen> guild(World& world, ServerRequests& server, PlayerActions& players,
                                              std::function<std::string()> own_name,
                                              std::function<int64_t()> platinum);
    static std::unique_ptr<PlayerSheetScreen> sheet(World& world);
};

}  // namespace tavri

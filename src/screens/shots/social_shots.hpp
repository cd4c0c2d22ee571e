#pragma once
// The social windows as pictures: the friends list, the guild hall without a guild and a
// member's page, another player's sheet and one kill's detail, and the ranking board. The
// world stands behind them as it does online; a scripted server answers their requests.
#include <string_view>

namespace engine {
class Canvas;
}

namespace tavri {

class SocialShots {
public:
    // "friends", "guild", "guild-member", "sheet", "sheet-detail", "ranking"; false for any
    // other name.
    static bool render(std::string_view screen, engine::Canvas& canvas);
};

}  // namespace tavri

// The game's world, the dedicated server's world and the load bot each build their walk
// grid through their own entry point; on the packaged map they must agree on every cell,
// or an honest bot walks where the server corrects it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "activities/activity_set.hpp"
#include "bot/bot_map.hpp"
#include "core/inventory.hpp"
#include "net/net.hpp"
#include "server/server_world.hpp"
#include "world/quiet_server.hpp"
#include "world/world.hpp"
#include "world/world_net.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {
namespace {

using engine::Cell;

constexpr const char* WALKER = "Penjelajah";

class WalkGridAgreementTest : public WorldSceneTest {
protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        ActivitySet::install();
    }
    void TearDown() override {
        net().stop();
        WorldActivities::install({});
        Inventory::instance().last_dg = false;
        WorldSceneTest::TearDown();
    }
    World* enter_packaged() {
        tree.root().set_meta("current_char", engine::Json{{"name", WALKER}, {"level", 1}});
        tree.change_scene_to(std::make_unique<World>(Inventory::instance(), net().session()));
        frame(0);
        return dynamic_cast<World*>(tree.current_scene());
    }
};

// Every cell of the map and a ring around it, row by row: '.' walkable, '#' not.
std::string picture(const engine::CellRect& r, const std::function<bool(Cell)>& walkable) {
    std::string out;
    for (int y = r.y - 1; y <= r.y + r.h; ++y) {
        for (int x = r.x - 1; x <= r.x + r.w; ++x) out += walkable({x, y}) ? '.' : '#';
        out += '\n';
    }
    return out;
}

// The first cells where two pictures differ, for the failure message.
std::string differences(const engine::CellRect& r, const std::string& a, const std::string& b) {
    std::ostringstream out;
    const int w = r.w + 3;
    int total = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (++total <= 12) out << " (" << r.x - 1 + int(i % w) << "," << r.y - 1 + int(i / w) << ") " << a[i] << b[i];
    }
    out << " — " << total << " cells differ";
    return out.str();
}

TEST_F(WalkGridAgreementTest, TheGameTheServerAndTheBotWalkTheSameCellsOfThePackagedMap) {
    // The game: an offline world of the packaged map.
    World* game = enter_packaged();
    ASSERT_TRUE(game && game->built());
    const engine::CellRect bounds = game->map().bounds;
    ASSERT_GT(bounds.w * bounds.h, 1000);
    const std::string by_game = picture(bounds, [&](Cell c) { return game->is_walkable(c); });

    // The dedicated server: its world as its move check reads it, for the same character.
    ASSERT_TRUE(start_quiet_server());
    World* server = enter_packaged();
    ASSERT_TRUE(server && server->built());
    ASSERT_EQ(server->mode(), World::Mode::server);
    ASSERT_NE(server->network(), nullptr);
    const ServerWorld& rules = *server->network();
    const std::string by_server = picture(bounds, [&](Cell c) {
        const Tile t{c.x, c.y};
        return rules.walkable(t) && rules.can_enter_for(t, WALKER);
    });
    // What a player entering that server receives of its resource nodes.
    const engine::Json nodes = server->activities()->net_nodes();
    ASSERT_FALSE(nodes.empty());

    // The bot: its map as loaded, then as it stands once the server's nodes came in.
    BotMap bot;
    std::string why;
    ASSERT_TRUE(bot.load(&why)) << why;
    const std::string bot_loaded = picture(bounds, [&](Cell c) { return bot.walkable({c.x, c.y}); });
    bot.apply_nodes(nodes);
    const std::string by_bot = picture(bounds, [&](Cell c) { return bot.walkable({c.x, c.y}); });

    EXPECT_EQ(by_game, by_server) << "game/server:" << differences(bounds, by_game, by_server);
    EXPECT_EQ(by_bot, by_server) << "bot/server:" << differences(bounds, by_bot, by_server);
    // Before it hears of the server's nodes the bot keeps off every node the map lists,
    // so it never steps where the server would refuse it.
    size_t too_free = 0;
    for (size_t i = 0; i < bot_loaded.size(); ++i) too_free += bot_loaded[i] == '.' && by_server[i] == '#';
    EXPECT_EQ(too_free, 0u) << differences(bounds, bot_loaded, by_server);
}

}  // namespace
}  // namespace tavri::test

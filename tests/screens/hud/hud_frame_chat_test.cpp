// The chat's and the target panel's pieces of the head-up frame in a running world.
#include <gtest/gtest.h>

#include "core/data_services.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "engine/ui/rich_text.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/hud/target_panel.hpp"
#include "world/monster.hpp"
#include "world/player_combat.hpp"
#include "world/remote_players.hpp"
#include "world/world_scene_fixture.hpp"

namespace tavri::test {
namespace {

class HudFrameChatTest : public WorldSceneTest {
protected:
    void SetUp() override {
        WorldSceneTest::SetUp();
        DataServices::start(false);
        HudFrame::install();
    }
};

TEST_F(HudFrameChatTest, TheChatShowsWhatTheWorldSaidAndSitsAtItsPlace) {
    World* w = enter({"S.......", "........"}, "Raka");
    ASSERT_TRUE(w && w->built());
    HudFrame* h = HudFrame::of(*w);
    ASSERT_TRUE(h && h->chat_parts.chat_panel && h->chat_parts.target_panel);
    ChatPanel& chat = *h->chat_parts.chat_panel;
    // Every line the world kept, those said while it was still building included.
    size_t sys_lines = 0;
    for (const auto& l : w->chat_lines()) sys_lines += l.system;
    EXPECT_EQ(chat.log().lines(ChatLog::Tab::sys).size(), sys_lines);
    ASSERT_GT(sys_lines, 0u);
    w->say("[b]halo[/b]", "Budi");
    EXPECT_EQ(engine::RichText::plain(chat.log().lines(ChatLog::Tab::world).back()), "Budi: [b]halo[/b]");
    EXPECT_EQ(chat.position(), h->landscape()->geometry().chat_rect.pos());
    EXPECT_TRUE(chat.visible);
    h->toggle_chat(false);
    EXPECT_FALSE(chat.visible);
    h->toggle_chat(true);
    EXPECT_TRUE(chat.visible);
}

TEST_F(HudFrameChatTest, TheTargetPanelFollowsTheTargetAndHidesSixSecondsAfterIt) {
    World* w = enter({"S.......", "........"}, "Raka");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = *HudFrame::of(*w);
    TargetPanel& panel = *h.chat_parts.target_panel;
    EXPECT_FALSE(panel.visible);
    auto* m = w->make_child<Monster>();
    m->setup("slime_hijau", Items::instance().get_monster("slime_hijau"), {3, 0}, *w);
    m->hp = m->hp_max = 1e9;  // the player's own blows do not end the test
    w->monsters.push_back(m->ref());
    w->combat().set_target(m);
    frame(0.125);
    ASSERT_TRUE(panel.visible);
    EXPECT_EQ(panel.state().monster(), m);
    for (int i = 0; i < 80; ++i) frame(0.125);  // kept as long as it is the target
    EXPECT_EQ(w->combat().target(), m);
    EXPECT_TRUE(panel.visible);
    w->combat().set_target(nullptr);
    // The frame of the last call counts: six seconds of frames in all.
    for (int i = 0; i < 46; ++i) {
        frame(0.125);
        ASSERT_TRUE(panel.visible) << i;
    }
    frame(0.125);
    EXPECT_FALSE(panel.visible);
}

TEST_F(HudFrameChatTest, APlayerTargetIsReadFromTheWorldsAvatarsByPeerId) {
    World* w = enter({"S.......", "........"}, "Raka");
    ASSERT_TRUE(w && w->built());
    HudFrame& h = *HudFrame::of(*w);
    TargetPanel& panel = *h.chat_parts.target_panel;
    engine::Json info = Outfit::default_data("female", "wizard");
    info["name"] = "Sari";
    info["level"] = 14;
    info["pvp"] = true;
    RemotePlayer& sari = w->remotes().add(7, info);
    sari.hp = 212, sari.hp_max = 340;
    panel.show_player(7, h.chat_parts.avatars);
    ASSERT_TRUE(panel.visible);
    EXPECT_EQ(panel.name_label().text(), "Sari  Lv.14");
    EXPECT_EQ(panel.hp_label().text(), "212 / 340");
    EXPECT_TRUE(panel.has_figure());
    EXPECT_FALSE(panel.picture().visible);
    // Hit points sent later are read anew each frame.
    sari.hp = 100;
    frame(0.125);
    EXPECT_EQ(panel.hp_label().text(), "100 / 340");
    // The player leaves: the avatar is freed and the panel lets go at once.
    w->remotes().remove(7);
    frame(0.125);
    EXPECT_FALSE(panel.visible);
    EXPECT_FALSE(panel.has_figure());
    panel.show_player(7, h.chat_parts.avatars);
    EXPECT_FALSE(panel.visible) << "an unknown peer shows nothing";
}

}  // namespace
}  // namespace tavri::test

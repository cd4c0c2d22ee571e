#include "screens/shots/hud_shots.hpp"

#include "core/data_services.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/line_edit.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/target_panel.hpp"
#include "screens/hud/world_chat.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/monster.hpp"
#include "world/peer_avatar.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

// Another player as the target panel reads it.
class SampleAvatar : public PeerAvatar {
public:
    SampleAvatar() : PeerAvatar("RemotePlayer") {
        look_ = Outfit::default_data("female", "wizard");
        look_["name"] = name_;
    }
    const std::string& pname() const override { return name_; }
    int level() const override { return 14; }
    bool pvp() const override { return true; }
    const engine::Json& info_data() const override { return look_; }
    double hp() const override { return 212; }
    double hp_max() const override { return 340; }

private:
    std::string name_ = "Sari";
    engine::Json look_;
};

void fill_chat(ChatLog& log) {
    log.sys("Kamu mendapat [color=#ffb070]35 XP[/color] dan [color=#ffd95a]12 emas[/color].", "#ffb070");
    log.sys("Level naik! Sekarang level 5.", "#7dff8a");
    log.on_channel("pm", "Sari", "Ketemu di gerbang dungeon?", "");
    log.say("Ada yang mau tukar bijih besi?", "Budi");
    log.say("Aku ikut! Tunggu di depan toko.", "Dewi");
    log.say("nama saya tampil apa adanya", "[b]Tebal[/b]");
    log.say("Siapa yang jual ramuan mana?", "Raka");
    log.on_channel("guild", "Sari", "Malam ini berburu di hutan.", "");
}

}  // namespace

bool HudShots::render(std::string_view screen, engine::GuiRoot& root, engine::Canvas& canvas) {
    if (screen != "chat" && screen != "target") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    PlayerMovement& mv = w->movement();
    mv.place(w->map().start);
    w->cam().target = mv.foot_position() + engine::Vec2{32, -32};
    w->cam().reset_smoothing();

    // The head-up pieces at the head-up scale, over the world's own interface.
    root.set_scale(float(World::HUD_SCALE));
    const engine::Vec2 vs = root.size();
    SampleAvatar avatar;
    if (screen == "chat") {
        auto* chat = root.top().add<ChatPanel>(WorldChat::link(*w));
        WorldChat::attach(*chat, *w);
        fill_chat(chat->log());
        chat->log().set_tab(ChatLog::Tab::world);
        chat->input().set_text("Siap, aku ke sana");
        chat->set_position({12, vs.y - 12 - ChatPanel::H});
    } else {
        const engine::Cell at = mv.tile_pos;
        auto* m = w->make_child<Monster>();
        m->setup("slime_hijau", Items::instance().get_monster("slime_hijau"), {at.x + 2, at.y}, *w);
        w->monsters.push_back(m->ref());
        m->take_damage(m->hp_max * 0.35);
        w->combat().set_target(m);
        auto* beside = root.top().add<TargetPanel>();
        beside->set_position({12, 12});
        beside->show_monster(m);
        auto* player = root.top().add<TargetPanel>();
        player->set_position({12, 70});
        player->show_player(&avatar);
    }
    for (int i = 0; i < 20; ++i) {
        shell.frame(STEP, nullptr);
        root.update(STEP);
    }
    shell.frame(STEP, &canvas);
    root.layout();
    root.draw(canvas);
    return true;
}

}  // namespace tavri

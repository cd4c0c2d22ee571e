/*
 * Stages the chat panel or the target panel inside the world's own head-up frame and draws one
 * frame. For the chat it writes sample lines to the log and a half-typed message to the input. For
 * the target it makes a wounded monster the combat target and adds a second panel showing another
 * player, whose data comes from SampleAvatars. That second panel is placed and advanced by hand
 * between frames.
 */
#include "screens/shots/hud_shots.hpp"

#include "core/data_services.hpp"
#include "core/items.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/line_edit.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/target_panel.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/monster.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

constexpr double STEP = 1.0 / 60.0;

// Another player as the target panel reads it.
class SampleAvatars : public TargetAvatars {
public:
    std::optional<Player> player(int peer) const override {
        // Peer 3 is the one player known here, the same number that show_player is given below;
        // other peers count as absent.
        if (peer != 3) return std::nullopt;
        Player p;
        p.pname = "Sari";
        p.level = 14;
        p.pvp = true;
        p.info_data = Outfit::default_data("female", "wizard");
        p.hp = 212, p.hp_max = 340;
        return p;
    }
};

void fill_chat(ChatLog& log) {
    log.sys("Kamu mendapat [color=#ffb070]35 XP[/color] dan [color=#ffd95a]12 emas[/color].", "#ffb070");
    log.sys("Level naik! Sekarang level 5.", "#7dff8a");
    log.on_channel("pm", "Sari", "Ketemu di gerbang dungeon?", "");
    log.say("Ada yang mau tukar bijih besi?", "Budi");
    log.say("Aku ikut! Tunggu di depan toko.", "Dewi");
    // The speaker's name carries bracket tags like the colour tags of the system lines, so the
    // picture shows what the panel does with tags inside a name.
    log.say("nama saya tampil apa adanya", "[b]Tebal[/b]");
    log.say("Siapa yang jual ramuan mana?", "Raka");
    log.on_channel("guild", "Sari", "Malam ini berburu di hutan.", "");
}

}  // namespace

bool HudShots::render(std::string_view screen, engine::GuiRoot&, engine::Canvas& canvas) {
    if (screen != "chat" && screen != "target") return false;
    DataServices::start(false);
    ClientShell shell(canvas.size());
    World* w = WorldShots::enter(shell, WorldShots::sample_character());
    if (!w) return false;
    WorldShots::stand_at_start(*w);

    HudFrame* h = HudFrame::of(*w);
    if (!h || !h->chat_parts.chat_panel || !h->chat_parts.target_panel) return false;
    auto avatars = std::make_shared<SampleAvatars>();
    TargetPanel* player = nullptr;
    if (screen == "chat") {
        ChatPanel& chat = *h->chat_parts.chat_panel;
        fill_chat(chat.log());
        chat.log().set_tab(ChatLog::Tab::world);
        chat.input().set_text("Siap, aku ke sana");
    } else {
        const engine::Cell at = w->movement().tile_pos;
        auto* m = w->make_child<Monster>();
        m->setup("slime_hijau", Items::instance().get_monster("slime_hijau"), {at.x + 2, at.y}, *w);
        m->hp = m->hp_max = 200;
        // Passes 200 - 130 = 70 as damage, so that the bar stands part-way and not full.
        m->take_damage(m->hp_max - 130);
        // The monster joins the world's list before it becomes the target.
        w->monsters.push_back(m->ref());
        w->combat().set_target(m);
        // The other kind, another player, under the frame's own panel.
        TargetPanel& own = *h->chat_parts.target_panel;
        // This panel is not the one the frame keeps in chat_parts, so its scale, place and time
        // are looked after in the loop below.
        player = h->layer().add<TargetPanel>();
        player->scale = own.scale;
        player->show_player(3, avatars);
    }
    for (int i = 0; i < 20; ++i) {
        shell.frame(STEP, nullptr);
        if (player) {
            const TargetPanel& own = *h->chat_parts.target_panel;
            player->scale = own.scale;
            // The offset is one icon plus 6 units, multiplied by the scale so that the gap grows
            // with the panel. It is worked out anew each time because the frame's own panel may be
            // moved or rescaled by a frame.
            player->set_position(own.position() + engine::Vec2{0, (TargetPanel::ICON + 6) * own.scale});
            player->advance(STEP);
        }
    }
    shell.frame(STEP, &canvas);
    return true;
}

}  // namespace tavri

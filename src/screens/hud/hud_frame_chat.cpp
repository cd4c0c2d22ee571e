// HudFrame: the chat panel and the target panel (build steps 6 and 9), the target panel's
// frame update and the placing of both.
#include <algorithm>
#include <memory>

#include "activities/pvp.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/target_avatars.hpp"
#include "screens/hud/target_panel.hpp"
#include "screens/hud/world_chat.hpp"
#include "world/monster.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_net.hpp"

namespace tavri {

namespace {

// Other players as the world's table of avatars holds them, looked up by peer id at every
// call: a player who left is simply not found.
class RemoteAvatars : public TargetAvatars {
public:
    explicit RemoteAvatars(World& world) : world_(world) {}
    std::optional<Player> player(int peer) const override {
        WorldNet* net = world_.network();
        const RemotePlayer* r = net && peer != 0 ? net->remotes().find(peer) : nullptr;
        if (!r) return std::nullopt;
        Player p;
        p.pname = r->pname;
        p.level = r->level;
        p.pvp = r->pvp;
        p.info_data = r->info_data;
        p.hp = r->hp;
        p.hp_max = r->hp_max;
        return p;
    }

private:
    World& world_;  // the world owns the head-up frame that owns this table
};

}  // namespace

void HudFrame::build_target_panel() {
    TargetPanel* panel = layer_->add<TargetPanel>();
    chat_parts.target_panel = panel;
    chat_parts.avatars = std::make_shared<RemoteAvatars>(world);
    const std::weak_ptr<int> life = panel->life();
    // A monster that hurts the player while nothing is targeted; the player who hits while
    // there is no PvP target.
    world.damage().hooks.show_monster = [life, panel](WorldMonster& m) {
        if (!life.expired()) panel->show_monster(dynamic_cast<Monster*>(&m));
    };
    if (Pvp* p = pvp()) {
        std::weak_ptr<TargetAvatars> avatars = chat_parts.avatars;
        p->links.show_in_panel = [life, panel, avatars](int peer) {
            if (auto a = avatars.lock(); a && !life.expired()) panel->show_player(peer, a);
        };
    }
}

void HudFrame::build_chat() {
    ChatPanel* chat = layer_->add<ChatPanel>(WorldChat::link(world));
    WorldChat::attach(*chat, world);
    chat_parts.chat_panel = chat;
}

void HudFrame::update_target_panel(double dt) {
    TargetPanel* panel = chat_parts.target_panel;
    if (!panel) return;
    // The living monster target first, else the PvP target while its avatar is there.
    auto* m = dynamic_cast<Monster*>(world.combat().target());
    if (m && !m->dead()) {
        panel->show_monster(m);
    } else if (Pvp* p = pvp(); p && p->target_id() != 0 && chat_parts.avatars->player(p->target_id())) {
        panel->show_player(p->target_id(), chat_parts.avatars);
    }
    panel->advance(dt);
}

void HudFrame::place_chat_parts(const LandscapeGeometry& g, engine::Vec2) {
    if (ChatPanel* chat = chat_parts.chat_panel) {
        // Where the room between the side panels is narrower than the panel, it shrinks to
        // that width, its foot kept in place, instead of covering the bag's buttons.
        const float k = g.chat_rect.w > 0 ? std::min(1.f, g.chat_rect.w / ChatPanel::W) : 1.f;
        chat->scale = k;
        chat->set_position(g.chat_rect.pos() + engine::Vec2{0, ChatPanel::H * (1 - k)});
    }
    if (TargetPanel* panel = chat_parts.target_panel) {
        const TargetPlace at = target_place(g, TargetPanel::ICON, TargetPanel::BOX.w);
        panel->set_position(at.pos);
        panel->scale = at.scale;
    }
}

void HudFrame::toggle_chat(bool focus) {
    if (chat_parts.chat_panel) chat_parts.chat_panel->toggle(focus);
}

}  // namespace tavri

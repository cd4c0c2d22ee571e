/*
 * Turns a tap on another player into an arena attack, a sheet or a menu, and sends the social
 * requests behind their buttons. Players are passed around as peer numbers or names, and avatar
 * looks a peer up again when it is needed, because the figure can go while a reply or a press is
 * awaited. Replies update the friend list, open a window or print a chat line. The guild and
 * friend data kept here decide which actions are offered, and signals tell listeners when that
 * data changes.
 */
#include "screens/social/player_actions.hpp"

#include <algorithm>
#include <cstdlib>

#include "activities/activity_set.hpp"
#include "activities/pvp.hpp"
#include "core/sound.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/rich_text.hpp"
#include "screens/hud/chat_panel.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/social/info_box.hpp"
#include "screens/social/player_menu.hpp"
#include "screens/social/player_stats_text.hpp"
#include "world/confirm_box.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Json;

namespace {

const engine::Color TOO_FAR_FLOAT{1.0f, 0.6f, 0.45f, 1};
const engine::Color TRADE_TITLE{0.6f, 0.85f, 1.0f, 1};
const engine::Color GUILD_TITLE{0.5f, 1.0f, 0.55f, 1};
constexpr int TRADE_INVITE_SFX = 4, GUILD_INVITE_SFX = 12;

Pvp* pvp_of(World& world) {
    ActivitySet* set = ActivitySet::of(world);
    return set ? set->pvp.get() : nullptr;
}

}  // namespace

// Both windows are made once on the world's layer and stay hidden until they are filled and opened
// on the window stack.
PlayerActions::PlayerActions(HudFrame& frame, ServerRequests& server)
    : frame_(frame), world_(frame.world), server_(server) {
    menu_ = world_.layer().add<PlayerMenu>();
    menu_->visible = false;
    info_ = world_.layer().add<InfoBox>();
    info_->visible = false;
    world_.player_tapped.connect(*this, [this](int peer) { tapped(peer); });
}

PlayerActions::~PlayerActions() = default;

// Wraps a reply handler so that it runs only while life_ exists. The lambda holds a weak_ptr, so
// it does not prolong that life, and handlers that capture this are not run after destruction.
template <class F>
auto PlayerActions::guarded(F fn) const {
    return [life = std::weak_ptr<int>(life_), fn = std::move(fn)](const ServerRequests::Reply& r) {
        if (!life.expired()) fn(r);
    };
}

// Peer 0 and an offline world yield null without a search. Callers test the result and take null
// as a player who cannot be acted on.
RemotePlayer* PlayerActions::avatar(int peer) const {
    if (peer == 0 || world_.mode() == World::Mode::offline) return nullptr;
    return world_.remotes().find(peer);
}

// Walking stops before anything else, so the character does not walk on while a sheet or menu
// comes up. The arena has the first say, and a tap it takes goes no further.
void PlayerActions::tapped(int peer) {
    world_.movement().stop_walk();
    if (Pvp* pvp = pvp_of(world_); pvp && pvp->arena_tap(peer)) return;
    show_view(peer);
}

void PlayerActions::show_view(int peer) {
    RemotePlayer* r = avatar(peer);
    if (!r) return;
    Sound::instance().click();
    const std::string name = r->pname;
    server_.request("pinfo", Json{{"name", name}}, guarded([this, peer, name](const ServerRequests::Reply& reply) {
        // Looked up again, since the figure may be gone by the time the answer arrives. A failed
        // answer falls back to the menu, and show_menu in turn opens nothing for a player who
        // left.
        RemotePlayer* r = avatar(peer);
        if (!reply.ok || !r) return show_menu(peer);
        engine::Json info = engine::json_object(reply.data, "info");
        // A missing, malformed or empty look is filled from the figure on the map, so that the
        // sheet's portrait can still be drawn.
        if (!info.contains("look") || !info["look"].is_object() || info["look"].empty()) info["look"] = r->info_data;
        frame_.screens().player_sheet().open(info, actions(peer, false));
    }));
}

void PlayerActions::show_menu(int peer) {
    close_menu();
    RemotePlayer* r = avatar(peer);
    if (!r) return;
    Sound::instance().click();
    // Beside the figure: its right side, halfway up its hit box.
    const engine::Vec2 side = r->position() + engine::Vec2{float(RemotePlayer::T), -RemotePlayers::HIT_HEIGHT / 2};
    menu_->show_for(r->pname, r->pvp, actions(peer, true), world_.cam().world_to_screen(side));
    world_.windows().open(*menu_);
}

void PlayerActions::close_menu() {
    if (menu_->is_open()) menu_->close();
}

PlayerActionList PlayerActions::actions(int peer, bool with_stats) {
    PlayerActionList out;
    RemotePlayer* r = avatar(peer);
    if (!r) return out;
    // The handlers keep copies of the name or the peer number, never r, since a button can be
    // pressed after the figure has left. Trade keeps the peer because its distance is measured at
    // the press.
    const std::string name = r->pname;
    Pvp* pvp = pvp_of(world_);
    if (pvp && pvp->can_attack(peer).empty()) out.push_back({"Serang (PvP)", [pvp, peer] { pvp->set_target(peer); }});
    const PlayerAction stats{"Statistik", [this, name] { player_stats(name); }};
    if (with_stats) out.push_back(stats);
    out.push_back({"Trade", [this, peer] { trade_request(peer); }});
    if (!is_friend(name)) out.push_back({"Tambah Teman", [this, name] { friend_op("add", name); }});
    if (may_invite(*r)) out.push_back({"Undang ke Guild", [this, name] { guild_invite(name); }});
    out.push_back({"Chat Privat", [this, name] { private_chat(name); }});
    if (!with_stats) out.push_back(stats);
    return out;
}

bool PlayerActions::is_friend(const std::string& name) const {
    const std::string want = engine::ascii_lower(name);
    return std::any_of(friends_.begin(), friends_.end(), [&](const Json& f) {
        return f.is_object() && engine::ascii_lower(engine::json_str(f, "n", "")) == want;
    });
}

std::string PlayerActions::guild_name() const {
    const auto g = guild_view_.find("guild");
    return g != guild_view_.end() && g->is_object() ? engine::json_str(*g, "name", "") : "";
}

// The viewer needs one of three ranks in the guild view, and the other player's info must name no
// guild. Without guild data the rank is empty and the answer is false.
bool PlayerActions::may_invite(const RemotePlayer& r) const {
    const auto g = guild_view_.find("guild");
    const std::string rank = g != guild_view_.end() && g->is_object() ? engine::json_str(*g, "me", "") : "";
    const bool officer = rank == "owner" || rank == "leader" || rank == "vice";
    return officer && engine::json_str(r.info_data, "guild", "").empty();
}

void PlayerActions::private_chat(const std::string& name) {
    ChatPanel* chat = frame_.chat_parts.chat_panel;
    if (!chat) return;
    chat->log().open_link(std::string(ChatLog::PM_LINK) + name);
    frame_.toggle_chat(true);
}

bool PlayerActions::need_server(const std::string& feature) {
    if (server_.is_client_online()) return true;
    world_.sys(engine::format("%s hanya tersedia saat bermain online di server.", {feature}), REFUSED_COLOR);
    return false;
}

// An empty message prints nothing, and a refusal takes REFUSED_COLOR whatever colour was passed.
void PlayerActions::answer_line(bool ok, const std::string& msg, const char* ok_color) {
    if (!msg.empty()) world_.sys(msg, ok ? ok_color : REFUSED_COLOR);
}

void PlayerActions::player_stats(const std::string& name) {
    if (!need_server("Statistik pemain")) return;
    server_.request("pinfo", Json{{"name", name}}, guarded([this, name](const ServerRequests::Reply& reply) {
        if (!reply.ok) return world_.sys(reply.msg, REFUSED_COLOR);
        const auto i = reply.data.find("info");
        info_->show("Statistik Pemain", player_stats_text(i != reply.data.end() ? *i : Json::object(), name));
        world_.windows().open(*info_);
    }));
}

void PlayerActions::guild_invite(const std::string& name) {
    if (!need_server("Guild")) return;
    server_.request("guild", Json{{"op", "invite"}, {"name", name}},
                    guarded([this](const ServerRequests::Reply& r) { answer_line(r.ok, r.msg, GUILD_COLOR); }));
}

void PlayerActions::friend_op(const std::string& op, const std::string& name) {
    if (!need_server("Daftar teman")) return;
    server_.request("friend", Json{{"op", op}, {"name", name}}, guarded([this](const ServerRequests::Reply& r) {
        // The list is replaced whenever the answer carries an array, even with ok false; without
        // one the old list stays.
        if (auto f = r.data.find("friends"); f != r.data.end() && f->is_array()) {
            friends_ = *f;
            friends_changed.emit();
        }
        answer_line(r.ok, r.msg, FRIEND_COLOR);
    }));
}

// Names are compared in lower case, as in is_friend. The signal goes out once after the loop, and
// not at all when the state was already right or the name is not in the list.
void PlayerActions::on_friend_presence(const std::string& name, bool on) {
    const std::string key = engine::ascii_lower(name);
    bool changed = false;
    for (Json& f : friends_)
        if (f.is_object() && engine::ascii_lower(engine::json_str(f, "n", "")) == key && engine::json_bool(f, "on", false) != on) {
            f["on"] = on;
            changed = true;
        }
    if (changed) friends_changed.emit();
}

void PlayerActions::ask_friends() {
    if (server_.is_client_online()) friend_op("list");
}

void PlayerActions::open_friends() {
    frame_.screens().friends().open();
    if (server_.is_client_online()) friend_op("list");
}

void PlayerActions::trade_request(int peer) {
    if (!need_server("Trade")) return;
    RemotePlayer* r = avatar(peer);
    if (!r) return;
    const engine::Cell me = world_.movement().tile_pos;
    // Distance is the larger of the two axis gaps, so diagonals count as adjacent: from 5,5 a
    // player on 6,6 is 1 away and may trade, while one on 7,5 is 2 away and is refused here
    // without a request.
    if (std::max(std::abs(r->tile.x - me.x), std::abs(r->tile.y - me.y)) > TRADE_REACH) {
        world_.sys(engine::format("Trade hanya bisa dengan pemain yang berada tepat di sampingmu. Dekati %s dulu.",
                                  {r->pname}),
                   REFUSED_COLOR);
        world_.float_text(PlayerCombat::above_player(world_.movement().foot_position()), "Terlalu jauh", TOO_FAR_FLOAT,
                          13);
        return;
    }
    server_.request("trade", Json{{"op", "req"}, {"name", r->pname}},
                    guarded([this](const ServerRequests::Reply& rep) { answer_line(rep.ok, rep.msg, TRADE_COLOR); }));
}

void PlayerActions::on_guild_view(const Json& view) {
    // Read before the view is replaced, as the old name is needed for the line about leaving.
    // Going from one guild straight to another prints none, because the new name is not empty.
    const std::string before = guild_name();
    guild_view_ = view.is_object() ? view : Json::object();
    const std::string after = guild_name();
    if (!before.empty() && after.empty())
        world_.sys(engine::format("Kamu tidak lagi menjadi anggota guild %s.", {engine::RichText::escape(before)}),
                   GUILD_COLOR);
    world_.own_guild = after;
    // Joined, here or at the guild hall: the pending invitation is settled.
    if (!after.empty() && invitation_open()) invite_box_->close();
    // Sent last, so listeners find guild_view and own_guild already up to date.
    guild_view_changed.emit(guild_view_);
}

// The life token is tested first: once it has expired, invite_box_ points to a box that is gone
// and must not be read.
bool PlayerActions::invitation_open() const { return !invite_life_.expired() && invite_box_->is_open(); }

void PlayerActions::on_trade_event(const Json& record) {
    if (!record.is_object() || !record.contains("invite")) return;
    const std::string from = engine::RichText::escape(engine::json_str(record, "invite", ""));
    world_.sys(engine::format("%s mengajakmu trade.", {from}), TRADE_COLOR);
    Sound::instance().play_sfx(TRADE_INVITE_SFX);
    // The box sits on the world's layer, not in this object, so both answers carry a weak_ptr to
    // life_ and do nothing once it has expired. Accepting reports only a refusal; declining
    // ignores the reply.
    ConfirmBox::open(
        world_.windows(), world_.layer(), "Ajakan Trade",
        engine::format("[b]%s[/b] mengajakmu trade (jual-beli barang dengan emas).\n\nTerima?", {from}), "Terima",
        [this, life = std::weak_ptr<int>(life_)] {
            if (life.expired()) return;
            server_.request("trade", Json{{"op", "accept_req"}}, guarded([this](const ServerRequests::Reply& r) {
                if (!r.ok && !r.msg.empty()) world_.sys(r.msg, REFUSED_COLOR);
            }));
        },
        TRADE_TITLE,
        [this, life = std::weak_ptr<int>(life_)] {
            if (!life.expired()) server_.request("trade", Json{{"op", "decline_req"}}, [](const ServerRequests::Reply&) {});
        },
        "Tolak");
}

void PlayerActions::on_guild_invite(const std::string& guild, const std::string& inviter) {
    const std::string g = engine::RichText::escape(guild), who = engine::RichText::escape(inviter);
    world_.sys(engine::format("%s mengundangmu ke guild %s.", {who, g}), FRIEND_COLOR);
    Sound::instance().play_sfx(GUILD_INVITE_SFX);
    // Cancelling only closes the box: the invitation still holds at the guild hall.
    ConfirmBox* box = ConfirmBox::open(
        world_.windows(), world_.layer(), "Undangan Guild",
        engine::format("[b]%s[/b] mengajakmu bergabung dengan guild [color=#ffd95a]%s[/color].\n\nUndangan berlaku 5 "
                       "menit. Kamu juga bisa menerimanya di Balai Guild.",
                       {who, g}),
        "Terima",
        [this, life = std::weak_ptr<int>(life_)] {
            if (life.expired()) return;
            server_.request("guild", Json{{"op", "accept"}},
                            guarded([this](const ServerRequests::Reply& r) { answer_line(r.ok, r.msg, GUILD_COLOR); }));
        },
        GUILD_TITLE);
    // A newer invitation overwrites both fields together: the token must come from the same box as
    // the pointer it vouches for.
    invite_box_ = box;
    invite_life_ = box->life();
}

}  // namespace tavri

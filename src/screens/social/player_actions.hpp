#pragma once
// What the player can do to another player seen on the map.
#include <memory>
#include <string>

#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"
#include "engine/core/signal.hpp"
#include "screens/social/player_action.hpp"

namespace tavri {

class ConfirmBox;
class HudFrame;
class InfoBox;
class PlayerMenu;
class RemotePlayer;
class ServerRequests;
class World;

// The world screen's side of other players: a tap on a figure (an attack inside the arena,
// else the player sheet, else the pop-up menu), the list of actions offered for a player,
// and the social requests they send to the dedicated server (statistics, friends, guild
// invitations, trade within reach). Requests need an online game; offline and on a LAN
// they say so in the chat and send nothing. Replies are guarded: they do nothing once
// this object is gone, and a player who left meanwhile gets no sheet or menu.
class PlayerActions : public engine::ConnectionOwner {
public:
    static constexpr const char* REFUSED_COLOR = "#ff9a80";
    static constexpr const char* GUILD_COLOR = "#ffd95a";
    static constexpr const char* FRIEND_COLOR = "#7dff8a";
    static constexpr const char* TRADE_COLOR = "#a8e0ff";
    static constexpr int TRADE_REACH = 1;

    PlayerActions(HudFrame& frame, ServerRequests& server);
    ~PlayerActions();

    // A tap on another player's figure.
    void tapped(int peer);
    void show_view(int peer);
    void show_menu(int peer);
    void close_menu();
    // The actions for a player, in the menu's order; the statistics come second with
    // `with_stats`, last without. Empty for an unknown player.
    PlayerActionList actions(int peer, bool with_stats = true);

    // True on an online client; otherwise the chat says the feature needs the server.
    bool need_server(const std::string& feature);
    void player_stats(const std::string& name);
    void guild_invite(const std::string& name);
    void friend_op(const std::string& op, const std::string& name = "");
    // The friend list, asked once the game is online on a server (entering the world).
    void ask_friends();
    // The chat on the private tab, ready to write to `name`.
    void private_chat(const std::string& name);
    void trade_request(int peer);
    // The friends screen, with the list asked anew on an online client.
    void open_friends();
    // The server's guild data for this player (none offline and on a LAN).
    void on_guild_view(const engine::Json& view);
    // A friend came into the world or left it: the list shows it without a new fetch.
    void on_friend_presence(const std::string& name, bool on);
    // Invitations from other players: a confirm box each, answered to the server.
    void on_trade_event(const engine::Json& record);
    void on_guild_invite(const std::string& guild, const std::string& inviter);
    // The confirm box of the latest guild invitation while it is open.
    bool invitation_open() const;

    // {"n": name, "on": online} entries as the server last sent them.
    const engine::Json& friends() const { return friends_; }
    const engine::Json& guild_view() const { return guild_view_; }
    // After every answer that replaced the friend list, and every new guild view.
    engine::Signal<> friends_changed;
    engine::Signal<const engine::Json&> guild_view_changed;
    PlayerMenu& menu() const { return *menu_; }
    InfoBox& info_box() const { return *info_; }

private:
    RemotePlayer* avatar(int peer) const;
    std::string guild_name() const;
    bool is_friend(const std::string& name) const;
    bool may_invite(const RemotePlayer& r) const;
    void answer_line(bool ok, const std::string& msg, const char* ok_color);
    template <class F>
    auto guarded(F fn) const;

    HudFrame& frame_;
    World& world_;
    ServerRequests& server_;
    engine::Json friends_ = engine::Json::array();
    engine::Json guild_view_ = engine::Json::object();
    PlayerMenu* menu_ = nullptr;
    InfoBox* info_ = nullptr;
    ConfirmBox* invite_box_ = nullptr;
    std::weak_ptr<int> invite_life_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace tavri

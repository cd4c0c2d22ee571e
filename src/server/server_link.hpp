#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"
#include "net/event_batcher.hpp"

namespace tavri {

// What the server rules need of the transport: sending a procedure to one
// peer, kicking, replacing a session and reading a peer's address. Net
// provides it on the dedicated server; tests put a recorder in its place so
// the rules run without a socket.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    // False when the peer is gone or the call does not fit the catalogue.
    virtual bool send(int peer, std::string_view proc, const engine::Json& args) = 0;
    // Tells the peer `msg`, then drops it shortly after; its session ends through on_left.
    virtual void kick(int peer, std::string_view msg) = 0;
    // Tells the older peer of a re-logged account `msg` and drops it.
    virtual void replace_session(int old_peer, std::string_view msg) = 0;
    // The peer's public record changed: the others see the new one (its place kept).
    // A link without a roster (a measuring tool) has nobody to tell.
    virtual void republish(int, const engine::Json&) {}
    // The peer's network address, "?" when unknown.
    virtual std::string peer_ip(int peer) const = 0;
    // The rules' pushes to one player, through the transport's operations that check the
    // player is there. Here they are the plain procedures, as a recorder in a test wants.
    virtual void send_ch(int to, std::string_view ch, std::string_view from_name, std::string_view text,
                         std::string_view to_name) {
        send(to, "_cl_chat_ch",
             engine::Json::array({std::string(ch), std::string(from_name), std::string(text), std::string(to_name)}));
    }
    virtual void notice(int peer, std::string_view msg) { send(peer, "_cl_notice", engine::Json::array({std::string(msg)})); }
    virtual void send_pvp_state(int peer, bool on, int64_t since) {
        send(peer, "_cl_pvp_state", engine::Json::array({on, since}));
    }
    virtual void guild_invite(int peer, std::string_view guild_name, std::string_view from_name) {
        send(peer, "_cl_guild_invite", engine::Json::array({std::string(guild_name), std::string(from_name)}));
    }
    virtual void trade_push(int peer, const engine::Json& d) { send(peer, "_cl_trade", engine::Json::array({d})); }
    // A PvP event to one player, as sent by peer `from`.
    virtual void pvp_from(int to, int from, std::string_view kind, const engine::Json& data) {
        send(to, "_cl_pvp", engine::Json::array({from, std::string(kind), data}));
    }
    // News for the players near a monster or a player, delivered with the next batch;
    // a link without batches has nobody near to tell.
    virtual void mon_attack_news(const NetMonster& /*m*/, Tile /*face*/) {}
    virtual void mon_hp_news(const NetMonster& /*m*/, int /*by*/, double /*dmg*/) {}
    virtual void vitals_news(int /*peer*/, double /*hp*/, double /*mp*/, double /*hp_max*/, double /*mp_max*/) {}
    // Runs `work` off the main loop; the function it returns runs on the main
    // loop afterwards. Here both run at once, as a recorder in a test wants.
    using Work = std::function<std::function<void()>()>;
    virtual void run_job(Work work) {
        if (std::function<void()> then = work()) then();
    }
};

}  // namespace tavri

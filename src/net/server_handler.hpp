#pragma once
// The seam between the network service and the dedicated server's rules.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

#include "net/rpc_router.hpp"
#include "net/tile.hpp"

namespace tavri {

class Net;

// What the dedicated server core offers to Net. Net owns the transport, the
// encryption and the authentication step; it hands every decision about
// accounts, characters and world rules to this object. Net never includes the
// server library: the server installs a factory (Net::set_server_factory), and
// start_server creates the handler through it.
//
// Every call arrives on the main loop. Peer ids are Net's own: 1 is the server,
// every client gets a fresh id never reused during the process's life.
class ServerHandler {
public:
    using Json = engine::Json;

    virtual ~ServerHandler() = default;

    // One login exchange. Net has already refused messages over 1024 bytes,
    // non-objects and a wrong "v"; request is the parsed LoginRequest object.
    // Returns the LoginReply record ("ok", "msg", and on success "account",
    // "chars", "server", "resume"). A missing or non-true "ok" is a refusal:
    // Net sends the reply and drops the peer 0.5 s later.
    virtual Json handle_auth(int peer, const Json& request) = 0;

    // The same exchange for a core that does slow work (password hashing) off the
    // main loop: `reply` gets the LoginReply, at once or in a later frame, and
    // exactly once. By default it is handle_auth's answer, given at once.
    virtual void begin_auth(int peer, const Json& request, const std::function<void(Json)>& reply) {
        reply(handle_auth(peer, request));
    }

    // The peer finished the login exchange on both ends and may now call procedures.
    virtual void on_admitted(int peer) {}

    // The peer's player session must close (disconnect, or replace_session).
    // Called at most once per peer, before Net removes it from the roster.
    virtual void on_left(int peer) = 0;

    // Registers the core's receivers in Net's routing table, right after the
    // core is made. The handles it keeps end them when the core goes. A throw
    // inside a receiver only drops that one call.
    virtual void add_routes(RpcRouter& router) = 0;

    // The server tick, every 0.1 s of engine time, run from Net::poll after the batches.
    virtual void tick(double dt) = 0;

    // --- the relays' questions -----------------------------------------------------
    // Net's relays ask these before a client's news takes effect. A rule the core does
    // not keep answers with the refusal, so nothing passes unchecked.

    // The caller enters the world: its PeerInfo (look, name, level, vocation, pvp, guild),
    // or null when it has no chosen character. Its session now has no tile.
    virtual Json enter_world(int /*peer*/) { return nullptr; }
    // Where an entering player will stand: the place its save holds, NO_TILE when none.
    virtual Tile arrival(int /*peer*/) { return NO_TILE; }
    // Those in the world whom an entering player's roster names beyond its sight: the
    // players on its friend list and of its guild.
    virtual std::vector<int> companions(int /*peer*/) { return {}; }
    // After the entering player's record went out: its guild view, its friends told.
    virtual void entered(int /*peer*/) {}
    // The fresh PeerInfo after the client published `info` (only look and PvP switch count).
    virtual Json apply_info(int /*peer*/, const Json& /*info*/) { return nullptr; }
    // "" accept, "skip" ignore, "lag:..." refuse as lag, anything else refuse as a violation.
    virtual std::string check_move(int /*peer*/, Tile /*tile*/) { return "skip"; }
    // The accepted position becomes the session's tile (and moves the running trade).
    virtual void moved(int /*peer*/, Tile /*tile*/) {}
    // A refused move: the session's last accepted tile, marking the correction's time;
    // none when the session has no tile.
    virtual std::optional<Tile> correction(int /*peer*/) { return std::nullopt; }
    virtual void log_cheat(int /*peer*/, std::string_view /*what*/) {}
    // The cleaned text of a chat line, or "" to drop it.
    virtual std::string check_chat(int /*peer*/, std::string_view /*text*/) { return ""; }
    virtual bool check_node_hit(int /*peer*/, Tile /*cell*/) { return false; }
    virtual bool check_loot(int /*peer*/, Tile /*tile*/, const Json& /*items*/, const Json& /*current*/) {
        return false;
    }
    // The PvP data to forward, or an empty record to drop the event.
    virtual Json check_pvp(int /*from*/, int /*to*/, std::string_view /*kind*/, const Json& /*data*/) {
        return Json::object();
    }
    // The peer of an online character (any letter case), 0 when none.
    virtual int online_char(std::string_view /*name*/) const { return 0; }
    // Guild chat: the sender's character name and the peers of its guild's online
    // members; none when the sender has no guild.
    struct GuildAudience {
        std::string from_name;
        std::vector<int> peers;
    };
    virtual std::optional<GuildAudience> guild_audience(int /*peer*/) { return std::nullopt; }
    // Combat requests of the player (server combat).
    virtual void player_hit(int /*peer*/, int64_t /*mon_id*/, double /*dmg*/, const Json& /*splash*/) {}
    virtual void use_skill(int /*peer*/, std::string_view /*sid*/) {}
    virtual void use_potion(int /*peer*/, int64_t /*item_id*/) {}
    // The player's vitals when its session has a combat state (hp, mp, hp_max, mp_max).
    virtual std::optional<std::array<double, 4>> vitals(int /*peer*/) const { return std::nullopt; }
    // The vitals of many players, `out[i]` for `peers[i]` (rising), as vitals() gives them.
    virtual void vitals_of(std::span<const int> peers, std::span<std::optional<std::array<double, 4>>> out) const {
        for (size_t i = 0; i < peers.size(); ++i) out[i] = vitals(peers[i]);
    }
};

// Builds the server core for start_server with the merged server configuration.
using ServerFactory = std::function<std::unique_ptr<ServerHandler>(Net& net, const engine::Json& cfg)>;

}  // namespace tavri

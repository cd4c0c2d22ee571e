/*
 * Declares the ServerLink that hands its calls on to a Net, so the rules can work against the
 * interface alone. `install` is the way in: it must run before Net starts the server, because it
 * only registers the factory that later creates the link and the core owning it.
 */
#pragma once

#include "server/server_link.hpp"

namespace tavri {

// A forward declaration is enough, as only references to Net appear here.
class Net;

// The server rules' transport on a real dedicated server: every call goes to Net.
class NetServerLink : public ServerLink {
public:
    explicit NetServerLink(Net& net) : net_(net) {}

    // Makes Net's start_server build the server core over this link.
    static void install(Net& net);

    bool send(int peer, std::string_view proc, const engine::Json& args) override;
    void kick(int peer, std::string_view msg) override;
    void replace_session(int old_peer, std::string_view msg) override;
    std::string peer_ip(int peer) const override;
    void republish(int peer, const engine::Json& info) override;
    void run_job(Work work) override;
    void send_ch(int to, std::string_view ch, std::string_view from_name, std::string_view text,
                 std::string_view to_name) override;
    void notice(int peer, std::string_view msg) override;
    void send_pvp_state(int peer, bool on, int64_t since) override;
    void guild_invite(int peer, std::string_view guild_name, std::string_view from_name) override;
    void trade_push(int peer, const engine::Json& d) override;
    void pvp_from(int to, int from, std::string_view kind, const engine::Json& data) override;
    void mon_attack_news(const NetMonster& m, Tile face) override;
    void mon_hp_news(const NetMonster& m, int by, double dmg) override;
    void vitals_news(int peer, double hp, double mp, double hp_max, double mp_max) override;

private:
    // Not owned, and the link's only state; Net has to stay alive as long as the link does.
    Net& net_;
};

}  // namespace tavri

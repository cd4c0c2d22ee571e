#pragma once
// The world screen's side of a networked game.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"
#include "server/server_world.hpp"
#include "net/tile.hpp"
#include "world/auto_resume.hpp"
#include "world/monster_puppets.hpp"
#include "world/remote_players.hpp"
#include "world/server_world_tick.hpp"

namespace tavri {

class Monster;
class World;

// Connects the world screen to the network service by mode once the world is built:
// keeps the other players' avatars in step with the roster, positions, attacks and chat,
// publishes the own record (with the PvP flag), applies the authority's corrections and
// notices, and gives a player entering this world the shared nodes and floor loot when
// this process is the authority. On the dedicated server it is the one seam through which
// Net and the server core read the world (walkability, loot, monsters, nodes, land, PvP),
// and it hands the world's monster news to Net. Offline it does nothing.
class WorldNet : public ServerWorld {
public:
    static constexpr double BACK_TO_TITLE = 2.0;

    // `resume` is how a broken line to the dedicated server is mended (Net's own by default).
    explicit WorldNet(World& world, std::unique_ptr<ResumeLink> resume = nullptr);
    ~WorldNet() override;

    // The last step of the world's build.
    void setup();
    // Publishes the own PeerInfo; `arena` says the arena switched PvP on.
    void publish_info(bool arena);
    void publish_info() { publish_info(arena_); }
    RemotePlayers& remotes() { return *remotes_; }
    void process(double dt);

    // The signals' effects (public for the tests).
    void on_roster(const engine::Json& players);
    void on_upsert(int id, const engine::Json& info, bool announce = true);
    void on_left(int id);
    void on_pos(int id, Tile tile, const std::string& dir, bool moving);
    void on_chat(int id, const std::string& name, const std::string& text);
    void on_corrected(Tile tile);
    void on_closed(const std::string& reason);
    void on_save_rejected(const std::string& msg, const engine::Json& save);
    void on_pvp_state(bool on, int64_t since);
    AutoResume& auto_resume() { return *resume_; }
    ReconnectOverlay* reconnect_overlay() const { return cover_; }

    Json snapshot_nodes() const override;
    void pack_snapshot_nodes(std::string& out) const override;
    Json snapshot_loot() const override;
    Json loot_items_at(Tile tile) const override;
    Json monsters_near(Tile tile, int radius) const override;
    void pack_monsters_near(Tile tile, int radius, std::string& out) const override;
    void node_hit(Tile cell) override;
    Json land_owners() const override;
    double pvp_num(std::string_view key, double def) const override;
    bool in_arena(Tile cell) const override;
    bool walkable(Tile cell) const override;
    bool can_enter_for(Tile cell, std::string_view char_name) const override;
    Tile start_tile() const override;
    bool on_dungeon_floor(Tile cell) const override;
    bool near_dungeon_gate(Tile cell, int radius) const override;
    int zone_at(Tile cell) const override;
    std::string zone_name(int zone) const override;
    std::string pvp_refusal(Tile a, Tile b, bool a_on, bool b_on) const override;
    bool has_land_rules() const override;
    Json land_quote(std::string_view char_name, int64_t land, const std::string& plan) const override;
    std::string land_owner(int64_t land) const override;
    void set_land_owner(int64_t land, const std::string& char_name, int64_t until) override;
    std::optional<std::pair<std::string, std::string>> lease_file(const Json& owners) const override;
    std::vector<std::pair<int64_t, int64_t>> farm_kit() const override;
    std::optional<ServerMonster> server_monster(int64_t net_id) const override;
    void hit_monster(int64_t net_id, int peer, double dmg) override;
    bool is_safe(Tile cell) const override;
    void drop_loot(Tile cell, int64_t item) override;
    std::vector<int64_t> rare_drops(Tile cell, int64_t level) override;
    // The server's monsters shown on an online client; null in the other modes.
    MonsterPuppets* puppets() { return puppets_.get(); }
    // The dedicated server's world step; null in the other modes.
    ServerWorldTick* server_tick() { return tick_.get(); }

    // A name or text from another player, made safe inside chat markup.
    static std::string escape(const std::string& s);

private:
    void wire_server();
    // The live, numbered monsters within `radius` tiles of `tile`, into near_.
    void gather_monsters_near(Tile tile, int radius) const;

    World& world_;
    std::unique_ptr<RemotePlayers> remotes_;
    engine::ConnectionOwner conns_;
    std::unique_ptr<ResumeLink> resume_link_;
    std::unique_ptr<AutoResume> resume_;
    ReconnectOverlay* cover_ = nullptr;
    std::unique_ptr<ServerWorldTick> tick_;
    std::unique_ptr<MonsterPuppets> puppets_;
    bool wired_ = false, arena_ = false;
    double back_t_ = -1;  // time left until the title after a lost game
    mutable std::vector<const Monster*> near_;
};

}  // namespace tavri

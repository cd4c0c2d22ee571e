#pragma once
// Rented land: numbered plots of the map that a character rents for platinum by the day.
// Only the tenant may walk onto a land; a land without a tenant is closed to everybody.
// RentLand holds the leases (kept in world_land.json in the user folder on every machine
// but a client of the dedicated server), the land and door cells, the rent keeper's
// dialogue, the notices and the signs' texts, and keeps the walk grid in step with the
// leases. It runs the same on every kind of machine; on the dedicated server it holds the
// authoritative leases. Drawing lives in RentLandView.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "activities/land_cells.hpp"
#include "activities/rent_land_config.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/scoped_connection.hpp"

namespace tavri {

class World;

class RentLand {
public:
    static constexpr const char* FILE = "world_land.json";
    static constexpr double POLL_EVERY = 2, REFRESH_EVERY = 30, NOTICE_PAUSE = 4, BANNER_TIME = 4;
    static constexpr int64_t DAY = 86400;
    static constexpr int RENT_SFX = 13;

    using Land = LandCells::Land;
    struct Banner {
        std::string text;
        engine::Color color;
        double left = 0;  // seconds still shown; 0 hides it
    };
    struct Sign {
        std::string text;
        engine::Color color;
    };
    // The network and the floor, set by whoever wires the world to them. A missing
    // request answers as the network does when there is no server.
    struct Hooks {
        std::function<void(int peer, const std::string& kind, const engine::Json& data)> send_pvp;
        std::function<void(const std::string& kind, const engine::Json& args,
                           std::function<void(bool ok, const std::string& msg, const engine::Json& data)>)>
            request;
        std::function<void(engine::Cell, int64_t item, int64_t count)> drop_loot;
    };

    explicit RentLand(World& world);
    ~RentLand();

    World& world;
    Hooks hooks;
    RentLandConfig cfg;
    // Land id as text -> {owner, until}.
    engine::Json owners = engine::Json::object();

    // Reads the rules and the map's lands, loads the leases, blocks the keeper's cell and
    // listens to the network's land events.
    void build();
    void build(RentLandConfig config);
    // Land cells opened or closed on the grid by the current leases, and a player standing
    // where they may no longer stand put out beside the land's door.
    void after_change();
    void process(double dt);

    std::string owner_of(int id) const;
    int64_t until_of(int id) const;
    int land_at(engine::Cell c) const;
    bool can_enter(engine::Cell c) const;
    bool can_enter_for(engine::Cell c, std::string_view name) const;
    void notify(int id, bool force = false);
    // The keeper's dialogue: a node {text, choices}, or {} for an action it does not know.
    engine::Json npc_action(std::string_view action);
    // Rents or extends for the player: {ok, msg}.
    engine::Json rent(int id, const std::string& plan_id);
    engine::Json server_quote(std::string_view name, int id, const std::string& plan_id) const;
    void server_set_owner(int id, const std::string& name, int64_t until);
    // The lease file's path and text when it holds `owners`; none on a client of the server.
    std::optional<std::pair<std::string, std::string>> lease_file(const engine::Json& owners) const;
    void on_net_event(int from, const std::string& kind, const engine::Json& data);
    void on_peer_upsert(int peer, const engine::Json& info);

    const std::map<int, Land>& lands() const { return lands_.lands(); }
    bool has_npc() const { return cfg.has_npc; }
    engine::Cell npc_cell() const { return cfg.npc_cell; }
    const Banner& banner() const { return banner_; }
    Sign sign_of(int id) const;
    int picked() const { return picked_; }
    // The character whose leases "mine" means here.
    std::string player_name() const;

    // "%d hari" / "%d jam" / "%d menit" until the unix second `until`.
    static std::string remaining_text(int64_t until, double now);
    // Thousands written with dots: 1500 -> "1.500".
    static std::string dotted(int64_t n);
    // "YYYY-MM-DD HH:MM" of a unix second shifted by `offset` seconds.
    static std::string date_text(int64_t unix_seconds, int offset);

private:
    bool is_dedicated_client() const;
    bool is_server() const;
    double now() const;
    std::vector<int> lands_of(std::string_view name) const;
    void load_leases();
    void save_leases();
    int64_t file_stamp() const;
    void store(int id, const std::string& name, int64_t until);
    void put_out();
    void give_kit();
    void door_check();
    engine::Json closing(engine::Json node) const;
    engine::Json list_node();
    engine::Json mine_node();
    engine::Json pick_node(int id);

    LandCells lands_;
    std::map<int, double> last_notice_;
    Banner banner_;
    int picked_ = 0;
    int64_t stamp_ = 0;
    double poll_t_ = 0, refresh_t_ = 0;
    bool built_ = false;
    // Lets a late network reply see that this object is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::ScopedConnection event_conn_, upsert_conn_;
};

}  // namespace tavri

#pragma once
// Gathering is the world's holder of the life skills: wood, ore, fish and hides. Its rule
// side (levels, experience, tools, harvest time and yield, fish, gems, books, zones) is
// static and inherited from GatheringRules, so callers anywhere write Gathering::rank_text
// without an instance. An instance belongs to one world: it places the resource nodes of
// the map, keeps their charges, regrowth and respawns, shares them with the other players,
// and runs the local player's harvest.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "activities/gathering_fx.hpp"
#include "activities/gathering_rules.hpp"
#include "activities/resource_node.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/scoped_connection.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/vec2.hpp"
#include "net/rpc_router.hpp"
#include "world/world_geometry.hpp"
#include "world/world_map.hpp"

namespace tavri {

class GatheringPainter;
class PlayerMovement;
class World;

struct CellOrder {
    bool operator()(engine::Cell a, engine::Cell b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};

class Gathering : public GatheringRules {
public:
    static constexpr engine::Cell NO_TILE = WorldGeometry::NO_TILE;
    static constexpr double CARCASS_LIFE = 90;
    static constexpr double SCAN_EVERY = 0.25;
    static constexpr double RESPAWN_RETRY = 5;
    static constexpr double SWING_EVERY = 0.9;
    static constexpr double NOTE_TIME = 3;
    static constexpr int DUNGEON_SPOT_ASKS = 13;
    static constexpr int64_t FOUND_BOOK_SFX = 12, TIER_UP_SFX = 1;

    // A node due to grow again near its home.
    struct Respawn {
        std::string kind;
        int64_t tier = 1, v = 1;
        engine::Cell home{};
        bool dungeon = false;
        double at = 0;
    };

    // What lies outside gathering; a hook that is not set never matches.
    struct Hooks {
        // PvP zone number of a cell: -1 in town, 0 outside every zone.
        std::function<int64_t(engine::Cell)> zone_of;
        std::function<bool(engine::Cell)> has_loot;
        std::function<bool(engine::Cell)> is_farm_plot;
        // The world has dungeons and a gate stands on the cell.
        std::function<bool(engine::Cell)> is_gate;
        // A free cell of the current dungeon floor near a home, NO_TILE when none.
        std::function<engine::Cell(engine::Cell)> dungeon_spot;
        // Puts items on the floor of a cell (a found book that fits nowhere).
        std::function<void(engine::Cell, int64_t item, int64_t count)> drop_loot;
        // Node changes of the authority to the other players; by default through Net.
        std::function<void(const std::string& op, const engine::Json& d)> announce;
        // A client's harvest hit to the authority; by default through Net.
        std::function<void(engine::Cell)> send_hit;
    };

    explicit Gathering(World& world);
    ~Gathering();
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

    World& world;
    Hooks hooks;
    // Sprite picks and charges; the tests seed their own.
    engine::Rng* rng = &engine::global_rng();

    std::map<engine::Cell, ResourceNode, CellOrder> nodes;
    std::vector<Respawn> respawns;
    std::unordered_set<engine::Cell> water, grass;
    bool zones_known = false;

    // The node being harvested and the one walked to.
    engine::Cell active = NO_TILE;
    engine::Cell pending = NO_TILE;

    // --- nodes --------------------------------------------------------------------------
    // A ground tile of water: nobody walks on it, fish are caught from beside it.
    static bool is_water(const WorldMap::TileRow& row);
    // The nodes the map lists ({x, y, kind, tier, v} records), else the table's.
    static const engine::Json& listed_nodes(const WorldMap& map);
    void build();
    void apply_zone_rules();
    // Places one node; false when the zone or event rule refuses it or the cell holds one.
    bool make_node(engine::Cell c, const std::string& kind, int64_t tier, bool carcass, int64_t hide_item = 0,
                   int64_t v = 1, Rgb tint = {});
    void spawn_carcass(engine::Cell c, const engine::Json& monster_def);
    // A node of a dungeon floor: true when one stands on the cell afterwards; a node placed
    // here becomes the floor's own with its home on the cell.
    bool make_dungeon_node(engine::Cell c, const std::string& kind, int64_t tier, int64_t v);
    // The dungeon floors' nodes as {x, y, kind, tier, v}.
    std::vector<engine::Json> dungeon_nodes() const;
    bool has_node_at(engine::Cell c) const { return nodes.count(c) > 0; }
    ResourceNode* node(engine::Cell c);
    engine::Cell node_at_point(engine::Vec2 p) const;
    void remove_node(engine::Cell c);
    void queue_respawn(engine::Cell c);
    // Carcass expiry, regrowth and due respawns; the frame runs it every SCAN_EVERY.
    void scan();
    void update_label(ResourceNode& n) const;
    double regrow_step(const ResourceNode& n) const;
    int64_t zone_at(engine::Cell c) const { return hooks.zone_of ? hooks.zone_of(c) : 0; }
    // Offline, a LAN host or the dedicated server: this peer owns the shared nodes.
    bool authority() const;

    // --- harvesting ---------------------------------------------------------------------
    void interact(engine::Cell c);
    void cancel(const std::string& reason = "");
    void process(double dt);
    // The running cycle: elapsed, duration, swing timer; the note above the player.
    double cycle_time() const { return cycle_t_; }
    double cycle_duration() const { return cycle_d_; }
    double progress() const { return cycle_d_ > 0 ? std::min(cycle_t_ / cycle_d_, 1.0) : 0; }
    const std::string& note() const { return note_; }
    bool note_shown() const { return note_t_ > 0; }
    const std::string& caption() const { return caption_; }
    bool bar_shown() const { return !WorldGeometry::is_none(active); }

    // --- effects ------------------------------------------------------------------------
    GatheringFx fx;
    // Colour of an item's gain text: its tint mixed 15 % toward white.
    static Rgb item_color(int64_t item);
    // Decibels of a gathering sound: the effects volume x 0.85 plus the offset.
    static double volume_db(double offset);
    size_t cached_sounds() const { return sounds_.size(); }

    // The movement hooks through which the world reaches the harvest.
    void hook_movement(PlayerMovement& movement);

    // --- network ------------------------------------------------------------------------
    // In a networked world: node events from the authority; on a LAN host also the hits of
    // its players (the dedicated server's core takes those itself). The snapshot's nodes
    // come through the floor loot, which receives the snapshot.
    void connect_net();
    engine::Json net_snapshot() const;
    // net_snapshot() packed straight from the nodes, appended to `out`: every newcomer gets
    // it, and hundreds may come in a minute.
    void pack_net_snapshot(std::string& out) const;
    void net_server_hit(engine::Cell c);
    void net_event(const std::string& op, const engine::Json& d);
    void net_apply_snapshot(const engine::Json& list);
    static engine::Json node_state(engine::Cell c, const ResourceNode& n);

private:
    bool place_again(const Respawn& r);
    engine::Cell respawn_spot(const Respawn& r);
    bool spot_ok(engine::Cell c, const Respawn& r) const;
    bool busy_cell(engine::Cell c) const;
    void solid_on_grid(engine::Cell c, const ResourceNode& n);
    void announce(const std::string& op, const engine::Json& d);

    // Harvest steps.
    bool check(const ResourceNode& n);
    void start(engine::Cell c);
    void finish();
    void say_note(const std::string& text);
    void show_note(const std::string& text);
    void walk_to(engine::Cell c, const ResourceNode& n);
    bool interface_blocked() const;

    // Effects.
    bool shows_fx() const;
    void strike(engine::Cell c);
    void motion_fx(engine::Cell c, double dt);
    void reset_fx(engine::Cell c);
    void advance_fx(double dt);
    void float_gain(const std::string& text, Rgb color, double delay, int64_t item);
    void play(const std::string& name, double offset = 0);
    void play_file(const std::string& file, double offset);
    void play_clip(const engine::AudioClipRef& clip, double offset);

    double scan_t_ = 0;
    bool scanned_ = false;
    double cycle_t_ = 0, cycle_d_ = 0, swing_t_ = 0;
    engine::Cell stand_ = NO_TILE;
    std::string note_, caption_;
    double note_t_ = 0;
    double shake_t_ = 0, ripple_t_ = 0;
    std::unordered_map<std::string, engine::AudioClipRef> sounds_;
    std::unique_ptr<GatheringPainter> painter_;
    std::vector<engine::ScopedConnection> net_links_;
};

}  // namespace tavri

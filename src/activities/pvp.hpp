#pragma once
// Pvp decides where players may fight each other and runs the fighting: the map's PvP
// zones and their rule, the player's PvP flag with its minimum-on lock, the arena (one
// walled pocket where everyone may fight, with an entry confirmation and an exit lock),
// choosing, chasing and hitting another player, the hit / result / kill events, the
// penalties of a death by another player's hand, and the zone label, PvP button, skull
// mark and zone overlay. The dedicated server's world keeps one too and asks only its
// rules (rule_check, zone_at, in_arena, zone_name, num).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "activities/pvp_links.hpp"
#include "activities/pvp_settings.hpp"
#include "activities/pvp_zones.hpp"
#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rng.hpp"
#include "engine/gfx/geometry.hpp"
#include "engine/ui/control_ref.hpp"
#include "world/world_layers.hpp"

namespace engine {
class Button;
class Canvas;
class Control;
class Label;
class Node;
}  // namespace engine

namespace tavri {

class World;

class Pvp {
public:
    static constexpr int SAFE_ZONE = -1;
    static constexpr int CHASE_LIMIT = 10;
    static constexpr double ARENA_MSG_PAUSE = 1.5;
    static inline const engine::Color ARENA_PINK{1.0f, 0.45f, 0.8f, 1};
    static constexpr const char* ARENA_HEX = "#ff7ad0";

    explicit Pvp(World& world, PvpSettings settings = PvpSettings::load());
    ~Pvp();

    World& world;
    PvpLinks links;
    // The damage spread of an attack: uniform in [0.85, 1.15] from the program's random source.
    std::function<double()> spread = [] { return engine::global_rng().randf_range(0.85, 1.15); };

    // --- settings --------------------------------------------------------------
    const engine::Json& cfg() const { return settings_.cfg(); }
    double num(std::string_view key, double def) const { return settings_.num(key, def); }
    static std::string mmss(double seconds) { return PvpSettings::mmss(seconds); }
    // Engine seconds since the program started.
    static double now();

    // --- zones -------------------------------------------------------------------
    void load_zones(const engine::Json& map, engine::Cell origin = {0, 0});
    const PvpZones& zones() const { return zones_; }
    int zone_at(engine::Cell c) const;
    // Dungeon floors: the floor zone of a cell while the dungeon is valid; none off floors.
    std::function<std::optional<int>(engine::Cell)> floor_zone;
    PvpSettings::ZoneInfo zone_info(int zone) const { return settings_.zone_info(zone); }
    std::string zone_name(int zone) const { return zone_info(zone).name; }
    engine::Color zone_color(int zone) const { return zone_info(zone).color; }
    // Empty when players on the two cells with these flags may fight, else the refusal.
    std::string rule_check(engine::Cell a, engine::Cell b, bool a_on, bool b_on) const;

    // --- the flag ------------------------------------------------------------------
    // Whole seconds before the flag may go off; 0 while it is off.
    int lock_left() const;
    // The PvP button's press.
    void toggle();
    void apply_toggle();
    // The server's answer to a refused switch-off.
    void on_server_state(bool on, int64_t since);

    // --- head-up display -------------------------------------------------------------
    void build_hud(engine::Control& root);
    void refresh_hud();
    // The label and button build_hud made; gone with this object or with their layer.
    engine::Label* zone_label() const;
    engine::Button* button() const;
    // The skull over an avatar: created on first show; hiding a mark never made does nothing.
    static void set_mark(engine::Node& avatar, bool on);
    // Whether the player's own mark shows (drawn by the world over the player's head).
    bool own_mark() const { return own_mark_; }
    static void draw_mark(engine::Canvas& canvas, engine::Vec2 foot);

    // --- overlay and the arena line (map pixels) ---------------------------------------
    // Adds the zone overlay just above the ground and the player's own skull to the
    // world's drawing (nothing is drawn on the server).
    void build_overlay();
    void draw_overlay(engine::Canvas& canvas, const engine::Rect& seen) const;
    void draw_arena_line(engine::Canvas& canvas) const;

    // --- the arena -------------------------------------------------------------------
    // The arena's cells, and its gate line in the world's drawing.
    void setup_arena();
    bool in_arena(engine::Cell c) const { return arena_cells_.contains(c); }
    const std::unordered_set<engine::Cell>& arena_cells() const { return arena_cells_; }
    engine::Cell arena_gate() const { return arena_gate_; }
    std::string arena_name() const;
    engine::Color arena_line_color() const;
    int arena_lock_left() const;
    // The player's step from one cell onto the next across the arena's edge: true when it
    // may go on.
    bool step_gate(engine::Cell from, engine::Cell to);
    // After a step out of the arena.
    void arena_left();
    void tick_arena();
    bool arena_pass = false;
    double arena_enter_t = -1.0;
    double arena_msg_t = 0.0;
    bool arena_auto = false;

    // --- repairs -----------------------------------------------------------------------
    // Gold for repairing every worn and carried item that lost durability.
    int64_t repair_cost() const;
    // The station master's answer to "repair_quote" or "repair"; an empty record for any
    // other action.
    engine::Json repair_action(std::string_view action);

    // --- per frame -------------------------------------------------------------------
    void tick();

    // --- fighting ----------------------------------------------------------------------
    int target_id() const { return target_id_; }
    std::string can_attack(int peer) const;
    void set_target(int peer);
    void clear_target();
    // A tap on another player: with both players in the arena and the attack allowed, that
    // player becomes the target at once (true); otherwise the tap is left to the world.
    bool arena_tap(int peer);
    void combat_tick();
    void on_event(int from, const std::string& kind, const engine::Json& data);
    // Listens to the network's PvP events and the server's PvP state; on the dedicated
    // server, gives the server's rules these settings and this arena.
    void connect_net();
    // Fills the links from the world's parts (targets, damage and death, the confirmation
    // box) and gives them the PvP answers they ask for.
    void wire_world();
    // The PvP death penalty of the victim's zone; the chat line.
    std::string on_killed_by(const std::string& killer);
    double last_combat = -1000.0;
    // The raw damage of one basic attack on a player.
    double attack_raw();

private:
    bool online() const;
    engine::Cell my_tile() const;
    engine::Vec2 head() const;
    void say(const std::string& text) const;
    void sys(const std::string& text, const std::string& color) const;
    void float_text(const std::string& text, engine::Color color, int size) const;
    void float_at(engine::Vec2 pos, const std::string& text, engine::Color color, int size) const;
    int min_on_minutes() const;
    void attack(int peer, const PvpLinks::Avatar& target);
    void on_hit(int from, const engine::Json& data);
    void on_result(int from, const engine::Json& data);
    void open_arena_confirm(engine::Cell from, engine::Cell to);

    PvpSettings settings_;
    PvpZones zones_;
    std::unordered_set<engine::Cell> arena_cells_;
    engine::Cell arena_gate_;
    int target_id_ = 0;
    static constexpr int ZONE_UNSEEN = -1000000;
    int last_zone_ = ZONE_UNSEEN;
    int shown_lock_ = -1;
    double arena_hud_t_ = 0.0;
    bool arena_left_due_ = false;
    bool overlay_built_ = false;
    bool own_mark_ = false;
    engine::ControlRef<engine::Label> zone_lbl_;
    engine::ControlRef<engine::Button> btn_;
    WorldLayers::Handle overlay_layer_, mark_layer_, arena_layer_;
    engine::ConnectionOwner conns_;
};

}  // namespace tavri

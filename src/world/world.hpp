#pragma once
// The world screen: the root of the in-game scene on every peer. It reads its mode from
// the network, builds the map, the walk grid, the safe zones and the player in a fixed
// order, runs the frame's update, saves every 20 s and when it ends. Its parts (map view,
// walk grid, movement, timers) are separate classes it owns. The dedicated server builds
// it without pictures and runs only its server tick.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gui_scene.hpp"
#include "engine/core/json.hpp"
#include "engine/core/node_ref.hpp"
#include "engine/core/signal.hpp"
#include "engine/gfx/camera.hpp"
#include "engine/ui/window_stack.hpp"
#include "world/combat_timers.hpp"
#include "world/monster_cells.hpp"
#include "world/nearby_monsters.hpp"
#include "world/quest_ready_watch.hpp"
#include "world/safe_zone.hpp"
#include "world/self_stats.hpp"
#include "world/shop_stock.hpp"
#include "world/skin_stock.hpp"
#include "world/walk_grid.hpp"
#include "world/world_activities.hpp"
#include "world/world_hud.hpp"
#include "world/world_effects.hpp"
#include "world/world_layers.hpp"
#include "world/world_exit.hpp"
#include "world/world_map.hpp"

namespace engine {
class FontLibrary;
class InputMap;
struct InputEvent;
}

namespace tavri {

class FloorLoot;
class Inventory;
class MapView;
class OnlineSession;
class MonsterSpawner;
class Outfit;
class PlayerCombat;
class PlayerDamage;
class PlayerLabels;
class PlayerMovement;
class PlayerSkills;
class TownFigures;
class Weather;
class WorldMonster;
class WorldNet;
class RemotePlayers;

class World : public GuiScene {
public:
    static constexpr int T = 64;
    static constexpr double MOVE_TIME = 0.5;
    static constexpr double HUD_SCALE = 1.5;
    static constexpr double SAVE_EVERY = 20;
    static constexpr double KEEP_ALIVE = 1.5;
    static constexpr float CAM_SPEED = 8;

    enum class Mode { offline, lan_host, lan_client, online_client, server };
    enum class Door { warehouse, guild_hall, spell_shop, shop, workshop, skin_shop };

    // `inv` is the character played here; the world and its parts act on it alone.
    // `session`: the client's session on the dedicated server, when it plays there.
    // `map` given: used instead of the packaged map file (tests, tools).
    World(Inventory& inv, OnlineSession& session, std::optional<engine::Json> map = std::nullopt);
    ~World() override;

    // Runs the build once; the scene's start calls it. False when the map cannot be used
    // (the client then returns to the title, the server stops with status 1).
    bool build();
    void process(double dt) override;

    Mode mode() const { return mode_; }
    Inventory& inv() const { return inv_; }
    OnlineSession& session() const { return session_; }
    bool built() const { return built_; }
    const WorldMap& map() const { return *map_; }
    WalkGrid& grid() { return grid_; }
    const SafeZone& safe() const { return safe_; }
    PlayerMovement& movement() { return *movement_; }
    MapView* view() { return view_.get(); }
    engine::Camera& cam() { return cam_; }
    Outfit* outfit() { return outfit_.get(); }
    const ShopStock& shop_stock() const { return stock_; }
    const SkinStock& skin_stock() const { return skins_; }
    // After on_look_changed: the character record holds the new look.
    engine::Signal<> look_applied;
    // The dedicated server's own player exists for the rules but is never drawn.
    bool player_hidden() const { return player_hidden_; }
    const engine::Json& char_data() const { return char_data_; }
    // Map-space drawing of the world's parts (activities, monsters, markers, loot).
    WorldLayers& layers() { return layers_; }
    // The activities of the library above the world; none when no factory is installed.
    WorldActivities* activities() { return activities_.get(); }
    // The head-up display of the library above the world; none when no factory is installed.
    WorldHud* hud() { return hud_.get(); }
    const WorldHud* hud() const { return hud_.get(); }
    // The windows open over the world; changes take effect between frames.
    engine::WindowStack& windows() { return windows_; }
    // No window holds the input: taps, keys and steps act.
    bool input_free() const { return windows_.input_free(); }
    WorldEffects& effects() { return effects_; }
    // Items lying on the floor: drops, pick-ups, the floor loot file.
    FloorLoot& loot() { return *loot_; }
    // The weather over the world view; made at step 8, hidden inside dungeons.
    Weather* weather() { return weather_; }
    // The network wiring and the other players' avatars (`remotes`).
    // Made at the end of the build: null before.
    WorldNet* network() { return net_.get(); }
    RemotePlayers& remotes();

    // A text rising and fading from a world point (just above a head, usually).
    void float_text(engine::Vec2 pos, const std::string& text, engine::Color color, int size = 14);
    // Effect animation of the effects pack centred on a cell.
    void play_fx(int64_t fx_id, engine::Cell cell, float scale = 1);

    // The player's target and attacks; what hits the player, death and respawn.
    PlayerCombat& combat() { return *combat_; }
    PlayerDamage& damage() { return *damage_; }
    // The two skill slots in use: kinds, cooldowns, what the server is told.
    PlayerSkills& skills() { return *skills_; }
    // The quest givers, station masters, the market trader and the rent keeper.
    TownFigures& figures() { return *figures_; }
    // The monsters' spawn points, kill rewards and respawns.
    MonsterSpawner& spawner() { return *spawner_; }
    // A hit on the local player (a monster's attack, a PvP hit); ignored while dead.
    void damage_player(double raw, WorldMonster* source, const std::string& elem = "");

    bool is_walkable(engine::Cell c) const { return grid_.is_walkable(c); }
    bool monster_walkable(engine::Cell c) const { return grid_.monster_walkable(c); }
    WorldMonster* monster_at(engine::Cell c) const { return cells_.at(c); }
    MonsterCells& monster_cells() { return cells_; }
    void apply_cam_limits();
    void remember_pos();
    void send_pos();

    // Every message to the player passes here and is announced on chat_line; the chat panel
    // shows them, those said before it was built included. The world also keeps the last
    // CHAT_KEPT lines, for the parts and tests that ask what was said.
    static constexpr size_t CHAT_KEPT = 600;
    struct ChatLine {
        std::string text;   // markup of the program, or what a player typed
        std::string color;  // system lines; empty for the default
        std::string who;    // the sender of a player's line; empty for system lines
        bool system = false;
    };
    // With a sender: that player's public line. Without: a system line.
    void say(const std::string& text, const std::string& who = "");
    void sys(const std::string& text, const std::string& color = "");
    const std::vector<ChatLine>& chat_lines() const { return chat_lines_; }
    engine::Signal<const ChatLine&> chat_line;

    // A walk ended on a door while alive and free; the player was readied for the door's
    // screen and the shop windows connect here. A workshop door carries its station record.
    engine::Signal<Door, engine::Cell, const engine::Json&> door_opened;
    // Before a screen opens over the player: the walk, a pick-up walk, the walk marker and
    // the monster target go; the figure stands idle in its facing.
    void ready_for_screen();
    // A door's screen closed: the player stands on the cell below at once, idle, facing down.
    void step_out();
    // The skin shop changed the look: the figure, the character list and the other players
    // see it.
    void on_look_changed(const engine::Json& look);
    // The dedicated server's world tick (monsters, players), run instead of the frame.
    std::function<void(double)> server_tick;

    // Each frame: the world point tapped this frame, and the direction pad's direction.
    std::optional<engine::Cell> dpad_dir;
    bool chat_has_focus = false;
    // The own guild, shown after the level over the player; empty outside a guild.
    std::string own_guild;
    std::string level_text() const;
    bool player_dead = false;
    double save_timer = 0;
    CombatTimers timers;
    std::vector<engine::NodeRef> monsters;

private:
    // Declared after the list it files.
    mutable MonsterCells cells_{monsters};

public:

    // Default keys of the world's actions; an action already bound keeps its keys.
    static void register_actions(engine::InputMap& map);
    // The direction the held keys give (none while the chat has the keyboard).
    std::optional<engine::Cell> read_dir(const engine::InputMap* map) const;
    void tap(engine::Vec2 world_point);
    // A tap on another player's avatar (instead of a walk there); the peer id.
    engine::Signal<int> player_tapped;
    // A key press no window took: the first world action it presses runs. The actions
    // whose windows are not on the screen are announced for them.
    void key_pressed(const engine::InputEvent& e, const engine::InputMap& map);
    engine::Signal<const std::string&> world_action;
    // Saves the character (nothing on the server or for an empty name).
    void save();
    // The window's close request, or a quit signal: the program is ending.
    void on_close_request();
    // Leaving this screen: to the title, again in another language, out of the program.
    WorldExit& exit() { return *exit_; }
    // Drawing, for the view control: the map frame under the camera, in each of `parts`
    // of the view (its own units) only; labels over the map stay in `labels` (the room the
    // head-up panels leave them, its own units).
    void draw_world(engine::Canvas& canvas, engine::Vec2 view_size, const std::vector<engine::Rect>& parts,
                    const LabelRoom& labels = {});
    // The parts of `view` (world layer units) that the head-up display's opaque panels
    // leave open: the world and its weather are drawn there only.
    std::vector<engine::Rect> open_parts(const engine::Rect& view);
    // Where the player's own name, level and bars stand (map pixels); empty while none
    // are drawn. No other label over the map covers them.
    engine::Rect own_labels_rect() const;

protected:
    void on_ready() override;
    void on_exit_tree() override;

private:
    // One open part of the view: `seen` is the world rectangle it shows.
    void draw_part(engine::Canvas& canvas, const engine::Rect& seen);
    static Mode read_mode();
    void load_character();
    void sync_look();
    void build_world();
    void add_door_signs();
    void hook_movement();
    void hook_monsters();
    void build_hud();
    // True when the stored cell was taken.
    bool restore_position();
    // Switches off the per-frame work of the display objects under the screen (server).
    void idle_display();
    void door_checks(engine::Cell c);
    void fail(const std::string& why);
    void advance_animations(double dt);
    // Regeneration, the LAN stat mirror and the quest-complete notice of each frame.
    void update_stats(double dt);
    void announce_quest(const std::string& id);
    PlayerLabels own_labels(engine::FontLibrary* fonts) const;

    Inventory& inv_;
    OnlineSession& session_;
    std::optional<engine::Json> map_given_;
    std::optional<WorldMap> map_;
    Mode mode_ = Mode::offline;
    bool built_ = false, ended_ = false, close_seen_ = false, player_hidden_ = false;
    engine::Json char_data_ = engine::Json::object();
    WalkGrid grid_;
    SafeZone safe_;
    ShopStock stock_;
    SkinStock skins_;
    std::unique_ptr<PlayerMovement> movement_;
    std::unique_ptr<PlayerCombat> combat_;
    std::unique_ptr<PlayerDamage> damage_;
    std::unique_ptr<PlayerSkills> skills_;
    std::unique_ptr<TownFigures> figures_;
    std::unique_ptr<MonsterSpawner> spawner_;
    std::unique_ptr<MapView> view_;
    std::unique_ptr<Outfit> outfit_;
    engine::Camera cam_;
    NearbyMonsters nearby_;
    double keep_alive_ = 0;
    SelfStats self_stats_;
    QuestReadyWatch quest_watch_;
    std::vector<ChatLine> chat_lines_;
    void add_chat_line(ChatLine line);
    Weather* weather_ = nullptr;  // a child of the layer
    WorldLayers layers_;
    WorldEffects effects_;
    std::unique_ptr<FloorLoot> loot_;
    std::unique_ptr<WorldNet> net_;
    std::unique_ptr<WorldExit::ServerSave> server_save_;
    std::unique_ptr<WorldExit> exit_;
    // The window stack outlives neither the activities nor the head-up display that open
    // windows on it.
    engine::WindowStack windows_;
    // Last: the activities hold handles into the layers and a reference to the world.
    std::unique_ptr<WorldActivities> activities_;
    std::unique_ptr<WorldHud> hud_;
};

}  // namespace tavri

/*
 * Runs the playable map screen: it loads the character and the map, builds the walk grid,
 * monsters, head-up display and network, then steps and draws them frame by frame. build sets
 * everything up in a fixed order and raises built_ near its end; process, tap and key_pressed do
 * nothing until then. The mode read at the start of build decides the rest: the dedicated server
 * gets no view, outfit or music, and its frames end after network and activities. Parts such as
 * movement, combat and loot don't know each other and meet through hooks set here. On the way out
 * the character is saved, or handed to the server when the program ends online.
 */
#include "world/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

#include "core/assets.hpp"
#include "core/crafting.hpp"
#include "core/inventory.hpp"
#include "core/item_sparkle_control.hpp"
#include "core/lang.hpp"
#include "core/outfit.hpp"
#include "core/quests.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/gfx/uncovered.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/input/input_map.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/text_painter.hpp"
#include "net/net.hpp"
#include "world/floor_loot.hpp"
#include "world/map_view.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_combat.hpp"
#include "world/player_damage.hpp"
#include "world/player_labels.hpp"
#include "world/player_movement.hpp"
#include "world/player_skills.hpp"
#include "world/town_figures.hpp"
#include "world/town_layout.hpp"
#include "world/walk_grid_builder.hpp"
#include "world/weather.hpp"
#include "world/world_monster.hpp"
#include "world/world_net.hpp"
#include "world/world_view.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

namespace {

constexpr int WORLD_MUSIC = 23;
constexpr int QUEST_READY_SFX = 12;
const char* const TITLE_SCENE = "scenes/main_menu";

// The world's live activities as the walk grid's part: gathering, the quest guide, farming
// and the dungeon floors are built here and take their cells as they are placed.
class LiveActivities : public WalkGridBuilder::Part {
public:
    // Keeps a reference, so the activities must outlive this part; it lives only for the length of
    // build_world, while the world holds the activities themselves.
    explicit LiveActivities(WorldActivities& a) : a_(a) {}
    void take_cells(WalkGrid&) override { a_.build_on_map(); }
    engine::CellRect area() override { return a_.grid_area(); }
    std::vector<Cell> triggers() override { return a_.trigger_cells(); }

private:
    WorldActivities& a_;
};

}  // namespace

// The parts get the world while it is still being constructed, and movement gets a grid and safe
// zones that are still to be filled by build. Damage takes the combat object and the exit takes
// the server save, so each must be made after what it uses.
World::World(Inventory& inv, OnlineSession& session, std::optional<engine::Json> map)
    : GuiScene("world"), inv_(inv), session_(session), map_given_(std::move(map)), quest_watch_(inv) {
    loot_ = std::make_unique<FloorLoot>(*this);
    movement_ = std::make_unique<PlayerMovement>(grid_, &safe_);
    combat_ = std::make_unique<PlayerCombat>(*this);
    damage_ = std::make_unique<PlayerDamage>(*this, *combat_);
    skills_ = std::make_unique<PlayerSkills>(*this);
    figures_ = std::make_unique<TownFigures>(*this);
    spawner_ = std::make_unique<MonsterSpawner>(*this);
    server_save_ = WorldExit::over_session(session_);
    exit_ = std::make_unique<WorldExit>(*this, *server_save_);
}

World::~World() = default;

// The order of the questions decides the mode: is_online comes last, so whoever is online without
// being server, online client or host counts as a LAN client.
World::Mode World::read_mode() {
    Net& n = net();
    if (n.is_server()) return Mode::server;
    if (n.is_client_online()) return Mode::online_client;
    if (n.is_host()) return Mode::lan_host;
    if (n.is_online()) return Mode::lan_client;
    return Mode::offline;
}

// build may already have been called directly, before the scene entered the tree; then nothing is
// left to do here.
void World::on_ready() {
    if (!built_) build();
}

// The server has no title screen to fall back to, so it ends the program with exit code 1; a
// player goes back to the title. Without a tree only the log line remains.
void World::fail(const std::string& why) {
    if (mode_ == Mode::server) {
        engine::log_print("world: cannot start the server's world: " + why);
        if (tree()) tree()->quit(1);
        return;
    }
    engine::log_error("world: cannot enter the world: " + why);
    if (tree()) tree()->change_scene(TITLE_SCENE);
}

// Returns true at once when already built, and false when the map can't be parsed, after fail has
// arranged the way out. The steps lean on each other: the look must be known before the outfit is
// made, the grid before the stored position is tried, and the monster hooks before the first
// monsters appear.
bool World::build() {
    if (built_) return true;
    mode_ = read_mode();
    const bool server = mode_ == Mode::server;
    effects_.enabled = !server;
    activities_ = WorldActivities::make(*this);
    hud_ = WorldHud::make(*this);

    // 1. The shared theme; pointer input passes through to the map.
    layer().set_theme(Lang::instance().theme());
    layer().mouse_filter = engine::Control::MouseFilter::pass;
    // 2. The character.
    load_character();
    // 3. A worn skin over the character's own look.
    skins_ = SkinStock::load();
    // Needs both the loaded character and the skin stock, and must come before build_world, which
    // makes the outfit from char_data_.
    sync_look();
    // 4. The map.
    std::string why;
    map_ = WorldMap::parse(map_given_ ? *map_given_ : Assets::instance().load_map(), &why);
    if (!map_) {
        fail(why);
        return false;
    }
    // 5.
    build_world();
    // 6. Safe zones.
    safe_.load_from(map_->record);
    grid_.safe = &safe_;
    // Asked at the time of each query, not once here, since the floors a cell may belong to are
    // placed by the activities; without activities no cell is a dungeon floor.
    safe_.on_dungeon_floor = [this](Cell c) { return activities_ && activities_->floor_holds(c); };
    // 7. PvP zones, their overlay and the arena.
    if (activities_) activities_->build_zones();
    // 8. The layers over the world view.
    build_hud();
    // 9. Keys.
    if (!server && gui()) {
        register_actions(gui()->input_map());
        gui()->unhandled.connect(*this, [this](const engine::InputEvent& e) { key_pressed(e, gui()->input_map()); });
    }
    hook_movement();
    if (activities_) activities_->hook_movement(*movement_);
    // 10. Inventory's messages become system chat lines; cut when the screen goes.
    inv_.message.connect(*this, [this](const std::string& m) { sys(m); });
    // These listeners use figures_ and damage_, which exist since the constructor, so a change
    // during the rest of the build is already handled.
    inv_.changed.connect(*this, [this] { figures_->refresh_signs(); });
    inv_.leveled.connect(*this, [this](int64_t level) { damage_->on_level(level); });
    // 11. The monsters (none on an online client: the server's arrive as copies).
    hook_monsters();
    spawner_->spawn_all();
    // 12. The stored position.
    const bool in_dungeon = restore_position() && inv_.last_dg;
    // 13. Rented land; its entry rules may move the player out of a land.
    if (activities_) activities_->build_after_restore();
    // 14. The world's music; a dungeon floor plays its own. A stored dungeon cell that
    // could not be taken leaves the player in town, where the town's music belongs.
    if (!server && !in_dungeon) Sound::instance().play_music(WORLD_MUSIC);
    // 15.
    sys(Lang::instance().t("id_connection_to_game_server_established"));
    sys("Cuaca: " + weather_->status_text());
    built_ = true;
    // The program's end, by its window or a signal, first lets this screen hand over.
    if (tree() && !server) tree()->quit_asked.connect(*this, [this] { on_close_request(); });
    // Last: the network wiring.
    if (!net_) net_ = std::make_unique<WorldNet>(*this);
    // WorldNet may exist before this point, made by remotes(); it is kept then, and its wiring is
    // done here in either case.
    net_->setup();
    // 16. The server's player is never seen; its display objects stop once the build
    // (and whatever it queued) is done.
    if (server) {
        // From here the weather has no target to follow, and the player's figure, bars and labels
        // are left out.
        player_hidden_ = true;
        if (tree())
            tree()->call_deferred(*this, [this] {
                // The deferred call may come after a scene change, so it first checks that this
                // world is still the current one.
                if (tree() && tree()->current_scene() == this) idle_display();
            });
        else
            idle_display();
    }
    return true;
}

// The weather is added before the head-up display is built, which sets their order in the layer.
// Its two callbacks are asked later, so they read the camera, the player and the covered areas as
// they are at that time.
void World::build_hud() {
    // Over the world view, under the head-up display that follows it.
    weather_ = layer().add<Weather>();
    weather_->target = [this]() -> std::optional<engine::Vec2> {
        if (player_hidden_) return std::nullopt;
        return cam_.world_to_screen(movement_->foot_position());
    };
    weather_->open_parts = [this](const engine::Rect& r) { return open_parts(r); };
    weather_->phase_changed.connect(*this, [this](const std::string& name) { sys("Cuaca berganti: " + name + "."); });
    if (hud_) hud_->build();
}

// Walks the whole control tree with a stack instead of recursion and switches off per-frame work
// for item sparkles and the weather. Controls that are already stopped are not counted, so a
// second run would log 0.
void World::idle_display() {
    std::vector<engine::Control*> todo{&layer()};
    int64_t stopped = 0;
    while (!todo.empty()) {
        engine::Control* c = todo.back();
        todo.pop_back();
        if (c->processing && (dynamic_cast<ItemSparkleControl*>(c) || dynamic_cast<Weather*>(c))) {
            c->processing = false;
            ++stopped;
        }
        for (const auto& ch : c->children()) todo.push_back(ch.get());
    }
    engine::log_print(engine::format("[server] %d node tampilan dihentikan (hemat CPU)", {stopped}));
}

void World::load_character() {
    if (mode_ == Mode::server) {
        char_data_ = {{"name", ""}, {"level", 1}};
        inv_.load_from_dict(char_data_);
        // Cleared after the load so that the name stays empty whatever the load made of it; the
        // empty name is what keeps the server from writing a save.
        inv_.char_name.clear();
        return;
    }
    const engine::Json* chosen = tree() ? &tree()->root().get_meta("current_char") : nullptr;
    if (chosen && chosen->is_object() && !chosen->empty())
        char_data_ = *chosen;
    else
        char_data_ = {{"name", "Pemain"}, {"level", 1}};
    // Online the character is the server's copy, kept on the root since entering play; a
    // local file of the same name is never read.
    if (mode_ == Mode::online_client) {
        const engine::Json& kept = tree() ? tree()->root().get_meta("online_save") : engine::Json::object();
        inv_.from_server = true;
        inv_.load_from_dict(char_data_, kept.is_object() ? kept : engine::Json::object());
        // The server's change number that copy holds, which its saves name.
        inv_.server_rev = tree() ? engine::to_int(tree()->root().get_meta("online_rev"), 0) : 0;
        return;
    }
    inv_.load_for(char_data_);
}

// Does nothing without a worn skin or without the base look to lay it over. The composed keys
// overwrite those in char_data_ and the others stay; the gender comes from the character first and
// from the base look only when the character names none.
void World::sync_look() {
    if (inv_.skin_worn.empty() || !inv_.skin_base.is_object() || inv_.skin_base.empty()) return;
    const engine::Json& skins = skins_.skins;
    auto it = skins.find(inv_.skin_worn);
    if (it == skins.end()) return;  // a skin the shop no longer sells leaves the look as it is
    const std::string gender =
        char_data_.contains("gender") ? Outfit::gender_of(char_data_) : Outfit::gender_of(inv_.skin_base);
    const engine::Json look = SkinStock::compose(inv_.skin_base, SkinStock::skin_look(*it, gender));
    for (const auto& [k, v] : look.items()) char_data_[k] = v;
}

// The grid takes the shops, skins, town and activities in one go, so these are loaded first; the
// door signs then read the finished grid. The player is placed last, and the camera starts on the
// player.
void World::build_world() {
    const bool server = mode_ == Mode::server;
    if (!server) {
        view_ = std::make_unique<MapView>();
        view_->build(*map_);
        view_->add_sign("Gudang", map_->warehouse_sign_cell());
        view_->add_sign("Balai Guild", map_->guild_hall);
        combat_->add_painter(layers_);
        spawner_->painter().attach(layers_);
    }
    stock_ = ShopStock::load();
    const TownLayout town = TownLayout::read();
    figures_->load(town, !server);
    // Stays alive to the end of the function, so the pointer given to the grid builder is good for
    // the whole call; it is null without activities.
    std::optional<LiveActivities> live;
    if (activities_) live.emplace(*activities_);
    WalkGridBuilder::build(grid_, *map_, stock_, skins_, town, live ? &*live : nullptr);
    if (view_) add_door_signs();
    loot_->load_loot();
    loot_->connect_net();

    movement_->start_tile = map_->start;
    movement_->place(map_->start);
    if (!server) {
        outfit_ = Outfit::from_data(char_data_);
        layer().add<WorldView>(*this);
    }
    cam_.smoothing_speed = CAM_SPEED;
    // process and restore_position use the same offset from the foot position; all three must
    // agree or the view would shift after entering.
    cam_.target = movement_->foot_position() + engine::Vec2{32, -32};
    apply_cam_limits();
    cam_.reset_smoothing();
}

// Needs the finished grid, because a shop's name is read from its grid cell; a configured shop
// with no such cell gets no sign.
void World::add_door_signs() {
    // Signs stand over the doors as configured, not over the cells widening added.
    std::unordered_set<Cell> signed_cells;
    // insert tells whether the cell is new, so a shop listed both in the stock and on the map gets
    // one sign. The set is cleared between the kinds of door, so a cell that is a shop and also a
    // spell shop still gets a sign for each.
    auto sign = [&](const std::string& name, Cell c) {
        if (signed_cells.insert(c).second) view_->add_sign(name, c);
    };
    auto shop_sign = [&](Cell c) {
        if (const auto* v = grid_.shop_cells.find(c)) sign(engine::json_str(*v, "name", "Toko"), c);
    };
    for (const auto& [c, shop] : stock_.shops) shop_sign(c);
    for (Cell c : map_->shops) shop_sign(c);
    signed_cells.clear();
    for (const auto& [c, name] : stock_.spell_shops) sign(name, c);
    signed_cells.clear();
    for (Cell c : map_->skin_shops) sign(skins_.name, c);
}

// Leaves two tiles of room round the map: with b.x = 10 and b.w = 100 the limits start at tile 8
// and are 104 wide, ending at tile 112, two past the map's edge at 110. With a dungeon floor as
// the last position the limits are left as they are.
void World::apply_cam_limits() {
    if (inv_.last_dg) return;
    const auto& b = map_->bounds;
    cam_.limits = engine::Rect{float((b.x - 2) * T), float((b.y - 2) * T), float((b.w + 4) * T), float((b.h + 4) * T)};
}

// Movement knows nothing of loot, doors, townspeople or the network; it asks through these hooks.
// They capture the world and look up its parts when called, so the outfit may be absent, as it is
// on the server.
void World::hook_movement() {
    auto& h = movement_->hooks;
    combat_->hook_movement(h);
    h.send_pos = [this](Cell c, std::string_view dir, bool moving) {
        if (mode_ != Mode::server) net().send_pos({c.x, c.y}, dir, moving);
    };
    h.loot_on = [this](Cell c) { return loot_->floor().contains(c); };
    h.pick_up = [this](Cell c) { loot_->pickup_at(c); };
    h.remember_pos = [this] { remember_pos(); };
    h.walk_ended = [this](Cell c) { door_checks(c); };
    h.npc_tap = [this](Cell c) { return figures_->talk_to(c); };
    h.npc_bump = [this](Cell c) { figures_->bump(c); };
    h.npc_arrived = [this](Cell c) { return figures_->arrived(c); };
    h.online = [this] { return mode_ != Mode::offline; };
    h.pose = [this](std::string_view dir, bool walking) {
        if (outfit_) outfit_->set_state(dir, walking);
    };
}

// Must run before spawn_all, so that the first monsters already have somewhere to send their
// damage and drops.
void World::hook_monsters() {
    // Kill loot, one piece per drop, and a dungeon floor's rare drops.
    spawner_->reward_hooks.drop = [this](Cell c, int64_t item) { loot_->drop_loot(c, item, 1); };
    spawner_->reward_hooks.rare_drops = [this](Cell c, int64_t level) { return loot_->floor_rare_drops(c, level); };
    spawner_->monster_hooks.damage_player = [this](double atk, Monster& m) { damage_player(atk, &m); };
    // Combat keeps a plain pointer to its target, so it has to let go of a monster that is being
    // forgotten; another target is left alone.
    spawner_->hooks.forget_target = [this](Monster& m) {
        if (combat_->target() == &m) combat_->set_target(nullptr);
    };
}

// When movement refuses the stored cell, it returns false and the camera stays at the map's start.
// On success the camera is put there at once instead of sliding across the map.
bool World::restore_position() {
    auto floor_holds = [this](Cell c) { return activities_ && activities_->floor_holds(c); };
    if (!movement_->restore_position({inv_.last_pos.x, inv_.last_pos.y}, inv_.last_dg, floor_holds)) return false;
    cam_.target = movement_->foot_position() + engine::Vec2{32, -32};
    cam_.reset_smoothing();
    return true;
}

// The dungeon flag is worked out anew from the cell, so position and flag always belong together;
// both are read back by restore_position.
void World::remember_pos() {
    inv_.last_pos = {movement_->tile_pos.x, movement_->tile_pos.y};
    inv_.last_dg = activities_ && activities_->floor_holds(movement_->tile_pos);
}

// Reports the player as standing, whatever movement is doing; the regular keep-alive in process
// sends the real moving state.
void World::send_pos() {
    if (mode_ == Mode::server) return;
    net().send_pos({movement_->tile_pos.x, movement_->tile_pos.y}, movement_->facing, false);
}

// Runs when a walk ends and opens at most one door. The first kind that holds the cell wins, in
// the order warehouse, guild hall, spell shop, shop, skin shop. A shop cell never falls through to
// the skin shop, even when its station is unknown.
void World::door_checks(Cell c) {
    if (player_dead || !input_free()) return;
    auto open = [&](Door d, const engine::Json& v) {
        ready_for_screen();
        door_opened.emit(d, c, v);
    };
    if (const auto* v = grid_.warehouse_cells.find(c)) return open(Door::warehouse, *v);
    if (const auto* v = grid_.guild_cells.find(c)) return open(Door::guild_hall, *v);
    if (const auto* v = grid_.spell_cells.find(c)) return open(Door::spell_shop, *v);
    if (const auto* v = grid_.shop_cells.find(c)) {
        const std::string station = engine::json_str(*v, "station", "");
        if (station.empty()) return open(Door::shop, *v);
        // A workshop door naming no station of the crafting table stays shut.
        for (const auto& s : Crafting::stations()) {
            // A station without an id counts as "smith", so a door naming "smith" matches it;
            // entries that are not objects are skipped.
            if (!s.is_object() || engine::json_str(s, "id", "smith") != station) continue;
            // Works on a copy, because the station key is added for the listener and the shared
            // crafting table must not change.
            engine::Json rec = s;
            rec["station"] = station;
            return open(Door::workshop, rec);
        }
        return;
    }
    if (const auto* v = grid_.skin_cells.find(c)) return open(Door::skin_shop, *v);
}

// Called before a door is announced, so the player stands still, with no loot to fetch and no
// monster to strike, once a screen is up. Facing the same way again brings back the standing pose.
void World::ready_for_screen() {
    movement_->stop_walk();
    movement_->pending_loot_tile = G::NO_TILE;
    combat_->set_target(nullptr);
    movement_->face(movement_->facing);
}

// With y growing downwards, a player on cell (10, 5) comes out on (10, 6). The position is
// remembered last, or the save would still hold the door's cell.
void World::step_out() {
    PlayerMovement& mv = *movement_;
    // Doors face the street: the cell below is taken as it is.
    mv.place({mv.tile_pos.x, mv.tile_pos.y + 1});
    mv.stop_walk();
    mv.face("down");
    remember_pos();
}

// Merges the new keys into char_data_ and leaves the rest. The own figure, the save and the other
// players are brought up to date before look_applied is sent, so listeners see the finished
// change.
void World::on_look_changed(const engine::Json& look) {
    if (!look.is_object()) return;
    for (const auto& [k, v] : look.items()) char_data_[k] = v;
    if (outfit_) outfit_->set_data(char_data_);
    inv_.save_char_look(look);
    if (net_) net_->publish_info();
    look_applied.emit();
}

// May be called before build has wired the network; the object made here is the one build later
// sets up, so a reference taken early stays good.
RemotePlayers& World::remotes() {
    // Before the wiring exists nobody else is known either.
    if (!net_) net_ = std::make_unique<WorldNet>(*this);
    return net_->remotes();
}

// A line without a speaker is marked as a system line, just as sys marks its own.
void World::say(const std::string& text, const std::string& who) { add_chat_line({text, "", who, who.empty()}); }

void World::sys(const std::string& text, const std::string& color) { add_chat_line({text, color, "", true}); }

// Drops the oldest line before adding, so the list doesn't grow past CHAT_KEPT. Listeners get the
// stored line, because the argument has been moved from by then.
void World::add_chat_line(ChatLine line) {
    if (chat_lines_.size() >= CHAT_KEPT) chat_lines_.erase(chat_lines_.begin());
    chat_lines_.push_back(std::move(line));
    chat_line.emit(chat_lines_.back());
}

void World::save() {
    // Inventory writes nothing for the server's empty name.
    if (mode_ == Mode::server) return;
    inv_.save();
}

// Can be reached from the quit signal and again from on_exit_tree; close_seen_ lets only the first
// call through, so the handover to the server is not started twice.
void World::on_close_request() {
    if (close_seen_) return;
    close_seen_ = true;
    if (mode_ != Mode::online_client) return save();
    // The program ends: the server gets the character now, past the save throttle, or
    // the play since the last save that went out is lost; the program waits for its word.
    exit_->end_program();
}

// A world whose build failed is not saved, since its character was never in play, and ended_ keeps
// a second exit from saving again. The base class is told in each case, after the save.
void World::on_exit_tree() {
    if (built_ && !ended_) {
        ended_ = true;
        // The program ends without this screen having heard the quit (it came first).
        if (tree() && tree()->quit_requested()) on_close_request();
        save();
    }
    GuiScene::on_exit_tree();
}

// An action that already has a binding is left alone, so keys set elsewhere survive and entering
// the world again doesn't bind them twice.
void World::register_actions(engine::InputMap& map) {
    using engine::Key;
    struct Action {
        const char* name;
        std::vector<Key> keys;
    };
    static const std::vector<Action> actions = {
        {"move_up", {Key::w, Key::up}},          {"move_down", {Key::s, Key::down}},
        {"move_left", {Key::a, Key::left}},      {"move_right", {Key::d, Key::right}},
        {"skill_attack", {Key::num1}},           {"skill_defense", {Key::num2}},
        {"potion_hp", {Key::num3}},              {"potion_mp", {Key::num4}},
        {"toggle_inventory", {Key::i}},          {"open_character_info", {Key::c}},
        {"open_quests", {Key::l}},               {"toggle_minimap", {Key::m}},
        {"toggle_chat", {Key::enter}},
    };
    for (const auto& a : actions) {
        if (!map.bindings(a.name).empty()) continue;
        for (Key k : a.keys) map.bind(a.name, {k, engine::MouseButton::none});
    }
}

// Gives one step in one direction, never a diagonal: with up and right held, up wins. The
// on-screen pad goes before the keys, works without an input map, and is ignored like them while
// the chat has the focus.
std::optional<Cell> World::read_dir(const engine::InputMap* map) const {
    if (chat_has_focus) return std::nullopt;
    if (dpad_dir) return dpad_dir;
    if (!map) return std::nullopt;
    if (map->pressed("move_up")) return Cell{0, -1};
    if (map->pressed("move_down")) return Cell{0, 1};
    if (map->pressed("move_left")) return Cell{-1, 0};
    if (map->pressed("move_right")) return Cell{1, 0};
    return std::nullopt;
}

void World::tap(engine::Vec2 p) {
    if (!built_ || !input_free() || player_dead || mode_ == Mode::server) return;
    if (mode_ != Mode::offline && net_) {
        // An id of 0 means no player at that point, and the tap falls through to walking; a tap on
        // another player doesn't move one's own.
        if (const int id = net_->remotes().at_point(p)) return player_tapped.emit(id);
    }
    movement_->click_move(p);
}

// Takes fresh key presses only, not held repeats. Escape is handled before the input_free test,
// because it must still close a window while that window blocks the other keys.
void World::key_pressed(const engine::InputEvent& e, const engine::InputMap& map) {
    if (!built_ || mode_ == Mode::server || chat_has_focus) return;
    if (e.type != engine::InputEvent::Type::key || !e.pressed || e.repeat) return;
    if (e.key == engine::Key::escape) {
        // The top window takes Escape; with none open the head-up display may.
        if (!windows_.escape() && input_free() && hud_) hud_->escape();
        return;
    }
    if (!input_free()) return;
    static const char* const order[] = {"skill_attack", "skill_defense",       "potion_hp",
                                        "potion_mp",    "open_character_info", "open_quests",
                                        "toggle_minimap", "toggle_inventory",  "toggle_chat"};
    for (const char* a : order) {
        if (!map.is_action(e, a)) continue;
        const std::string action = a;
        // The head-up display gets the action first, and the potion is drunk here only when it
        // didn't take it; world_action is sent in both cases.
        if (!hud_ || !hud_->action(action)) {
            if (action == "potion_hp") combat_->quick_potion("hp");
            if (action == "potion_mp") combat_->quick_potion("mp");
        }
        world_action.emit(action);
        return;
    }
}

void World::advance_animations(double dt) {
    if (!view_) return;
    view_->animated().advance(dt, engine::engine_msec(), movement_->tile_pos,
                              [this](size_t pic, int64_t pack, int64_t id) { view_->set_frame(pic, pack, id); });
}

// The order within a frame matters: damage and regeneration settle before the display reads the
// values, and the camera moves after the player so that it follows this frame's position.
void World::process(double dt) {
    if (!built_) return;
    if (net_) net_->process(dt);
    if (mode_ == Mode::server) {
        if (activities_) activities_->tick(dt);
        if (server_tick) server_tick(dt);
        return;
    }
    // 2. Offline another copy of the game may have changed the floor.
    loot_->process(dt);
    if (mode_ != Mode::offline) {
        // Counts on while walking or standing, so a player who doesn't move is still heard from
        // once per KEEP_ALIVE seconds.
        keep_alive_ += dt;
        if (keep_alive_ >= KEEP_ALIVE) {
            keep_alive_ = 0;
            net().send_pos({movement_->tile_pos.x, movement_->tile_pos.y}, movement_->facing, movement_->moving);
        }
    }
    advance_animations(dt);
    effects_.advance(dt);
    figures_->tick(dt);
    // Cooldowns, buffs and the periodic save.
    timers.tick(dt);
    damage_->tick(dt);
    inv_.tick_buffs(dt);
    save_timer += dt;
    if (save_timer > SAVE_EVERY) {
        save_timer = 0;
        save();
    }
    update_stats(dt);
    nearby_.tick(dt, movement_->tile_pos, monsters);
    combat_->update_target_marker();
    if (activities_) activities_->tick(dt);
    windows_.frame(dt);
    if (hud_) hud_->frame(dt);

    // A running slide always finishes, also under a window.
    movement_->advance(dt);
    // New steps need a living player and no window in the way; the slide already begun was
    // advanced above regardless.
    if (!player_dead && input_free()) movement_->decide(read_dir(gui() ? &gui()->input_map() : nullptr));

    if (outfit_) outfit_->process(dt);
    // Taps between frames convert with the size the view has now.
    if (mounted() && layer().size().x > 0) cam_.viewport = layer().size();
    cam_.target = movement_->foot_position() + engine::Vec2{32, -32};
    cam_.update(dt);
}

namespace {

class NetMirror : public SelfStats::Mirror {
public:
    void send_self_stat(double hp, double mp, double hp_max, double mp_max) override {
        net().send_self_stat(hp, mp, hp_max, mp_max);
    }
};

}  // namespace

// Runs for players only, since the server's frame returns before it. hp must be above 0, so
// regeneration can't bring back a fallen player. Mirroring the values to others is for LAN play;
// the quest watch runs in each of these modes.
void World::update_stats(double dt) {
    // The dedicated server regenerates its clients and sends the values.
    if (mode_ != Mode::online_client && !player_dead && inv_.hp > 0)
        SelfStats::regenerate(inv_, dt, SelfStats::Rates::of(inv_.vocation));
    if (mode_ == Mode::lan_host || mode_ == Mode::lan_client) {
        NetMirror out;
        self_stats_.mirror(dt, inv_, out);
    }
    for (const std::string& id : quest_watch_.tick(dt)) announce_quest(id);
}

void World::announce_quest(const std::string& id) {
    Sound::instance().play_sfx(QUEST_READY_SFX);
    float_text(PlayerCombat::above_player(movement_->foot_position()), "QUEST SELESAI!",
               {1, 0.85f, 0.3f, 1}, 17);
    // A missing name becomes the id here and an empty one does so below. The name is escaped so
    // that brackets in it show as text instead of acting as markup.
    const std::string name = engine::json_str(Quests::quest(id), "name", id);
    sys("Quest \"[color=#ffd95a]" + engine::RichText::escape(name.empty() ? id : name) +
        "[/color]\" selesai! Kembali ke pemberi quest untuk mengambil hadiah.");
}

void World::float_text(engine::Vec2 pos, const std::string& text, engine::Color color, int size) {
    effects_.float_text(pos, text, color, size);
}

void World::damage_player(double raw, WorldMonster* source, const std::string& elem) {
    damage_->damage_player(raw, source, elem);
}

void World::play_fx(int64_t fx_id, Cell cell, float scale) { effects_.play_fx(fx_id, cell, scale); }

// The bars take shares from 0 up, so 30 of 120 hp gives 0.25; a maximum of 0 gives an empty bar
// instead of a division by zero.
PlayerLabels World::own_labels(engine::FontLibrary* fonts) const {
    PlayerLabels::Lines l;
    l.name = engine::json_str(char_data_, "name", "Pemain");
    l.level = level_text();
    l.hp = inv_.hp_max() > 0 ? inv_.hp / inv_.hp_max() : 0;
    l.mp = inv_.mp_max() > 0 ? inv_.mp / inv_.mp_max() : 0;
    return PlayerLabels(movement_->foot_position(), std::move(l), fonts);
}

// An empty rectangle means no room needs to be kept for the player's labels, either because the
// player is hidden or because there is no GUI to draw them.
engine::Rect World::own_labels_rect() const {
    if (player_hidden_ || !gui()) return {};
    return own_labels(&engine::FontLibrary::global()).rect();
}

// Level 12 in a guild called Elang gives "Lv.12  <Elang>"; without a guild the second part is left
// out.
std::string World::level_text() const {
    std::string t = "Lv." + std::to_string(inv_.level);
    if (!own_guild.empty()) t += "  <" + own_guild + ">";
    return t;
}

// Without a head-up display nothing covers the view, so it is one open part; otherwise the covered
// areas are cut out and the rest may come as several rectangles.
std::vector<engine::Rect> World::open_parts(const engine::Rect& view) {
    if (!hud_) return {view};
    return engine::uncovered(view, hud_->covered());
}

// Draws the world once per open part, so what lies behind the head-up display costs nothing. The
// viewport is set first, because the transform and the visible area are worked out from it.
void World::draw_world(engine::Canvas& canvas, engine::Vec2 view_size, const std::vector<engine::Rect>& parts,
                       const LabelRoom& labels) {
    if (!view_) return;
    cam_.viewport = view_size;
    const engine::Transform2D tr = cam_.transform();
    const engine::Rect visible = cam_.visible_rect();
    // Labels are placed in world coordinates, so the room given in screen pixels is turned back
    // through the camera first.
    LabelRoom room = labels.mapped([&](engine::Vec2 p) { return tr.inverse(p); });
    room.player = own_labels_rect();
    view_->set_label_room(std::move(room));
    for (const engine::Rect& part : parts) {
        // The clip goes on before the camera transform because the part is in screen pixels; the
        // two come off in reverse order.
        canvas.push_clip(part);
        canvas.push_transform(tr);
        // What lies outside the part is not even looked at; a pixel more each way keeps
        // rounding from losing an edge.
        const engine::Vec2 a = tr.inverse(part.pos()), b = tr.inverse(part.end());
        // With the view's corner at world (300, 200) and no scaling, the part (0, 0, 100, 50)
        // becomes (300, 200) to (400, 250), and (299, 199) to (401, 251) once grown.
        draw_part(canvas, visible.intersect(engine::Rect{a, b - a}.grow(1)));
        canvas.pop_transform();
        canvas.pop_clip();
    }
    // Done once after the parts and with the whole visible area, since this work belongs to the
    // frame and not to a single part.
    view_->make_ahead(canvas, visible);
    view_->finish_frame();
}

// Paints from the ground up, the map's own stages alternating with bands of the layers' painters.
// Each band starts at the level where the one before ended, so a new stage must split a band
// without leaving a gap. Level 0 is where the figures and map objects stand.
void World::draw_part(engine::Canvas& canvas, const engine::Rect& seen) {
    using L = WorldLayers;
    const engine::Vec2 foot = movement_->foot_position();
    auto* fonts = gui() ? &engine::FontLibrary::global() : nullptr;
    const PlayerLabels own = own_labels(fonts);
    auto paint = [&](int lo, int hi) { layers_.paint(canvas, seen, lo, hi); };

    // Where something is painted between the ground and its border, the map draws the two
    // apart; elsewhere the border comes laid into the ground's own pictures.
    const engine::Rect between = layers_.painted_area(canvas, seen, L::OVER_GROUND, L::ON_BORDER);
    view_->draw_ground(canvas, seen, between);
    paint(L::OVER_GROUND, L::UNDER_BORDER);
    paint(L::UNDER_BORDER, L::ON_BORDER);
    view_->draw_border(canvas, seen, between);
    paint(L::ON_BORDER, 0);

    std::vector<MapView::Figure> figures;
    // The outfit is drawn from one tile above the foot position, so its bounds are tested there
    // too; a figure that doesn't touch this part is left out. The drawing runs later, inside
    // draw_objects, so foot is captured by value.
    if (!player_hidden_ && outfit_ && outfit_->bounds(foot - engine::Vec2{0, float(T)}).grow(1).intersects(seen))
        figures.push_back({foot.y, [this, foot](engine::Canvas& c) { outfit_->draw(c, foot - engine::Vec2{0, float(T)}); }});
    layers_.collect_figures(seen, figures);
    view_->draw_objects(canvas, seen, std::move(figures));
    paint(0, L::OVER_LAYER);
    view_->draw_over(canvas, seen);
    paint(L::OVER_LAYER, L::SIGNS);
    if (fonts) view_->draw_signs(canvas, seen, *fonts);
    paint(L::SIGNS, L::WALK_MARKER);
    if (movement_->marker_visible) {
        if (auto tex = Assets::instance().ui("goto_walk_indicator")) {
            const double t = double(engine::engine_msec());
            // The marker pulses between 0.2 and 1.0 opacity; one pulse takes 2π × 150, about 942
            // milliseconds.
            const float a = float(0.6 + 0.4 * std::sin(t / 150.0));
            const engine::Vec2 c = G::center(movement_->marker_cell);
            engine::DrawOptions o;
            o.modulate = {1, 1, 1, a};
            canvas.draw(tex, c - tex->size() / 2, o);
        }
    }
    paint(L::WALK_MARKER, L::PLAYER_BAR);
    // The bars go under the effects and the texts over them, which is why the labels are drawn in
    // two steps.
    if (!player_hidden_) own.draw_bars(canvas);
    paint(L::PLAYER_BAR, L::EFFECTS);
    effects_.draw_effects(canvas);
    paint(L::EFFECTS, L::PLAYER_TEXT);
    if (!player_hidden_) own.draw_texts(canvas);
    paint(L::PLAYER_TEXT, L::FLOATS);
    if (fonts) effects_.draw_floats(canvas, *fonts);
    // The open upper end takes in whatever lies above the floating texts, so no high level is left
    // unpainted.
    paint(L::FLOATS, std::numeric_limits<int>::max());
}

}  // namespace tavri

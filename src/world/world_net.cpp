/*
 * Joins a world to the network. setup() connects the network's signals to handlers that update
 * other players' figures, the local player and the chat; on a server it instead goes on to tie the
 * monster hooks and the world tick to the server core. process() then runs each frame to move the
 * figures, drive a resume attempt and count down to the title screen. The remaining methods answer
 * questions about the map by turning a Tile into a Cell and asking the world or its activities,
 * with a fallback where a world has no activities.
 */
#include "world/world_net.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "core/inventory.hpp"
#include "core/outfit.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/ui/rich_text.hpp"
#include "net/msgpack_pack.hpp"
#include "net/net.hpp"
#include "net/net_text.hpp"
#include "server/server_core.hpp"
#include "world/floor_loot.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "engine/ui/window_stack.hpp"

namespace tavri {

namespace {

using engine::Json;
const char* const TITLE_SCENE = "scenes/main_menu";
const char* const WORLD_SCENE = "scenes/world";

RemotePlayer::Host host_of(World::Mode m) {
    if (m == World::Mode::server) return RemotePlayer::Host::server;
    if (m == World::Mode::online_client) return RemotePlayer::Host::online;
    return RemotePlayer::Host::lan;
}

engine::Cell cell(Tile t) { return {t.x, t.y}; }
Tile tile_of(engine::Cell c) { return {c.x, c.y}; }

NetMonster net_monster(const Monster& m) {
    NetMonster out;
    out.id = m.network_id;
    out.mid = m.mid;
    out.tile = tile_of(m.tile);
    out.hp = m.hp;
    out.hp_max = m.hp_max;
    out.dir = m.dir;
    // Level 0 tells the receiver that the definition is not a scaled one; the real level goes out
    // only when the definition is marked "scaled".
    out.level = engine::json_bool(m.def, "scaled", false) ? engine::json_int(m.def, "level", 0) : 0;
    return out;
}

// Looked up at each use instead of being stored. It is null when the network holds no ServerCore,
// so callers test it before use.
ServerCore* server_core() { return dynamic_cast<ServerCore*>(net().srv()); }

// The result points at the monster's own definition, so it must not outlive the monster.
ServerMonster server_view(const Monster& m) { return {net_monster(m), &m.def, m.dead()}; }

}  // namespace

WorldNet::WorldNet(World& world, std::unique_ptr<ResumeLink> resume)
    : world_(world),
      remotes_(std::make_unique<RemotePlayers>(world.layers(), host_of(world.mode()))),
      resume_link_(resume ? std::move(resume) : ResumeLink::over_session(world.session())) {
    // Built from *resume_link_, which must therefore be set already. Of the two callbacks, the
    // first enters the world anew and the second gives up: it sets back_t_ to 0, which process()
    // treats as a countdown that has run out.
    resume_ = std::make_unique<AutoResume>(
        *resume_link_,
        [this] {
            // The world anew from the server's copy of the save.
            engine::NodeTree* tree = world_.tree();
            if (!tree) return;
            const OnlineSession& s = world_.session();
            // Character, save and change number are put on the tree's root before the scene
            // change, because this world and its members are what the change replaces.
            tree->root().set_meta("current_char", s.play_char);
            tree->root().set_meta("online_save", s.online_save);
            tree->root().set_meta("online_rev", s.online_rev);
            tree->change_scene(WORLD_SCENE);
        },
        [this] { back_t_ = 0; });
}

// The tick callback captures this object, so it is cleared when it was set here. The two back
// pointers are cleared only while they still point here; if another world has already registered
// itself, its registration must stay.
WorldNet::~WorldNet() {
    if (tick_) world_.server_tick = nullptr;
    if (net().world == this) net().world = nullptr;
    if (ServerCore* core = server_core(); core && core->world == this) core->world = nullptr;
}

std::string WorldNet::escape(const std::string& s) { return engine::RichText::escape(s); }

void WorldNet::setup() {
    const World::Mode mode = world_.mode();
    Net& n = net();
    // Wiring happens once. A second pass would connect the handlers again, and each message would
    // then be handled twice. An offline world returns before touching net().world.
    if (mode == World::Mode::offline || wired_) return;
    wired_ = true;
    n.world = this;
    n.roster.connect(conns_, [this](const Json& players) { on_roster(players); });
    n.peer_upsert.connect(conns_, [this](int id, const Json& info) { on_upsert(id, info); });
    n.peer_left.connect(conns_, [this](int id) { on_left(id); });
    n.peer_pos.connect(conns_, [this](int id, Tile t, const std::string& dir, bool moving) { on_pos(id, t, dir, moving); });
    n.peer_stat.connect(conns_, [this](int id, double hp, double mp, double hp_max, double mp_max) {
        if (RemotePlayer* r = remotes_->find(id)) r->hp = hp, r->mp = mp, r->hp_max = hp_max, r->mp_max = mp_max;
    });
    n.peer_attack.connect(conns_, [this](int id) {
        if (RemotePlayer* r = remotes_->find(id)) r->play_attack();
    });
    n.peer_far.connect(conns_, [this](int id) {
        if (RemotePlayer* r = remotes_->find(id)) r->go_far();
    });
    n.chat_received.connect(conns_, [this](int id, const std::string& name, const std::string& text) { on_chat(id, name, text); });
    n.closed.connect(conns_, [this](const std::string& reason) { on_closed(reason); });
    // A server has no character of its own to announce or correct, so it leaves here with only the
    // shared handlers connected.
    if (mode == World::Mode::server) return wire_server();

    if (Outfit* o = world_.outfit()) o->attack_started.connect(conns_, [] { net().send_attack(); });
    n.corrected.connect(conns_, [this](Tile t) { on_corrected(t); });
    world_.session().save_rejected.connect(conns_, [this](const std::string& msg, const Json& save) { on_save_rejected(msg, save); });
    n.pvp_state.connect(conns_, [this](bool on, int64_t since) { on_pvp_state(on, since); });
    n.notice_received.connect(conns_, [this](const std::string& msg) { world_.sys(escape(msg)); });

    if (mode == World::Mode::online_client) {
        puppets_ = std::make_unique<MonsterPuppets>(world_);
        puppets_->connect(n);
    }
    publish_info(false);
    const PlayerMovement& mv = world_.movement();
    // A LAN host places the player before the others hear of it; the dedicated server
    // takes a place only once in the world, and checks that first one against the save.
    const bool online = mode == World::Mode::online_client;
    if (!online) n.send_pos({mv.tile_pos.x, mv.tile_pos.y}, mv.facing, false);
    n.enter_world();
    if (online) n.send_pos({mv.tile_pos.x, mv.tile_pos.y}, mv.facing, false);
    if (online)
        world_.sys(engine::format("Online di %s sebagai %s.",
                                  {escape(world_.session().server_name.empty() ? std::string("server") : world_.session().server_name),
                                   escape(engine::json_str(world_.char_data(), "name", "?"))}));
    else
        world_.sys(engine::format("Multiplayer aktif (%s).",
                                  {mode == World::Mode::lan_host
                                       ? engine::format("host, port %d", {int64_t{n.hosted_port}})
                                       : std::string("terhubung ke server")}));
}

void WorldNet::wire_server() {
    if (ServerCore* core = server_core()) core->world = this;
    MonsterSpawner& sp = world_.spawner();
    sp.hooks.mon_spawned = [](Monster& m) { net().mon_spawned(net_monster(m)); };
    sp.hooks.mon_died = [](Monster& m, int64_t by) {
        // Hooks carry the killer as int64_t while peer ids are int. Anything outside 1 to
        // INT32_MAX is reported as 0: peer 7 stays 7, but -3 becomes 0.
        net().mon_died(net_monster(m), by > 0 && by <= INT32_MAX ? static_cast<int>(by) : 0);
    };
    sp.monster_hooks.server_monster_moved = [](Monster& m) { net().mon_moved(net_monster(m)); };

    ServerWorldTick::Sources src;
    src.players = [](std::vector<ServerWorldTick::Player>& out) {
        ServerCore* core = server_core();
        if (!core) return;
        // Players not yet in the world or without a known tile are left out, so monsters cannot
        // pick them. A session without combat state is listed, but with its last flag false, the
        // same as a dead player.
        for (const auto& [peer, s] : core->sessions)
            if (s.avatar.in_world && !s.avatar.tile.is_none())
                out.push_back({peer, cell(s.avatar.tile), s.cs.has_value() && !s.cs->dead});
    };
    src.combat_tick = [](double dt) {
        if (ServerCore* core = server_core()) core->combat.tick(dt);
    };
    // Engine seconds become milliseconds: 2.5 gives 2500.
    src.now_ms = [] { return engine::clock().engine_seconds() * 1000.0; };
    // Has to exist before the callbacks below can run, since they go through tick_ without testing
    // it.
    tick_ = std::make_unique<ServerWorldTick>(world_.monsters, world_.safe(), std::move(src));
    world_.server_tick = [this](double dt) { tick_->tick(dt); };
    sp.monster_hooks.server_monster_target = [this](Monster& m) { return tick_->target_for(m); };
    sp.monster_hooks.server_player_at = [this](engine::Cell c) { return tick_->player_at(c); };
    sp.monster_hooks.server_monster_attack = [](Monster& m, int64_t peer) {
        // The same range check as for a killer, but here a peer that does not fit is ignored
        // altogether: the attack is dropped instead of being aimed at a wrong player by a narrowed
        // id.
        if (ServerCore* core = server_core(); core && peer > 0 && peer <= INT32_MAX)
            core->combat.monster_attack(server_view(m), static_cast<int>(peer));
    };
    sp.hooks.reward = [](Monster& m, int64_t peer) {
        if (ServerCore* core = server_core(); core && peer > 0 && peer <= INT32_MAX)
            core->combat.reward(server_view(m), static_cast<int>(peer));
    };
}

void WorldNet::publish_info(bool arena) {
    // Remembered before the mode check, so the value is kept even where nothing is published.
    arena_ = arena;
    if (world_.mode() == World::Mode::offline || world_.mode() == World::Mode::server) return;
    const Inventory& inv = world_.inv();
    Json info = world_.char_data();
    info["level"] = inv.level;
    info["pvp"] = inv.pvp;
    // Being in the arena counts only with PvP on: arena true and pvp false is published as false.
    info["arena"] = arena && inv.pvp;
    // Position and facing travel through send_pos. They are taken out here because on_upsert()
    // moves a figure to any tile it finds in the info, and the one in the character record need
    // not be current.
    info.erase("tile");
    info.erase("dir");
    net().set_info(info);
}

void WorldNet::on_roster(const Json& players) {
    // The roster replaces all figures instead of being merged, so a player absent from it
    // disappears. Anything other than an object leaves the world without remote figures.
    remotes_->clear();
    if (!players.is_object()) return;
    for (auto it = players.begin(); it != players.end(); ++it) {
        char* end = nullptr;
        const long id = std::strtol(it.key().c_str(), &end, 10);
        // Keys are peer ids written as decimal text, and the whole key must be a number above 0:
        // "12" is taken, while "12x", "0" and an empty key are skipped. Players from the roster
        // are added without a joining message, as they were here before.
        if (end && *end == '\0' && id > 0) on_upsert(int(id), it.value(), false);
    }
}

void WorldNet::on_upsert(int id, const Json& info, bool announce) {
    // The local player is drawn by the world itself, so an entry with our own id must not create a
    // second figure.
    if (id == net().my_id()) return;
    RemotePlayer* r = remotes_->find(id);
    if (!r) {
        r = &remotes_->add(id, info);
        if (announce) world_.sys(engine::format("%s bergabung.", {escape(r->pname)}));
    } else {
        r->apply_info(info);
    }
    // An update without a tile changes only the player's details and leaves the figure where it
    // is.
    if (!info.is_object() || !info.contains("tile")) return;
    const Tile t = net_text::tile_from(info["tile"]);
    const std::string dir = engine::json_str(info, "dir", "down");
    if (world_.mode() == World::Mode::online_client) {
        const engine::Cell me = world_.movement().tile_pos;
        // Distance is the larger of the two axis differences: from (10, 10) to (13, 18) it is 8.
        // Beyond AOI, or with no tile known, the figure is kept but sent far, so a later position
        // can bring it back. This test applies only to clients of the dedicated server.
        if (t.is_none() || std::max(std::abs(t.x - me.x), std::abs(t.y - me.y)) > RemotePlayer::AOI) {
            r->go_far();
            return;
        }
    }
    r->move_to(cell(t), dir);
}

void WorldNet::on_left(int id) {
    RemotePlayer* r = remotes_->find(id);
    // An unknown id passes silently, so a repeated departure prints no second message. The name
    // has to be read before remove() takes the figure away.
    if (!r) return;
    world_.sys(engine::format("%s keluar.", {escape(r->pname)}));
    remotes_->remove(id);
}

void WorldNet::on_pos(int id, Tile tile, const std::string& dir, bool moving) {
    if (RemotePlayer* r = remotes_->find(id)) r->move_to(cell(tile), dir, moving);
}

void WorldNet::on_chat(int id, const std::string& name, const std::string& text) {
    RemotePlayer* r = remotes_->find(id);
    // The wire carries the cleaned text; the chat escapes the typed text and the name once.
    world_.say(engine::RichText::unescape(text), name);
    // The figure is given the text as it arrived, not the unescaped form used above. A speaker
    // without a figure here still appears in the chat.
    if (r) r->say(text);
}

void WorldNet::on_corrected(Tile tile) {
    PlayerMovement& mv = world_.movement();
    // The walk is stopped before the player is placed, so that a step under way does not carry on
    // from the old cell. The new place is then remembered, and sent back as the current position.
    mv.stop_walk();
    mv.place(cell(tile));
    mv.face(mv.facing);
    world_.remember_pos();
    net().send_pos(tile, mv.facing, false);
}

void WorldNet::on_save_rejected(const std::string& msg, const Json& save) {
    // The server's save replaces what the inventory holds, and the session's change number is
    // taken with it. Keeping the old number would pair the server's data with a revision it does
    // not belong to.
    world_.inv().load_from_dict(world_.char_data(), save);
    world_.inv().server_rev = world_.session().online_rev;
    world_.sys(escape(msg));
}

void WorldNet::on_pvp_state(bool on, int64_t since) {
    Inventory& inv = world_.inv();
    inv.pvp = on;
    inv.pvp_since = since;
    // The two fields are written directly, so listeners learn of the change only through this
    // signal.
    inv.changed.emit();
    world_.sys("Server: PvP belum bisa dimatikan.");
}

void WorldNet::on_closed(const std::string& reason) {
    world_.sys(escape(reason));
    // While an attempt to resume is running, a further close only prints its reason; starting
    // again would lay a second cover over the first.
    if (resume_->running()) return;
    if (!resume_link_->can_resume()) {
        // A LAN game has nothing to resume: back to the title a moment later.
        back_t_ = BACK_TO_TITLE;
        return;
    }
    // The player is halted at once, since no server is there to confirm further steps. The cover
    // is made only when the world is in a tree, and is opened as a window before the attempt
    // starts, which receives it.
    world_.movement().stop_walk();
    if (world_.tree()) {
        cover_ = world_.layer().add<ReconnectOverlay>();
        cover_->set_anchors_preset(engine::Control::Preset::full_rect);
        cover_->set_rect({{0, 0}, world_.layer().size()});
        world_.windows().open(*cover_);
    }
    resume_->start(cover_);
}

void WorldNet::process(double dt) {
    remotes_->process(dt, world_.movement().tile_pos);
    resume_->process(dt);
    // A negative back_t_ means no countdown is running. Starting at 0.5 with frames of 0.2, it
    // goes 0.3, 0.1, -0.1, and the third frame leaves. The resume is processed first, so if it
    // gives up there, the title follows in the same frame.
    if (back_t_ < 0) return;
    back_t_ -= dt;
    if (back_t_ > 0) return;
    back_t_ = -1;
    net().stop();
    // The scene is changed only while this world is still the current one; otherwise a screen that
    // has already taken its place would be thrown out.
    if (world_.tree() && world_.tree()->current_scene() == &world_) world_.tree()->change_scene(TITLE_SCENE);
}

Json WorldNet::snapshot_nodes() const {
    WorldActivities* a = world_.activities();
    return a ? a->net_nodes() : Json::array();
}

void WorldNet::pack_snapshot_nodes(std::string& out) const {
    WorldActivities* a = world_.activities();
    // Without activities an empty packed array is still written, so the place for this value in
    // the message is never left blank.
    if (a) a->pack_net_nodes(out);
    else Json::to_msgpack(Json::array(), out);
}

Json WorldNet::snapshot_loot() const { return world_.loot().loot_snapshot(); }

Json WorldNet::loot_items_at(Tile tile) const { return world_.loot().loot_items_at(cell(tile)); }

void WorldNet::gather_monsters_near(Tile tile, int radius) const {
    // Fills near_, a list reused between calls, with living monsters that have a network id. The
    // pointers are good only until the next call or until a monster goes, so callers use them up
    // at once. With a server tick its own lookup finds the candidates; otherwise every monster is
    // measured, and one exactly `radius` cells away is included.
    near_.clear();
    auto add = [&](const Monster& m) {
        if (!m.dead() && m.network_id != 0) near_.push_back(&m);
    };
    if (tick_) {
        for (const Monster* m : tick_->monsters_near(cell(tile), radius)) add(*m);
        return;
    }
    for (const engine::NodeRef& ref : world_.monsters) {
        const auto* m = dynamic_cast<const Monster*>(ref.get());
        if (m && chebyshev(tile_of(m->tile), tile) <= radius) add(*m);
    }
}

Json WorldNet::monsters_near(Tile tile, int radius) const {
    gather_monsters_near(tile, radius);
    Json out = Json::array();
    for (const Monster* m : near_) out.push_back(Net::mon_entry(net_monster(*m)));
    return out;
}

void WorldNet::pack_monsters_near(Tile tile, int radius, std::string& out) const {
    // Every player who walks into another chunk gets one: packed without a JSON list.
    gather_monsters_near(tile, radius);
    // The head states how many entries follow, so it must equal what the loop writes. That holds
    // because the dead and the unnumbered were already filtered out of near_.
    MsgpackPack::put_array_head(out, near_.size());
    for (const Monster* m : near_) EventBatcher::put_mon_entry(out, net_monster(*m));
}

std::optional<ServerMonster> WorldNet::server_monster(int64_t net_id) const {
    const auto& ids = world_.spawner().mon_by_id;
    auto it = ids.find(net_id);
    // An id may still be listed when its monster is gone, so both the entry and the reference are
    // checked. A dead monster is returned, with its dead flag set.
    const Monster* m = it != ids.end() ? it->second.as<Monster>() : nullptr;
    if (!m) return std::nullopt;
    return server_view(*m);
}

void WorldNet::hit_monster(int64_t net_id, int peer, double dmg) {
    auto& ids = world_.spawner().mon_by_id;
    auto it = ids.find(net_id);
    Monster* m = it != ids.end() ? it->second.as<Monster>() : nullptr;
    if (!m || m->dead()) return;
    m->provoked = true;
    // The first attacker stays on record while last_hitter follows each blow: hits by peers 3 and
    // then 5 leave 3 and 5. Both are written before take_damage(), so a death caused by this hit
    // already finds its hitter.
    if (m->provoked_by == 0) m->provoked_by = peer;
    m->last_hitter = peer;
    m->take_damage(dmg);
}

bool WorldNet::is_safe(Tile c) const { return world_.safe().is_safe(cell(c)); }

void WorldNet::drop_loot(Tile c, int64_t item) { world_.loot().drop_loot(cell(c), item, 1); }

std::vector<int64_t> WorldNet::rare_drops(Tile c, int64_t level) { return world_.loot().floor_rare_drops(cell(c), level); }

void WorldNet::node_hit(Tile c) {
    if (WorldActivities* a = world_.activities()) a->node_hit(cell(c));
}

Json WorldNet::land_owners() const {
    const WorldActivities* a = world_.activities();
    // Null, not an empty object, when the world has no activities.
    return a ? a->land_owners() : Json();
}

double WorldNet::pvp_num(std::string_view key, double def) const {
    const WorldActivities* a = world_.activities();
    return a ? a->pvp_num(key, def) : def;
}

bool WorldNet::in_arena(Tile c) const {
    const WorldActivities* a = world_.activities();
    return a && a->in_arena(cell(c));
}

// The grid's own rule; rented land admits everyone here and is judged per character.
bool WorldNet::walkable(Tile c) const { return world_.grid().is_walkable(cell(c)); }

bool WorldNet::can_enter_for(Tile c, std::string_view char_name) const {
    const WorldActivities* a = world_.activities();
    // With no activities nobody is kept out, the reverse of in_arena(), which then answers false.
    // This judges the character only; whether the cell itself can be walked on is walkable()'s
    // answer.
    return !a || a->can_enter_for(cell(c), char_name);
}

Tile WorldNet::start_tile() const { return tile_of(world_.movement().start_tile); }

bool WorldNet::on_dungeon_floor(Tile c) const {
    WorldActivities* a = world_.activities();
    return a && a->floor_holds(cell(c));
}

bool WorldNet::near_dungeon_gate(Tile c, int radius) const {
    const WorldActivities* a = world_.activities();
    return a && a->near_gate(cell(c), radius);
}

int WorldNet::zone_at(Tile c) const {
    const WorldActivities* a = world_.activities();
    // The base class is named explicitly in the fallback: a plain zone_at(c) would call this
    // override again without end. zone_name(), pvp_refusal() and land_quote() do the same.
    return a ? a->zone_at(cell(c)) : ServerWorld::zone_at(c);
}

std::string WorldNet::zone_name(int zone) const {
    const WorldActivities* a = world_.activities();
    return a ? a->zone_name(zone) : ServerWorld::zone_name(zone);
}

std::string WorldNet::pvp_refusal(Tile x, Tile y, bool x_on, bool y_on) const {
    const WorldActivities* a = world_.activities();
    return a ? a->pvp_refusal(cell(x), cell(y), x_on, y_on) : ServerWorld::pvp_refusal(x, y, x_on, y_on);
}

namespace {

// Land ids beyond int are no land of any map.
std::optional<int> land_id(int64_t land) {
    // Tested before the cast, because narrowing could turn a bad id into a real one: 4294967297
    // would become 1.
    if (land < INT_MIN || land > INT_MAX) return std::nullopt;
    return static_cast<int>(land);
}

}  // namespace

bool WorldNet::has_land_rules() const {
    const WorldActivities* a = world_.activities();
    return a && a->has_land_rules();
}

Json WorldNet::land_quote(std::string_view char_name, int64_t land, const std::string& plan) const {
    const WorldActivities* a = world_.activities();
    const std::optional<int> id = land_id(land);
    // Three cases: a usable id is priced by the activities, an id beyond int is refused as no such
    // land, and a world without activities leaves the answer to the base class.
    if (a && id) return a->land_quote(char_name, *id, plan);
    if (a) return Json{{"ok", false}, {"msg", "Lahan itu tidak ada."}};
    return ServerWorld::land_quote(char_name, land, plan);
}

std::string WorldNet::land_owner(int64_t land) const {
    const WorldActivities* a = world_.activities();
    const std::optional<int> id = land_id(land);
    // Empty both when there are no activities and when the id is out of range, so a caller cannot
    // tell these apart.
    return a && id ? a->land_owner(*id) : std::string();
}

void WorldNet::set_land_owner(int64_t land, const std::string& char_name, int64_t until) {
    WorldActivities* a = world_.activities();
    // An id out of range is dropped without a word, as is the whole call in a world without
    // activities.
    if (const std::optional<int> id = land_id(land); a && id) a->set_land_owner(*id, char_name, until);
}

std::optional<std::pair<std::string, std::string>> WorldNet::lease_file(const Json& owners) const {
    const WorldActivities* a = world_.activities();
    return a ? a->lease_file(owners) : std::nullopt;
}

std::vector<std::pair<int64_t, int64_t>> WorldNet::farm_kit() const {
    const WorldActivities* a = world_.activities();
    return a ? a->farm_kit() : std::vector<std::pair<int64_t, int64_t>>{};
}

}  // namespace tavri

/*
 * Joins gathering, farming and rented land, the dungeon, the quest guide and PvP to one World. The
 * parts mostly reach each other through lambdas that capture this and look the other part up when
 * called, so a part can be wired to one that is made later. build_on_map makes gathering, the
 * guide and the dungeon, and build_zones makes PvP and then applies its zones to gathering, so it
 * belongs after build_on_map. hook_movement wires only the parts that exist when it runs. The
 * queries give a neutral answer while the part they need is absent.
 */
#include "activities/activity_set.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "activities/dungeon.hpp"
#include "activities/dungeon_painter.hpp"
#include "activities/farm_and_land.hpp"
#include "activities/farming.hpp"
#include "activities/gathering.hpp"
#include "world/floor_loot.hpp"
#include "world/monster_spawner.hpp"
#include "world/player_damage.hpp"
#include "activities/pvp.hpp"
#include "activities/quest_guide.hpp"
#include "activities/rent_land.hpp"
#include "core/inventory.hpp"
#include "world/player_movement.hpp"
#include "engine/core/json.hpp"
#include "world/town_figures.hpp"
#include "world/weather.hpp"
#include "world/map_view.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

// "ani_<tier>_<variant>": the tier and variant of an animal id, 0 where not a number.
struct AnimalId {
    bool animal = false;
    // Kept as text, since an id may hold anything here; whole_number decides later whether the
    // tier can be used.
    std::string tier, variant;
};

// "ani_3_4" gives tier "3" and variant "4". Without a second underscore, as in "ani_3", the rest
// is all tier and the variant stays empty. An id without the prefix comes back with animal false.
AnimalId split_animal(const std::string& id) {
    AnimalId a;
    if (id.rfind("ani_", 0) != 0) return a;
    a.animal = true;
    const std::string rest = id.substr(4);
    const size_t us = rest.find('_');
    a.tier = rest.substr(0, us);
    if (us != std::string::npos) a.variant = rest.substr(us + 1);
    return a;
}

// Accepts digits only, so signs and blanks are refused. The limit of 9 digits keeps stoll from
// throwing and the result within 32 bits. On failure out is left untouched.
bool whole_number(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoll(s);
    return true;
}

}  // namespace

// The farm and land part is made here, unlike the others, which stay null until their build step.
ActivitySet::ActivitySet(World& w) : world(w), farm_and_land(std::make_unique<FarmAndLand>(w)) {}

// The figures belong to the world and their hook captures this, so it is cleared before the
// members go; otherwise a later label layout would call into a destroyed object.
ActivitySet::~ActivitySet() { world.figures().room_above = nullptr; }

void ActivitySet::install() {
    WorldActivities::install([](World& w) { return std::make_unique<ActivitySet>(w); });
}

// Null when the world has no activities or has another implementation of them, so callers must
// check.
ActivitySet* ActivitySet::of(World& w) { return dynamic_cast<ActivitySet*>(w.activities()); }

// Gathering must come before the dungeon, whose node hooks use it without a null check. The guide
// may come earlier than the dungeon because its callbacks look the dungeon up each time.
void ActivitySet::build_on_map() {
    build_gathering();
    build_quest_guide();
    farm_and_land->build_farm();
    build_dungeon();
}

void ActivitySet::build_gathering() {
    gathering = std::make_unique<Gathering>(world);
    Gathering& g = *gathering;
    // Town stays -1: a tier allowed only in the blue zone must not grow inside town.
    g.hooks.zone_of = [this](engine::Cell c) { return int64_t(zone_at(c)); };
    // On the first build the dungeon does not exist yet, so during g.build() this answers false
    // and dungeon_spot answers NO_TILE.
    g.hooks.is_gate = [this](engine::Cell c) {
        if (!dungeon) return false;
        for (const auto& gate : dungeon->gates)
            if (gate.first == c) return true;
        return false;
    };
    g.hooks.dungeon_spot = [this](engine::Cell home) { return dungeon ? dungeon->free_spot(home) : Gathering::NO_TILE; };
    g.hooks.is_farm_plot = [this](engine::Cell c) { return farm_and_land->farm().is_plot(c); };
    // A cell can keep an entry whose list is empty, so finding the key alone does not prove there
    // is loot.
    g.hooks.has_loot = [this](engine::Cell c) {
        const auto& floor = world.loot().floor();
        auto it = floor.find(c);
        return it != floor.end() && !it->second.empty();
    };
    g.hooks.drop_loot = [this](engine::Cell c, int64_t item, int64_t n) { world.loot().drop_loot(c, item, n); };
    g.build();
    g.connect_net();
    // Entering a networked world: the authority's node states come with its floor.
    world.loot().hooks.apply_nodes = [this](const engine::Json& nodes) { gathering->net_apply_snapshot(nodes); };
    world.spawner().reward_hooks.leave_carcass = [this](engine::Cell c, const engine::Json& def) {
        if (gathering) gathering->spawn_carcass(c, def);
    };
}

void ActivitySet::build_quest_guide() {
    quest_guide = std::make_unique<QuestGuide>(world);
    // Read when the guide recomputes, so the dungeon made after it is seen.
    quest_guide->floors = [this] {
        // A snapshot in the guide's own types, taken anew at each call; only floor_at stays live
        // and asks the dungeon again.
        QuestGuide::Floors f;
        if (!dungeon) return f;
        const Dungeon& d = *dungeon;
        f.valid = d.valid;
        f.active = d.active;
        f.cur = d.cur;
        for (const auto& fl : d.floors) {
            QuestGuide::Floors::Floor g;
            // Entries without a monster name are left out, so the list may be shorter than the one
            // in the floor's configuration.
            for (const auto& e : engine::json_array(fl.cfg, "monsters"))
                if (auto m = engine::json_str(e, "monster", ""); !m.empty()) g.monsters.push_back(m);
            g.has_gate = engine::json_has(fl.cfg, "gate");
            f.floors.push_back(std::move(g));
        }
        f.gates = d.gates;
        f.entrance = d.entrance;
        f.exit_cell = d.exit_cell();
        f.down_cell = d.down_cell();
        f.floor_at = [this](engine::Cell c) { return dungeon ? dungeon->floor_at(c) : -1; };
        return f;
    };
    quest_guide->nodes = [this] {
        std::vector<QuestGuide::Node> out;
        if (!gathering) return out;
        // Used-up nodes are still listed, with the last field true once no charges remain.
        for (const auto& [cell, n] : gathering->nodes)
            out.push_back({cell, n.kind, n.tier, n.v, n.item, n.charges <= 0});
        return out;
    };
    // Online the server's monsters arrive only near the player: a far field is found by
    // where its monsters spawn.
    if (world.mode() == World::Mode::online_client)
        quest_guide->spawn_cells = [this, by_kind = std::map<std::string, std::vector<engine::Cell>>(),
                                    known = false](const std::string& mid) mutable {
            // The entries stay as the world was built: gathered once.
            if (!known) {
                // The index lives inside the lambda and is filled at the first call, not when the
                // guide is built; spawn entries changed after that call are not seen.
                known = true;
                for (const auto& e : world.spawner().spawn_entries())
                    by_kind[engine::json_str(e, "monster", "")].push_back(
                        {int(engine::json_int(e, "x", 0)), int(engine::json_int(e, "y", 0))});
            }
            // Uses find and not operator[], so asking for an unknown monster does not add an empty
            // entry to the index.
            auto it = by_kind.find(mid);
            return it == by_kind.end() ? std::vector<engine::Cell>{} : it->second;
        };
    // Its label stands over a figure's name and sign, or a dungeon exit's label.
    quest_guide->labels_top = [this](engine::Cell c) -> std::optional<float> {
        // With both labels present the smaller value wins: 40 and 32 give 32, so the guide's label
        // clears the two of them.
        std::optional<float> top = world.figures().labels_top(c);
        if (dungeon && dungeon->painter())
            if (const auto t = dungeon->painter()->labels_top(c)) top = top ? std::min(*top, *t) : *t;
        return top;
    };
    quest_guide->place = [this](const engine::Rect& box, float lowest) {
        // Without a view there is no screen to fit the label on, and the box is returned
        // unchanged.
        return world.view() ? world.view()->place_label(box, lowest) : box;
    };
    // ... and the figure's names make room for it when they slide out from under a panel.
    world.figures().room_above = [this](engine::Cell c) {
        return quest_guide ? quest_guide->label_room(c) : engine::Vec2{};
    };
    quest_guide->build();
}

void ActivitySet::build_dungeon() {
    dungeon = std::make_unique<Dungeon>(world);
    Dungeon& d = *dungeon;
    d.node_hooks.make_node = [this](engine::Cell c, const std::string& kind, int tier, int v) {
        // Relies on build_gathering having run: these three hooks use gathering without a check.
        return gathering->make_dungeon_node(c, kind, tier, v);
    };
    d.node_hooks.node_at = [this](engine::Cell c) { return gathering->has_node_at(c); };
    d.node_hooks.dungeon_nodes = [this] { return gathering->dungeon_nodes(); };
    // Town is -1 in zone_at but reaches the dungeon as 0, so the zone numbers it works with are
    // never negative.
    d.zone_at = [this](engine::Cell c) { return std::max(0, zone_at(c)); };
    // pvp is made in build_zones, so until then the name, description and colour fall back to
    // plain defaults.
    d.zone_name = [this](int z) { return pvp ? pvp->zone_name(z) : std::string("Zona"); };
    d.zone_info = [this](int z) { return pvp ? pvp->zone_info(z).desc : std::string(); };
    d.zone_color = [this](int z) { return pvp ? pvp->zone_color(z) : engine::Color{1, 1, 1, 1}; };
    d.environment_changed = [this](bool inside) {
        // Weather is hidden on a dungeon floor and shown again outside; a world may have none.
        if (auto* w = world.weather()) w->visible = !inside;
    };
    // A death inside a floor respawns outside, at the map's start.
    world.damage().hooks.leave_dungeon = [this] { dungeon->leave_instant(); };
    // Comes after the hooks above are set, so that building can already use them.
    d.build();
    // The guide's label over an exit or stairs slides with their label, as over a figure.
    if (d.painter())
        d.painter()->room_above = [this](engine::Cell c) {
            return quest_guide ? quest_guide->label_room(c) : engine::Vec2{};
        };
    // A kill's rare drops come from the generated floor it happened on.
    world.loot().hooks.rare_drops_at = [this](engine::Cell c) {
        // Outside the floors this returns a null value and not a list; on a floor it returns that
        // floor's own list from its configuration.
        const int i = dungeon->floor_at(c);
        return i < 0 ? engine::Json() : engine::json_array(dungeon->floors[size_t(i)].cfg, "rare_drops");
    };
    // A position saved inside a floor that waits for its first need: build it now, so
    // that the restore finds its cells.
    const Inventory& inv = world.inv();
    if (d.valid && inv.last_dg) d.ensure(d.floor_by_rect({inv.last_pos.x, inv.last_pos.y}));
}

// Zone rules are applied to gathering last. Nodes grown before pvp existed saw only town or zone 0
// from zone_at, so they have to be matched against the real zones once these are loaded.
void ActivitySet::build_zones() {
    pvp = std::make_unique<Pvp>(world);
    pvp->floor_zone = [this](engine::Cell c) -> std::optional<int> {
        // Outside a valid dungeon's floors there is no floor zone, which nullopt keeps apart from
        // a real zone 0.
        const int f = dungeon && dungeon->valid ? dungeon->floor_at(c) : -1;
        if (f < 0) return std::nullopt;
        return dungeon->floor_zone(f);
    };
    pvp->load_zones(world.map().record);
    pvp->build_overlay();
    pvp->setup_arena();
    pvp->wire_world();
    pvp->connect_net();
    if (gathering) gathering->apply_zone_rules();
}

engine::Json ActivitySet::net_nodes() { return gathering ? gathering->net_snapshot() : engine::Json::array(); }

// Appends one MessagePack value in either case: without gathering an empty array is written, so a
// reader still finds a list in its place.
void ActivitySet::pack_net_nodes(std::string& out) {
    if (gathering) gathering->pack_net_snapshot(out);
    else engine::Json::to_msgpack(engine::Json::array(), out);
}

double ActivitySet::pvp_num(std::string_view key, double def) const { return pvp ? pvp->num(key, def) : def; }

bool ActivitySet::in_arena(engine::Cell c) const { return pvp && pvp->in_arena(c); }

bool ActivitySet::near_gate(engine::Cell c, int radius) const { return dungeon && dungeon->is_gate_near(c, radius); }

// Without the land part nobody is kept out.
bool ActivitySet::can_enter_for(engine::Cell c, std::string_view char_name) const {
    return !farm_and_land || farm_and_land->rent().can_enter_for(c, char_name);
}

engine::Json ActivitySet::land_owners() const { return farm_and_land ? farm_and_land->rent().owners : engine::Json(); }

std::string ActivitySet::zone_name(int zone) const { return pvp ? pvp->zone_name(zone) : "?"; }

// Falls back to the base class's rule while pvp does not exist.
std::string ActivitySet::pvp_refusal(engine::Cell a, engine::Cell b, bool a_on, bool b_on) const {
    return pvp ? pvp->rule_check(a, b, a_on, b_on) : WorldActivities::pvp_refusal(a, b, a_on, b_on);
}

// Also false when the land part exists but has no lands, in which case land_quote leaves the
// answer to the base class.
bool ActivitySet::has_land_rules() const { return farm_and_land && !farm_and_land->rent().lands().empty(); }

engine::Json ActivitySet::land_quote(std::string_view char_name, int land, const std::string& plan) const {
    if (!has_land_rules()) return WorldActivities::land_quote(char_name, land, plan);
    return farm_and_land->rent().server_quote(char_name, land, plan);
}

std::string ActivitySet::land_owner(int land) const { return farm_and_land ? farm_and_land->rent().owner_of(land) : ""; }

void ActivitySet::set_land_owner(int land, const std::string& char_name, int64_t until) {
    if (farm_and_land) farm_and_land->rent().server_set_owner(land, char_name, until);
}

std::optional<std::pair<std::string, std::string>> ActivitySet::lease_file(const engine::Json& owners) const {
    return farm_and_land ? farm_and_land->rent().lease_file(owners) : std::nullopt;
}

std::vector<std::pair<int64_t, int64_t>> ActivitySet::farm_kit() const {
    return farm_and_land ? farm_and_land->rent().cfg.farm_kit : std::vector<std::pair<int64_t, int64_t>>{};
}

void ActivitySet::node_hit(engine::Cell c) {
    if (gathering) gathering->net_server_hit(c);
}

// A "game_spawns" list in the map record replaces the built-in animals instead of adding to them:
// an empty list means none. Dungeon spawns are added in either case.
void ActivitySet::add_spawns(std::vector<engine::Json>& entries) {
    const engine::Json& rec = world.map().record;
    const engine::Json& own = rec.contains("game_spawns") ? rec["game_spawns"] : Gathering::animal_spawns();
    if (own.is_array())
        for (const auto& e : own)
            if (e.is_object()) entries.push_back(e);
    if (dungeon && dungeon->valid)
        for (auto& e : dungeon->spawn_list()) entries.push_back(std::move(e));
}

// Only animals are filtered. "ani_3_4" is refused while event_v4 is off; otherwise tier 3 is
// checked against the zone of the entry's cell. An animal whose tier is not a number is let
// through without a zone check.
bool ActivitySet::spawn_allowed(const engine::Json& entry) {
    const AnimalId a = split_animal(engine::json_str(entry, "monster", ""));
    if (!a.animal) return true;
    if (a.variant == "4" && !Gathering::event_v4()) return false;
    int64_t tier = 0;
    if (!whole_number(a.tier, tier)) return true;
    const engine::Cell c{int(engine::json_int(entry, "x", 0)), int(engine::json_int(entry, "y", 0))};
    return Gathering::zone_ok(tier, zone_at(c));
}

void ActivitySet::build_after_restore() {
    farm_and_land->build_rent();
    // The restored cell lies on a floor: the player is inside without a travel.
    if (dungeon && dungeon->valid && world.mode() != World::Mode::server) {
        // floor_at gives -1 for a cell outside the floors, and then the player simply starts on
        // the map. The position must already be restored, or the wrong cell would be tested.
        const int fi = dungeon->floor_at(world.movement().tile_pos);
        if (fi >= 0) dungeon->enter_silent(fi);
    }
}

void ActivitySet::hook_movement(PlayerMovement& movement) {
    auto& h = movement.hooks;
    if (gathering) {
        gathering->hook_movement(movement);
        world.damage().hooks.cancel_gathering = [this](const std::string& why) { gathering->cancel(why); };
    }
    farm_and_land->hook(movement);
    // Chained, not replaced: the handler already set, including one set by farm_and_land->hook
    // just above, is copied into doors and runs first. Assigning walk_ended after this point would
    // cut the dungeon off from the player's steps.
    if (dungeon)
        h.walk_ended = [this, doors = h.walk_ended](engine::Cell c) {
            if (doors) doors(c);
            if (dungeon) dungeon->on_step(c);
        };
    // The hooks below use pvp without a check, so they are installed only when it exists.
    if (!pvp) return;
    h.step_gate = [this](engine::Cell from, engine::Cell to) { return pvp->step_gate(from, to); };
    h.has_pvp_target = [this] { return pvp->target_id() != 0; };
    h.pvp_tick = [this] { pvp->combat_tick(); };
}

bool ActivitySet::floor_holds(engine::Cell c) { return dungeon && dungeon->floor_at(c) >= 0; }

engine::CellRect ActivitySet::grid_area() { return dungeon ? dungeon->all_rect() : engine::CellRect{}; }

// Gates and portals are collected without removing duplicates, so a cell that is both appears
// twice.
std::vector<engine::Cell> ActivitySet::trigger_cells() {
    std::vector<engine::Cell> out;
    if (!dungeon) return out;
    for (const auto& g : dungeon->gates) out.push_back(g.first);
    for (const auto& p : dungeon->all_portals) out.push_back(p.cell);
    return out;
}

// Gathering runs first because it is the one part needed in every mode; the rest concerns a local
// player and is skipped on the dedicated server.
void ActivitySet::tick(double dt) {
    if (gathering) gathering->process(dt);
    // The dedicated server runs only the node scan of its shared nodes.
    if (world.mode() == World::Mode::server) return;
    farm_and_land->tick(dt);
    if (quest_guide) quest_guide->tick(dt);
    if (dungeon) dungeon->process(dt);
    if (!pvp || world.mode() == World::Mode::server) return;
    pvp->tick();
    pvp->tick_arena();
}

// Before pvp exists only two answers are possible: -1 in a safe zone and 0 everywhere else.
int ActivitySet::zone_at(engine::Cell c) const {
    if (pvp) return pvp->zone_at(c);
    return world.safe().is_safe(c) ? -1 : 0;
}

}  // namespace tavri

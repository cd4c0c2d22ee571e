// Gathering: placing resource nodes, carcasses, zone pruning, regrowth and respawns.
#include "activities/gathering.hpp"

#include <algorithm>

#include "activities/gathering_painter.hpp"
#include "core/assets.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "net/net.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

constexpr Cell NEIGHBOURS_4[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

// Carcass expiry, regrowth and respawn times are all points on this clock, so compare them with
// nothing else.
double now() { return engine::clock().engine_seconds(); }

Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }

// Cells accepted here fill `grass`, the ground on which spot_ok lets land nodes grow again.
bool is_grass(int64_t pack, int64_t sprite) {
    return (pack == 30 && sprite >= 38 && sprite <= 52) || (pack == 25 && (sprite == 1 || sprite == 27)) ||
           (pack == 26 && sprite == 70);
}

// Reads a pair of integers, which make_node uses for charge bounds as well as for pack and sprite.
// A value too short or not an array gives the whole default.
std::pair<int64_t, int64_t> sprite_ref(const Json& v, std::pair<int64_t, int64_t> def) {
    if (!v.is_array() || v.size() < 2) return def;
    return {engine::to_int(v[0], def.first), engine::to_int(v[1], def.second)};
}

Rgb rgb_of(const Json& v) {
    if (!v.is_array() || v.size() < 3) return Rgb{};
    return Rgb{engine::to_num(v[0], 1.0), engine::to_num(v[1], 1.0), engine::to_num(v[2], 1.0)};
}

Json tile_json(Cell c) { return Json::array({c.x, c.y}); }

Tile to_tile(Cell c) { return Tile{c.x, c.y}; }

}  // namespace

Gathering::Gathering(World& w) : world(w) {
    // Translates an announcement into its Net call. "set" and "remove" need just the cell from
    // `c`, while "spawn" passes the full node state on; other operations are ignored.
    hooks.announce = [](const std::string& op, const Json& d) {
        const Json c = d.is_object() ? d.value("c", Json()) : Json();
        Tile t;
        if (c.is_array() && c.size() >= 2) t = {int32_t(engine::to_int(c[0], -999)), int32_t(engine::to_int(c[1], -999))};
        if (op == "set") net().node_set(t, engine::json_int(d, "n", 1));
        else if (op == "remove") net().node_remove(t);
        else if (op == "spawn") net().node_spawn(d);
    };
    hooks.send_hit = [](Cell c) { net().send_node_hit(to_tile(c)); };
    // A dedicated server draws nothing, so painter_ stays null there.
    if (w.mode() != World::Mode::server) painter_ = std::make_unique<GatheringPainter>(*this, w);
}

Gathering::~Gathering() = default;

void Gathering::hook_movement(PlayerMovement& mv) {
    auto& h = mv.hooks;
    h.gathering_cell = [this] { return active; };
    // A pending walk counts: a key or a tap elsewhere drops it too.
    h.gathering_active = [this] { return !G::is_none(active) || !G::is_none(pending); };
    h.cancel_gathering = [this] { cancel(); };
    // Takes a node on exactly this cell, whereas gather_at below also accepts a point on a picture
    // that reaches beyond its cell. Both return true once a node is found, whatever interact()
    // then decides.
    h.gather_on = [this](Cell c) {
        if (!has_node_at(c)) return false;
        interact(c);
        return true;
    };
    h.gather_at = [this](engine::Vec2 p) {
        const Cell c = node_at_point(p);
        if (G::is_none(c)) return false;
        interact(c);
        return true;
    };
}

bool Gathering::authority() const {
    const World::Mode m = world.mode();
    return m == World::Mode::offline || m == World::Mode::lan_host || m == World::Mode::server;
}

void Gathering::announce(const std::string& op, const Json& d) {
    if (world.mode() == World::Mode::offline || !hooks.announce) return;
    hooks.announce(op, d);
}

// The nodes live in a std::map, so the pointer survives other insertions and removals but not the
// removal of this node.
ResourceNode* Gathering::node(Cell c) {
    auto it = nodes.find(c);
    return it == nodes.end() ? nullptr : &it->second;
}

bool Gathering::is_water(const WorldMap::TileRow& r) { return r.pack == 26 && r.sprite == 1; }

// A map's own list wins even when it is empty, so such a map starts without nodes. The static
// empty array gives the returned reference something to refer to when the table has no list.
const Json& Gathering::listed_nodes(const WorldMap& map) {
    const Json& rec = map.record;
    if (rec.is_object() && rec.contains("game_nodes")) return rec["game_nodes"];
    static const Json none = Json::array();
    const auto it = cfg().find("nodes");
    return it == cfg().end() ? none : *it;
}

// Collects water and grass, then places the listed nodes. While `zones_known` is false make_node
// skips the zone rule, and apply_zone_rules removes the misfits afterwards. If two entries name
// the same cell, the first one that could be placed keeps it.
void Gathering::build() {
    const WorldMap& map = world.map();
    auto& blocked = world.grid().blocked;
    for (const auto& r : map.ground) {
        if (is_water(r)) {
            water.insert(r.cell);
            // Water is blocked apart from any node on it, which is why remove_node leaves water
            // cells blocked.
            blocked.insert(r.cell);
        } else if (is_grass(r.pack, r.sprite)) {
            grass.insert(r.cell);
        }
    }
    const Json& list = listed_nodes(map);
    if (!list.is_array()) return;
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        const Cell c{int(engine::json_int(e, "x", 0)), int(engine::json_int(e, "y", 0))};
        if (has_node_at(c)) continue;
        make_node(c, engine::json_str(e, "kind", "wood"), engine::json_int(e, "tier", 1), false, 0,
                  engine::json_int(e, "v", 1));
    }
}

// The refusals come first, so a false return has changed nothing. A new node marks the cell in
// `blocked` if its kind stops walking, but the path grid is not touched here; place_again does
// that through solid_on_grid.
bool Gathering::make_node(Cell c, const std::string& kind, int64_t tier, bool carcass, int64_t hide_item, int64_t v,
                          Rgb tint) {
    if (has_node_at(c)) return false;
    if (zones_known && !carcass && !zone_ok(tier, zone_at(c))) return false;
    // Variants from 4 up, fish and carcasses excepted, can be placed only while event_v4() holds.
    if (!carcass && v >= 4 && kind != "fish" && !event_v4()) return false;

    ResourceNode n;
    n.kind = kind;
    n.tier = tier;
    n.v = v;
    n.carcass = carcass;
    n.item = carcass ? hide_item : 0;
    n.home = c;
    const Json& bounds = kind_cfg(kind).value("charges", Json::array({3, 5}));
    const auto [lo, hi] = sprite_ref(bounds, {3, 5});
    // The random generator is drawn for the charges first and for the sprite second; a seeded
    // generator gives the same nodes only while that order stays.
    n.charges = n.max = std::max<int64_t>(rng->randi_range(lo, hi), 1);

    const Json& res = cfg().value("resources", Json::object());
    // A negative pack means no picture: the node then keeps its plain tile as its rect.
    std::pair<int64_t, int64_t> ref{-1, -1};
    if (carcass) {
        ref = sprite_ref(res.is_object() ? res.value("carcass_sprite", Json()) : Json(), {25, 150});
        n.tint = tint;
    } else if (kind == "fish") {
        ref = sprite_ref(res.is_object() ? res.value("fish_sprite", Json()) : Json(), {27, 132});
    } else {
        const Json entry = resource(kind, tier, v);
        const Json& sprites = entry.value("sprites", Json::array());
        if (sprites.is_array() && !sprites.empty())
            ref = sprite_ref(sprites[size_t(rng->randi_range(0, int64_t(sprites.size()) - 1))], {-1, -1});
        if (kind == "wood" || kind == "ore") n.tint = rgb_of(entry.value("tint", Json()));
    }
    const engine::Rect tile{float(c.x * G::T), float(c.y * G::T), float(G::T), float(G::T)};
    n.rect = tile;
    if (ref.first >= 0) {
        StaticSprite s = Assets::instance().static_sprite(ref.first, ref.second);
        if (!s.empty()) {
            n.spr = s.pic;
            n.mirrored = Assets::tf_flip_x(s.tf);
            n.spr_base = {float(c.x * G::T + n.spr.draw_x(n.mirrored)), float(c.y * G::T + n.spr.off_y)};
            // The rect grows from the tile to the picture's bounds, and node_at_point tests taps
            // against it.
            n.rect = {n.spr_base, {float(n.spr.w), float(n.spr.h)}};
        }
    }
    n.label_color = label_color(kind, tier, v);
    if (ResourceNode::blocks_walking(n.kind)) {
        auto& blocked = world.grid().blocked;
        // True only if this node added the entry. A cell that was blocked before stays blocked
        // when the node goes.
        n.owns_block = blocked.insert(c).second;
    }
    update_label(n);
    nodes.emplace(c, std::move(n));
    return true;
}

// With 2 of 5 charges the tag is followed by "2/5"; a carcass or a node that holds a single charge
// shows "x1" instead.
void Gathering::update_label(ResourceNode& n) const {
    const std::string tag = tier_tag(n.tier, n.v);
    if (n.carcass || n.max <= 1) n.label = engine::format("%s  x%d", {tag, n.charges});
    else n.label = engine::format("%s  %d/%d", {tag, n.charges, n.max});
}

void Gathering::spawn_carcass(Cell c, const Json& def) {
    if (has_node_at(c)) return;
    if (!make_node(c, "hide", engine::json_int(def, "tier", 1), true, engine::json_int(def, "hide", 490),
                   engine::json_int(def, "v", 1), rgb_of(def.is_object() ? def.value("tint", Json()) : Json())))
        return;
    ResourceNode& n = nodes.at(c);
    // Replaces the charges make_node rolled, so the label has to be built again below.
    n.charges = n.max = 1;
    n.expire = now() + CARCASS_LIFE;
    update_label(n);
}

bool Gathering::make_dungeon_node(Cell c, const std::string& kind, int64_t tier, int64_t v) {
    if (make_node(c, kind, tier, false, 0, v)) {
        ResourceNode& n = nodes.at(c);
        n.dungeon = true;
        n.home = c;
    }
    return has_node_at(c);
}

std::vector<Json> Gathering::dungeon_nodes() const {
    std::vector<Json> out;
    for (const auto& [c, n] : nodes)
        if (n.dungeon) out.push_back(Json{{"x", c.x}, {"y", c.y}, {"kind", n.kind}, {"tier", n.tier}, {"v", n.v}});
    return out;
}

// The cell under the point wins outright. Otherwise the pictures covering it compete and the
// lowest on the map is taken: with nodes at (4, 6) and (4, 7) both under the point, the answer is
// (4, 7).
Cell Gathering::node_at_point(engine::Vec2 p) const {
    const Cell c = G::cell_at(p);
    if (has_node_at(c)) return c;
    Cell best = NO_TILE;
    for (const auto& [cell, n] : nodes)
        if (n.rect.contains(p) && (G::is_none(best) || cell.y > best.y)) best = cell;
    return best;
}

void Gathering::solid_on_grid(Cell c, const ResourceNode& n) {
    if (n.is_fish() || n.is_hide()) return;
    auto& astar = world.grid().astar;
    if (astar.in_region(c)) astar.set_solid(c, true);
}

void Gathering::remove_node(Cell c) {
    auto it = nodes.find(c);
    if (it == nodes.end()) return;
    // Cancelled while the node is still in the map, so the harvest does not end on a cell that is
    // already empty.
    if (active == c) cancel();
    if (ResourceNode::blocks_walking(it->second.kind) && !water.count(c)) {
        WalkGrid& grid = world.grid();
        // The entry must go before the refresh, which brings the grid in line with the cell's new
        // state.
        if (it->second.owns_block) grid.blocked.erase(c);
        grid.refresh(c);
    }
    nodes.erase(it);
}

// Spreads the full time over the charges above the first. At 600 seconds and a multiplier of 1, a
// node of 5 charges gains one every 600 / 4 = 150 seconds; the floor of 1 avoids dividing by zero
// when max is 1.
double Gathering::regrow_step(const ResourceNode& n) const {
    const double full = engine::json_num(cfg(), "regrow_time", 600) * respawn_mult(n.v);
    return full / double(std::max<int64_t>(n.max - 1, 1));
}

void Gathering::queue_respawn(Cell c) {
    const ResourceNode* n = node(c);
    if (!n) return;
    // Copied out before remove_node, which invalidates `n`. The old home is kept, so a node that
    // has moved several times still grows back around its first place.
    Respawn r{n->kind, n->tier, n->v, G::is_none(n->home) ? c : n->home, n->dungeon,
              now() + engine::json_num(cfg(), "respawn_delay", 15) * respawn_mult(n->v)};
    respawns.push_back(r);
    if (n->shared() && authority()) announce("remove", Json{{"c", tile_json(c)}});
    remove_node(c);
}

// Shared nodes regrow and respawn only on the authority, which announces the changes; dungeon
// nodes are run by whichever peer holds them. Carcasses do not regrow, they just expire.
void Gathering::scan() {
    const double t = now();
    const bool own = authority();
    // Removal waits until the loop is over, because remove_node erases from the map being walked.
    std::vector<Cell> expired;
    for (auto& [c, n] : nodes) {
        if (n.carcass) {
            if (n.expire > 0 && t >= n.expire) expired.push_back(c);
            continue;
        }
        if (!(own || n.dungeon) || n.charges >= n.max || n.regen_next <= 0 || t < n.regen_next) continue;
        ++n.charges;
        // Counts on from the planned time rather than from now, so late scans do not add up. After
        // a long pause the node catches up by one charge per scan. Zero marks a full node with
        // nothing to wait for.
        n.regen_next = n.charges < n.max ? n.regen_next + regrow_step(n) : 0;
        update_label(n);
        if (n.shared()) announce("set", Json{{"c", tile_json(c)}, {"n", n.charges}});
    }
    for (Cell c : expired) remove_node(c);

    // A placed entry leaves the queue; one that finds no room tries again later.
    std::vector<Respawn> due;
    // Due entries are taken out first, since failed ones are pushed back and that would upset the
    // iterator.
    for (auto it = respawns.begin(); it != respawns.end();) {
        if (it->at <= t && (own || it->dungeon)) {
            due.push_back(*it);
            it = respawns.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : due) {
        if (place_again(r)) continue;
        r.at = t + RESPAWN_RETRY;
        respawns.push_back(r);
    }
}

// Puts a queued node back with a single charge and its regrowth running. It can fail for lack of a
// spot or because make_node refuses, for instance when the event for its variant is over; scan()
// then tries again later.
bool Gathering::place_again(const Respawn& r) {
    const Cell spot = respawn_spot(r);
    if (G::is_none(spot) || !make_node(spot, r.kind, r.tier, false, 0, r.v)) return false;
    ResourceNode& n = nodes.at(spot);
    // make_node has set the home to the new spot; the original one is restored so that later
    // respawns do not drift away.
    n.home = r.home;
    n.dungeon = r.dungeon;
    n.charges = 1;
    n.regen_next = now() + regrow_step(n);
    solid_on_grid(spot, n);
    update_label(n);
    // Announced last, when home, charges and label are final, so the other players receive the
    // finished state.
    if (n.shared() && authority()) announce("spawn", node_state(spot, n));
    return true;
}

bool Gathering::busy_cell(Cell c) const {
    return has_node_at(c) || world.movement().tile_pos == c || (hooks.has_loot && hooks.has_loot(c));
}

// A fish needs a water cell with a walkable cell directly beside it, from which it can be caught.
// Other kinds need grass with the whole 3 x 3 block free of nodes, loot, the player and blocked
// cells, which keeps a way around them open.
bool Gathering::spot_ok(Cell c, const Respawn& r) const {
    if (busy_cell(c)) return false;
    if (zones_known && !zone_ok(r.tier, zone_at(c))) return false;
    auto around = [&](auto&& pred) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (pred(Cell{c.x + dx, c.y + dy})) return true;
        return false;
    };
    if (hooks.is_gate && around(hooks.is_gate)) return false;
    // grid() is not const; the cast serves reading alone.
    const WalkGrid& grid = const_cast<World&>(world).grid();
    if (r.kind == "fish") {
        if (!water.count(c)) return false;
        for (Cell d : NEIGHBOURS_4)
            if (grid.is_walkable(c + d)) return true;
        return false;
    }
    if (!grass.count(c) || grid.blocked.count(c)) return false;
    if (hooks.is_farm_plot && around(hooks.is_farm_plot)) return false;
    return !around([&](Cell a) { return busy_cell(a) || grid.blocked.count(a) > 0; });
}

// In a dungeon the floor's hook proposes cells, and those with loot are turned down until the asks
// run out. Elsewhere a random free cell is taken from the smallest square around the home that has
// one.
Cell Gathering::respawn_spot(const Respawn& r) {
    if (r.dungeon) {
        if (!hooks.dungeon_spot) return NO_TILE;
        for (int i = 0; i < DUNGEON_SPOT_ASKS; ++i) {
            const Cell s = hooks.dungeon_spot(r.home);
            if (G::is_none(s)) return NO_TILE;
            if (!hooks.has_loot || !hooks.has_loot(s)) return s;
        }
        return NO_TILE;
    }
    const int radius = int(std::clamp<int64_t>(engine::json_int(cfg(), "spawn_radius", 5), 1, 64));
    // With the default radius of 5 the squares are 11, 21 and 41 cells wide. The clamp to 64
    // bounds the cost: the widest square possible is 513 cells across.
    for (int half : {radius, radius * 2, radius * 4}) {
        std::vector<Cell> found;
        for (int y = r.home.y - half; y <= r.home.y + half; ++y)
            for (int x = r.home.x - half; x <= r.home.x + half; ++x)
                if (spot_ok({x, y}, r)) found.push_back({x, y});
        if (!found.empty()) return found[size_t(rng->randi_range(0, int64_t(found.size()) - 1))];
    }
    return NO_TILE;
}

// Run once the zones can be asked. From here on make_node applies the rule itself, and nodes
// already standing in a wrong zone are removed without a respawn. Carcasses are exempt.
void Gathering::apply_zone_rules() {
    zones_known = true;
    std::map<std::string, int64_t> reasons;
    std::vector<Cell> gone;
    for (const auto& [c, n] : nodes) {
        if (n.carcass || zone_ok(n.tier, zone_at(c))) continue;
        // Counted by reason so that the log gets one line in total instead of one per node.
        ++reasons[engine::format("T%d di zona %d%s", {n.tier, zone_at(c), n.dungeon ? " (dungeon)" : ""})];
        gone.push_back(c);
    }
    for (Cell c : gone) remove_node(c);
    if (gone.empty()) return;
    std::string list = "{";
    for (const auto& [why, count] : reasons) {
        if (list.size() > 1) list += ", ";
        list += "\"" + why + "\": " + std::to_string(count);
    }
    list += "}";
    engine::log_print(engine::format(
        "[gathering] %d node tidak dimunculkan karena tiernya tidak sesuai zona (tier_zones di data/gathering.json): %s",
        {int64_t(gone.size()), list}));
}

}  // namespace tavri

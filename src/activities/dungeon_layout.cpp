/*
 * Turns a layout file into a floor and writes a floor back in the same shape. Loading first reads
 * the file and its markers without touching the floor, so a refusal leaves it ready for
 * generation. Then it fills the cells and the ground, lets DungeonGenerator::measure trim them,
 * and adds portals, nodes and spawns. Files hold cells relative to an origin while the floor holds
 * world cells, so both directions must count from the same base, which lorigin remembers.
 */
#include "activities/dungeon_layout.hpp"

#include <algorithm>

#include "activities/dungeon.hpp"
#include "activities/dungeon_generator.hpp"
#include "activities/dungeon_tiles.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

// Leaves room to add a floor origin within int: 1048576 is accepted, 1048577 refuses the cell. The
// test runs on 64-bit values, before the cast could cut them.
constexpr int REL_LIMIT = 1 << 20;

// [x, y, ...] or {x, y} relative cell, when its numbers are sane.
std::optional<Cell> rel_cell(const Json& row) {
    int64_t x = 0, y = 0;
    if (row.is_array() && row.size() >= 2 && row[0].is_number() && row[1].is_number()) {
        // Further entries of a row are ignored, such as the pack and sprite that export_floor
        // writes after x and y.
        x = engine::to_int(row[0], 0);
        y = engine::to_int(row[1], 0);
    } else if (row.is_object() && engine::json_has(row, "x") && engine::json_has(row, "y")) {
        x = engine::json_int(row, "x", 0);
        y = engine::json_int(row, "y", 0);
    } else {
        return std::nullopt;
    }
    if (std::abs(x) > REL_LIMIT || std::abs(y) > REL_LIMIT) return std::nullopt;
    return Cell{int(x), int(y)};
}

Cell add(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

bool DungeonLayout::load(Dungeon& d, int i, engine::Rng&, DungeonPopulation& pop) {
    DungeonFloor& f = d.floors[i];
    const std::string name = engine::json_str(f.cfg, "map", "");
    if (name.empty()) return false;
    const std::string path = (d.layout_dir.empty() ? engine::data_path("data") : d.layout_dir) + "/" + name;
    auto text = engine::read_text(path);
    if (!text) {
        engine::log_warning("Dungeon: file lantai tidak ada: " + name);
        return false;
    }
    auto parsed = engine::parse_json(*text);
    if (!parsed || !parsed->is_object()) return false;
    const Json& lay = *parsed;
    // A copy, because f.origin may move at the end while the file's cells all count from the old
    // one.
    const Cell origin = f.origin;

    std::optional<Cell> exit, down;
    std::vector<Cell> portals;
    for (const Json& m : engine::json_array(lay, "markers")) {
        auto c = rel_cell(m);
        if (!c) continue;
        const std::string type = engine::json_str(m, "type", "");
        // A later exit or down marker replaces an earlier one, while portals keep file order,
        // which pairs them with the configured portals below.
        if (type == "exit")
            exit = add(origin, *c);
        else if (type == "down")
            down = add(origin, *c);
        else if (type == "portal")
            portals.push_back(add(origin, *c));
    }
    if (!exit) {
        engine::log_warning(engine::format("Dungeon: %s tidak punya penanda 'exit' -> lantai dibuat otomatis.", {name}));
        return false;
    }
    // The floor changes from here on, so a false return after this point would hand a half-built
    // floor to the generator. A set layout also tells export_floor to count from lorigin.
    f.layout = lay;

    auto& grid = d.world.grid();
    std::unordered_set<Cell> blocked;
    for (const Json& b : engine::json_array(lay, "blocked"))
        if (auto c = rel_cell(b)) blocked.insert(*c);
    f.cells.clear();
    bool any_ground = false;
    Cell mn{0, 0}, mx{0, 0};
    for (const Json& row : engine::json_array(lay, "ground")) {
        auto c = rel_cell(row);
        if (!c) continue;
        // Bounds grow before the blocked test, so a blocked wall row still widens the floor's
        // rectangle although it is not walkable. The blocked set holds relative cells and must be
        // asked before the origin is added.
        if (!any_ground) mn = mx = *c;
        any_ground = true;
        mn = {std::min(mn.x, c->x), std::min(mn.y, c->y)};
        mx = {std::max(mx.x, c->x), std::max(mx.y, c->y)};
        if (blocked.count(*c)) continue;
        const Cell w = add(origin, *c);
        f.cells.insert(w);
        grid.ground_tiles.insert(w);
    }
    // measure starts from exit_cell and needs all cells in place; it also takes back from the
    // ground what the exit cannot reach.
    f.exit_cell = *exit;
    DungeonGenerator::measure(f, grid.ground_tiles);
    f.down_cell = down.value_or(G::NO_TILE);

    f.portal_cells.clear();
    const Json& defs = engine::json_array(f.cfg, "portals");
    const std::string floor_name = engine::json_str(f.cfg, "name", "Dungeon");
    for (size_t k = 0; k < portals.size(); ++k) {
        // Static, so that def can refer to it when the file has more portal markers than the
        // config has entries. Such a portal gets a numbered name and level 1.
        static const Json none = Json::object();
        const Json& def = k < defs.size() ? defs[k] : none;
        DungeonPortal p;
        p.name = engine::json_str(def, "name", engine::format("Portal %s %d", {floor_name, int64_t(k + 1)}));
        p.floor = i;
        p.cell = portals[k];
        p.landing = {portals[k].x, portals[k].y + 1};
        p.min_level = int(engine::json_int(def, "min_level", 1));
        f.portal_cells.push_back(p.cell);
        d.all_portals.push_back(std::move(p));
    }

    // The presence of the key decides, not its content: an empty game_nodes list means no nodes,
    // while a missing one calls for scattering. Nodes and spawns are decided separately.
    const bool has_nodes = engine::json_has(lay, "game_nodes"), has_spawns = engine::json_has(lay, "game_spawns");
    if (!has_nodes || !has_spawns) pop.scatter(f, !has_nodes, !has_spawns);
    if (has_nodes)
        for (const Json& n : engine::json_array(lay, "game_nodes")) {
            auto c = rel_cell(n);
            if (!c || !d.node_hooks.make_node) continue;
            d.node_hooks.make_node(add(origin, *c), engine::json_str(n, "kind", "ore"),
                                   int(engine::json_int(n, "tier", 1)), int(engine::json_int(n, "v", 1)));
        }
    if (has_spawns)
        for (const Json& s : engine::json_array(lay, "game_spawns")) {
            auto c = rel_cell(s);
            if (!c) continue;
            const Cell w = add(origin, *c);
            f.spawns.push_back(Json{{"x", w.x},
                                    {"y", w.y},
                                    {"monster", engine::json_str(s, "monster", "")},
                                    {"respawn", engine::json_int(s, "respawn", 30)}});
        }

    f.lorigin = origin;
    if (any_ground) {
        // The rectangle can only grow. With origin (100, 0), size 48 x 34 and ground from x = -3
        // to 50 and y = 0 to 33, lo is (-3, 0) and hi is (51, 34), so the origin becomes (97, 0)
        // and the size 54 x 34, while lorigin keeps (100, 0).
        const Cell lo{std::min(mn.x, 0), std::min(mn.y, 0)};
        const Cell hi{std::max(mx.x + 1, f.size.x), std::max(mx.y + 1, f.size.y)};
        f.origin = add(origin, lo);
        f.size = {hi.x - lo.x, hi.y - lo.y};
    }
    return true;
}

Json DungeonLayout::export_floor(Dungeon& d, int i) {
    if (i < 0 || i >= int(d.floors.size())) return Json::object();
    // The former selection is restored at the end, so a return added in between would leave the
    // wrong floor selected.
    const int before = d.select(i);
    const DungeonFloor& f = d.floors[i];
    // Loading may have moved the origin; counting from lorigin gives a hand-made floor its file
    // coordinates again.
    const Cell base = f.layout ? f.lorigin : f.origin;
    const auto& blocked = d.world.grid().blocked;
    auto node_at = [&d](Cell c) { return d.node_hooks.node_at && d.node_hooks.node_at(c); };
    Json ground = Json::array(), border = Json::array(), objects = Json::array(), blocks = Json::array();
    auto rel = [base](Cell c) { return Cell{c.x - base.x, c.y - base.y}; };
    const auto floor_ref = DungeonTiles::pick(f.cfg, "floor");
    auto near_floor = [&f](Cell c) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (f.holds({c.x + dx, c.y + dy})) return true;
        return false;
    };
    // Goes 3 cells past the rectangle on each side, which matches the + 6 in width and height
    // below. Walls reach at most 2 cells from the floor.
    for (int x = f.origin.x - 3; x < f.origin.x + f.size.x + 3; ++x)
        for (int y = f.origin.y - 3; y < f.origin.y + f.size.y + 3; ++y) {
            const Cell c{x, y}, r = rel(c);
            if (f.holds(c)) {
                ground.push_back({r.x, r.y, floor_ref.pack, floor_ref.sprite});
                // A node's cell is left out because nodes are written apart as game_nodes, and
                // load would drop a blocked cell from the floor.
                if (blocked.count(c) && !node_at(c)) blocks.push_back({r.x, r.y});
            } else if (near_floor(c)) {
                const auto wall = DungeonTiles::pick(f.cfg, "wall", DungeonTiles::wall_hash(c));
                // A wall cell is also a ground row with a floor tile under it; its entry in blocks
                // is what keeps load from making it walkable.
                ground.push_back({r.x, r.y, floor_ref.pack, floor_ref.sprite});
                border.push_back({r.x, r.y, wall.pack, wall.sprite});
                blocks.push_back({r.x, r.y});
            }
        }
    const auto exit_ref = DungeonTiles::pick(f.cfg, "exit");
    Json markers = Json::array();
    auto marker = [&](const char* type, Cell c) {
        const Cell r = rel(c);
        markers.push_back({{"type", type}, {"x", r.x}, {"y", r.y}});
        return r;
    };
    const Cell ex = marker("exit", f.exit_cell);
    border.push_back({ex.x, ex.y, exit_ref.pack, exit_ref.sprite});
    if (f.has_down()) {
        const Cell dn = marker("down", f.down_cell);
        border.push_back({dn.x, dn.y, exit_ref.pack, exit_ref.sprite});
    }
    for (Cell p : f.portal_cells) {
        const Cell r = marker("portal", p);
        for (int k = 0; k < 3; ++k) objects.push_back({r.x - 1 + k, r.y, 24, 167 + k, 0});
    }
    Json nodes = Json::array();
    if (d.node_hooks.dungeon_nodes)
        for (const Json& n : d.node_hooks.dungeon_nodes()) {
            const Cell c{int(engine::json_int(n, "x", 0)), int(engine::json_int(n, "y", 0))};
            // The hook is given no floor, so nodes that lie on another one are dropped here.
            if (d.floor_at(c) != i) continue;
            const Cell r = rel(c);
            nodes.push_back({{"x", r.x},
                             {"y", r.y},
                             {"kind", engine::json_str(n, "kind", "ore")},
                             {"tier", engine::json_int(n, "tier", 1)},
                             {"v", engine::json_int(n, "v", 1)}});
        }
    Json spawns = Json::array();
    for (const Json& s : f.spawns) {
        const Cell r = rel({int(engine::json_int(s, "x", 0)), int(engine::json_int(s, "y", 0))});
        spawns.push_back({{"x", r.x},
                          {"y", r.y},
                          {"monster", engine::json_str(s, "monster", "")},
                          {"respawn", engine::json_int(s, "respawn", 30)}});
    }
    const std::string id = engine::json_str(f.cfg, "id", "");
    const Cell start = rel(f.spawn_cell);
    // Portal names and levels are not written: load takes them from the config by marker order.
    // The floor's spawn points go under game_spawns, the key that load reads, and spawns stays
    // empty.
    Json out = {{"version", 1},
                {"name", id.empty() ? engine::format("dungeon_%d", {int64_t(i)}) : id},
                {"tile", 64},
                {"width", f.size.x + 6},
                {"height", f.size.y + 6},
                {"start", {start.x, start.y}},
                {"music", engine::json_int(f.cfg, "music", 0)},
                {"ground", std::move(ground)},
                {"border", std::move(border)},
                {"objects", std::move(objects)},
                {"blocked", std::move(blocks)},
                {"spawns", Json::array()},
                {"markers", std::move(markers)},
                {"game_nodes", std::move(nodes)},
                {"game_spawns", std::move(spawns)},
                {"dungeon_floor", id},
                {"_catatan", NOTE}};
    d.select(before);
    return out;
}

}  // namespace tavri

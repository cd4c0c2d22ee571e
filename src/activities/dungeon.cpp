/*
 * Turns the dungeon table into floors on the world grid and answers which floor, gate or portal
 * belongs to a cell. `build` makes the floor records, `gen_floor` fills each from a layout or the
 * generator, and `commit` maps its cells back to it; outside a server, lazy floors wait for
 * `ensure`. Queries such as `rect`, `cfg` and `near_portal` read the working floor that `select`
 * sets. Steps and frames go on to the travel object, whose menu changes come back to `show_menu`.
 */
#include "activities/dungeon.hpp"

#include <algorithm>
#include <cstdlib>

#include "activities/dungeon_generator.hpp"
#include "activities/dungeon_layout.hpp"
#include "activities/dungeon_menu.hpp"
#include "activities/dungeon_painter.hpp"
#include "activities/dungeon_travel.hpp"
#include "engine/core/paths.hpp"
#include "world/cell_json.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

// Floors far beyond any map would overflow cell arithmetic; such numbers are refused.
constexpr int CELL_LIMIT = 100000000;
constexpr int SIZE_LIMIT = 4096;

// A coordinate beyond the limit, as in [200000000, 0], gives nullopt, so the caller falls back to
// its default or skips the entry.
std::optional<Cell> cell_in(const Json& obj, const char* key) {
    auto c = CellJson::from_array(engine::json_has(obj, key) ? obj.at(key) : Json());
    if (!c || std::abs(c->x) > CELL_LIMIT || std::abs(c->y) > CELL_LIMIT) return std::nullopt;
    return c;
}

}  // namespace

Dungeon::Dungeon(World& w) : world(w), travel_(std::make_unique<DungeonTravel>(*this)) {}

Dungeon::~Dungeon() = default;

DungeonFloor Dungeon::make_floor(const Json& obj) const {
    DungeonFloor f;
    // The table's own keys are defaults for every floor: a table seed of 5 holds for a floor
    // without one, while a floor's own 7 wins. The floor list is dropped so no floor carries a
    // copy of it.
    f.cfg = table;
    f.cfg.erase("floors");
    for (auto it = obj.begin(); it != obj.end(); ++it) f.cfg[it.key()] = it.value();
    f.origin = cell_in(f.cfg, "origin").value_or(Cell{100, 0});
    const Cell size = cell_in(f.cfg, "size").value_or(Cell{48, 34});
    // A size of [5000, -3] becomes 4096 by 0.
    f.size = {std::clamp(size.x, 0, SIZE_LIMIT), std::clamp(size.y, 0, SIZE_LIMIT)};
    f.lorigin = f.origin;
    return f;
}

void Dungeon::build(const std::optional<Json>& given) {
    std::optional<Json> read = given ? given : engine::read_json_object(engine::data_path("data/dungeons.json"));
    if (!read || !read->is_object()) return;
    table = std::move(*read);
    entrance = cell_in(table, "entrance").value_or(DEFAULT_ENTRANCE);
    const Json& wp = engine::json_object(table, "world_portal");
    if (auto cell = cell_in(wp, "cell")) {
        DungeonPortal p;
        p.name = engine::json_str(wp, "name", "Portal");
        p.floor = -1;
        p.cell = *cell;
        p.landing = cell_in(wp, "landing").value_or(Cell{cell->x, cell->y + 1});
        p.min_level = int(engine::json_int(wp, "min_level", 1));
        all_portals.push_back(std::move(p));
    }
    for (const Json& obj : engine::json_array(table, "floors"))
        if (obj.is_object()) floors.push_back(make_floor(obj));
    // Without a table or floors `valid` stays false, no gate is registered, and the working-floor
    // queries give their empty answers.
    if (floors.empty()) return;
    const bool server = world.mode() == World::Mode::server;
    for (int i = 0; i < int(floors.size()); ++i) {
        // A server builds every floor now; elsewhere a lazy floor keeps only its record until
        // `ensure`.
        if (!server && engine::json_bool(floors[i].cfg, "lazy", false)) {
            floors[i].lazy = true;
            continue;
        }
        gen_floor(i);
    }
    // Indexed once the floors are built, because generating them can append portals. If two share
    // a cell, the later one is found.
    for (int k = 0; k < int(all_portals.size()); ++k) portal_at[all_portals[k].cell] = k;
    // A gate on a known cell changes only its target and keeps its place in the order. If floor 2
    // names the entrance cell as its gate, the entrance leads to floor 2 instead of 0.
    auto add_gate = [this](Cell c, int floor) {
        for (auto& g : gates)
            if (g.first == c) {
                g.second = floor;
                return;
            }
        gates.emplace_back(c, floor);
    };
    add_gate(entrance, 0);
    for (int i = 0; i < int(floors.size()); ++i) {
        const Json& g = engine::json_array(floors[i].cfg, "gate");
        if (g.size() < 2) continue;
        if (auto c = cell_in(floors[i].cfg, "gate")) add_gate(*c, i);
    }
    select(0);
    if (!server) {
        painter_ = std::make_unique<DungeonPainter>(*this);
        travel_->menu_changed = [this] { show_menu(); };
    }
    valid = true;
}

// The generator is reseeded for each floor, so a floor built late by `ensure` does not depend on
// which floors came before it. The floor is selected while it is filled, and the previous
// selection is put back at the end.
void Dungeon::gen_floor(int i) {
    const int before = select(i);
    DungeonFloor& f = floors[i];
    rng_.seed(uint64_t(engine::json_int(f.cfg, "seed", 11)));
    auto& grid = world.grid();
    DungeonPopulation pop(rng_, node_hooks);
    if (!DungeonLayout::load(*this, i, rng_, pop)) {
        DungeonGenerator(rng_, grid.ground_tiles, grid.blocked).generate(f, i, all_portals);
        pop.scatter(f);
    }
    pop.scatter_animals(f);
    f.built = true;
    commit(i);
    select(before);
}

void Dungeon::commit(int i) {
    for (Cell c : floors[i].cells) cell_floor[c] = i;
}

// Clearing the flag first makes a second call return at once.
void Dungeon::ensure(int i) {
    if (i < 0 || i >= int(floors.size()) || !floors[i].lazy) return;
    floors[i].lazy = false;
    // New portals go to the end of the list, so earlier indices stay valid and only the added ones
    // need an entry.
    const size_t first_portal = all_portals.size();
    gen_floor(i);
    for (size_t k = first_portal; k < all_portals.size(); ++k) portal_at[all_portals[k].cell] = int(k);
    for (Cell c : floors[i].cells) world.grid().refresh(c);
}

// An index out of range changes nothing, yet the previous selection is still returned, so a caller
// can hand it back to restore it.
int Dungeon::select(int i) {
    const int before = work_;
    if (i >= 0 && i < int(floors.size())) work_ = i;
    return before;
}

int Dungeon::floor_at(Cell c) const {
    auto it = cell_floor.find(c);
    return it == cell_floor.end() ? -1 : it->second;
}

// Goes by the floors' rectangles, not by committed cells as `floor_at` does; where two overlap,
// the lower index wins.
int Dungeon::floor_by_rect(Cell c) const {
    for (int i = 0; i < int(floors.size()); ++i)
        if (floors[i].rect().contains(c)) return i;
    return -1;
}

engine::CellRect Dungeon::all_rect() const {
    engine::CellRect out{};
    for (const auto& f : floors) out = out.merged(f.wide_rect());
    return out;
}

engine::CellRect Dungeon::rect() const {
    if (floors.empty()) return {};
    return floors[work_].wide_rect();
}

int Dungeon::gate_floor(Cell c) const {
    for (const auto& g : gates)
        if (g.first == c) return g.second;
    return -1;
}

Cell Dungeon::gate_of(int i) const {
    for (const auto& g : gates)
        if (g.second == i) return g.first;
    return G::NO_TILE;
}

// Counts from the nearest gate floor at or below i. With gates to floors 0 and 3, floor 2 is
// number 3 and floor 4 is number 2 (4 - 3 + 1).
int Dungeon::local_no(int i) const {
    int s = 0;
    for (const auto& g : gates)
        if (g.second <= i) s = std::max(s, g.second);
    return i - s + 1;
}

int Dungeon::floor_zone(int i) const {
    if (i < 0 || i >= int(floors.size())) return -1;
    return int(engine::json_int(floors[i].cfg, "pvp_zone", -1));
}

bool Dungeon::is_gate_near(Cell c, int r) const {
    return std::any_of(gates.begin(), gates.end(), [&](const auto& g) { return G::cheb(g.first, c) <= r; });
}

bool Dungeon::near_portal(Cell c, int r) const {
    if (floors.empty()) return false;
    const auto& p = floors[work_].portal_cells;
    return std::any_of(p.begin(), p.end(), [&](Cell q) { return G::cheb(q, c) <= r; });
}

const Json& Dungeon::cfg() const {
    static const Json empty = Json::object();
    return floors.empty() ? empty : floors[work_].cfg;
}

Cell Dungeon::exit_cell() const { return floors.empty() ? G::NO_TILE : floors[work_].exit_cell; }
Cell Dungeon::down_cell() const { return floors.empty() ? G::NO_TILE : floors[work_].down_cell; }

std::vector<Json> Dungeon::spawn_list() {
    std::vector<Json> out;
    for (auto& f : floors) {
        // Levels are set before the entries are copied, so the returned copies carry them.
        DungeonPopulation::set_levels(f);
        out.insert(out.end(), f.spawns.begin(), f.spawns.end());
    }
    return out;
}

Cell Dungeon::free_spot(Cell home) const {
    const int fi = floor_at(home);
    if (fi < 0) return G::NO_TILE;
    const DungeonFloor& f = floors[fi];
    const auto& blocked = world.grid().blocked;
    const Cell player = world.movement().tile_pos;
    auto node_at = [this](Cell c) { return node_hooks.node_at && node_hooks.node_at(c); };
    auto usable = [&](Cell c) {
        if (!f.holds(c) || f.dist_of(c, 0) <= 3 || blocked.count(c) || c == player) return false;
        // A portal at (10, 10) rules out (12, 11), two cells away, but not (13, 10).
        for (Cell p : f.portal_cells)
            if (G::cheb(p, c) <= 2) return false;
        if (DungeonPopulation::open_count(f, c) < 7) return false;
        // The spot and its eight neighbours must be free of nodes, so regrown nodes never touch.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (node_at({c.x + dx, c.y + dy})) return false;
        return world.monster_at(c) == nullptr;
    };
    // Tries squares of 13, 25 and 121 cells a side around `home`; a wider one is searched only
    // when the narrower has no usable cell, which keeps the node close to where it was.
    for (int radius : {6, 12, 60}) {
        std::vector<Cell> pool;
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dy = -radius; dy <= radius; ++dy)
                if (usable({home.x + dx, home.y + dy})) pool.push_back({home.x + dx, home.y + dy});
        if (!pool.empty())
            return pool[size_t(engine::global_rng().randi_range(0, int64_t(pool.size()) - 1))];
    }
    return G::NO_TILE;
}

void Dungeon::on_step(Cell t) { travel_->on_step(t); }
void Dungeon::enter_silent(int fi) { travel_->enter_silent(fi); }
void Dungeon::leave_instant() { travel_->leave_instant(); }
void Dungeon::process(double dt) { travel_->process(dt); }

// The old panel always goes first, so a change to no menu simply closes it and two panels never
// stand together.
void Dungeon::show_menu() {
    if (menu_) {
        menu_->close();
        menu_->queue_free();
        menu_ = nullptr;
    }
    if (travel_->menu() == DungeonTravel::Menu::none) return;
    engine::Control& host = world.layer();
    menu_ = host.add<DungeonMenu>(*this);
    menu_->set_anchors_preset(engine::Control::Preset::full_rect);
    menu_->set_rect({{0, 0}, host.size()});
    world.windows().open(*menu_);
}

// Without a painter, as on a server, nothing is marked or drawn.
void Dungeon::draw_floor(int i) {
    if (!painter_ || i < 0 || i >= int(floors.size()) || floors[i].drawn) return;
    floors[i].drawn = true;
    painter_->add_floor(i);
}

Json Dungeon::export_layout(int i) { return DungeonLayout::export_floor(*this, i); }

}  // namespace tavri

/*
 * Works out where the current quest leads and draws a dotted path to it. A timed tick calls the
 * recomputation, which picks a quest giver, turns the first unmet objective into a target cell,
 * and finds a walkable route there. The results are kept as points, label and target cell, and
 * drawing reads them without changing them. The world, dungeon and node data come through
 * callbacks that may be unset.
 */
#include "activities/quest_guide.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "activities/gathering_rules.hpp"
#include "core/inventory.hpp"
#include "core/items.hpp"
#include "core/quests.hpp"
#include "engine/core/config_file.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/monster.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

namespace {

constexpr const char* SECTION = "guide";
// Added to the distance of a node on another floor, so one on the player's floor wins: 90 steps
// here beat 3 steps elsewhere, which count as 100003.
constexpr int64_t OTHER_FLOOR = 100000;

// Steps without diagonals. Widening to 64 bits before subtracting keeps far-apart coordinates from
// overflowing.
int64_t steps(Cell a, Cell b) { return std::llabs(int64_t(a.x) - b.x) + std::llabs(int64_t(a.y) - b.y); }

bool holds(const engine::Json& list, const std::string& id) {
    if (!list.is_array()) return false;
    for (const auto& q : list)
        if (q.is_string() && q.get<std::string>() == id) return true;
    return false;
}


}  // namespace

// What one recomputation reads once: the player, the dungeon and the node table.
struct QuestGuide::Context {
    Cell player;
    Floors dg;
    bool inside = false;
    int player_floor = -1;
    std::optional<std::vector<Node>> node_list;

    // -1 stands for the world map, and is also the answer when there is no valid dungeon or no
    // floor lookup.
    int floor_of(Cell c) const { return dg.valid && dg.floor_at ? dg.floor_at(c) : -1; }
    // The first floor of the cave a floor belongs to.
    int cave_of(int f) const {
        while (f > 0 && f < int(dg.floors.size()) && !dg.floors[size_t(f)].has_gate) --f;
        // With gates on floors 0 and 3, floor 5 goes back to 3 and floor 2 to 0. A number outside
        // the list is returned unchanged.
        return f;
    }
    // A cell on another floor than the player's is reached through the floor's exit.
    Cell mapped(Cell c) const { return inside && floor_of(c) != player_floor ? dg.exit_cell : c; }
};

QuestGuide::QuestGuide(World& w) : world(w) {}

void QuestGuide::build() {
    engine::ConfigFile f;
    // When the file cannot be loaded the guide stays on with no pin, as the members are
    // initialised.
    if (f.load(engine::user_path(FILE))) {
        enabled_ = f.get_bool(SECTION, "on", true);
        pin_ = f.get_text(SECTION, "pin", "");
    }
    if (world.mode() != World::Mode::server)
        drawing_ = world.layers().add_painter(WorldLayers::QUEST_GUIDE,
                                              [this](engine::Canvas& c, const engine::Rect& view) { draw(c, view); });
}

void QuestGuide::save() const {
    engine::ConfigFile f;
    f.set_bool(SECTION, "on", enabled_);
    f.set_text(SECTION, "pin", pin_);
    f.save(engine::user_path(FILE));
}

void QuestGuide::set_enabled(bool on) {
    enabled_ = on;
    save();
    // Clearing the wait makes the next tick recompute, so the change shows without waiting out the
    // interval.
    wait_ = 0;
}

void QuestGuide::set_pin(const std::string& quest) {
    pin_ = quest;
    save();
    wait_ = 0;
}

void QuestGuide::tick(double dt) {
    // The server draws nothing, so it keeps no path either.
    if (world.mode() == World::Mode::server) return;
    clock_ += dt;
    wait_ -= dt;
    if (wait_ > 0) return;
    // The wait is set, not added to, so a long frame leads to one recomputation and not to several
    // catching up.
    wait_ = UPDATE;
    recompute();
}

bool QuestGuide::free_cell(Cell c) const {
    const auto& g = world.grid().astar;
    // The region test comes first so that is_solid is not asked about a cell outside the grid.
    return g.in_region(c) && !g.is_solid(c);
}

// A solid target, such as a giver's own cell, is replaced by the free neighbour nearest the
// player. For a target at (5, 5) and a player at (5, 9) that is (5, 6), 3 steps away. On a tie the
// earlier entry of AROUND stays, so side neighbours go before diagonal ones. With no free
// neighbour there is no destination.
std::optional<Cell> QuestGuide::destination(Cell target, Cell player) const {
    if (free_cell(target)) return target;
    static constexpr Cell AROUND[8] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    std::optional<Cell> best;
    int64_t best_d = 0;
    for (Cell d : AROUND) {
        const Cell c{target.x + d.x, target.y + d.y};
        if (!free_cell(c)) continue;
        const int64_t dist = steps(c, player);
        if (!best || dist < best_d) best = c, best_d = dist;
    }
    return best;
}

void QuestGuide::recompute() {
    // Emptied before any early return, so a guide that is switched off or has no target does not
    // leave an old path on the map.
    points_.clear();
    label_.clear();
    target_.reset();
    if (world.player_dead || !enabled_) return;
    Context cx;
    cx.player = world.movement().tile_pos;
    if (floors) cx.dg = floors();
    cx.inside = cx.dg.valid && cx.dg.active;
    cx.player_floor = cx.inside ? cx.dg.cur : -1;
    const auto target = choose_target(cx);
    if (!target || *target == cx.player) return;
    // Stored before the route is searched: the target stays known even when no path leads to it.
    target_ = target;
    const auto dest = destination(*target, cx.player);
    if (!dest) return;
    const std::vector<Cell> path = world.grid().find_path(cx.player, *dest);
    if (path.empty()) return;
    // The first path entry is skipped, and the limit holds a long path to 69 points.
    for (size_t i = 1; i < path.size() && i < MAX_DOTS; ++i) points_.push_back(G::center(path[i]));
    // The target's centre is added last, which puts the ring on the target even where the path
    // stopped beside a solid cell. A path cut short ends at its last dot instead, so the ring then
    // marks the way and not the goal.
    if (path.size() <= MAX_DOTS) points_.push_back(G::center(*target));
}

// A pin that is active, not paused and listed by some giver comes first. Otherwise the first giver
// in table order who is not locked and has a current, unpaused quest is taken.
std::optional<Cell> QuestGuide::choose_target(Context& cx) {
    const auto& givers = Quests::npcs();
    const QuestGiver* focus = nullptr;
    if (!pin_.empty()) {
        if (Quests::state(world.inv(), pin_) == "active" && !Quests::paused(world.inv(), pin_))
            for (const auto& g : givers)
                if (holds(engine::json_array(g.npc, "quests"), pin_)) {
                    focus = &g;
                    break;
                }
        if (!focus) {
            // The pinned quest ended or was paused: drop the pin for good.
            pin_.clear();
            save();
        }
    }
    if (!focus)
        for (const auto& g : givers) {
            if (!Quests::npc_lock_reason(world.inv(), g.npc).empty()) continue;
            const std::string cur = Quests::npc_current(world.inv(), g.npc);
            if (!cur.empty() && !Quests::paused(world.inv(), cur)) {
                focus = &g;
                break;
            }
        }
    if (!focus) return std::nullopt;
    // The pin has to be preferred here, because the giver's current quest may be a different one
    // from the pinned quest.
    const bool pinned = !pin_.empty() && holds(engine::json_array(focus->npc, "quests"), pin_);
    const std::string quest = pinned ? pin_ : Quests::npc_current(world.inv(), focus->npc);
    return giver_target(cx, Cell{int(focus->x), int(focus->y)}, engine::json_str(focus->npc, "name", "NPC"), quest);
}

std::optional<Cell> QuestGuide::giver_target(Context& cx, const Cell& giver, const std::string& name,
                                             const std::string& quest) {
    auto meet = [&]() -> std::optional<Cell> {
        label_ = "Temui " + name;
        // A giver stands outside the dungeon, so from inside the way leads to the exit first.
        return cx.inside ? cx.dg.exit_cell : giver;
    };
    // A quest not yet accepted and one ready to hand in both lead to the giver.
    if (Quests::state(world.inv(), quest) != "active" || Quests::is_ready(world.inv(), quest)) return meet();
    const engine::Json& objectives = Quests::objectives(quest);
    const auto progress = Quests::progress(world.inv(), quest);
    // The first objective still short decides: with 5 of 5 and then 2 of 3, the second is
    // followed. The index is held within both lists because they may differ in length.
    for (size_t i = 0; i < progress.size() && i < objectives.size(); ++i) {
        if (progress[i].cur >= progress[i].need) continue;
        const engine::Json& o = objectives[i];
        const std::string type = engine::json_str(o, "type", "");
        if (type == "craft") {
            label_ = "Buat " + Quests::craft_label(o);
            // Crafting has no place on the map, so only the label is set and the caller builds no
            // path.
            return std::nullopt;
        }
        if (type == "kill") {
            const std::string mid = engine::json_str(o, "monster", "");
            label_ = "Kalahkan " + engine::json_str(Items::instance().get_monster(mid), "name", mid);
            return monster_target(cx, mid);
        }
        // Every type other than craft and kill is handled as an item to find.
        const int64_t item = engine::json_int(o, "item", 0);
        label_ = "Cari " + Items::instance().item_name(item);
        return item_target(cx, item);
    }
    return meet();
}

std::optional<Cell> QuestGuide::nearest_monster(Context& cx, const std::string& mid, int floor) const {
    std::optional<Cell> best;
    int64_t best_d = 0;
    for (const auto& ref : world.monsters) {
        const auto* m = ref.as<Monster>();
        if (!m || m->dead() || m->mid != mid) continue;
        const Cell c = m->cell();
        if (cx.floor_of(c) != floor) continue;
        const int64_t d = steps(c, cx.player);
        if (!best || d < best_d) best = c, best_d = d;
    }
    // Spawn places are asked only when no living monster of the kind was found on that floor, so a
    // visible one wins even if a spawn cell is closer.
    if (best || !spawn_cells) return best;
    for (const Cell c : spawn_cells(mid)) {
        if (cx.floor_of(c) != floor) continue;
        const int64_t d = steps(c, cx.player);
        if (!best || d < best_d) best = c, best_d = d;
    }
    return best;
}

std::optional<Cell> QuestGuide::monster_target(Context& cx, const std::string& mid) {
    // The first floor that lists the monster is its home; -1 means that no floor does.
    int home = -1;
    if (cx.dg.valid)
        for (size_t f = 0; f < cx.dg.floors.size() && home < 0; ++f)
            for (const auto& m : cx.dg.floors[f].monsters)
                if (m == mid) {
                    home = int(f);
                    break;
                }
    if (home < 0) return cx.inside ? std::optional<Cell>(cx.dg.exit_cell) : nearest_monster(cx, mid, -1);
    if (cx.inside && cx.dg.cur == home) return nearest_monster(cx, mid, home);
    if (cx.inside) {
        // Stairs down help only within one cave. With gates on floors 0 and 3 and the player on 1,
        // a monster on 2 leads down, while one on 4 belongs to the cave of floor 3 and leads to
        // the exit.
        const bool deeper = home > cx.dg.cur && cx.dg.down_cell != G::NO_TILE && cx.cave_of(home) == cx.cave_of(cx.dg.cur);
        return deeper ? cx.dg.down_cell : cx.dg.exit_cell;
    }
    // From the world map the goal is the gate of the home floor's cave, or the main entrance when
    // no gate opens on that cave's first floor.
    const int first = cx.cave_of(home);
    for (const auto& [cell, f] : cx.dg.gates)
        if (f == first) return cell;
    return cx.dg.entrance;
}

std::optional<Cell> QuestGuide::item_target(Context& cx, int64_t item) {
    const engine::Json& resources = engine::json_object(GatheringRules::cfg(), "resources");
    auto entry_of = [&](const char* kind) -> const engine::Json* {
        for (const auto& e : engine::json_array(resources, kind))
            if (engine::json_int(e, "item", 0) == item) return &e;
        return nullptr;
    };
    // Asked at most once per recomputation, since the context keeps the list.
    if (!cx.node_list) cx.node_list = nodes ? nodes() : std::vector<Node>{};
    auto nearest_node = [&](auto&& matches) -> std::optional<Cell> {
        std::optional<Cell> best;
        int64_t best_d = 0;
        for (const Node& n : *cx.node_list) {
            if (!matches(n)) continue;
            const int64_t d = steps(n.cell, cx.player) + (cx.floor_of(n.cell) != cx.player_floor ? OTHER_FLOOR : 0);
            if (!best || d < best_d) best = n.cell, best_d = d;
        }
        return best;
    };
    std::optional<Cell> found;
    if (const engine::Json* hide = entry_of("hide")) {
        found = nearest_node([&](const Node& n) { return n.kind == "hide" && n.item == item; });
        // Without a carcass that yields this hide, the guide turns to the monster that carries it,
        // searched on the world map.
        if (!found) found = nearest_monster(cx, engine::json_str(*hide, "monster", ""), -1);
    } else {
        for (const char* kind : {"wood", "ore", "fish"}) {
            const engine::Json* e = entry_of(kind);
            if (!e) continue;
            const int64_t tier = engine::json_int(*e, "tier", 1), v = engine::json_int(*e, "v", 1);
            // A fishing spot matches by tier alone, while wood and ore must match the variant too.
            const bool any_variant = std::string_view(kind) == "fish";
            found = nearest_node([&](const Node& n) {
                return n.kind == kind && n.tier == tier && !n.depleted && (any_variant || n.v == v);
            });
            // The first kind with an entry for the item settles the search, even when no matching
            // node was found.
            break;
        }
    }
    if (!found) return std::nullopt;
    return cx.mapped(*found);
}

void QuestGuide::draw(engine::Canvas& canvas, const engine::Rect& view) const {
    if (points_.empty()) return;
    const double t = clock_;
    // The largest dot with its shadow reaches 10 pixels from its centre.
    const engine::Rect near = view.grow(11);
    // Every second point gets a dot, and the last is left out because the ring stands there.
    for (size_t i = 0; i + 1 < points_.size(); i += 2) {
        if (!near.contains(points_[i])) continue;
        // w swings between 0 and 1, giving a radius of 6 to 8 and an alpha of 0.65 to 1. The lag
        // of 0.7 per index makes the pulse run along the path towards the target.
        const double w = 0.5 + 0.5 * std::sin(6 * t - 0.7 * double(i));
        const float r = float(6 + 2 * w);
        canvas.fill_circle(points_[i], r + 2, {0, 0, 0, 0.45f});
        engine::Color c = COLOR;
        c.a = float(0.65 + 0.35 * w);
        canvas.fill_circle(points_[i], r, c);
    }
    const engine::Vec2 end = points_.back();
    // The ring reaches at most 23.5 pixels from the end.
    if (view.grow(26).contains(end)) {
        const float ring = float(18 + 4 * std::sin(5 * t));
        engine::Color c = COLOR;
        c.a = 0.9f;
        canvas.ring(end, ring - 1.5f, ring + 1.5f, c);
        canvas.fill_circle(end, 5, COLOR);
    }
    if (label_.empty()) return;
    auto& fonts = engine::FontLibrary::global();
    const engine::TextStyle st = label_style();
    const engine::Rect at = label_rect(engine::TextPainter::block_size(fonts, st, {label_}));
    // The rendered line may stand a little taller than its measure.
    if (at.grow(2, 2, 2, at.h).intersects(view)) engine::TextPainter::line(canvas, fonts, st, label_, at.pos());
}

engine::TextStyle QuestGuide::label_style() {
    engine::TextStyle st;
    st.font = {"", 13};
    st.color = COLOR;
    st.outline = 4;
    st.outline_color = {0, 0, 0, 0.8f};
    st.filter = engine::Filter::linear;
    return st;
}

engine::Vec2 QuestGuide::label_room(engine::Cell c) const {
    // No room is reserved unless the path truly ends on this cell; a path cut short has its label
    // elsewhere.
    if (label_.empty() || points_.empty() || target_ != c || points_.back() != G::center(c)) return {};
    return engine::TextPainter::block_size(engine::FontLibrary::global(), label_style(), {label_}) + engine::Vec2{0, LABEL_GAP};
}

engine::Rect QuestGuide::label_rect(engine::Vec2 size) const {
    if (points_.empty()) return {};
    const engine::Vec2 end = points_.back();
    // The label's middle stands 28 pixels above the end: at a height of 16 its bottom is at end.y
    // - 20 and its top at end.y - 36.
    float bottom = end.y - 28 + size.y / 2;
    // Over a bare ring it may slide down to the ring's middle; over names, which slid
    // already, it only moves sideways with them.
    float lowest = end.y - size.y;
    if (target_ && labels_top && end == G::center(*target_))
        if (const auto top = labels_top(*target_)) {
            // Smaller y is higher, so min can only raise the label. Names with their top at 100
            // keep its bottom at 98 or above.
            bottom = std::min(bottom, *top - LABEL_GAP);
            lowest = bottom - size.y;
        }
    const engine::Rect box{end.x - size.x / 2, bottom - size.y, size.x, size.y};
    return place ? place(box, lowest) : box;
}

}  // namespace tavri

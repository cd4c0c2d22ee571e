/*
 * Drives one monster from tick(), which counts down the timers, moves a running slide on and, once
 * the monster stands still, picks one action: strike, chase, walk home or wander. A step sets the
 * logical cell at once and lets the drawn position follow in a slide, so code asking for cells
 * sees the destination while the picture is still under way. On the server the target and the
 * strikes go through the hooks; elsewhere the local player is read from the world. A puppet skips
 * the choice and is moved by the net_ methods. Until setup() has given it a world, tick() does
 * nothing.
 */
#include "world/monster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/assets.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/tween.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

namespace {

// Neighbours in the order every search of the monster visits them.
constexpr std::array<Cell, 4> STEPS{Cell{0, 1}, Cell{0, -1}, Cell{1, 0}, Cell{-1, 0}};
constexpr engine::Color FLASH{1, 0.4f, 0.4f, 1};
constexpr engine::Color NAME_COLOR{1, 0.8f, 0.6f, 1};

Cell add(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }
int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

}  // namespace

void Monster::setup(std::string id, const engine::Json& d, Cell cell, World& world, const MonsterHooks* hooks,
                    engine::Rng* rng) {
    mid = std::move(id);
    // Anything but an object becomes an empty one, so that every later lookup falls back to its
    // default.
    def = d.is_object() ? d : engine::Json::object();
    world_ = &world;
    hooks_ = hooks;
    rng_ = rng ? rng : &engine::global_rng();
    spawn_tile = cell;
    set_tile(cell);
    hp_max = def_num("hp", 1);
    hp = hp_max;
    set_position(G::foot(cell));
    // Monsters spawned together do not strike together.
    attack_cd = rng_->randf_range(0.5, def_num("interval", DEFAULT_INTERVAL));
    // The server has no look to set up; animate() returns there before it would step one.
    if (!on_server()) look_.setup(def);
}

double Monster::def_num(const char* key, double fallback) const { return engine::json_num(def, key, fallback); }

bool Monster::on_server() const { return world_ && world_->mode() == World::Mode::server; }

std::string Monster::name() const { return engine::json_str(def, "name", mid); }

std::string Monster::title() const {
    const int64_t lv = engine::json_int(def, "level", 0);
    return lv > 0 ? name() + " Lv" + std::to_string(lv) : name();
}

void Monster::animate(double dt) {
    // The strike pose runs down on the server too; what follows serves drawing only.
    attack_anim = std::max(0.0, attack_anim - dt);
    if (on_server()) return;
    flash_left_ = std::max(0.0, flash_left_ - dt);
    const auto pose = attack_anim > 0 ? MonsterLook::Pose::attack
                      : moving        ? MonsterLook::Pose::walk
                                      : MonsterLook::Pose::idle;
    look_.step(dt, dir, pose, restart_pose_);
    restart_pose_ = false;
}

// `tile` is public, but a change made through here also refiles the monster in the world's cell
// index.
void Monster::set_tile(Cell c) {
    tile = c;
    if (world_) world_->monster_cells().refile(*this);
}

void Monster::tick(double dt) {
    if (dead_ || !world_) return;
    // A cell set from outside is filed before anyone asks for it.
    world_->monster_cells().refile(*this);
    if (puppet) {
        advance_slide(dt);
        animate(dt);
        return;
    }
    attack_cd = std::max(0.0, attack_cd - dt);
    move_cd = std::max(0.0, move_cd - dt);
    advance_slide(dt);
    animate(dt);
    // No new decision during a slide. With the default move of 0.6 s the slide takes 0.54 s, so
    // about 0.06 s of move_cd is left on arrival.
    if (moving) return;

    const bool server = on_server();
    Cell p{tile.x + 100000, tile.y + 100000};  // nobody to go for
    if (server) {
        // Asked anew in each deciding tick: when the hook names nobody, the old target is dropped.
        target_peer = 0;
        if (hooks_ && hooks_->server_monster_target)
            if (auto t = hooks_->server_monster_target(*this)) {
                target_peer = t->peer;
                p = t->tile;
            }
    } else {
        p = world_->movement().tile_pos;
    }
    const int dx = p.x - tile.x, dy = p.y - tile.y;
    const int dist = G::cheb(p, tile);
    const int home = G::cheb(tile, spawn_tile);

    if (!server && world_->player_dead) {
        // Home at the pace of its slides.
        if (tile != spawn_tile) step_toward(spawn_tile);
        return;
    }
    // An animal leaves the player alone until take_damage() has provoked it; a target on a safe
    // cell is spared either way.
    bool hostile = !engine::json_bool(def, "animal", false) || provoked;
    if (server && target_peer == 0) hostile = false;
    if (is_safe(p)) hostile = false;

    // Strikes go in four directions only: a diagonal neighbour gives 1 + 1 = 2 and is chased
    // instead. The leash is not asked here, so an adjacent target is struck even beyond it.
    if (hostile && std::abs(dx) + std::abs(dy) == 1) {
        face({dx, dy});
        if (attack_cd <= 0) attack();
    } else if (hostile && dist <= engine::json_int(def, "aggro", DEFAULT_AGGRO) && home <= LEASH) {
        if (move_cd <= 0) chase(p);
    } else if (home > LEASH && tile != spawn_tile) {
        // Rolled in each idle tick while move_cd is 0; a failed roll sets no pause, so the next
        // tick rolls again.
        if (move_cd <= 0) step_toward(spawn_tile);
    } else if (move_cd <= 0 && rng_->randf() < WANDER_CHANCE) {
        wander();
    }
}

void Monster::attack() {
    // Set before the hooks are looked at, so the rhythm and the pose stay the same without any.
    attack_cd = def_num("interval", DEFAULT_INTERVAL);
    attack_anim = ATTACK_POSE;
    restart_pose_ = true;
    if (!hooks_) return;
    if (on_server()) {
        if (hooks_->server_monster_attack) hooks_->server_monster_attack(*this, target_peer);
    } else if (hooks_->damage_player) {
        hooks_->damage_player(def_num("atk", 0), *this);
    }
}

// The longer axis decides and a tie goes to the vertical: {2, 2} faces down. A zero delta keeps
// the old direction.
void Monster::face(Cell d) {
    if (std::abs(d.x) > std::abs(d.y))
        dir = d.x > 0 ? "right" : "left";
    else if (d.y != 0)
        dir = d.y > 0 ? "down" : "up";
}

bool Monster::player_on(Cell c) const {
    if (on_server()) return hooks_ && hooks_->server_player_at && hooks_->server_player_at(c);
    return c == world_->movement().tile_pos;
}

bool Monster::is_safe(Cell c) const { return world_->safe().is_safe(c); }

bool Monster::free_cell(Cell c, const std::vector<Cell>& others) const {
    if (!world_->monster_walkable(c) || std::find(others.begin(), others.end(), c) != others.end() || player_on(c))
        return false;
    // A safe cell may be entered only from another safe cell, so a monster already inside can
    // still walk through and out.
    return !is_safe(c) || is_safe(tile);
}

void Monster::chase(Cell p) {
    const int c = G::cheb(tile, p);
    // One look at the others serves every question of this step: which of them stand on
    // a cell it may consider (those up to one cell beyond the target), and which are near
    // enough to be obstacles for this one search.
    engine::PathGrid& grid = world_->grid().astar;
    std::vector<Cell> others, made_solid;
    std::vector<WorldMonster*> near;
    // For a target 3 cells away this looks 6 cells around: monsters within 4 go into `others`, and
    // all within 6 become obstacles.
    world_->monster_cells().around(tile, std::max(c + 1, CHASE_BLOCK_RADIUS), near);
    for (WorldMonster* m : near) {
        if (m == this) continue;
        const Cell mc = m->cell();
        const int d = G::cheb(mc, tile);
        if (d <= c + 1) others.push_back(mc);
        // Cells that are solid already are left out of made_solid, so the clean-up below opens
        // only what this step has closed.
        if (d > CHASE_BLOCK_RADIUS || !grid.in_region(mc) || grid.is_solid(mc)) continue;
        grid.set_solid(mc, true);
        made_solid.push_back(mc);
    }
    auto taken = [&](Cell g) { return std::find(others.begin(), others.end(), g) != others.end(); };
    // The path leads to a free cell beside the target, not onto it; stable sorting keeps the STEPS
    // order among equally near ones.
    std::vector<Cell> goals;
    for (Cell s : STEPS)
        if (Cell g = add(p, s); world_->monster_walkable(g) && !taken(g)) goals.push_back(g);
    std::stable_sort(goals.begin(), goals.end(),
                     [this](Cell a, Cell b) { return manhattan(a, tile) < manhattan(b, tile); });

    std::optional<Cell> step;
    for (Cell g : goals) {
        const auto path = world_->grid().find_path(tile, g);
        // The path counts its own start cell, hence path[1] is the first step. At distance 3 a
        // path of up to 17 cells is accepted.
        if (path.size() < 2 || int(path.size()) > c + CHASE_DETOUR) continue;
        if (free_cell(path[1], others)) {
            step = path[1];
            break;
        }
    }
    // The grid belongs to the world and serves other searches too, so the marks must go on every
    // way out: put no return between setting and clearing them.
    for (Cell mc : made_solid) grid.set_solid(mc, false);

    if (!step) {
        // Greedy: the free neighbour nearest the target, never more than one farther.
        const int own = manhattan(tile, p);
        int best = 0;
        for (Cell s : STEPS) {
            const Cell n = add(tile, s);
            const int d = manhattan(n, p);
            if (d > own + 1 || !free_cell(n, others)) continue;
            // `best` counts only once a step is chosen. From (0,0) toward (3,0), (0,1) is taken
            // first with 4, then (1,0) replaces it with 2; ties keep the earlier neighbour.
            if (!step || d < best) {
                step = n;
                best = d;
            }
        }
    }
    if (step) move_to(*step);
}

// Other monsters are not marked as obstacles here. If one stands on the first cell, the monster
// waits, and as move_cd stays untouched it may try again in the next tick.
void Monster::step_toward(Cell goal) {
    const auto path = world_->grid().find_path(tile, goal);
    if (path.size() < 2) return;
    const Cell n = path[1];
    if (world_->monster_at(n) || player_on(n) || (is_safe(n) && !is_safe(tile))) return;
    move_to(n);
}

void Monster::move_to(Cell n) {
    // Needs the old cell, so it comes before set_tile().
    face({n.x - tile.x, n.y - tile.y});
    set_tile(n);
    const double mv = def_num("move", DEFAULT_MOVE);
    move_cd = mv;
    start_slide(n, SLIDE_SHARE * mv);
}

void Monster::wander() {
    const Cell d = STEPS[size_t(rng_->randi_range(0, 3))];
    const Cell n = add(tile, d);
    if (G::cheb(n, spawn_tile) > WANDER_RADIUS || !world_->monster_walkable(n) || world_->monster_at(n) ||
        player_on(n))
        return;
    face(d);
    set_tile(n);
    const double mv = def_num("move", DEFAULT_MOVE);
    // Strolling is slower than chasing: with the default move the pause is 0.72 to 1.08 s, the
    // slide still 0.54 s.
    move_cd = mv * rng_->randf_range(1.2, 1.8);
    start_slide(n, SLIDE_SHARE * mv);
}

void Monster::start_slide(Cell to, double seconds) {
    moving = true;
    // Starts from the drawn place, not from the old cell's foot, so a net_move() arriving in
    // mid-slide bends the way without a jump.
    slide_from_ = position();
    slide_to_ = G::foot(to);
    slide_time_ = slide_left_ = std::max(seconds, 0.0);
    if (on_server() && hooks_ && hooks_->server_monster_moved) hooks_->server_monster_moved(*this);
    // A slide of no length lands at once instead of waiting for the next tick.
    if (slide_left_ <= 0) advance_slide(0);
}

void Monster::advance_slide(double dt) {
    if (!moving) return;
    slide_left_ -= dt;
    if (slide_left_ <= 0) {
        set_position(slide_to_);
        moving = false;
        return;
    }
    // slide_time_ is above 0 here, since slide_left_ started equal to it and is still positive.
    // Example: 0.405 s left of 0.54 gives 1 - 0.75, a quarter of the way.
    set_position(slide_from_.lerp(slide_to_, float(1 - slide_left_ / slide_time_)));
}

void Monster::net_move(Cell to, const std::string& facing) {
    if (dead_) return;
    if (facing == "down" || facing == "up" || facing == "left" || facing == "right") dir = facing;
    // Measured before set_tile() replaces the old cell. Two cells straight on still slide; (2,1)
    // away makes 3 and jumps.
    const bool jump = manhattan(to, tile) > 2;
    set_tile(to);
    if (jump) {
        moving = false;
        set_position(G::foot(to));
        return;
    }
    start_slide(to, SLIDE_SHARE * def_num("move", DEFAULT_MOVE));
}

// Shows the strike only; no damage hook is called for a copy.
void Monster::net_attack(Cell face_to) {
    if (dead_) return;
    face({face_to.x - tile.x, face_to.y - tile.y});
    attack_anim = ATTACK_POSE;
    restart_pose_ = true;
}

void Monster::net_hp(double value) {
    if (dead_) return;
    // Compared before hp is overwritten: only a loss flashes, healing does not.
    if (value < hp) flash_left_ = FLASH_TIME;
    hp = std::clamp(value, 0.0, hp_max);
    bar_shown_ = targeted || hp < hp_max;
}

void Monster::net_die() {
    if (dead_) return;
    hp = 0;
    die();
}

// Unlike die(), this does not emit `died`.
void Monster::remove_now() {
    dead_ = true;
    if (world_) world_->monster_cells().forget();
    bar_shown_ = false;
    queue_free();
}

void Monster::set_targeted(bool on) {
    targeted = on;
    bar_shown_ = !dead_ && (targeted || hp < hp_max);
}

// True means the monster is dead, also when it was so before the call. Negative damage counts as 0
// but still provokes, flashes and shows the bar.
bool Monster::take_damage(double damage) {
    if (dead_) return true;
    provoked = true;
    hp = std::max(hp - std::max(damage, 0.0), 0.0);
    bar_shown_ = true;
    flash_left_ = FLASH_TIME;
    if (hp > 0) return false;
    die();
    return true;
}

void Monster::die() {
    // Set before `died` is emitted, so a listener that deals damage again cannot bring about a
    // second death.
    dead_ = true;
    if (world_) world_->monster_cells().forget();
    bar_shown_ = false;
    died.emit(*this);
    // Without a tree there is neither a fade nor the queue_free() at its end.
    if (!tree()) return;
    auto tw = tree()->create_tween(*this);
    tw->tween_method([this](double a) { alpha_ = float(a); }, 1.0, 0.0, FADE_TIME);
    tw->tween_callback([this] { queue_free(); });
}

void Monster::draw_body(engine::Canvas& canvas) const {
    engine::Color c = look_.color();
    if (flash_left_ > 0) {
        // Runs from 1 down to 0: with 0.1 s of 0.2 left the colour is halfway between red and the
        // creature's own.
        const float t = float(flash_left_ / FLASH_TIME);
        c = {c.r + (FLASH.r - c.r) * t, c.g + (FLASH.g - c.g) * t, c.b + (FLASH.b - c.b) * t, 1};
    }
    look_.draw(canvas, foot(), c, alpha_);
}

void Monster::draw_bar(engine::Canvas& canvas) const {
    if (!bar_shown_ || dead_) return;
    auto back = Assets::instance().ui("statusbar_grey_125");
    auto front = Assets::instance().ui("statusbar_monster_125");
    if (!back || !front) return;
    // Half size, its left edge 6 px in, 76 px above the foot.
    const engine::Vec2 at = foot() + engine::Vec2{6, -76};
    const engine::Rect r{at.x, at.y, back->width() * 0.5f, back->height() * 0.5f};
    engine::DrawOptions o;
    o.modulate = {1, 1, 1, alpha_};
    canvas.draw_rect(back, r, o);
    const float f = float(std::clamp(bar_value() / 100, 0.0, 1.0));
    // The front picture is cut, not squeezed: at 40 % health the left 0.4 of it is drawn over the
    // left 0.4 of the bar.
    if (f > 0)
        canvas.draw_sub(front, {0, 0, front->width() * f, float(front->height())}, {r.x, r.y, r.w * f, r.h}, o);
}

void Monster::draw_name(engine::Canvas& canvas, engine::FontLibrary& fonts) const {
    if (dead_) return;
    engine::TextStyle st;
    st.font = {"", 10};
    st.color = NAME_COLOR;
    st.outline = 2;
    const std::string t = title();
    const engine::Vec2 sz = engine::TextPainter::block_size(fonts, st, {t});
    const engine::Rect box = name_box(foot());
    // Centred in the box both ways; a title wider than the box sticks out equally on both sides.
    engine::TextPainter::line(canvas, fonts, st, t, {box.x + box.w / 2 - sz.x / 2, box.y + box.h / 2 - sz.y / 2});
}

}  // namespace tavri

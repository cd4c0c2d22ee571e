/*
 * Keeps the player's PvP flag and decides where fighting is allowed. tick watches the tile
 * underfoot and switches the flag on in the arena and in zones of 3 and up; toggle is the player's
 * own way, guarded by a minimum time and a combat pause. The arena has its own path: step_gate
 * answers whether a step over its edge may happen, and tick_arena later finishes a departure that
 * step_gate recorded. All changes of the flag made by the player or the zones pass through
 * apply_toggle, while arena_left and on_server_state set it directly.
 */
#include "activities/pvp.hpp"

#include <algorithm>
#include <cmath>

#include "core/inventory.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "world/cell_json.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

namespace {

const engine::Color ARENA_ON_FLOAT{1.0f, 0.4f, 0.7f, 1};
const engine::Color ARENA_WAIT_FLOAT{1.0f, 0.5f, 0.85f, 1};
const engine::Color LOCK_FLOAT{1.0f, 0.45f, 0.4f, 1};
const engine::Color WARNING_RED{1.0f, 0.45f, 0.4f, 1};

}  // namespace

Pvp::Pvp(World& w, PvpSettings settings)
    : world(w), settings_(std::move(settings)), arena_gate_(G::NO_TILE) {}

Pvp::~Pvp() {
    // The head-up widgets call back into this object: they leave with it.
    if (engine::Button* b = btn_.unfreed()) b->pressed.disconnect_all();
    engine::Control* const widgets[] = {zone_lbl_.unfreed(), btn_.unfreed()};
    for (engine::Control* c : widgets) {
        if (!c) continue;
        // A widget in a live tree is hidden at once because queue_free only queues its removal;
        // one outside a tree is just unlinked from its parent.
        if (c->root()) {
            c->visible = false;
            c->queue_free();
        } else if (c->parent()) {
            c->parent()->remove_child(c);
        }
    }
}

// Clock of the combat and arena timers. pvp_since is in unix time instead, so values of the two
// must not be compared.
double Pvp::now() { return engine::clock().engine_seconds(); }

bool Pvp::online() const { return world.mode() != World::Mode::offline; }

Cell Pvp::my_tile() const { return world.movement().tile_pos; }

engine::Vec2 Pvp::head() const { return PlayerCombat::above_player(world.movement().foot_position()); }

void Pvp::say(const std::string& text) const { world.say(text); }

void Pvp::sys(const std::string& text, const std::string& color) const { world.sys(text, color); }

void Pvp::float_at(engine::Vec2 pos, const std::string& text, engine::Color color, int size) const {
    world.float_text(pos, text, color, size);
}

void Pvp::float_text(const std::string& text, engine::Color color, int size) const {
    float_at(head(), text, color, size);
}

// Whole minutes for messages, rounded down: 900 seconds gives 15.
int Pvp::min_on_minutes() const { return int(num("min_on_time", 900) / 60); }

// --- zones --------------------------------------------------------------------------------

void Pvp::load_zones(const engine::Json& map, Cell origin) { zones_.load(map, origin); }

// The order decides: a zone from the map outranks a safe cell, which outranks the floor's zone.
// Negative floor values are raised to 0, and a cell none of them knows is 0.
int Pvp::zone_at(Cell c) const {
    if (auto z = zones_.at(c)) return *z;
    if (world.safe().is_safe(c)) return SAFE_ZONE;
    if (floor_zone)
        if (auto z = floor_zone(c)) return std::max(0, *z);
    return 0;
}

// Returns "" when the fight is allowed, else the reason to show. Two players inside the arena may
// fight regardless of their flags. Elsewhere the lower zone of the two counts: one in zone 3 and
// one in zone 1 are judged by zone 1, where a flag on either side is enough.
std::string Pvp::rule_check(Cell a, Cell b, bool a_on, bool b_on) const {
    if (in_arena(a) && in_arena(b)) return "";
    const int z = std::min(zone_at(a), zone_at(b));
    if (z <= SAFE_ZONE) return engine::format("%s: tidak ada PvP di dalam kota.", {zone_name(SAFE_ZONE)});
    if (z <= 0) return "Zona Biru: tidak ada PvP di sini.";
    if (z >= 3 || a_on || b_on) return "";
    return engine::format("%s: aktifkan PvP dulu (tombol PvP) atau lawan harus mengaktifkan PvP.", {zone_name(z)});
}

// --- the flag -------------------------------------------------------------------------------

int Pvp::lock_left() const {
    const Inventory& inv = world.inv();
    if (!inv.pvp) return 0;
    const double min_on = std::floor(num("min_on_time", 900));
    // Held at 0 or more, so a clock set back behind pvp_since gives the full lock and not a longer
    // one. With 900 seconds required and 300 passed, 600 are left.
    const double since = std::max<double>(0, double(engine::unix_time() - inv.pvp_since));
    return int(std::clamp(min_on - since, 0.0, 1e9));
}

// Switching off must pass two checks, first the minimum time and then the pause since the last
// fight. Switching on goes through the confirm box, and without that link nothing happens.
void Pvp::toggle() {
    const Inventory& inv = world.inv();
    if (inv.pvp) {
        if (const int left = lock_left(); left > 0) {
            say(engine::format("PvP baru bisa dimatikan %d menit setelah diaktifkan. Sisa waktu: %s.",
                               {int64_t{min_on_minutes()}, mmss(left)}));
            float_text(engine::format("PvP terkunci %s", {mmss(left)}), LOCK_FLOAT, 14);
            return;
        }
        const double timeout = num("combat_timeout", 15);
        if (const double since = now() - last_combat; since < timeout) {
            // Rounded up, so the text does not promise 0 seconds while the pause still runs: 15 -
            // 12.4 = 2.6 reads as 3.
            say(engine::format("Masih dalam pertarungan PvP. PvP bisa dimatikan %d detik lagi.",
                               {int64_t(std::ceil(timeout - since))}));
            return;
        }
        apply_toggle();
        return;
    }
    if (!links.confirm) return;
    PvpLinks::Confirm box;
    box.title = "Peringatan PvP!";
    box.title_color = WARNING_RED;
    box.ok = "Aktifkan PvP";
    box.cancel = "Batal";
    box.body = "Jika PvP diaktifkan:\n"
               "- Pemain lain [color=#ff7060]bisa menyerang dan membunuhmu[/color] di zona kuning & merah.\n"
               "- Mati di zona merah/hitam bisa [color=#ff7060]menjatuhkan barang di tasmu[/color].\n" +
               engine::format("- PvP [color=#ffd95a]tidak bisa dimatikan selama %d menit[/color] setelah diaktifkan.",
                              {int64_t{min_on_minutes()}}) +
               "\n\nYakin ingin mengaktifkan PvP?";
    box.on_ok = [this] {
        // The flag is read again because tick may have switched it on while the box was open;
        // flipping it then would turn PvP off.
        if (!world.inv().pvp) apply_toggle();
    };
    links.confirm(box);
}

// Flips the flag without checking anything, so callers test the current state and the locks first.
// The start time is stamped only when switching on, which is what lock_left counts from.
void Pvp::apply_toggle() {
    Inventory& inv = world.inv();
    inv.pvp = !inv.pvp;
    if (inv.pvp) inv.pvp_since = engine::unix_time();
    inv.save();
    if (links.publish_info) links.publish_info(arena_auto);
    const std::string state =
        inv.pvp ? engine::format("DIAKTIFKAN: kamu bisa menyerang & diserang pemain lain di zona kuning/merah. "
                                 "PvP baru bisa dimatikan setelah %d menit",
                                 {int64_t{min_on_minutes()}})
                : std::string("dimatikan");
    say(engine::format("PvP %s.", {state}));
    refresh_hud();
}

// Takes over the server's flag and start time, so lock_left counts from the server's moment from
// then on.
void Pvp::on_server_state(bool on, int64_t since) {
    Inventory& inv = world.inv();
    inv.pvp = on;
    inv.pvp_since = since;
    refresh_hud();
    say("Server: PvP belum bisa dimatikan.");
}

// --- per frame ---------------------------------------------------------------------------------

void Pvp::tick() {
    Inventory& inv = world.inv();
    // The head-up display is rebuilt only when the remaining whole seconds change, not on every
    // frame.
    if (const int left = lock_left(); left != shown_lock_) {
        shown_lock_ = left;
        refresh_hud();
    }
    const Cell here = my_tile();
    if (in_arena(here) && !world.player_dead && !inv.pvp) {
        // Set before apply_toggle, which publishes it, and read by arena_left to know that the
        // arena, not the player, switched PvP on.
        arena_auto = true;
        apply_toggle();
        float_text("PvP AKTIF", ARENA_ON_FLOAT, 15);
    }
    if (const int z = zone_at(here); z != last_zone_) {
        // The first zone seen is stored without a message, so starting in a zone is not announced
        // as entering it.
        const bool first = last_zone_ == ZONE_UNSEEN;
        last_zone_ = z;
        // No confirm box here. inv is a reference, so a switch made by the arena branch above is
        // already visible and is not flipped back.
        if (z >= 3 && !inv.pvp) apply_toggle();
        refresh_hud();
        if (!first) {
            const auto info = zone_info(z);
            say(engine::format("Memasuki %s - %s", {info.name, info.desc}));
            float_text(info.name, info.color, 15);
        }
    }
    if (target_id_ != 0) {
        // The avatar is looked up anew on each tick; once it is gone the target is dropped.
        const auto av = links.avatar ? links.avatar(target_id_) : std::nullopt;
        if (!av) {
            clear_target();
        } else if (links.show_marker) {
            const double m = double(engine::engine_msec());
            // Pulses the marker's opacity between 0.4 and 1.0, one cycle taking about 754 ms (2 pi
            // * 120).
            const float a = float(0.7 + 0.3 * std::sin(m / 120.0));
            links.show_marker(av->foot + engine::Vec2{32, -110}, {1.0f, 0.45f, 0.4f, a});
        }
    }
}

// --- the arena ------------------------------------------------------------------------------------

void Pvp::setup_arena() {
    // Starts from nothing so that a second call leaves no old cells behind. The zones must be
    // loaded before this.
    arena_cells_.clear();
    arena_gate_ = G::NO_TILE;
    const engine::Json& a = settings_.arena();
    if (a.empty()) return;
    auto cell_of = [&a](const char* key) { return a.contains(key) ? CellJson::from_array(a[key]) : std::nullopt; };
    const auto inside = cell_of("inside");
    // Without a starting cell that lies in a map zone the arena stays empty, and in_arena has no
    // cells to match.
    if (!inside || !zones_.at(*inside)) return;
    // The arena is whatever the zone map connects to the inside cell; the gate is optional.
    arena_cells_ = zones_.connected(*inside);
    if (auto gate = cell_of("gate")) arena_gate_ = *gate;
    if (world.mode() != World::Mode::server)
        arena_layer_ = world.layers().add_painter(
            WorldLayers::ON_BORDER, [this](engine::Canvas& c, const engine::Rect&) { draw_arena_line(c); });
}

std::string Pvp::arena_name() const { return engine::json_str(settings_.arena(), "name", "Arena PvP"); }

engine::Color Pvp::arena_line_color() const {
    const engine::Json& v = engine::json_array(settings_.arena(), "line_color");
    // All three components must be numbers; one bad entry replaces the whole colour, not just that
    // part.
    if (v.size() < 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return {1.0f, 0.35f, 0.75f, 1};
    return {float(engine::to_num(v[0], 1)), float(engine::to_num(v[1], 0.35)), float(engine::to_num(v[2], 0.75)), 1};
}

// A negative entry time means no lock is running. Rounding up keeps the exit shut until the full
// time has passed: 120 - 30.5 = 89.5 gives 90.
int Pvp::arena_lock_left() const {
    if (arena_enter_t < 0) return 0;
    const double left = settings_.arena_num("exit_lock", 120) - (now() - arena_enter_t);
    return int(std::clamp(std::ceil(left), 0.0, 1e9));
}

// Returns whether the step may be taken. Only steps across the arena's edge are examined; those
// within it or outside it pass. A dead player's move inside passes too, without starting the exit
// lock.
bool Pvp::step_gate(Cell from, Cell to) {
    const bool in_from = in_arena(from), in_to = in_arena(to);
    PlayerMovement& mv = world.movement();
    if (!in_from && in_to && !world.player_dead) {
        if (!arena_pass) {
            // The remaining path is dropped along with its marker, so the walk ends at the edge
            // while the player decides.
            mv.path.clear();
            mv.marker_visible = false;
            if (world.input_free()) open_arena_confirm(from, to);
            return false;
        }
        // The pass is good for one entry; the next one asks again.
        arena_pass = false;
        // Must be set before the message, which reads the remaining lock from it.
        arena_enter_t = now();
        sys(engine::format("Masuk %s. Kamu baru bisa keluar setelah %d detik.",
                           {arena_name(), int64_t{arena_lock_left()}}),
            ARENA_HEX);
        return true;
    }
    if (in_from && !in_to) {
        if (const int left = arena_lock_left(); left > 0) {
            mv.path.clear();
            mv.marker_visible = false;
            // Limits the refusal text, since repeated attempts at the edge would otherwise fill
            // the chat.
            if (now() - arena_msg_t > ARENA_MSG_PAUSE) {
                arena_msg_t = now();
                sys(engine::format("Belum bisa keluar dari %s: tunggu %d detik lagi.", {arena_name(), int64_t{left}}),
                    ARENA_HEX);
                float_text(engine::format("Tunggu %d dtk", {int64_t{left}}), ARENA_WAIT_FLOAT, 13);
            }
            return false;
        }
        // Stops the lock and only notes the departure, because the step itself has not been made
        // yet; tick_arena does the rest.
        arena_enter_t = -1.0;
        arena_left_due_ = true;
    }
    return true;
}

void Pvp::open_arena_confirm(Cell from, Cell to) {
    if (!links.confirm) return;
    // The step as an offset, (1, 0) for a move from (10, 5) to (11, 5). Both answers apply it from
    // where the player stands when the box is closed.
    const Cell d{to.x - from.x, to.y - from.y};
    PvpLinks::Confirm box;
    box.title = arena_name();
    box.title_color = ARENA_PINK;
    box.ok = "Masuk";
    box.cancel = "Batal";
    const auto lock_min = int64_t(settings_.arena_num("exit_lock", 120) / 60);
    const auto loss = int64_t(settings_.arena_num("dur_loss", 10));
    box.body = engine::format("[b]Kamu akan masuk %s.[/b]", {arena_name()}) + "\n\n" +
               "• [color=#ff7ad0]PvP langsung aktif[/color] (tengkorak di atas kepala): semua pemain di arena bebas "
               "saling serang - cukup klik lawan.\n" +
               engine::format("• Setelah masuk, kamu baru bisa keluar setelah [color=#ff7ad0]%d menit[/color].",
                              {lock_min}) +
               "\n" +
               engine::format("• Mati di arena: XP, emas & barang [color=#7dff8a]tidak hilang[/color], tetapi "
                              "durabilitas perlengkapan & barang di tas berkurang %d%%.",
                              {loss}) +
               "\n• Barang di bawah 5% durabilitas akan [color=#ff6a5a]pecah[/color].";
    box.on_ok = [this, d] {
        // Set before the retry, so that step_gate lets this step through instead of asking again.
        arena_pass = true;
        world.movement().try_step(d);
    };
    box.on_cancel = [this, d] {
        // Declining moves the player one cell away from the edge, if that cell can be walked on.
        const Cell back{my_tile().x - d.x, my_tile().y - d.y};
        if (world.is_walkable(back)) world.movement().try_step({-d.x, -d.y});
        say(engine::format("Batal masuk %s.", {arena_name()}));
    };
    links.confirm(box);
}

// Switches PvP off only if the arena had switched it on; a flag the player set beforehand stays.
// The minimum time of lock_left is not applied here.
void Pvp::arena_left() {
    Inventory& inv = world.inv();
    if (!arena_auto || !inv.pvp) {
        arena_auto = false;
        return;
    }
    arena_auto = false;
    // After a recent fight the flag stays on, and as arena_auto is already cleared, the player has
    // to switch it off through toggle.
    if (now() - last_combat < num("combat_timeout", 15)) {
        say("PvP tetap aktif karena kamu masih dalam pertarungan (aturan biasa berlaku).");
        return;
    }
    inv.pvp = false;
    inv.save();
    if (links.publish_info) links.publish_info(false);
    say(engine::format("Keluar dari %s: PvP dimatikan.", {arena_name()}));
    refresh_hud();
}

void Pvp::tick_arena() {
    // Refreshes the display once a second inside the arena, which keeps a running countdown
    // current.
    if (in_arena(my_tile()) && now() - arena_hud_t_ >= 1.0) {
        arena_hud_t_ = now();
        refresh_hud();
    }
    // The step out happened earlier in this frame.
    if (arena_left_due_) {
        arena_left_due_ = false;
        arena_left();
    }
}

}  // namespace tavri

// Pvp: the zone label, the PvP button, the skull mark, the zone overlay and the arena's
// gate line.
#include <cmath>

#include "activities/pvp.hpp"
#include "activities/pvp_mark.hpp"
#include "core/inventory.hpp"
#include "core/ui.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "world/player_movement.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using engine::Cell;
using G = WorldGeometry;

namespace {

// Draws what the player sees of PvP, in two ways. The label and button are controls whose text and
// colours are rewritten by refresh_hud from the current cell, flag and locks. The skulls, zone
// overlay and gate line are painted on the world's layers from current state. The player's own
// skull is the exception: it follows a copy of the flag taken at the last refresh, so a flag
// change shows there only after refresh_hud runs.
const engine::Color FLAG_RED{1.0f, 0.55f, 0.5f, 1};
constexpr engine::Vec2 BUTTON_SIZE{84, 24};
constexpr Cell SIDES[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// The edge a cell shares with its neighbour in direction d, in map pixels.
std::pair<engine::Vec2, engine::Vec2> edge(Cell c, Cell d) {
    // For cell (2, 1) and direction (1, 0) this gives the right side, from (3T, T) to (3T, 2T).
    // The last return serves the left side.
    const float x0 = float(c.x * G::T), y0 = float(c.y * G::T), x1 = x0 + G::T, y1 = y0 + G::T;
    if (d.y < 0) return {{x0, y0}, {x1, y0}};
    if (d.x > 0) return {{x1, y0}, {x1, y1}};
    if (d.y > 0) return {{x0, y1}, {x1, y1}};
    return {{x0, y0}, {x0, y1}};
}

}  // namespace

void Pvp::build_hud(engine::Control& root) {
    auto lbl = UI::label("", 11);
    lbl->name = "PvpZone";
    lbl->h_align = engine::HAlign::center;
    // The reference is taken before the move below, which hands the label to root and leaves lbl
    // empty.
    zone_lbl_ = lbl.get();
    root.add_child(std::move(lbl));
    auto btn = UI::nine_button("PvP", "button_default_idle", "button_default_active", 10, BUTTON_SIZE);
    btn->name = "BtnPvp";
    btn->font_size_override = 11;
    btn->pressed.connect(*btn, [this] { toggle(); });
    btn_ = btn.get();
    root.add_child(std::move(btn));
    // The label was created with empty text, so this first refresh fills it in.
    refresh_hud();
}

engine::Label* Pvp::zone_label() const { return zone_lbl_.get(); }

engine::Button* Pvp::button() const { return btn_.get(); }

// Needs no HUD to exist: the flag copy is updated first, and the label and button are each skipped
// when gone.
void Pvp::refresh_hud() {
    const Inventory& inv = world.inv();
    own_mark_ = inv.pvp;
    const Cell here = my_tile();
    const int z = zone_at(here);
    const auto info = zone_info(z);
    if (engine::Label* lbl = zone_label()) {
        std::string text = info.name;
        // Inside the arena only the text changes; colour and tooltip stay those of the zone
        // beneath.
        if (in_arena(here)) {
            text = arena_name();
            if (const int left = arena_lock_left(); left > 0)
                text += engine::format("  (keluar %d dtk)", {int64_t{left}});
        }
        lbl->set_text(text);
        lbl->color_overrides["font_color"] = info.color;
        lbl->tooltip = info.desc;
    }
    if (engine::Button* btn = button()) {
        const int left = lock_left();
        // Tested before the flag, because from zone 3 up the button reads as compulsory whether
        // the flag is on or off.
        if (z >= 3) {
            btn->text = "PvP: WAJIB";
            btn->modulate = FLAG_RED;
        } else if (inv.pvp) {
            // Shows the countdown while the lock runs, and the plain "on" text once lock_left
            // reaches 0.
            btn->text = left > 0 ? engine::format("PvP: %s", {mmss(left)}) : std::string("PvP: AKTIF");
            btn->modulate = FLAG_RED;
        } else {
            btn->text = "PvP: MATI";
            btn->modulate = {1, 1, 1, 1};
        }
        btn->tooltip = engine::format(
            "Aktif: pemain lain bisa menyerangmu di zona kuning & merah (dan kamu bisa menyerang siapa saja di sana). "
            "Setelah diaktifkan, PvP baru bisa dimatikan %d menit kemudian (hitung mundur di tombol).",
            {int64_t{min_on_minutes()}});
    }
}

void Pvp::set_mark(engine::Node& avatar, bool on) {
    auto* mark = avatar.find_child_as<PvpMark>(PvpMark::NAME);
    if (!mark) {
        if (!on) return;
        engine::TextureRef sheet = PvpMark::sheet();
        // Without a texture no mark is attached, so a later call can try again. Once made, the
        // mark stays on the avatar and is only shown or hidden.
        if (!sheet) return;
        mark = avatar.add_child(std::make_unique<PvpMark>(std::move(sheet)));
    }
    mark->set_visible(on);
}

void Pvp::draw_mark(engine::Canvas& canvas, engine::Vec2 foot) {
    if (engine::TextureRef sheet = PvpMark::sheet()) PvpMark(std::move(sheet)).draw(canvas, foot);
}

// On the server only the flag is set and no painter is added. Elsewhere the zones are painted
// above the ground, and the skulls on a layer of their own.
void Pvp::build_overlay() {
    overlay_built_ = true;
    if (world.mode() == World::Mode::server) return;
    overlay_layer_ = world.layers().add_painter(
        WorldLayers::OVER_GROUND, [this](engine::Canvas& c, const engine::Rect& view) { draw_overlay(c, view); });
    mark_layer_ = world.layers().add_painter(PvpMark::LAYER, [this](engine::Canvas& c, const engine::Rect&) {
        if (own_mark_ && !world.player_hidden() && !world.player_dead) draw_mark(c, world.movement().foot_position());
        // The other players' skulls, over every avatar whose flag is on.
        for (const auto& [id, r] : world.remotes().all())
            if (r->pvp && r->visible()) draw_mark(c, r->position());
    });
}

// Both parts are off unless the settings turn them on. The cell range comes from the seen
// rectangle and includes both ends, so cells cut by the right and bottom edges are painted too.
void Pvp::draw_overlay(engine::Canvas& canvas, const engine::Rect& seen) const {
    const bool border = settings_.flag("show_safe_border", false);
    const bool tint = settings_.flag("show_zone_overlay", false);
    if (!overlay_built_ || (!border && !tint)) return;
    const Cell lo = G::cell_at({seen.x, seen.y});
    const Cell hi = G::cell_at({seen.x + seen.w, seen.y + seen.h});
    const auto& ground = world.grid().ground_tiles;
    const SafeZone& safe = world.safe();
    const engine::Color safe_line = zone_color(SAFE_ZONE).with_alpha(0.6f);
    for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) {
            const Cell c{x, y};
            if (border && ground.contains(c) && safe.is_safe(c))
                for (Cell d : SIDES) {
                    const Cell n{x + d.x, y + d.y};
                    // An edge is drawn from its safe side only, and only where the neighbour is
                    // ground outside the safe area, so the map's rim and the inside of the safe
                    // area get no line.
                    if (!ground.contains(n) || safe.is_safe(n)) continue;
                    const auto [a, b] = edge(c, d);
                    canvas.line(a, b, safe_line, 3);
                }
            if (!tint) continue;
            const auto z = zones_.at(c);
            if (!z) continue;
            const engine::Color col = zone_color(*z);
            canvas.fill_rect({float(x * G::T), float(y * G::T), float(G::T), float(G::T)}, col.with_alpha(0.2f));
            for (Cell d : SIDES) {
                // Equal neighbours share no line, which leaves just the outline of each connected
                // zone.
                if (zone_at({x + d.x, y + d.y}) == *z) continue;
                const auto [a, b] = edge(c, d);
                canvas.line(a, b, col.with_alpha(0.55f), 2);
            }
        }
}

void Pvp::draw_arena_line(engine::Canvas& canvas) const {
    if (arena_cells_.empty() || G::is_none(arena_gate_)) return;
    // Pulses between 0.2 and 1.0, about once every 2.1 seconds (2π / 3). The wide glow's alpha
    // therefore runs from 0.08 to 0.4 of full, while the middle line keeps its strength.
    const float p = float(0.6 + 0.4 * std::sin(3.0 * now()));
    // The line lies 4 pixels above the bottom of the gate cell and stops 2 pixels short of each
    // side.
    const float y = float(arena_gate_.y * G::T + G::T - 4);
    const engine::Vec2 a{float(arena_gate_.x * G::T + 2), y}, b{float(arena_gate_.x * G::T + G::T - 2), y};
    const engine::Color col = arena_line_color();
    // Widest first: each later, narrower stroke must land on top of the one before to stay
    // visible.
    canvas.line(a, b, col.with_alpha(0.4f * p), 16);
    canvas.line(a, b, col, 6);
    canvas.line(a, b, engine::Color{1.0f, 0.85f, 0.95f, 0.9f * p}, 1.5f);
}

}  // namespace tavri

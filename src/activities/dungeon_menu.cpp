/*
 * Builds one of two panels in the constructor and places it in arrange. Texts, choices and level
 * locks are read from the dungeon and its travel once, while building, so a later change needs a
 * new menu. Each label and button is recorded in placed_ with its unscaled rectangle, and arrange
 * turns these into screen places from the current view size.
 */
#include "activities/dungeon_menu.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "activities/dungeon.hpp"
#include "activities/dungeon_travel.hpp"
#include "core/inventory.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Color;
using engine::Rect;

namespace {

constexpr Color LOCKED{1, 0.6f, 0.6f, 0.6f};

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char may hold for bytes past ASCII.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

DungeonMenu::DungeonMenu(Dungeon& d) : d_(d) {
    name = "DungeonMenu";
    mouse_filter = MouseFilter::ignore;
    // On top of the stack the whole menu takes the pointer; its dim alone would also shut
    // out its own buttons.
    dim_ = add<engine::ShadeRect>(DIM);
    dim_->modal = false;
    warning_ = d_.travel().menu() == DungeonTravel::Menu::zone_warning;
    if (warning_)
        build_warning();
    else
        build_portals();
}

engine::Label* DungeonMenu::text(const std::string& s, int size, Color color, Rect r) {
    auto* l = add_child(UI::label(s, size, color));
    l->h_align = engine::HAlign::center;
    // The font size is stored unscaled as well; a label added without this entry would be neither
    // placed nor scaled by arrange.
    placed_.push_back({l, r, size});
    return l;
}

void DungeonMenu::build_warning() {
    panel_size_ = {WARN_W, WARN_H};
    panel_ = add_child(UI::window_frame(panel_size_));
    const int fi = d_.travel().warning_floor(), z = d_.travel().warning_zone();
    // The zone callbacks are optional: without them the panel shows Zona, no description and
    // white.
    const std::string zone = d_.zone_name ? d_.zone_name(z) : "Zona";
    std::string info = d_.zone_info ? d_.zone_info(z) : "";
    if (z == 1 || z == 2)
        info += engine::format("\nPvP-mu saat ini: %s.", {std::string(d_.world.inv().pvp ? "AKTIF" : "MATI")});
    const Color color = d_.zone_color ? d_.zone_color(z) : Color{1, 1, 1, 1};
    text("Peringatan Zona", 15, UI::PARCHMENT, {20, 14, 360, 22});
    const std::string floor = fi >= 0 ? engine::json_str(d_.floors[fi].cfg, "name", "Dungeon") : "Dungeon";
    text(floor, 12, UI::PARCHMENT, {20, 40, 360, 18});
    auto* zl = text(upper(zone), 18, color, {20, 60, 360, 26});
    zl->outline_override = 3;
    auto* il = text(info, 12, UI::PARCHMENT, {20, 92, 360, 86});
    il->autowrap = true;
    auto* yes = add_child(UI::nine_button("Masuk", "button_green_idle", "button_green_active", 10,
                                                           {150, 34}));
    auto* no = add_child(UI::nine_button("Batal", "button_default_idle", "button_default_active",
                                                          10, {150, 34}));
    // A font of 0 tells arrange to leave the text size alone.
    placed_.push_back({yes, {40, 188, 150, 34}, 0});
    placed_.push_back({no, {210, 188, 150, 34}, 0});
    yes->pressed.connect(*this, [this] { d_.travel().warning_enter(); });
    no->pressed.connect(*this, [this] { d_.travel().warning_cancel(); });
    buttons_ = {yes};
    cancel_ = no;
}

void DungeonMenu::build_portals() {
    const auto dests = d_.travel().destinations();
    // The first button starts at 84, and 46 holds the cancel button: three destinations give 84 +
    // 120 + 46 = 250, with Batal from 210 to 242.
    panel_size_ = {PORTAL_W, 84 + BUTTON_STEP * float(dests.size()) + 46};
    panel_ = add_child(UI::window_frame(panel_size_));
    text("Pilih Tujuan Portal", 15, UI::PARCHMENT, {20, 14, 300, 22});
    const int from = d_.travel().menu_from();
    // An index outside the list leaves the source name empty.
    const std::string src = from >= 0 && from < int(d_.all_portals.size()) ? d_.all_portals[from].name : "";
    text("Dari: " + src, 11, UI::PARCHMENT, {20, 44, 300, 18});
    const int lv = d_.travel().player_level();
    float y = 84;
    for (int k : dests) {
        const DungeonPortal& p = d_.all_portals[k];
        std::string label = p.name;
        if (p.min_level > 1) label += engine::format("   [Lv %d]", {int64_t(p.min_level)});
        auto* b = add_child(UI::nine_button(label, "button_default_idle", "button_default_active",
                                                             10, {300, 34}));
        // A locked destination stays listed and is still added to buttons_, so that list matches
        // the destinations one to one.
        if (lv < p.min_level) {
            b->disabled = true;
            b->modulate = LOCKED;
            b->tooltip = engine::format("Butuh level %d", {int64_t(p.min_level)});
        }
        // k is an index into all_portals, captured by value because the loop variable is gone when
        // the button is pressed.
        b->pressed.connect(*this, [this, k] { d_.travel().menu_pick(k); });
        placed_.push_back({b, {20, y, 300, 34}, 0});
        buttons_.push_back(b);
        y += BUTTON_STEP;
    }
    cancel_ = add_child(UI::nine_button("Batal", "button_default_idle", "button_default_active", 10,
                                                         {120, 32}));
    cancel_->pressed.connect(*this, [this] { d_.travel().menu_close(); });
    placed_.push_back({cancel_, {110, y + 6, 120, 32}, 0});
}

void DungeonMenu::arrange() {
    const engine::Vec2 view = size();
    dim_->set_rect({{0, 0}, view});
    // The warning shrinks to fit within 95 percent of the view: at 480 x 320 the limits are 1.5,
    // 1.14 and about 1.29, so k_ is 1.14. The portal panel keeps 1.5 at any view size.
    k_ = warning_ ? std::min({1.5f, 0.95f * view.x / WARN_W, 0.95f * view.y / WARN_H}) : 1.5f;
    const float w = panel_size_.x * k_, h = panel_size_.y * k_;
    const engine::Vec2 at{std::floor((view.x - w) / 2), std::floor((view.y - h) / 2)};
    panel_->set_rect({at.x, at.y, w, h});
    // The panel lays out its own children; these stand over it at their own places.
    for (const Placed& p : placed_) {
        p.c->set_rect({at.x + p.r.x * k_, at.y + p.r.y * k_, p.r.w * k_, p.r.h * k_});
        // Computed from the stored size each time, so repeated calls do not add up: 12 at a scale
        // of 1.14 gives 14.
        if (p.font > 0)
            if (auto* l = dynamic_cast<engine::Label*>(p.c)) l->font_size_override = int(std::lround(p.font * k_));
    }
}

}  // namespace tavri

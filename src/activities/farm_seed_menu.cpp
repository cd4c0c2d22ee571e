/*
 * Builds the seed menu's controls from what farming reports and hands the clicks back to it.
 * Farming decides when the menu opens and closes, and each opening throws the old controls away
 * and builds new ones, so seed counts and locked crops are current. Layout is split in two: the
 * rebuild fixes the panel's size and inner positions, and the arrange step only scales and centres
 * the finished panel.
 */
#include "activities/farm_seed_menu.hpp"

#include <cmath>

#include "activities/farming.hpp"
#include "core/ui.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/fit_scale.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

// Sizes and font sizes below are written in unscaled units and multiplied by this factor once,
// when the controls are built.
constexpr float K = float(World::HUD_SCALE);
constexpr engine::Color LEVEL_GREEN{0.75f, 1.0f, 0.7f};

}  // namespace

FarmSeedMenu::FarmSeedMenu(Farming& farming) : farming_(farming) {
    name = "farm_seed_menu";
    set_anchors_preset(Preset::full_rect);
    mouse_filter = MouseFilter::ignore;
}

void FarmSeedMenu::show(bool open) {
    if (!open) return close();
    // The stack puts it above the world's view and whatever else the layer holds.
    farming_.world.windows().open(*this);
    rebuild();
}

void FarmSeedMenu::rebuild() {
    while (!children().empty()) remove_child(children().back().get());
    // The old panel went with the children, so the pointer is cleared before a new one is made.
    panel_ = nullptr;
    auto* dim = add<engine::ShadeRect>(engine::Color{0, 0, 0, DIM});
    dim->modal = false;
    dim->set_anchors_preset(Preset::full_rect);

    const auto choices = farming_.seed_choices();
    // The height grows with the table: 74 above and 46 below the rows, so three crops give 74 + 3
    // * 40 + 46 = 240 units before scaling.
    const float w = WIDTH * K, h = (74 + ROW * float(choices.size()) + 46) * K;
    // Centred on the screen, on whole pixels.
    auto* box = add_child(UI::window_frame({std::round(w), std::round(h)}));
    panel_ = box;
    // The panel lays its children over its content; a plain holder keeps our own positions.
    auto* area = box->add<engine::Control>();
    area->mouse_filter = MouseFilter::ignore;

    auto place = [&](std::unique_ptr<engine::Control> c, engine::Vec2 pos, engine::Vec2 size) {
        c->set_rect({pos.x, pos.y, size.x, size.y});
        return area->add_child(std::move(c));
    };
    auto title = UI::label("Pilih Benih untuk Ditanam", int(15 * K));
    title->h_align = engine::HAlign::center;
    place(std::move(title), {0, 4 * K}, {w - 32 * K, 24 * K});
    auto level = UI::label(farming_.menu_title_line(), int(11 * K), LEVEL_GREEN);
    level->h_align = engine::HAlign::center;
    place(std::move(level), {0, 30 * K}, {w - 32 * K, 18 * K});

    // The content area is taken as 32 units narrower than the window, and the buttons are centred
    // in that: (360 - 32 - 320) / 2 = 4 units from its left edge.
    const float left = (w - 32 * K - BUTTON_W * K) / 2;
    float y = 58 * K;
    for (const auto& ch : choices) {
        auto b = UI::nine_button(ch.text, "button_default_idle", "button_default_active", 10,
                                 {BUTTON_W * K, BUTTON_H * K});
        b->font_size_override = int(12 * K);
        b->disabled = !ch.enabled;
        if (!ch.enabled) b->modulate.a = DISABLED_ALPHA;
        b->tooltip = ch.tooltip;
        UI::clicks(*b);
        // The closure needs its own copy of the id, since the list of choices is gone when the
        // button is pressed.
        const std::string crop = ch.crop;
        b->pressed.connect(*this, [this, crop] { farming_.choose(crop); });
        place(std::move(b), {left, y}, {BUTTON_W * K, BUTTON_H * K});
        y += ROW * K;
    }
    auto cancel = UI::nine_button("Batal", "button_default_idle", "button_default_active", 10, {120 * K, 32 * K});
    cancel->font_size_override = int(12 * K);
    UI::clicks(*cancel);
    cancel->pressed.connect(*this, [this] { farming_.close_menu(); });
    place(std::move(cancel), {(w - 32 * K - 120 * K) / 2, y + 4 * K}, {120 * K, 32 * K});
}

void FarmSeedMenu::arrange() {
    // There is no panel before the first rebuild.
    if (!panel_) return;
    // Centred, and shrunk when the view is too small for every crop's row.
    const engine::Vec2 design = panel_->size();
    panel_->scale = engine::fit_scale(design, size() - engine::Vec2{8, 8});
    // Centring uses the scaled size: a 400 wide panel at scale 0.5 in a 500 wide view starts at
    // (500 - 200) / 2 = 150.
    const engine::Vec2 at = (size() - design * panel_->scale) / 2;
    panel_->set_position({std::floor(at.x), std::floor(at.y)});
}

}  // namespace tavri

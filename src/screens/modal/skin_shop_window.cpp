/*
 * Shows the owned skins, a preview and the catalogue side by side, and turns presses into calls on
 * SkinShopRules. Redrawing has two levels: refresh() rebuilds both grids and ends in repaint(),
 * which only updates cell backgrounds, the preview figure and the texts. Picking a skin needs just
 * repaint(), while actions and server answers go through refresh() because ownership or the worn
 * skin may have changed. cells_ holds bare pointers into both grids and is refilled whenever they
 * are.
 */
#include "screens/modal/skin_shop_window.hpp"

#include <array>

#include "core/assets.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/ui/shade_rect.hpp"

namespace tavri {

namespace {

constexpr engine::Color PALE_BLUE{0.6f, 0.85f, 1.f, 1};
constexpr engine::Color WORN_TINT{0.7f, 1.f, 0.7f, 1};
constexpr float PAD = 18, GAP = 8, HEAD_Y = 40, GRID_Y = 60;
constexpr float MID_X = PAD + SkinShopWindow::COL_W + GAP;
constexpr float RIGHT_X = MID_X + SkinShopWindow::PREVIEW_W + GAP;
constexpr float INFO_Y = GRID_Y + SkinShopWindow::GRID_H + 6;
// 34 is the height of the action buttons, which leaves 16 below them.
constexpr float ACTION_Y = SkinShopWindow::SIZE.y - 16 - 34;

}  // namespace

SkinShopWindow::SkinShopWindow(engine::WindowStack& stack, Inventory& inv, ServerRequests& server)
    : ModalFrame(stack, SIZE), inv_(inv), rules_(inv, server) {
    name = "SkinShopWindow";
    add_money_label();
    money()->color_overrides["font_color"] = PALE_BLUE;
    build_content();
    // A server answer comes after act() has already redrawn the window, so the sound and the
    // redraw happen again here.
    rules_.answered.connect(*this, [this](int sound) {
        play(sound);
        refresh();
    });
}

void SkinShopWindow::build_content() {
    engine::Control& w = window();
    auto heading = [&](const char* text, float x, float width) {
        auto* l = w.add_child(UI::label(text, 13));
        l->h_align = engine::HAlign::center;
        l->set_rect({x, HEAD_Y, width, 18});
    };
    heading("Skin Anda", PAD, COL_W);
    heading("Pratinjau", MID_X, PREVIEW_W);
    heading("Skin Toko", RIGHT_X, COL_W);
    // The first pass makes the left grid and the second the right one. Comparing floats with ==
    // works here because x is an exact copy of the constant.
    for (float x : {PAD, RIGHT_X}) {
        auto* g = w.add<engine::ScrollContainer>();
        g->set_rect({x, GRID_Y, COL_W, GRID_H});
        (x == PAD ? own_grid_ : shop_grid_) = g;
    }

    auto* stage = w.add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.28f});
    stage->modal = false;
    stage->mouse_filter = MouseFilter::ignore;
    stage->clear_anchors();
    stage->set_rect({MID_X, GRID_Y, PREVIEW_W, 150});
    // Keeps the enlarged figure from drawing past the stage.
    stage->clip_contents = true;
    stage_ = stage;
    preview_name_ = w.add_child(UI::label("", 11));
    preview_name_->h_align = engine::HAlign::center;
    preview_name_->autowrap = true;
    preview_name_->set_rect({MID_X, GRID_Y + 154, PREVIEW_W, 30});
    auto* spin = w.add_child(UI::nine_button("Putar", "button_default_idle", "button_default_active", 10, {60, 28}));
    spin->font_size_override = 11;
    spin->set_position({MID_X + (PREVIEW_W - 60) / 2, GRID_Y + 190});
    spin->pressed.connect(*this, [this] { turn(); });

    info_ = w.add_child(UI::label("", 12));
    info_->autowrap = true;
    info_->v_align = engine::VAlign::top;
    info_->set_rect({PAD, INFO_Y, SIZE.x - 2 * PAD, 36});

    // Labels and modes are matched by index, so both arrays must keep the same order.
    const std::array<const char*, 3> labels = {"Beli", "Pakai", "Skin Asli"};
    const std::array<SkinShopRules::Mode, 3> modes = {SkinShopRules::Mode::buy, SkinShopRules::Mode::wear,
                                                      SkinShopRules::Mode::revert};
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* b = w.add_child(UI::nine_button(labels[i], "button_default_idle", "button_default_active", 10, {174, 34}));
        b->font_size_override = 12;
        // Puts the three buttons at x = 18, 201 and 384, with gaps of 9 between them.
        b->set_position({PAD + static_cast<float>(i) * (174 + 9), ACTION_Y});
        b->pressed.connect(*this, [this, m = modes[i]] { act(m); });
        action_.push_back(b);
    }
}

void SkinShopWindow::open(const std::string& shop_name, const engine::Json& catalog, const engine::Json& cur_look) {
    if (is_open()) return;
    rules_.open(shop_name, catalog, cur_look);
    title().set_text(shop_name);
    // Zeroed before refresh(), which carries the present offsets over to the rebuilt grids.
    own_grid_->set_scroll(0);
    shop_grid_->set_scroll(0);
    refresh();
    open_frame();
}

void SkinShopWindow::pick(const std::string& id) {
    Sound::instance().click();
    rules_.select(id);
    // The selection changes no cell's content, so the grids, including the button being pressed,
    // stay as they are.
    repaint();
}

// SkinShopRules itself neither signals the inventory nor saves it, so both are done here after
// every action, even a refused one. refresh() comes last to show the final state.
void SkinShopWindow::act(SkinShopRules::Mode mode) {
    play(rules_.transact(mode));
    inv_.changed.emit();
    inv_.save();
    refresh();
}

void SkinShopWindow::turn() {
    rules_.turn();
    // There is no figure before the first repaint(). Turning only changes the facing of the
    // present one, and repaint() gives the same direction to its successors.
    if (preview_) preview_->face(rules_.dir());
}

// The failure code is negative and stands for a sound looked up by name; positive values are sound
// ids, and 0 stays silent.
void SkinShopWindow::play(int sound) {
    if (sound == SkinShopRules::SOUND_FAILED)
        Sound::instance().play_sfx(Sound::instance().sfx_id("attack_failed_01"));
    else if (sound > 0)
        Sound::instance().play_sfx(sound);
}

void SkinShopWindow::refresh() {
    const float own_scroll = own_grid_->scroll(), shop_scroll = shop_grid_->scroll();
    // Cleared once here and not in fill_grid(), since both calls append to the same list.
    cells_.clear();
    fill_grid(*own_grid_, rules_.own_cells(), false);
    fill_grid(*shop_grid_, rules_.shop_cells(), true);
    own_grid_->set_scroll(own_scroll);
    shop_grid_->set_scroll(shop_scroll);
    repaint();
}

void SkinShopWindow::fill_grid(engine::ScrollContainer& grid, const std::vector<SkinShopRules::Cell>& cells,
                               bool shop) {
    while (!grid.children().empty()) grid.remove_child(grid.children().back().get());
    auto* box = grid.add<engine::Control>();
    box->mouse_filter = MouseFilter::pass;
    // Rounds up so that a part-filled last row counts: with three columns, 7 cells would give (7 +
    // 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(cells.size()) + COLS - 1) / COLS;
    box->custom_minimum_size = {COL_W, rows * SLOT};
    // Only the shop side can be empty, as own_cells() always returns the own look.
    if (shop && cells.empty()) {
        auto* empty = box->add_child(UI::label("(kosong)", 12));
        empty->h_align = engine::HAlign::center;
        empty->set_rect({0, 0, COL_W, SLOT});
        return;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto& c = cells[i];
        auto* cell = box->add<engine::Control>();
        cell->mouse_filter = MouseFilter::pass;
        cell->set_rect({static_cast<float>(i % COLS) * SLOT, static_cast<float>(i / COLS) * SLOT, SLOT, SLOT});
        auto* back = cell->add<engine::TextureRect>(Assets::instance().ui("grid_background_idle"));
        back->mouse_filter = MouseFilter::ignore;
        back->set_anchors_preset(Preset::full_rect);
        if (c.worn) back->modulate = WORN_TINT;
        auto* fig = cell->add<MainMenuPreview>(c.look, ICON_SCALE);
        fig->set_anchors_preset(Preset::full_rect);
        if (!c.tag.empty()) {
            auto* tag = cell->add_child(UI::label(c.tag, 10, engine::Color{1, 1, 1, 1}));
            tag->h_align = engine::HAlign::right;
            tag->set_rect({0, SLOT - 15, SLOT - 2, 14});
        }
        auto* hit = cell->add<engine::TextureButton>();
        hit->set_anchors_preset(Preset::full_rect);
        hit->tooltip = c.tip;
        // The id is copied because the cells come from a temporary vector that is gone once
        // refresh() moves on.
        hit->pressed.connect(*this, [this, id = c.id] { pick(id); });
        cells_.push_back({back, c.id, c.worn});
    }
}

void SkinShopWindow::repaint() {
    const engine::TextureRef idle = Assets::instance().ui("grid_background_idle");
    const engine::TextureRef active = Assets::instance().ui("grid_background_active");
    // Cells are matched by id, so an owned skin lights up in both grids at once.
    for (auto& v : cells_) v.back->texture = v.id == rules_.selection() ? active : idle;
    const auto p = rules_.preview();
    // The old figure is removed first, or the figures would pile up on the stage. The new one is
    // then turned to the direction held by the rules, so picking another skin keeps the chosen
    // view.
    if (preview_) stage_->remove_child(preview_);
    preview_ = stage_->add<MainMenuPreview>(p.look, PREVIEW_SCALE);
    preview_->set_anchors_preset(Preset::full_rect);
    preview_->face(rules_.dir());
    preview_name_->set_text(p.name);
    if (money()) money()->set_text(rules_.money_text());
    info_->set_text(rules_.info_text());
}

void SkinShopWindow::closing_steps() { inv_.save(); }

}  // namespace tavri

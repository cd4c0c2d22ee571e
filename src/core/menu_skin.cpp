/*
 * Builds styled controls from the palette, with flat() as the common source of their boxes and
 * label() reused for the header and divider texts. Most factories hand back a unique_ptr, so the
 * caller owns the control until it is put into a parent. character_row() differs: it adds the row
 * to the given list and returns plain pointers into it. The gradient and the portraits are kept in
 * function statics and shared by later calls.
 */
#include "core/menu_skin.hpp"

#include <map>

#include "core/assets.hpp"
#include "core/outfit.hpp"
#include "core/ui.hpp"
#include "engine/gfx/image.hpp"

namespace tavri {

using engine::Color;
using engine::Vec2;

// Mind the order: radius comes before border_w here, but FlatStyle::make takes the border width
// first.
std::shared_ptr<engine::FlatStyle> MenuSkin::flat(Color fill, Color border, float radius, float border_w,
                                                  float margin) {
    return engine::FlatStyle::make(fill, border, border_w, radius, engine::Margins(margin));
}

std::unique_ptr<engine::TextureRect> MenuSkin::background() {
    // Painted on the first call and reused afterwards. Four pixels of width are enough because the
    // colour changes only from top to bottom and the rect stretches the picture.
    static const engine::TextureRef gradient = [] {
        engine::Image img(4, 256);
        for (int y = 0; y < 256; ++y) {
            // Dividing by 255 makes row 0 exactly BG_TOP and row 255 exactly BG_BOTTOM.
            engine::Pixel p = engine::Pixel::from(BG_TOP.lerp(BG_BOTTOM, y / 255.f));
            for (int x = 0; x < 4; ++x) img.set(x, y, p);
        }
        return engine::Texture::from_image(std::move(img), engine::Filter::linear);
    }();
    auto r = std::make_unique<engine::TextureRect>(gradient, engine::TextureRect::Stretch::scale);
    r->set_anchors_preset(engine::Control::Preset::full_rect);
    r->mouse_filter = engine::Control::MouseFilter::ignore;
    return r;
}

std::unique_ptr<engine::PanelContainer> MenuSkin::panel(float margin) {
    return std::make_unique<engine::PanelContainer>(flat(PARCHMENT, INK, 6, 2, margin));
}

std::unique_ptr<engine::PanelContainer> MenuSkin::header(const std::string& text, int font_size, float height) {
    auto p = std::make_unique<engine::PanelContainer>(flat(HEADER, BRONZE, 6, 1, 4));
    p->custom_minimum_size = {0, height};
    auto* l = p->add_child(label(text, font_size, GOLD));
    static_cast<engine::Label*>(l)->h_align = engine::HAlign::center;
    static_cast<engine::Label*>(l)->v_align = engine::VAlign::center;
    l->expand_h = true;
    return p;
}

std::unique_ptr<engine::PanelContainer> MenuSkin::box(float margin) {
    return std::make_unique<engine::PanelContainer>(flat(BOX, INK.with_alpha(0.08f), 6, 1, margin));
}

// Both looks share radius, border width and margin, so selecting a row changes its colours but not
// its layout.
std::shared_ptr<engine::FlatStyle> MenuSkin::row_style(bool active) {
    return active ? flat(ROW_ACTIVE, BRONZE, 5, 1, 6) : flat(ROW, INK.with_alpha(0.1f), 5, 1, 6);
}

MenuSkin::CharacterRow MenuSkin::character_row(engine::BoxContainer& list, const engine::Json& ch, bool selected) {
    auto* row = list.add<engine::Button>();
    auto look = row_style(selected);
    // One style serves three states, so a row looks the same under the pointer and while pressed;
    // only selection sets it apart.
    row->style_overrides["button.normal"] = row->style_overrides["button.hover"] =
        row->style_overrides["button.pressed"] = look;
    row->style_overrides["button.focus"] = nullptr;
    row->action_on_press = true;
    row->custom_minimum_size = {0, 76};
    UI::clicks(*row);
    auto* h = row->add<engine::BoxContainer>(false, 10.f);
    // Insets of 6 above and below leave 64 of the 76 pixels, just the height of the portrait.
    h->set_anchors({0, 0, 1, 1}, {8, 6, -8, -6});
    // The content covers most of the button, so it must ignore the mouse for presses to reach the
    // button. The same goes for the portrait below.
    h->mouse_filter = engine::Control::MouseFilter::ignore;
    // Data that is not an object is drawn as a male warrior, and an object without "vocation" also
    // counts as a warrior.
    const std::string voc = ch.is_object() ? engine::json_str(ch, "vocation", "warrior") : "warrior";
    const std::string gender = ch.is_object() ? Outfit::gender_of(ch) : "male";
    auto* face = h->add<engine::TextureRect>(portrait(voc, gender), engine::TextureRect::Stretch::keep_aspect_centered);
    face->custom_minimum_size = {64, 64};
    face->mouse_filter = engine::Control::MouseFilter::ignore;
    // Both pointers refer to controls held by the list, so they must not be used after the row is
    // removed.
    return {row, h};
}

std::unique_ptr<engine::Label> MenuSkin::label(const std::string& text, int font_size, Color color) {
    auto l = std::make_unique<engine::Label>(text);
    UI::interface_font(*l);
    l->font_size_override = font_size;
    l->color_overrides["font_color"] = color;
    l->outline_override = 0;
    return l;
}

// Hover and pressed share the box "down", and the text colour separates them: it stays fg on hover
// and turns to fg_down on press. In the secondary kind both are INK, so those two states look
// alike.
std::unique_ptr<engine::Button> MenuSkin::button(const std::string& text, std::string_view kind, Vec2 size,
                                                 int font_size) {
    std::shared_ptr<engine::FlatStyle> normal, down;
    Color fg = INK, fg_down = INK;
    if (kind == "primary") {
        normal = flat(GREEN, BRONZE, 5, 2, 8);
        down = flat(GREEN_HI, GOLD, 5, 2, 8);
        fg = PARCHMENT;
        fg_down = {1, 1, 1, 1};
    } else if (kind == "danger") {
        normal = flat(RED_DARK, RED, 4, 1, 4);
        down = flat(RED_DOWN, RED_HI, 4, 1, 4);
        fg = PARCHMENT;
        fg_down = {1, 1, 1, 1};
    } else {
        normal = flat(BTN, BROWN, 5, 1, 8);
        down = flat(BTN_DOWN, INK, 5, 1, 8);
    }
    auto b = std::make_unique<engine::Button>(text);
    UI::interface_font(*b);
    b->style_overrides["button.normal"] = normal;
    // A disabled button keeps its normal box; the text at half its alpha is what marks it.
    b->style_overrides["button.disabled"] = normal;
    b->style_overrides["button.hover"] = down;
    b->style_overrides["button.pressed"] = down;
    b->style_overrides["button.focus"] = nullptr;
    b->color_overrides["font_color"] = fg;
    b->color_overrides["font_hover"] = fg;
    b->color_overrides["font_pressed"] = fg_down;
    b->color_overrides["font_disabled"] = fg.with_alpha(fg.a * 0.5f);
    b->color_overrides["font_outline_color"] = {0, 0, 0, 0};  // no outline on parchment
    b->font_size_override = font_size;
    // The button takes no focus, in line with the empty focus style above.
    b->focus_mode = engine::Control::FocusMode::none;
    b->custom_minimum_size = size;
    // The minimum size is what a container respects; setting the size too gives the button its
    // extent when it is placed by hand.
    b->set_size(size);
    UI::clicks(*b);
    return b;
}

std::unique_ptr<engine::LineEdit> MenuSkin::line_edit(const std::string& placeholder, Vec2 size) {
    auto e = std::make_unique<engine::LineEdit>();
    UI::interface_font(*e);
    e->placeholder = placeholder;
    e->style_overrides["line_edit.normal"] = flat(BOX, BRONZE, 5, 1, 8);
    // Focus shows as a white fill and a gold border of 2 instead of 1; the margin stays 8, the
    // same as in the normal style.
    e->style_overrides["line_edit.focus"] = flat({1, 1, 1, 1}, GOLD, 5, 2, 8);
    e->color_overrides["font_color"] = INK;
    e->color_overrides["caret"] = INK;
    e->color_overrides["placeholder"] = MUTED;
    e->custom_minimum_size = size;
    e->set_size(size);
    return e;
}

// The index is also the picture's column in the portrait sheet, so reordering CHOICES means
// reordering the sheet. Wizard and male give 2; an unlisted pair gets the first entry, warrior and
// male.
int MenuSkin::portrait_index(std::string_view vocation, std::string_view gender) {
    for (size_t i = 0; i < CHOICES.size(); ++i)
        if (CHOICES[i].first == vocation && CHOICES[i].second == gender) return int(i);
    return 0;
}

engine::TextureRef MenuSkin::portrait(std::string_view vocation, std::string_view gender) {
    // Keyed by index, so unlisted pairs share the entry of index 0. There is no lock, so calls
    // have to come from one thread.
    static std::map<int, engine::TextureRef> cache;
    int i = portrait_index(vocation, gender);
    if (auto it = cache.find(i); it != cache.end()) return it->second;
    engine::TextureRef sheet = Assets::instance().ui(std::string(PORTRAIT_SHEET));
    // Portraits lie side by side in one row: index 2 is cut from x = 236, 118 pixels square.
    engine::TextureRef t =
        sheet ? engine::Texture::region(sheet, i * PORTRAIT_SIZE, 0, PORTRAIT_SIZE, PORTRAIT_SIZE) : nullptr;
    // A missing sheet is not remembered, so the picture appears once the sheet is there.
    if (t) cache[i] = t;
    return t;
}

std::unique_ptr<engine::BoxContainer> MenuSkin::divider() {
    auto row = std::make_unique<engine::BoxContainer>(false, 8);
    row->custom_minimum_size = {0, 12};
    row->mouse_filter = engine::Control::MouseFilter::ignore;
    // Called once before and once after the glyph. Both lines expand, so they share the free width
    // and the glyph stays in the middle.
    auto line = [&] {
        auto* l = row->add<engine::PanelContainer>(flat(INK.with_alpha(0.15f), {0, 0, 0, 0}, 0, 0, 0));
        l->custom_minimum_size = {0, 1};
        l->expand_h = true;
        // Without this the line would be stretched to the row's height of 12 instead of staying 1
        // pixel thin.
        l->fill_v = false;
        l->mouse_filter = engine::Control::MouseFilter::ignore;
    };
    line();
    auto* glyph = row->add_child(label("\u25ca", 9, BRONZE));
    glyph->fill_v = false;
    line();
    return row;
}

}  // namespace tavri

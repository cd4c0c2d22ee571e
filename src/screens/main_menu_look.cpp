/*
 * Defines the menu's colours and styles and builds its ready-made widgets. theme() registers
 * styles under string names, and header(), button() and row() refer to them by those names, so the
 * widgets need that theme above them and a renamed entry must change in both places. panel() and
 * divider() carry their own style instead, and text() sets its colour and size directly on the
 * label.
 */
#include "screens/main_menu_look.hpp"

#include "engine/ui/style_box.hpp"

namespace tavri {

namespace {

using engine::Color;
using engine::FlatStyle;
using engine::Margins;

Color hex(unsigned v, float a = 1) {
    // Splits a 0xRRGGBB number into channels from 0 to 1: 0x3f7a3a has the bytes 63, 122 and 58,
    // giving about 0.25, 0.48 and 0.23. Alpha is passed separately.
    return {float((v >> 16) & 0xff) / 255.f, float((v >> 8) & 0xff) / 255.f, float(v & 0xff) / 255.f, a};
}

// Raised idle state; pressed one pixel lower and darker.
void button_styles(engine::Theme& th, const std::string& prefix, unsigned fill, unsigned hover, unsigned press,
                   unsigned border) {
    Margins pad{14, 7, 14, 7};
    auto idle = FlatStyle::make(hex(fill), hex(border), 2, 5, pad);
    idle->shadow_offset = {0, 3};
    idle->shadow = hex(0x1e120a, 0.8f);
    auto hov = FlatStyle::make(hex(hover), hex(border), 2, 5, pad);
    hov->shadow_offset = {0, 3};
    hov->shadow = hex(0x1e120a, 0.8f);
    // The top padding grows from 7 to 8 and the bottom shrinks from 7 to 6. The sum stays 14, so
    // the text drops by a pixel while the button keeps its height and the layout does not jump.
    auto prs = FlatStyle::make(hex(press), hex(border), 2, 5, {14, 8, 14, 6});
    // The shadow shrinks from 3 to 1, which makes the button look pushed towards the page.
    prs->shadow_offset = {0, 1};
    prs->shadow = hex(0x1e120a, 0.8f);
    th.styles[prefix + ".normal"] = idle;
    th.styles[prefix + ".hover"] = hov;
    th.styles[prefix + ".pressed"] = prs;
    th.styles[prefix + ".disabled"] = FlatStyle::make(hex(0x8a7a66, 0.7f), hex(0x5a4a3a), 2, 5, pad);
    // The fill is fully transparent, so the focus style adds just a border and does not cover the
    // button's face.
    th.styles[prefix + ".focus"] = FlatStyle::make({0, 0, 0, 0}, hex(0xfbf236), 2, 5);
}

}  // namespace

std::shared_ptr<engine::Theme> MainMenuLook::theme(const std::shared_ptr<engine::Theme>& lang_theme) {
    // Works on a copy, so the language theme keeps its own entries, while whatever is not
    // overwritten below, such as its fonts, carries over. Without a language theme the engine's
    // fallback is the base.
    auto th = std::make_shared<engine::Theme>(lang_theme ? *lang_theme : *engine::Theme::fallback());
    th->styles["panel"] = FlatStyle::make(hex(0xeec39a), hex(0x4a2e1a), 4, 8, {18});
    th->styles["header"] = FlatStyle::make(hex(0x3b2618), hex(0x1e120a), 2, 4, {12, 6, 12, 6});
    th->styles["row"] = FlatStyle::make(hex(0xd9a066), hex(0x8a5a34), 1, 4, {8, 6, 8, 6});
    th->styles["row.selected"] = FlatStyle::make(hex(0xf5dcb4), hex(0xdf7126), 3, 4, {8, 6, 8, 6});
    th->styles["box"] = FlatStyle::make(hex(0xd9a066, 0.55f), hex(0x8a5a34), 1, 4, {10});
    th->styles["dim"] = FlatStyle::make(hex(0x000000, 0.65f));
    // Each call registers five entries, from primary.normal to primary.focus; button() selects a
    // set by its prefix alone.
    button_styles(*th, "primary", 0x3f7a3a, 0x4f9448, 0x2f5e2b, 0x1c3a19);
    button_styles(*th, "secondary", 0x8a5a34, 0xa06a3e, 0x6e4628, 0x3b2618);
    button_styles(*th, "danger", 0xa8322a, 0xc23d33, 0x82261f, 0x4a120e);
    th->styles["line_edit.normal"] = FlatStyle::make(hex(0x2b1b10), hex(0x8a5a34), 2, 4, {8, 6, 8, 6});
    th->styles["line_edit.focus"] = FlatStyle::make(hex(0x2b1b10), hex(0xdf7126), 2, 4, {8, 6, 8, 6});
    th->styles["slider.track"] = FlatStyle::make(hex(0x6e4628), hex(0x3b2618), 1, 4);
    th->styles["slider.fill"] = FlatStyle::make(hex(0xdf7126), {}, 0, 4);
    th->styles["slider.grabber"] = FlatStyle::make(hex(0xfbf236), hex(0x3b2618), 2, 7);
    th->styles["scroll.bar"] = FlatStyle::make(hex(0x4a2e1a, 0.6f), {}, 0, 3);
    th->constants["separation"] = 8;
    return th;
}

std::unique_ptr<engine::PanelContainer> MainMenuLook::panel(float margin) {
    auto p = std::make_unique<engine::PanelContainer>();
    // Same colours as the theme's panel entry, but made anew for each panel because the margin
    // varies and a shadow is added. Changing the panel colours means changing both.
    auto st = FlatStyle::make(hex(0xeec39a), hex(0x4a2e1a), 4, 8, {margin});
    st->shadow_offset = {0, 6};
    st->shadow = hex(0x000000, 0.45f);
    p->own_style = st;
    return p;
}

std::unique_ptr<engine::PanelContainer> MainMenuLook::header(const std::string& title) {
    // No style object is passed, so the look comes from the theme's header entry.
    auto p = std::make_unique<engine::PanelContainer>(nullptr, "header");
    auto* l = p->add<engine::Label>(title);
    l->h_align = engine::HAlign::center;
    l->color_overrides["font_color"] = GOLD;
    l->font_size_override = 20;
    return p;
}

std::unique_ptr<engine::Button> MainMenuLook::button(const std::string& text, Kind kind) {
    auto b = std::make_unique<engine::Button>(text);
    // Every kind other than primary and danger falls back to the secondary look.
    b->style_prefix = kind == Kind::primary ? "primary" : kind == Kind::danger ? "danger" : "secondary";
    b->focus_mode = engine::Control::FocusMode::all;
    return b;
}

std::unique_ptr<engine::Label> MainMenuLook::text(const std::string& s, int size, bool muted) {
    auto l = std::make_unique<engine::Label>(s);
    l->font_size_override = size;
    l->outline_override = 0;
    // Set to 0 explicitly so that an outline width from the theme does not apply to this text.
    l->color_overrides["font_color"] = muted ? hex(0x6e5038) : INK;
    return l;
}

std::unique_ptr<engine::Control> MainMenuLook::divider() {
    auto p = std::make_unique<engine::PanelContainer>(FlatStyle::make(hex(0x8a5a34)));
    p->custom_minimum_size = {0, 2};
    return p;
}

std::unique_ptr<engine::PanelContainer> MainMenuLook::row(bool selected) {
    // The style name is chosen once at creation, so a row does not follow later changes of the
    // selection by itself.
    return std::make_unique<engine::PanelContainer>(nullptr, selected ? "row.selected" : "row");
}

}  // namespace tavri

/*
 * Builds ready-styled widgets from images in Assets, the theme in Lang and the click effect in
 * Sound. The larger factories rest on the smaller ones: a window frame is a panel, panels and text
 * fields get their frames from sbtex, and a world label is an ordinary label with another filter.
 * Text widgets take the theme first and then set their own sizes, colours or frames as overrides.
 * The theme is fetched when the widget is made, so Lang must have its language by then.
 */
#include "core/ui.hpp"

#include "core/assets.hpp"
#include "core/item_icons.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"

namespace tavri {

using engine::Vec2;

std::shared_ptr<engine::TextureStyle> UI::sbtex(const std::string& tex_name, float margin, float content) {
    // Zero is a real content margin and only a negative value falls back: a slice margin of 10
    // with content -1 gives 10, with content 0 gives 0.
    float c = content < 0 ? margin : content;
    return engine::TextureStyle::make(Assets::instance().ui(tex_name), engine::Margins(margin), engine::Margins(c));
}

std::unique_ptr<engine::PanelContainer> UI::window_frame(engine::Vec2 size, float margin) {
    auto p = panel("backdrop_interface", margin, {0, 0}, size);
    p->window_box = true;
    return p;
}

std::unique_ptr<engine::PanelContainer> UI::panel(const std::string& tex_name, float margin, Vec2 pos, Vec2 size) {
    auto p = std::make_unique<engine::PanelContainer>(sbtex(tex_name, margin));
    p->set_rect({pos.x, pos.y, size.x, size.y});
    return p;
}

void UI::interface_font(engine::Control& c) { c.set_theme(Lang::instance().theme()); }

namespace {
// A template because Label and RichLabel are both styled here through override members of the same
// names.
template <class T>
void outlined_text(T& w, int font_size, engine::Color color) {
    UI::interface_font(w);
    w.font_size_override = font_size;
    w.color_overrides["font_color"] = color;
    w.color_overrides["font_outline_color"] = UI::OUTLINE_COLOR;
    w.outline_override = UI::OUTLINE;
}
}  // namespace

std::unique_ptr<engine::Label> UI::label(const std::string& text, int font_size, engine::Color color) {
    auto l = std::make_unique<engine::Label>(text);
    outlined_text(*l, font_size, color);
    return l;
}

std::unique_ptr<engine::RichLabel> UI::rich_label(const std::string& text, int font_size, engine::Color color) {
    auto l = std::make_unique<engine::RichLabel>(text);
    outlined_text(*l, font_size, color);
    l->fit_content = false;
    // Element symbols of item texts, else interface images by name.
    l->images = [](const std::string& name) {
        // A name that ItemIcons knows wins over an interface image of the same name. The lambda
        // captures nothing, so it does not depend on the lifetime of anything in this function.
        if (engine::TextureRef t = ItemIcons::instance().image_for_markup(name)) return t;
        return Assets::instance().ui(name);
    };
    l->mouse_filter = engine::Control::MouseFilter::ignore;
    return l;
}

std::unique_ptr<engine::Label> UI::world_label(const std::string& text, int font_size, engine::Color color) {
    auto l = label(text, font_size, color);
    l->text_filter = engine::Filter::linear;
    return l;
}

void UI::clicks(engine::BaseButton& button) {
    button.pressed.connect([] { Sound::instance().click(); });
}

std::unique_ptr<engine::Button> UI::nine_button(const std::string& text, const std::string& idle,
                                                const std::string& active, float margin, Vec2 size) {
    auto b = std::make_unique<engine::Button>(text);
    interface_font(*b);
    // One style object serves the normal, hover and disabled states, so a change made through one
    // of them shows in all three. The content margin stays 6 whatever slice margin is passed.
    auto normal = sbtex(idle, margin, 6);
    b->style_overrides["button.normal"] = normal;
    b->style_overrides["button.hover"] = normal;
    b->style_overrides["button.disabled"] = normal;
    b->style_overrides["button.pressed"] = sbtex(active, margin, 6);
    b->style_overrides["button.focus"] = nullptr;
    b->color_overrides["font_color"] = PARCHMENT;
    b->color_overrides["font_outline_color"] = OUTLINE_COLOR;
    b->focus_mode = engine::Control::FocusMode::none;
    b->custom_minimum_size = size;
    b->set_size(size);
    clicks(*b);
    return b;
}

std::unique_ptr<engine::TextureButton> UI::icon_button(const std::string& idle, const std::string& active, Vec2 pos,
                                                       float scale) {
    auto b = std::make_unique<engine::TextureButton>();
    b->normal = Assets::instance().ui(idle);
    b->pressed_texture = active.empty() ? b->normal : Assets::instance().ui(active);
    // Pointing at the button and pressing it look the same.
    b->hover = b->pressed_texture;
    b->focus_mode = engine::Control::FocusMode::none;
    // The size follows the idle picture: 32 by 32 at scale 1.5 gives a 48 by 48 button. A missing
    // picture gives size zero, as there is no texture to ask.
    Vec2 s = b->normal ? b->normal->size() * scale : Vec2{0, 0};
    b->custom_minimum_size = s;
    b->set_rect({pos.x, pos.y, s.x, s.y});
    clicks(*b);
    return b;
}

std::unique_ptr<engine::LineEdit> UI::line_edit(const std::string& placeholder, Vec2 size) {
    auto e = std::make_unique<engine::LineEdit>();
    interface_font(*e);
    e->placeholder = placeholder;
    e->style_overrides["line_edit.normal"] = sbtex("textfield_usertext_Idle", 6, 8);
    e->style_overrides["line_edit.focus"] = sbtex("textfield_usertext_Active", 6, 8);
    e->custom_minimum_size = size;
    e->set_size(size);
    return e;
}

std::unique_ptr<engine::TextureProgressBar> UI::bar(const std::string& under, const std::string& over, Vec2 pos) {
    auto b = std::make_unique<engine::TextureProgressBar>();
    b->under = Assets::instance().ui(under);
    b->progress = Assets::instance().ui(over);
    // The value is a percentage, not a raw amount: 30 points out of 120 must be set as 25.
    b->min_value = 0;
    b->max_value = 100;
    b->value = 100;
    b->set_position(pos);
    return b;
}

}  // namespace tavri

#pragma once
// Factories for the widgets of the world screen and its windows: nine-slice frames cut
// from interface images, outlined labels that stay readable over the map, picture buttons
// and bars. Stateless; every call makes new widgets the caller owns and places. Every
// button plays the click effect when pressed.
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_progress_bar.hpp"

namespace tavri {

class UI {
public:
    static constexpr engine::Color PARCHMENT{0.93f, 0.88f, 0.74f, 1};
    static constexpr int OUTLINE = 3;
    static constexpr engine::Color OUTLINE_COLOR{0, 0, 0, 0.9f};

    // Nine-slice style of an interface image: one slice margin on all sides; the content
    // margin is `content`, or the slice margin when content is below 0.
    static std::shared_ptr<engine::TextureStyle> sbtex(const std::string& tex_name, float margin,
                                                       float content = -1);
    static std::unique_ptr<engine::PanelContainer> panel(const std::string& tex_name, float margin,
                                                         engine::Vec2 pos, engine::Vec2 size);
    // A window's backdrop at (0, 0): the frame its other controls stay inside.
    static std::unique_ptr<engine::PanelContainer> window_frame(engine::Vec2 size, float margin = 16);
    static std::unique_ptr<engine::Label> label(const std::string& text, int font_size = 16,
                                                engine::Color color = PARCHMENT);
    // Markup text that keeps its given size and lets the pointer through.
    static std::unique_ptr<engine::RichLabel> rich_label(const std::string& text, int font_size = 16,
                                                         engine::Color color = PARCHMENT);
    // A label with smooth filtering, for text inside the scaled world.
    static std::unique_ptr<engine::Label> world_label(const std::string& text, int font_size = 16,
                                                      engine::Color color = PARCHMENT);
    static std::unique_ptr<engine::Button> nine_button(const std::string& text, const std::string& idle,
                                                       const std::string& active, float margin = 10,
                                                       engine::Vec2 size = {160, 40});
    // Picture button; an empty `active` shows the idle picture when pressed or hovered.
    static std::unique_ptr<engine::TextureButton> icon_button(const std::string& idle, const std::string& active,
                                                              engine::Vec2 pos = {0, 0}, float scale = 1.f);
    static std::unique_ptr<engine::LineEdit> line_edit(const std::string& placeholder, engine::Vec2 size);
    // Picture bar from 0 to 100, full.
    static std::unique_ptr<engine::TextureProgressBar> bar(const std::string& under, const std::string& over,
                                                           engine::Vec2 pos);
    // Makes a button of either factory play the click effect when pressed.
    static void clicks(engine::BaseButton& button);
    // Gives a widget the interface font of the current language (and its theme).
    static void interface_font(engine::Control& c);
};

}  // namespace tavri

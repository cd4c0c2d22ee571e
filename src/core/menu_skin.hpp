#pragma once
// Factories for the title menus' look: flat parchment-and-ink boxes drawn from a fixed
// palette without images, button kinds, and the character portraits of the vocation
// choice. Stateless except for the portrait pictures, cut once and kept. Every button
// plays the click effect when pressed.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/gfx/color.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

class MenuSkin {
public:
    static constexpr engine::Color BG_TOP = engine::rgb_hex(0x0d0806), BG_BOTTOM = engine::rgb_hex(0x1a0f0a),
                                   PARCHMENT = engine::rgb_hex(0xf4e8c1), INK = engine::rgb_hex(0x2c1810),
                                   BROWN = engine::rgb_hex(0x5a3d2b), MUTED = engine::rgb_hex(0x8a7560),
                                   GOLD = engine::rgb_hex(0xc9a84c), BRONZE = engine::rgb_hex(0x8a6d2b),
                                   ROW = engine::rgb_hex(0xede0be), ROW_ACTIVE = engine::rgb_hex(0xe8d8a0),
                                   BOX = engine::rgb_hex(0xeadcb4), BTN = engine::rgb_hex(0xd4c5a0),
                                   BTN_DOWN = engine::rgb_hex(0xc8b890), GREEN = engine::rgb_hex(0x2d4a2d),
                                   GREEN_HI = engine::rgb_hex(0x4a7a3a), RED_DARK = engine::rgb_hex(0x3a1010),
                                   RED = engine::rgb_hex(0x8b1a1a), RED_DOWN = engine::rgb_hex(0x501818),
                                   RED_HI = engine::rgb_hex(0xb22222), HEADER = engine::rgb_hex(0x1a0f08);

    static constexpr std::string_view PORTRAIT_SHEET = "backdrop_sprites_125";
    static constexpr int PORTRAIT_SIZE = 118;
    // (vocation, gender) pairs of the creation screen, in order.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> CHOICES = {
        {{"warrior", "male"}, {"warrior", "female"}, {"wizard", "male"}, {"wizard", "female"}}};

    static std::shared_ptr<engine::FlatStyle> flat(engine::Color fill, engine::Color border, float radius = 5,
                                                   float border_w = 1, float margin = 6);
    // Full-screen vertical gradient that lets the pointer through.
    static std::unique_ptr<engine::TextureRect> background();
    static std::unique_ptr<engine::PanelContainer> panel(float margin = 16);
    static std::unique_ptr<engine::PanelContainer> header(const std::string& text, int font_size = 18,
                                                          float height = 36);
    static std::unique_ptr<engine::PanelContainer> box(float margin = 10);
    static std::shared_ptr<engine::FlatStyle> row_style(bool active);
    // A character's row of a list, added to `list`: a button in the row style with the
    // character's portrait on the left. The caller adds the texts to `content` and
    // connects the button.
    struct CharacterRow {
        engine::Button* button;
        engine::BoxContainer* content;
    };
    static CharacterRow character_row(engine::BoxContainer& list, const engine::Json& character, bool selected);
    static std::unique_ptr<engine::Label> label(const std::string& text, int font_size = 16,
                                                engine::Color color = INK);
    // kind "primary", "danger" or anything else (secondary).
    static std::unique_ptr<engine::Button> button(const std::string& text, std::string_view kind = "secondary",
                                                  engine::Vec2 size = {160, 38}, int font_size = 16);
    static std::unique_ptr<engine::LineEdit> line_edit(const std::string& placeholder,
                                                       engine::Vec2 size = {300, 40});
    // Index of a pair in CHOICES, 0 when it is not there.
    static int portrait_index(std::string_view vocation, std::string_view gender);
    static engine::TextureRef portrait(std::string_view vocation, std::string_view gender);
    static std::unique_ptr<engine::BoxContainer> divider();
};

}  // namespace tavri

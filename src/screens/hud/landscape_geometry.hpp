#pragma once
// Where every piece of the landscape head-up display lies for a head-up size, as plain
// numbers: the two side panels that frame the map (money, buttons, weight line, equipment
// grid and direction pad on the left; bag grid, quest-log box, the menu/chat/shop row and
// the skill cells on the right) and the rectangles the world's own pieces are placed by
// (status panel, buff line, target panel room, minimap, chat). Every length is in head-up
// units (window pixels / 1.5). Nothing here draws; the display and its tests share it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.hpp"

namespace tavri {

struct LandscapeInput {
    engine::Vec2 vs;            // head-up size
    bool dpad_on = true;
    float inset_l = 0, inset_r = 0;
    engine::Vec2 money_size{60, 46};  // the money column as measured
    int bag_size = 18;
};

struct LandscapeGeometry {
    static constexpr float S = 64.0f;
    static constexpr float K_SLOT = 0.1077f, K_GAP = 0.0095f, K_EDGE = 0.026f, K_BAR = 0.0028f;
    static constexpr float SIDE_LIMIT = 0.25f;
    static constexpr float STATUS_W = 165, STATUS_H = 62, CHAT_H = 152, CHAT_MAX_W = 420;
    static constexpr float MINIMAP_HANDLE_W = 18, MINIMAP_PANEL_W = 126;
    static constexpr float TAB_W = 40, TAB_H = 26;
    // Equipment cells in grid order: column, row and slot key.
    struct EquipPos {
        std::string_view slot;
        int col, row;
    };
    static constexpr std::array<EquipPos, 9> EQUIP_POS = {{{"helmet", 0, 0},
                                                           {"weapon", 1, 0},
                                                           {"amulet", 2, 0},
                                                           {"shield", 0, 1},
                                                           {"cape", 1, 1},
                                                           {"armor", 2, 1},
                                                           {"legs", 0, 2},
                                                           {"backpack", 1, 2},
                                                           {"ring", 2, 2}}};

    // Working values.
    float h = 0, s = 0, gap = 0, edge = 0, vpad = 0;
    float gw = 0, panel_w = 0, bar = 0, bar_x = 0;
    float inset_l = 0, inset_r = 0, left_x = 0, left_w = 0, right_x = 0;
    // Left panel.
    engine::Rect left_bg, right_bg;
    engine::Vec2 money_pos;
    engine::Vec2 pvp_pos;
    engine::Rect dpad_rect;  // empty while the pad is off
    engine::Rect switch_cell;
    float grid_top = 0;
    std::array<engine::Rect, 9> equip_cells{};
    engine::Vec2 weight_pos;
    // The world's pieces.
    engine::Rect status_rect;
    float below_status_y = 0;
    engine::Rect buff_rect;
    std::array<engine::Rect, 2> skill_rects{};
    // Right panel.
    engine::Rect menu_cell, chat_cell, shop_cell;
    float bag_cell = 0;  // bs
    std::vector<engine::Rect> bag_cells;
    engine::Rect quest_clip;   // the area the quest-log box slides in
    engine::Vec2 quest_box;    // its size
    float quest_slide = 0;     // how far it slides
    // Minimap and its tabs.
    float minimap_scale = 0;
    engine::Vec2 minimap_pos;
    engine::Rect minimap_tab, quest_tab;
    engine::Rect chat_rect;

    static LandscapeGeometry compute(const LandscapeInput& in);
    struct Insets {
        float left = 0, right = 0;
    };
    // A phone's safe area (window pixels, window `ww` wide) as head-up insets for a head-up
    // width `w`; none for an unknown window or area.
    static Insets insets(float ww, const engine::Rect& safe, float w);
    // The equipment cell of a slot key; an empty rectangle for an unknown key.
    engine::Rect equip_cell(std::string_view slot) const;
};

}  // namespace tavri

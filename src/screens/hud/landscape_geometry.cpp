/*
 * Computes the whole head-up layout from its size, the insets, the measured money column and the
 * bag size, without keeping any state between calls. One working height sets cell, gap and edge;
 * the side panels follow from these, and the status panel, minimap and chat are fitted between
 * them. The steps build on each other, so a rectangle must be set before a later one reads it.
 */
#include "screens/hud/landscape_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tavri {

using engine::Rect;
using engine::Vec2;

LandscapeGeometry LandscapeGeometry::compute(const LandscapeInput& in) {
    LandscapeGeometry g;
    const float W = in.vs.x, H = in.vs.y;
    // 1-2. Base sizes, shrunk together when a side panel would pass a quarter of the width.
    float h = H;
    // At a height of 720 a cell is 77.5, a gap 6.8 and an edge 18.7, which makes the three-cell
    // grid 246.3 and the panel 283.8 wide.
    auto sizes = [&](float hh) {
        g.s = K_SLOT * hh;
        g.gap = K_GAP * hh;
        g.edge = K_EDGE * hh;
        g.gw = 3 * g.s + 2 * g.gap;
        g.panel_w = g.gw + 2 * g.edge;
    };
    sizes(h);
    // Each of these lengths is proportional to the height, so one rescaling lands on the limit:
    // for 1000 x 720 the panel may be 250 wide and h drops from 720 to about 634. H itself stays,
    // and things at the bottom still hang from the real edge.
    if (g.panel_w > SIDE_LIMIT * W && g.panel_w > 0) {
        h *= SIDE_LIMIT * W / g.panel_w;
        sizes(h);
    }
    g.h = h;
    // 3-5.
    g.bar = g.bar_x = K_BAR * h;
    g.vpad = 1.5f * g.gap;
    g.inset_l = std::max(0.f, in.inset_l);
    g.inset_r = std::max(0.f, in.inset_r);
    g.left_w = g.panel_w + g.inset_l;
    g.left_x = g.inset_l + g.edge;
    g.right_x = W - g.inset_r - g.panel_w + g.edge;
    // 6. The backgrounds reach into the unsafe strips.
    g.left_bg = {0, 0, g.left_w, H};
    g.right_bg = {W - g.inset_r - g.panel_w, 0, g.panel_w + g.inset_r, H};
    // 7. Left panel.
    const float s = g.s, gap = g.gap;
    g.money_pos = {g.left_x + gap, g.vpad};
    g.pvp_pos = {g.left_x, g.money_pos.y + in.money_size.y + 1.5f * gap};
    g.switch_cell = {g.left_x, H - g.vpad - s, s, s};
    if (in.dpad_on) {
        g.dpad_rect = {g.left_x, H - g.vpad - g.gw, g.gw, g.gw};
        // The grid is as tall as it is wide, so its top lies gw plus two gaps above the pad, or
        // above the switch cell when the pad is off.
        g.grid_top = g.dpad_rect.y - 2 * gap - g.gw;
    } else {
        g.dpad_rect = {};
        g.grid_top = H - g.vpad - s - 2 * gap - g.gw;
    }
    for (size_t i = 0; i < EQUIP_POS.size(); ++i)
        g.equip_cells[i] = {g.left_x + float(EQUIP_POS[i].col) * (s + gap),
                            g.grid_top + float(EQUIP_POS[i].row) * (s + gap), s, s};
    g.weight_pos = {g.left_x + gap, g.grid_top - 18};
    // 8.
    g.status_rect = {g.left_w + 2 * gap, g.vpad, STATUS_W * g.bar_x, STATUS_H * g.bar};
    g.below_status_y = g.status_rect.y + g.status_rect.h + gap;
    // 9. Right panel, from the bottom.
    const float bottom = H - g.vpad - s;
    g.skill_rects[0] = {g.right_x, bottom, s, s};
    g.skill_rects[1] = {g.right_x + g.gw - s, bottom, s, s};
    const float row_y = bottom - gap - s;
    g.menu_cell = {g.right_x, row_y, s, s};
    g.chat_cell = {g.right_x + (s + gap), row_y, s, s};
    g.shop_cell = {g.right_x + 2 * (s + gap), row_y, s, s};
    const int n = std::max(0, in.bag_size);
    // Rounds up to full rows of three: 18 cells give 6 rows, 19 give 7.
    const int rows = (n + 2) / 3;
    const float room = row_y - gap - g.vpad;
    // Cells shrink when the rows don't fit, but never grow past s. At 1280 x 720 the room is
    // 530.7: 6 rows could be 82.8 high and stay at 77.5, while 7 rows shrink to about 70.
    g.bag_cell = rows > 0 ? std::max(0.f, std::min(s, (room - float(rows - 1) * gap) / float(rows))) : s;
    const float bs = g.bag_cell;
    const float grid_w = 3 * bs + 2 * gap;
    // Measured upward from the button row, so spare room is left above the bag and not below it.
    const float bag_top = row_y - gap - (float(rows) * bs + float(rows - 1) * gap);
    g.bag_cells.clear();
    for (int i = 0; i < n; ++i)
        g.bag_cells.push_back({g.right_x + (g.gw - grid_w) / 2 + float(i % 3) * (bs + gap),
                               bag_top + float(i / 3) * (bs + gap), bs, bs});
    const float qh = std::max(row_y - gap - g.vpad, s);
    g.quest_clip = {g.right_x, g.vpad, W - g.right_x, qh};
    g.quest_box = {g.gw, qh};
    // Two units more than the clip's width, so the box leaves it completely.
    g.quest_slide = (W - g.right_x) + 2;
    // 10.
    g.buff_rect = {g.status_rect.x, g.below_status_y + 32, g.status_rect.w, 40};
    // 11. Minimap: a handle's width and 2 units clear of the right panel's content.
    constexpr float FULL_W = MINIMAP_HANDLE_W + MINIMAP_PANEL_W;
    g.minimap_scale = 0.22f * h / MINIMAP_PANEL_W;
    const float wrap_x = g.right_x - MINIMAP_HANDLE_W - 2;
    const float map_room = wrap_x - gap - (g.status_rect.x + g.status_rect.w + gap);
    // Too little room between status panel and right panel shrinks the map, though not below half
    // scale.
    if (map_room < FULL_W * g.minimap_scale) g.minimap_scale = std::max(map_room / FULL_W, 0.5f);
    g.minimap_pos = {wrap_x - FULL_W * g.minimap_scale - gap, g.vpad};
    // 12. Tabs under the minimap's right end.
    const float map_r = g.minimap_pos.x + FULL_W * g.minimap_scale;
    const float tab_y = g.minimap_pos.y + MINIMAP_PANEL_W * g.minimap_scale + 4;
    g.minimap_tab = {map_r - TAB_W, tab_y, TAB_W, TAB_H};
    g.quest_tab = {map_r - TAB_W, tab_y + 30, TAB_W, TAB_H};
    // 13. Chat between the panels, at the bottom.
    const float cx = g.left_w + g.edge;
    const float cw = (W - g.inset_r - g.panel_w - g.edge) - cx;
    // No room between the panels gives width 0 rather than a negative one.
    g.chat_rect = {cx, H - g.vpad - CHAT_H, std::max(0.f, std::min(cw, CHAT_MAX_W)), CHAT_H};
    return g;
}

// With a window 1500 wide, a safe area from 60 to 1440 and a head-up width of 1000, both insets
// are 60 * 1000 / 1500 = 40. A safe area reaching past the window counts as no inset on that side.
LandscapeGeometry::Insets LandscapeGeometry::insets(float ww, const Rect& safe, float w) {
    if (ww <= 0 || safe.w <= 0) return {};
    const float left = std::max(safe.x, 0.f), right = std::max(ww - (safe.x + safe.w), 0.f);
    return {left * w / ww, right * w / ww};
}

Rect LandscapeGeometry::equip_cell(std::string_view slot) const {
    for (size_t i = 0; i < EQUIP_POS.size(); ++i)
        if (EQUIP_POS[i].slot == slot) return equip_cells[i];
    return {};
}

}  // namespace tavri

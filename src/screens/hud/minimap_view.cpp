/*
 * Turns map data into a small image with one pixel per cell, and a scene into coloured square
 * markers. The pictures come from world_picture or floor_picture, which take sprite colours
 * through a callback; origin then picks the top-left cell of the view inside such a picture, and
 * markers needs that same origin to place things over it. The functions keep no state between
 * calls, so a caller must pass matching picture, origin and scene.
 */
#include "screens/hud/minimap_view.hpp"

#include <algorithm>
#include <cmath>

#include "world/world_map.hpp"

namespace tavri {

namespace {

using engine::Color;
using engine::Vec2;

constexpr Color WORLD_FILL{0.04f, 0.04f, 0.06f, 1};
constexpr Color FLOOR_FILL{0.02f, 0.02f, 0.03f, 1};

engine::Pixel px(Color c) { return engine::Pixel::from(c); }

// Widens a rectangle by 17 cells on each side: 100 by 50 at (0, 0) becomes 134 by 84 at (-17,
// -17). As 17 exceeds half the 30-cell view, a player at the map's edge can still stand in the
// middle of the view.
engine::CellRect grown(engine::CellRect r) {
    const int g = MinimapView::GROW;
    return {r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g};
}

// A tile reference [pack, sprite] of a floor's tiles, its first variant when it has several.
std::pair<int64_t, int64_t> tile_ref(const engine::Json& tiles, const char* key, std::pair<int64_t, int64_t> def) {
    if (!tiles.is_object() || !tiles.contains(key)) return def;
    const engine::Json* v = &tiles[key];
    // A list of variants such as [[10, 45], [10, 46]] is narrowed to its first pair; a flat [10,
    // 45] stays as it is. Anything that is not two numbers falls back to the default.
    if (v->is_array() && !v->empty() && (*v)[0].is_array()) v = &(*v)[0];
    if (!v->is_array() || v->size() < 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) return def;
    return {(*v)[0].get<int64_t>(), (*v)[1].get<int64_t>()};
}

}  // namespace

Color MinimapView::darken(Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

Color MinimapView::lighten(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

Color MinimapView::average(const engine::Image& atlas, int x, int y, int w, int h) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(atlas.width(), x + w), y1 = std::min(atlas.height(), y + h);
    double r = 0, g = 0, b = 0;
    int n = 0;
    // Every second pixel from the region's own corner, as the clipped part allows.
    for (int yy = y; yy < y1; yy += 2) {
        // Skipping here instead of starting at the clipped edge keeps the sampling grid: from x =
        // -3 the loop visits -3, -1, 1, 3, so the columns read are 1, 3 and on.
        if (yy < y0) continue;
        for (int xx = x; xx < x1; xx += 2) {
            if (xx < x0) continue;
            const engine::Pixel p = atlas.get(xx, yy);
            if (p.a <= 127) continue;
            r += p.r, g += p.g, b += p.b;
            ++n;
        }
    }
    // A region that is fully clipped or transparent has no samples, and this return also prevents
    // a division by zero.
    if (n == 0) return GREY;
    return {float(r / n / 255), float(g / n / 255), float(b / n / 255), 1};
}

MinimapView::Picture MinimapView::world_picture(const WorldMap& map, const SpriteColor& color) {
    Picture p;
    p.rect = grown(map.bounds);
    p.image = engine::Image(p.rect.w, p.rect.h, px(WORLD_FILL));
    // Layers are painted in this order and a later one overwrites the pixel, so an object hides
    // the border and ground beneath it. Objects are darkened by 15 percent.
    const std::vector<WorldMap::TileRow>* layers[3] = {&map.ground, &map.border, &map.objects};
    for (int l = 0; l < 3; ++l)
        for (const auto& row : *layers[l]) {
            // Rows outside the picture are dropped, since the pixel position below is relative to
            // its corner and would fall outside the image.
            if (!p.rect.contains(row.cell)) continue;
            Color c = color(row.pack, row.sprite);
            if (l == 2) c = darken(c, 0.15f);
            p.image.set(row.cell.x - p.rect.x, row.cell.y - p.rect.y, px(c));
        }
    return p;
}

MinimapView::Picture MinimapView::floor_picture(engine::CellRect floor, const std::unordered_set<engine::Cell>& cells,
                                                const engine::Json& tiles, const SpriteColor& color) {
    Picture p;
    p.rect = grown(floor);
    p.image = engine::Image(p.rect.w, p.rect.h, px(FLOOR_FILL));
    const auto fl = tile_ref(tiles, "floor", {10, 45});
    const auto wl = tile_ref(tiles, "wall", {10, 59});
    const engine::Pixel ground = px(lighten(color(fl.first, fl.second), 0.12f));
    const engine::Pixel wall = px(darken(color(wl.first, wl.second), 0.35f));
    for (const engine::Cell c : cells)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const engine::Cell n{c.x + dx, c.y + dy};
                // The set lookup skips floor cells, the centre cell itself included, so only
                // outside neighbours become wall. A wall shared by several floor cells is simply
                // painted again in the same colour.
                if (cells.count(n) || !p.rect.contains(n)) continue;
                p.image.set(n.x - p.rect.x, n.y - p.rect.y, wall);
            }
    for (const engine::Cell c : cells)
        if (p.rect.contains(c)) p.image.set(c.x - p.rect.x, c.y - p.rect.y, ground);
    return p;
}

Vec2 MinimapView::origin(Vec2 p, engine::CellRect rect) {
    auto axis = [](float v, int lo, int len) {
        // Centres the view and rounds to a quarter cell, which is one whole minimap pixel: v =
        // 20.3 gives 5.3 * 4 = 21.2, rounded to 21, hence 5.25.
        v = std::round((v - VIEW / 2.f) * PX) / PX;
        const float hi = static_cast<float>(lo + len - VIEW);
        // When the picture is shorter than the view, hi lies below lo; the max keeps the clamp's
        // bounds in order and pins the view to lo.
        return std::clamp(v, static_cast<float>(lo), std::max(static_cast<float>(lo), hi));
    };
    return {axis(p.x, rect.x, rect.w), axis(p.y, rect.y, rect.h)};
}

std::vector<MinimapView::Marker> MinimapView::markers(const Scene& s, Vec2 o, double t) {
    std::vector<Marker> out;
    auto at = [&](Vec2 cell_centre, float side, Color c) {
        // Cells become minimap pixels: with o.x = 5.25, a centre at 10.5 lands on 21. Centres less
        // than one pixel inside the 120-pixel area are dropped, though a kept marker's square may
        // still reach over the edge.
        const Vec2 m = (cell_centre - o) * static_cast<float>(PX);
        if (m.x < 1 || m.x > MAP_PX - 1 || m.y < 1 || m.y > MAP_PX - 1) return;
        out.push_back({m, side, c});
    };
    auto cells = [&](const std::vector<engine::Cell>& list, float side, Color c) {
        for (const engine::Cell& k : list) at({k.x + 0.5f, k.y + 0.5f}, side, c);
    };
    // Nodes and monsters are looked at only about the view.
    const int wx0 = static_cast<int>(std::floor(o.x)) - 1, wx1 = static_cast<int>(std::ceil(o.x + VIEW)) + 1;
    const int wy0 = static_cast<int>(std::floor(o.y)) - 1, wy1 = static_cast<int>(std::ceil(o.y + VIEW)) + 1;
    // A coarse filter with a spare cell around the view; the exact cut is made in at().
    auto near = [&](engine::Cell c) { return c.x >= wx0 && c.x <= wx1 && c.y >= wy0 && c.y <= wy1; };
    if (s.inside) {
        cells(s.exits, 5, {1, 0.9f, 0.4f, 1});
        cells(s.stairs, 5, {1, 0.6f, 0.2f, 1});
        cells(s.floor_portals, 5, {0.35f, 0.65f, 1.f, 1});
    } else {
        cells(s.gates, 5, {0.8f, 0.45f, 1.f, 1});
        cells(s.world_portals, 5, {0.35f, 0.65f, 1.f, 1});
        cells(s.shops, 4, {1, 0.8f, 0.2f, 1});
        cells(s.stations, 4, {1, 0.5f, 0.15f, 1});
        cells(s.warehouses, 4, {0.4f, 0.7f, 1.f, 1});
        cells(s.quest_givers, 4, {1, 1, 0.3f, 1});
    }
    for (const auto& n : s.nodes) {
        // The dungeon flag must match the scene, so that nodes of the world map do not show up on
        // a floor at the same coordinates, or the reverse.
        if (!near(n.cell) || n.depleted || n.carcass || n.dungeon != s.inside) continue;
        const Color c = n.kind == "wood"   ? Color{0.6f, 0.4f, 0.2f, 1}
                        : n.kind == "ore"  ? Color{0.75f, 0.85f, 1.f, 1}
                        : n.kind == "fish" ? Color{0.3f, 0.9f, 1.f, 1}
                        : n.kind == "hide" ? Color{0.9f, 0.5f, 0.5f, 1}
                                           : Color{0.8f, 0.8f, 0.9f, 1};
        at({n.cell.x + 0.5f, n.cell.y + 0.5f}, 3, c);
    }
    for (const auto& m : s.monsters) {
        if (!near(m.cell) || m.gone || m.dead || m.dungeon != s.inside) continue;
        at({m.cell.x + 0.5f, m.cell.y + 0.5f}, 3, m.animal ? Color{1.f, 0.55f, 0.15f, 1} : Color{1.f, 0.2f, 0.2f, 1});
    }
    if (!s.inside)
        for (const Vec2 foot : s.others) {
            // Feet stand on the lower edge of their cell, hence the row less one: foot.y = 640
            // gives 640 / 64 - 1 = row 9. Flooring, unlike a plain cast, also keeps negative
            // positions in the right cell.
            const engine::Cell c{static_cast<int>(std::floor(foot.x / T)), static_cast<int>(std::floor(foot.y / T - 1))};
            at({c.x + 0.5f, c.y + 0.5f}, 4, {0.4f, 1.f, 0.4f, 1});
        }
    // The player comes last to lie over the other markers: a dark square of 7 as a rim, then one
    // of 5 whose blue swings between 0.2 and 1, from yellow to white.
    at(s.player, 7, {0, 0, 0, 0.9f});
    at(s.player, 5, {1, 1, static_cast<float>(0.6 + 0.4 * std::sin(6 * t)), 1});
    return out;
}

}  // namespace tavri

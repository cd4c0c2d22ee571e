/*
 * Gathers sprites and labels for gates, portals and dungeon floors into lists, and draws them
 * through callbacks registered with the world's layers. The constructor registers the callbacks
 * and collects the gates; each add_floor call then appends one floor. Sprites are filed by map
 * chunk, so a frame looks up just the chunks around the view, while arches are handed out as
 * figures. Darkness, fade and banner are not stored here but read from the travel overlay on each
 * paint. Nothing is removed from the lists, so adding a floor twice would draw it twice.
 */
#include "activities/dungeon_painter.hpp"

#include <algorithm>
#include <cmath>

#include "activities/dungeon.hpp"
#include "activities/dungeon_tiles.hpp"
#include "activities/dungeon_travel.hpp"
#include "core/assets.hpp"
#include "engine/core/format.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/map_view.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Color;
using engine::Rect;
using engine::Vec2;
using G = WorldGeometry;

namespace {

constexpr float T = float(World::T);
// Cells of black added on each side of a floor's rectangle.
constexpr int BACKDROP = 8;

// The comparisons are strict, so rectangles that merely share an edge do not touch: x 0 with width
// 16 misses x 16.
bool touches(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Equal edges would divide by zero, so they give a hard step instead. Otherwise t runs from 0 to 1
// between the edges: with edges 0.4 and 0.8, x 0.5 gives t 0.25 and a result of about 0.156.
double smoothstep(double e0, double e1, double x) {
    if (e1 == e0) return x < e0 ? 0 : 1;
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace

// The callbacks capture this, so the painter must stay at one address while they are registered.
// The gates and portals of the dungeon must be filled in beforehand, because add_gates reads them
// once, at the end of this constructor.
DungeonPainter::DungeonPainter(Dungeon& d) : d_(d) {
    WorldLayers& layers = d_.world.layers();
    handles_.push_back(layers.add_painter(WorldLayers::UNDER_BORDER, [this](engine::Canvas& c, const Rect& v) {
        // Backdrops go first; painted after the floor sprites, their opaque black would cover
        // them.
        paint_backdrops(c, v);
        paint_items(c, v, floor_items_);
    }));
    handles_.push_back(layers.add_painter(WorldLayers::ON_BORDER, [this](engine::Canvas& c, const Rect& v) {
        paint_items(c, v, gate_items_);
    }));
    handles_.push_back(layers.add_figures([this](const Rect& v, std::vector<MapView::Figure>& out) {
        for (const Arch& a : arches_) {
            const Item& it = a.item;
            if (!touches({it.pos.x, it.pos.y, it.size.x, it.size.y}, v)) continue;
            // The depth given is the bottom edge of the arch's cell, so cell y 5 gives 6 * T. The
            // drawing callback keeps a reference into arches_, so it has to run before add_floor
            // can grow that vector.
            out.push_back({a.cell.y * T + T, [this, &it](engine::Canvas& canvas) {
                               engine::DrawOptions o;
                               o.modulate = times(it.modulate, tint_for(it.floor));
                               o.flip_h = it.mirrored;
                               canvas.draw_rect(it.tex, {it.pos.x, it.pos.y, it.size.x, it.size.y}, o);
                           },
                           true});
        }
    }));
    handles_.push_back(layers.add_painter(WorldLayers::OVER_LAYER, [this](engine::Canvas& c, const Rect& v) {
        paint_items(c, v, over_items_);
    }));
    handles_.push_back(layers.add_painter(WorldLayers::SIGNS, [this](engine::Canvas& c, const Rect& v) {
        paint_labels(c, v);
    }));
    // Darkness under the floating texts, so damage numbers stay readable; the fade and
    // the banner above everything.
    handles_.push_back(layers.add_painter(WorldLayers::FLOATS - 1, [this](engine::Canvas& c, const Rect& v) {
        paint_darkness(c, v);
    }));
    handles_.push_back(layers.add_painter(WorldLayers::FLOATS + 1, [this](engine::Canvas& c, const Rect& v) {
        paint_fade(c, v);
    }));
    add_gates();
}

// Fills in texture, place, size and mirroring, and leaves modulate and floor to the caller.
// Without a usable picture it returns false before touching the item.
bool DungeonPainter::sprite(int64_t pack, int64_t id, Cell c, Item& out) const {
    StaticSprite s = Assets::instance().static_sprite(pack, id);
    if (s.empty() || !s.pic.tex) return false;
    const bool mirrored = Assets::tf_flip_x(s.tf);
    out.tex = s.pic.tex;
    // The picture's offsets are added to the cell's top left corner, so a sprite can reach outside
    // its cell. The horizontal offset depends on the mirroring.
    out.pos = {c.x * T + float(s.pic.draw_x(mirrored)), c.y * T + float(s.pic.off_y)};
    out.size = {float(s.pic.w), float(s.pic.h)};
    out.mirrored = mirrored;
    return true;
}

// Files the sprite under the chunk of its cell, not of its pixels; paint_items allows for the
// overhang. Within a chunk, items are drawn in the order they were put, so later ones cover
// earlier ones. A sprite that cannot be found is dropped without notice.
void DungeonPainter::put(std::map<std::pair<int, int>, std::vector<Item>>& into, Cell c, int64_t pack, int64_t id,
                         int floor, Color mod) {
    Item it;
    if (!sprite(pack, id, c, it)) return;
    it.modulate = mod;
    it.floor = floor;
    const Cell k = G::chunk_of(c);
    into[{k.x, k.y}].push_back(std::move(it));
}

size_t DungeonPainter::sprite_count() const {
    size_t n = arches_.size();
    for (const auto* m : {&floor_items_, &gate_items_, &over_items_})
        for (const auto& [k, v] : *m) n += v.size();
    return n;
}

// Gate sprites carry floor -1, which keeps the dungeon tint off them.
void DungeonPainter::add_gates() {
    const auto& cfg = d_.cfg();
    const auto ref = DungeonTiles::pick(cfg, "entrance");
    for (const auto& [cell, floor] : d_.gates) {
        put(gate_items_, cell, ref.pack, ref.sprite, -1);
        // The gate to floor 0 is named after the whole dungeon; gates to other floors use that
        // floor's own "gate_name".
        const std::string text = floor == 0 ? engine::json_str(d_.table, "name", "Dungeon")
                                            : engine::json_str(d_.floors[floor].cfg, "gate_name", "Dungeon");
        labels_.push_back({text, GATE_LABEL, {cell.x * T + T / 2, cell.y * T - 12}, cell});
    }
    // World map portals hang their label down from the top edge of the cell. Portals on floors are
    // labelled by add_floor instead.
    for (const auto& p : d_.all_portals)
        if (p.floor < 0) labels_.push_back({p.name, PORTAL_LABEL, {p.cell.x * T + T / 2, p.cell.y * T}, p.cell, true});
}

// An empty result makes add_floor skip the label. With a local number of 2 the text names floor 3,
// and the zone of the next floor follows in brackets when it has one and zone_name is set.
std::string DungeonPainter::stairs_text(int i) const {
    const DungeonFloor& f = d_.floors[i];
    if (!f.has_down()) return "";
    std::string text = engine::format("Turun ke Lantai %d", {int64_t(d_.local_no(i) + 1)});
    const int z = d_.floor_zone(i + 1);
    if (z >= 0 && d_.zone_name) text += " (" + d_.zone_name(z) + ")";
    return text;
}

// A floor with a gate of its own leads outside; otherwise the exit goes one floor up, so local
// number 3 names floor 2. DungeonTravel::on_step makes the same gate_of test.
std::string DungeonPainter::exit_text(int i) const {
    if (!G::is_none(d_.gate_of(i))) return "Keluar";
    return engine::format("Naik ke Lantai %d", {int64_t(d_.local_no(i) - 1)});
}

// Selects floor i for the time of the work and puts the earlier selection back at the end. A
// return added in between would have to restore it too.
void DungeonPainter::add_floor(int i) {
    const int before = d_.select(i);
    const DungeonFloor& f = d_.floors[i];
    const auto& cfg = f.cfg;
    const engine::CellRect r = f.rect();
    // A rectangle at 10, 20 of 30 by 40 cells becomes one at 2, 12 of 46 by 56.
    backdrops_.push_back({r.x - BACKDROP, r.y - BACKDROP, r.w + 2 * BACKDROP, r.h + 2 * BACKDROP});
    if (f.layout) {
        const Cell o = f.lorigin;
        // Ground comes before border so that border sprites land on top of the ground in the same
        // chunk.
        for (const char* key : {"ground", "border"})
            for (const auto& row : engine::json_array(*f.layout, key)) {
                if (!row.is_array() || row.size() < 4) continue;
                // Layout rows count from the layout's origin: with origin 100, 50 a row starting
                // 3, 4 means cell 103, 54.
                const Cell c{o.x + int(engine::to_int(row[0], 0)), o.y + int(engine::to_int(row[1], 0))};
                put(floor_items_, c, engine::to_int(row[2], 0), engine::to_int(row[3], 0), i);
            }
        for (const auto& row : engine::json_array(*f.layout, "objects")) {
            if (!row.is_array() || row.size() < 4) continue;
            const Cell c{o.x + int(engine::to_int(row[0], 0)), o.y + int(engine::to_int(row[1], 0))};
            Item it;
            if (!sprite(engine::to_int(row[2], 0), engine::to_int(row[3], 0), c, it)) continue;
            it.floor = i;
            // A fifth value other than 0 lifts the object into the layer above; without it the
            // object joins the arches and is sorted with the figures.
            if (row.size() >= 5 && engine::to_int(row[4], 0) != 0) {
                const Cell k = G::chunk_of(c);
                over_items_[{k.x, k.y}].push_back(std::move(it));
            } else {
                arches_.push_back({c, std::move(it)});
            }
        }
    } else {
        const auto floor_ref = DungeonTiles::pick(cfg, "floor");
        for (int x = r.x - 3; x < r.x + r.w + 3; ++x)
            for (int y = r.y - 3; y < r.y + r.h + 3; ++y) {
                const Cell c{x, y};
                if (f.holds(c)) {
                    put(floor_items_, c, floor_ref.pack, floor_ref.sprite, i);
                    continue;
                }
                // Distance to the nearest floor cell, counting a diagonal step as one; 3 stands
                // for none within two cells. If the only floor cell lies 2 across and 1 down, near
                // is 2 and the wall gets the dimmer colour. Cells farther off stay bare backdrop.
                int near = 3;
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -2; dy <= 2; ++dy)
                        if (f.holds({x + dx, y + dy})) near = std::min(near, std::max(std::abs(dx), std::abs(dy)));
                if (near > 2) continue;
                const auto wall = DungeonTiles::pick(cfg, "wall", DungeonTiles::wall_hash(c));
                // The floor sprite lies under the wall sprite, so it shows wherever the wall
                // picture is transparent.
                put(floor_items_, c, floor_ref.pack, floor_ref.sprite, i);
                put(floor_items_, c, wall.pack, wall.sprite, i, near == 2 ? FAR_WALL : Color{1, 1, 1, 1});
            }
        // An arch is three sprites side by side, centred on the portal: for a portal at x 10,
        // sprites 167, 168 and 169 stand at x 9, 10 and 11.
        for (Cell p : f.portal_cells)
            for (int k = 0; k < 3; ++k) {
                Item it;
                const Cell c{p.x - 1 + k, p.y};
                if (!sprite(ARCH_PACK, ARCH_FIRST + k, c, it)) continue;
                it.floor = i;
                arches_.push_back({c, std::move(it)});
            }
        const auto exit_ref = DungeonTiles::pick(cfg, "exit");
        // Put after the floor loop, so the exit and stairs cover the plain floor sprite of their
        // cell.
        put(floor_items_, f.exit_cell, exit_ref.pack, exit_ref.sprite, i);
        if (f.has_down()) put(floor_items_, f.down_cell, exit_ref.pack, exit_ref.sprite, i);
    }
    for (const auto& p : d_.all_portals) {
        if (p.floor != i) continue;
        std::string text = p.name;
        // Level 1 is no real restriction, so only higher minimums are shown.
        if (p.min_level > 1) text += engine::format(" (Lv %d)", {int64_t(p.min_level)});
        labels_.push_back({text, PORTAL_LABEL, {p.cell.x * T + T / 2, p.cell.y * T - T}, p.cell});
    }
    if (const std::string s = stairs_text(i); !s.empty())
        labels_.push_back({s, STAIRS_LABEL, {f.down_cell.x * T + T / 2, f.down_cell.y * T}, f.down_cell});
    labels_.push_back({exit_text(i), STAIRS_LABEL, {f.exit_cell.x * T + T / 2, f.exit_cell.y * T}, f.exit_cell});
    d_.select(before);
}

// Only the current floor is tinted. The test for a negative floor comes first because cur is also
// -1 outside, where gates would otherwise match it.
Color DungeonPainter::tint_for(int floor) const {
    if (floor < 0 || floor != d_.cur) return {1, 1, 1, 1};
    return d_.travel().overlay().tint;
}

void DungeonPainter::paint_backdrops(engine::Canvas& canvas, const Rect& view) const {
    for (const auto& b : backdrops_) {
        const Rect px{b.x * T, b.y * T, b.w * T, b.h * T};
        if (touches(px, view)) canvas.fill_rect(px, {0, 0, 0, 1});
    }
}

// Looks one chunk beyond the view on each side, since a sprite may overhang the chunk it is filed
// under: view chunks 2 to 3 search 1 to 4. A sprite reaching farther than that would vanish near
// the view's edge. The touches test then drops what is really out of sight.
void DungeonPainter::paint_items(engine::Canvas& canvas, const Rect& view,
                                 const std::map<std::pair<int, int>, std::vector<Item>>& items) const {
    const Cell lo = G::chunk_of(G::cell_at({view.x, view.y}));
    const Cell hi = G::chunk_of(G::cell_at({view.x + view.w, view.y + view.h}));
    for (int cx = lo.x - 1; cx <= hi.x + 1; ++cx)
        for (int cy = lo.y - 1; cy <= hi.y + 1; ++cy) {
            auto it = items.find({cx, cy});
            if (it == items.end()) continue;
            for (const Item& item : it->second) {
                if (!touches({item.pos.x, item.pos.y, item.size.x, item.size.y}, view)) continue;
                engine::DrawOptions o;
                o.modulate = times(item.modulate, tint_for(item.floor));
                o.flip_h = item.mirrored;
                canvas.draw_rect(item.tex, {item.pos.x, item.pos.y, item.size.x, item.size.y}, o);
            }
        }
}

// Shared by label_rect and paint_labels, so that the measured size matches the drawn text.
engine::TextStyle DungeonPainter::label_style() {
    engine::TextStyle st;
    st.font = {"", 11};
    st.outline = 3;
    st.filter = engine::Filter::linear;
    return st;
}

Rect DungeonPainter::label_rect(const Label& l) const {
    if (!d_.world.gui()) return {};
    const Vec2 size = engine::TextPainter::block_size(engine::FontLibrary::global(), label_style(), {l.text});
    // A 60 by 14 text anchored at 100, 50 starts at 70, 36, or at 70, 50 when it hangs.
    const Rect box{l.anchor.x - size.x / 2, l.hang ? l.anchor.y : l.anchor.y - size.y, size.x, size.y};
    const MapView* view = d_.world.view();
    if (!view) return box;
    // The room over it slides with it; the stack's bottom may come down over its cell, to
    // the middle, as the names over the town's figures do.
    const Vec2 room = room_above ? room_above(l.cell) : Vec2{};
    // Label and reserved room are placed as one box, as wide as the wider of the two and centred
    // on the anchor.
    const float left = std::min(box.x, l.anchor.x - room.x / 2), right = std::max(box.end().x, l.anchor.x + room.x / 2);
    const Rect all{left, box.y - room.y, right - left, box.h + room.y};
    const Rect placed = view->place_label(all, l.cell.y * T + T / 2 - all.h);
    // Only the shift of the combined box is passed on, so the label keeps its position within it:
    // moved from y 10 to 25, the label drops by 15.
    return {box.pos() + placed.pos() - all.pos(), box.size()};
}

// Several labels may name one cell; y grows downwards, so the smallest value is the top. The
// result is empty when no label names the cell.
std::optional<float> DungeonPainter::labels_top(Cell c) const {
    if (!d_.world.gui()) return std::nullopt;
    std::optional<float> top;
    for (const Label& l : labels_) {
        if (l.cell != c) continue;
        const float y = label_rect(l).y;
        top = top ? std::min(*top, y) : y;
    }
    return top;
}

void DungeonPainter::paint_labels(engine::Canvas& canvas, const Rect& view) const {
    if (!d_.world.gui()) return;
    auto& fonts = engine::FontLibrary::global();
    engine::TextStyle st = label_style();
    for (const Label& l : labels_) {
        const Rect at = label_rect(l);
        if (!touches(at, view)) continue;
        st.color = l.color;
        engine::TextPainter::line(canvas, fonts, st, l.text, at.pos());
    }
}

// Distances are measured in view heights on both axes, so the lit area stays a circle whatever the
// shape of the view.
void DungeonPainter::paint_darkness(engine::Canvas& canvas, const Rect& view) const {
    const auto& dark = d_.travel().overlay().dark;
    if (!dark.visible || view.h <= 0 || view.w <= 0) return;
    const double t = d_.travel().clock();
    // Two sines of unrelated speed make the light flicker by at most 0.02 of the view height. Both
    // edges shift together, so the soft band keeps its width.
    const double fl = 0.012 * std::sin(7 * t) + 0.008 * std::sin(11.3 * t);
    const double inner = dark.radius + fl, outer = dark.radius + dark.soft + fl;
    // Blocks of the view, each at the opacity of its middle; a row's blocks of one
    // opacity go out as one rectangle.
    constexpr float BLOCK = 16;
    constexpr int LEVELS = 64;
    // Rounded up so that a partly covered block at the edge is darkened too: a width of 100 takes
    // 7 columns.
    const int cols = int(std::ceil(view.w / BLOCK)), rows = int(std::ceil(view.h / BLOCK));
    const Vec2 mid{view.x + view.w / 2, view.y + view.h / 2};
    for (int r = 0; r < rows; ++r) {
        const float y = view.y + r * BLOCK;
        const double dy = (y + BLOCK / 2 - mid.y) / view.h;
        int run_start = 0, run_level = -1;
        auto flush = [&](int end) {
            // Level 0 is fully clear and -1 means no run, so neither draws anything.
            if (run_level > 0)
                canvas.fill_rect({view.x + run_start * BLOCK, y, (end - run_start) * BLOCK, BLOCK},
                                 {0, 0, 0.02f, float(run_level) / LEVELS});
        };
        // One pass beyond the last column brings level -1, which ends the final run. Levels 0 0 5
        // 5 5 draw one rectangle from column 2, 48 pixels wide, at opacity 5/64.
        for (int c = 0; c <= cols; ++c) {
            int level = -1;
            if (c < cols) {
                const double dx = (view.x + c * BLOCK + BLOCK / 2 - mid.x) / view.h;
                const double a = smoothstep(inner, outer, std::sqrt(dx * dx + dy * dy)) * dark.alpha;
                // Rounding to 64 steps is what lets neighbouring blocks share a level and merge;
                // an opacity of 0.9 becomes level 58.
                level = int(std::lround(a * LEVELS));
            }
            if (level == run_level) continue;
            flush(c);
            run_start = c;
            run_level = level;
        }
    }
}

void DungeonPainter::paint_fade(engine::Canvas& canvas, const Rect& view) const {
    const auto& ov = d_.travel().overlay();
    // The fade is filled before the banner, so the text stays visible on a fully dark view.
    if (ov.fade.a > 0) canvas.fill_rect(view, ov.fade);
    if (ov.banner.empty() || ov.banner_alpha <= 0 || !d_.world.gui()) return;
    auto& fonts = engine::FontLibrary::global();
    engine::TextStyle st;
    st.font = {"", 34};
    st.color = BANNER;
    st.outline = 6;
    st.filter = engine::Filter::linear;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = ov.banner.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(ov.banner.substr(start, nl - start));
    // The rest after the last line break is a line as well, so a banner without a break still
    // gives one line.
    lines.push_back(ov.banner.substr(start));
    engine::TextPainter::block(canvas, fonts, st, lines, view, engine::HAlign::center, engine::VAlign::center, -1,
                               {1, 1, 1, ov.banner_alpha});
}

}  // namespace tavri

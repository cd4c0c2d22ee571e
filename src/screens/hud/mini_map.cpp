/*
 * Shows a sliding map panel with the town or the current dungeon floor and markers for what is on
 * it. The terrain pictures are built once in the constructor; after that process moves the slide
 * and regularly calls repaint, which takes a scene from the world and stores the view origin,
 * floor and markers. The nested map area draws from that stored state without querying the world,
 * so markers can lag a few frames behind. Whether the panel is open is one flag shared by all
 * instances, while each instance keeps its own slide position.
 */
#include "screens/hud/mini_map.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "activities/activity_set.hpp"
#include "activities/dungeon.hpp"
#include "activities/gathering.hpp"
#include "core/assets.hpp"
#include "core/quests.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/texture_source.hpp"
#include "world/player_movement.hpp"
#include "world/remote_players.hpp"
#include "world/world.hpp"
#include "world/world_monster.hpp"

namespace tavri {

namespace {

using engine::Vec2;
using V = MinimapView;

bool g_open = true;  // shared by every minimap of the run

// A missing key, a definition that is not an object, or a value that is not a boolean, such as 1,
// counts as false.
bool flag(const engine::Json& d, const char* key) {
    return d.is_object() && d.contains(key) && d[key].is_boolean() && d[key].get<bool>();
}

// Average sprite colours, cached by atlas and sprite for as long as the pictures are made.
class SpriteColors {
public:
    engine::Color operator()(int64_t pack, int64_t sprite) {
        // Packs both numbers into one key: pack 3, sprite 42 becomes 300042. Sprite numbers must
        // stay below 100000, or pack 2 with sprite 100000 would share a key with pack 3 and sprite
        // 0.
        const int64_t key = pack * 100000 + sprite;
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        engine::Color c = V::GREY;
        const StaticSprite s = Assets::instance().static_sprite(pack, sprite);
        if (s.pic.tex && s.pic.tex->source())
            c = V::average(s.pic.tex->source()->image, s.pic.tex->src_x(), s.pic.tex->src_y(), s.pic.tex->width(),
                           s.pic.tex->height());
        // The grey fallback is cached too, so a sprite without a source picture is looked up only
        // once.
        cache_[key] = c;
        return c;
    }

private:
    std::unordered_map<int64_t, engine::Color> cache_;
};

}  // namespace

// The map area: the picture's 30-cell view and the markers of the last redraw.
class MiniMap::Area : public engine::Control {
public:
    explicit Area(MiniMap& map) : map_(map) { mouse_filter = MouseFilter::ignore; }
    void draw(engine::Canvas& canvas) override {
        // floor_ is -1 when the player is inside but no floor picture exists. The null texture
        // then ends the draw before floors_ is indexed below.
        const engine::TextureRef tex = map_.inside_ ? (map_.floor_ >= 0 ? map_.floor_tex_[size_t(map_.floor_)] : nullptr)
                                                    : map_.world_tex_;
        if (!tex) return;
        const engine::CellRect r = map_.inside_ ? map_.floors_[size_t(map_.floor_)].rect : map_.town_.rect;
        const engine::Rect at = global_rect();
        engine::DrawOptions o;
        o.filter = engine::Filter::nearest;
        // o_ is in map cells, and the picture begins at the corner of its rect, so that corner is
        // subtracted: origin 110 in a rect starting at 100 reads from picture column 10.
        canvas.draw_sub(tex, {map_.o_.x - float(r.x), map_.o_.y - float(r.y), float(V::VIEW), float(V::VIEW)}, at, o);
        // Marker centres and sides are in units of a map MAP_PX wide, and k scales them to the
        // drawn width. At k = 1, a marker with centre 60 and side 4 covers 58 to 62.
        const float k = at.w / V::MAP_PX;
        for (const auto& m : map_.markers_)
            canvas.fill_rect({at.x + (m.centre.x - m.side / 2) * k, at.y + (m.centre.y - m.side / 2) * k, m.side * k,
                              m.side * k},
                             m.color * modulate_in_tree());
    }

private:
    MiniMap& map_;
};

// The handle's arrow points the way the panel would go.
class MiniMap::Handle : public engine::Control {
public:
    std::function<void()> pressed;
    bool gui_input(const engine::InputEvent& e) override {
        if (e.type == engine::InputEvent::Type::pointer_down && e.button == engine::MouseButton::left && pressed) {
            pressed();
            return true;
        }
        // Other pointer events over the handle also report as handled, but do not toggle.
        return e.is_pointer();
    }
    void draw(engine::Canvas& canvas) override {
        const engine::Rect r = global_rect();
        const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, a = 5;
        const engine::Color c = engine::Color{1, 0.95f, 0.75f, 1} * modulate_in_tree();
        if (g_open)
            canvas.fill_polygon({{cx + a, cy - a * 1.6f}, {cx + a, cy + a * 1.6f}, {cx - a, cy}}, c);
        else
            canvas.fill_polygon({{cx - a, cy - a * 1.6f}, {cx - a, cy + a * 1.6f}, {cx + a, cy}}, c);
    }
};

// s_ starts at the end that matches the shared flag, so a minimap created while the panel is open
// appears open without sliding in.
MiniMap::MiniMap(World& world) : world_(world), s_(g_open ? 1 : 0) {
    name = "MiniMap";
    mouse_filter = MouseFilter::ignore;
    // Closing pushes the panel to the right, beyond this control's own width. Without clipping it
    // would stay in view there during the slide.
    clip_contents = true;
    set_size({float(V::HANDLE_W + V::PANEL_W), float(V::PANEL_W)});
    panel_ = add<engine::Control>();
    panel_->mouse_filter = MouseFilter::ignore;
    panel_->set_size({float(V::PANEL_W), float(V::PANEL_W)});
    auto* frame = panel_->add_child(UI::panel("vocation_background_idle", 3, {0, 0}, panel_->size()));
    frame->mouse_filter = MouseFilter::stop;
    auto* area = panel_->add<Area>(*this);
    area->set_rect({float(V::FRAME), float(V::FRAME), float(V::MAP_PX), float(V::MAP_PX)});
    name_ = panel_->add_child(UI::label("", 10, engine::Color{1, 0.95f, 0.75f, 1}));
    name_->set_rect({float(V::FRAME) + 3, float(V::FRAME) + 1, float(V::MAP_PX) - 6, 14});
    handle_ = add<engine::Control>();
    handle_->mouse_filter = MouseFilter::ignore;
    handle_->set_rect({0, 8, float(V::HANDLE_W), 44});
    auto* back = handle_->add_child(UI::panel("backdrop_smallbox", 4, {0, 0}, handle_->size()));
    back->mouse_filter = MouseFilter::ignore;
    auto* h = handle_->add<Handle>();
    h->set_rect({0, 0, float(V::HANDLE_W), 44});
    h->tooltip = "Peta mini (M)";
    h->pressed = [this] { toggle(); };
    // The pictures must exist before the first repaint, which reads town_ and floors_ to place the
    // view.
    build_pictures();
    apply_slide();
    repaint();
}

bool MiniMap::open_state() { return g_open; }

// Changes only the shared flag; process then moves the panel over the next frames.
void MiniMap::toggle() {
    g_open = !g_open;
    Sound::instance().click();
}

void MiniMap::build_pictures() {
    SpriteColors colors;
    // The lambda refers to the local cache, so it must not be kept after this method returns. Town
    // and floors share the cache.
    const V::SpriteColor color = [&colors](int64_t p, int64_t s) { return colors(p, s); };
    town_ = V::world_picture(world_.map(), color);
    world_tex_ = engine::Texture::from_image(town_.image);
    ActivitySet* set = ActivitySet::of(world_);
    if (set && set->dungeon && set->dungeon->valid)
        for (const auto& f : set->dungeon->floors) {
            // floors_ and floor_tex_ grow together in the dungeon's own floor order, because
            // repaint uses the dungeon's current floor number as the index into both.
            floors_.push_back(
                V::floor_picture(f.rect(), f.cells, engine::json_object(f.cfg, "tiles"), color));
            floor_tex_.push_back(engine::Texture::from_image(floors_.back().image));
        }
}

void MiniMap::process(double dt) {
    if (world_.mode() == World::Mode::server) return;
    const double target = g_open ? 1 : 0;
    // A full slide takes 1 / 4.5, about 0.22 seconds. min and max stop it at the target: from 0.9
    // with a step of 0.45 it ends at 1, not 1.35.
    s_ = s_ < target ? std::min(target, s_ + 4.5 * dt) : std::max(target, s_ - 4.5 * dt);
    apply_slide();
    t_ += dt;
    // Repaints on every sixth frame counted. The slide test comes first, so a closed panel neither
    // counts frames nor gathers a scene.
    if (s_ > 0.01 && ++frames_ % 6 == 0) repaint();
}

void MiniMap::apply_slide() {
    // Eases the slide at both ends: 0.25 becomes 0.125, 0.5 stays 0.5 and 0.75 becomes 0.875.
    const double e = s_ < 0.5 ? 2 * s_ * s_ : 1 - 2 * (1 - s_) * (1 - s_);
    handle_->visible = !external_handle;
    // At e = 0 the handle sits PANEL_W to the right and the panel is outside the clip; at e = 1
    // the offset is 0 and the panel is fully in view.
    const float hx = static_cast<float>((1 - e) * V::PANEL_W);
    handle_->set_position({hx, 8});
    panel_->set_position({hx + V::HANDLE_W, 0});
    panel_->visible = s_ > 0.005;
}

// Gathers a snapshot of the world as plain values. Gates, shops, quest givers and other players
// are added only outside the dungeon, nodes and monsters in both cases.
MinimapView::Scene MiniMap::scene() const {
    V::Scene s;
    ActivitySet* set = ActivitySet::of(world_);
    const Dungeon* dg = set && set->dungeon ? set->dungeon.get() : nullptr;
    // repaint relies on this test: when inside is true, dg is not null and may be dereferenced
    // there.
    s.inside = dg && dg->valid && dg->active;
    const Vec2 foot = world_.movement().foot_position();
    // Converts the foot position to cells, then moves half a cell right and up: a foot at {3T, 5T}
    // becomes {3.5, 4.5}.
    s.player = {foot.x / V::T + 0.5f, foot.y / V::T - 0.5f};
    if (s.inside) {
        // A floor number out of range leaves the exits, stairs and floor portals empty instead of
        // indexing past the list.
        if (dg->cur >= 0 && size_t(dg->cur) < dg->floors.size()) {
            const DungeonFloor& f = dg->floors[size_t(dg->cur)];
            s.exits.push_back(f.exit_cell);
            if (f.has_down()) s.stairs.push_back(f.down_cell);
            s.floor_portals = f.portal_cells;
        }
    } else {
        if (dg && dg->valid) {
            for (const auto& [cell, floor] : dg->gates) s.gates.push_back(cell);
            // Portals with a floor number of 0 or more are left out of the town view.
            for (const auto& p : dg->all_portals)
                if (p.floor < 0) s.world_portals.push_back(p.cell);
        }
        for (const auto& [cell, rec] : const_cast<World&>(world_).grid().shop_cells.doors())
            (rec.contains("station") ? s.stations : s.shops).push_back(cell);
        s.warehouses = world_.map().warehouses;
        for (const QuestGiver& q : Quests::npcs())
            s.quest_givers.push_back({static_cast<int>(q.x), static_cast<int>(q.y)});
        for (const auto& [peer, p] : const_cast<World&>(world_).remotes().all())
            if (p) s.others.push_back(p->position());
    }
    // The third value is true once a node has no charges left.
    if (set && set->gathering)
        for (const auto& [cell, n] : set->gathering->nodes)
            s.nodes.push_back({cell, n.kind, n.charges <= 0, n.carcass, n.dungeon});
    for (const auto& ref : world_.monsters) {
        const WorldMonster* m = ref.as<WorldMonster>();
        if (!m) {
            // An empty reference still adds an entry, marked by the flag, so the list keeps the
            // length and order of world_.monsters.
            s.monsters.push_back({{}, true});
            continue;
        }
        const engine::Json& d = m->definition();
        s.monsters.push_back({m->cell(), false, m->dead(), flag(d, "dungeon"), flag(d, "animal")});
    }
    return s;
}

void MiniMap::repaint() {
    ActivitySet* set = ActivitySet::of(world_);
    const Dungeon* dg = set && set->dungeon ? set->dungeon.get() : nullptr;
    const V::Scene s = scene();
    inside_ = s.inside;
    // Reset first, with the markers, so that the early return below leaves nothing of the previous
    // view to draw.
    floor_ = -1;
    markers_.clear();
    if (inside_) {
        if (floors_.empty()) return;
        // Keeps the index within the pictures: with five floors, 7 becomes 4 and -1 becomes 0.
        floor_ = std::clamp(dg->cur, 0, static_cast<int>(floors_.size()) - 1);
        name_->set_text(engine::json_str(dg->cfg(), "name", "Dungeon"));
    } else {
        name_->set_text("Zodava");
    }
    // Must use the rect of the same picture that the map area draws, since the area subtracts that
    // rect's corner from o_ again.
    o_ = V::origin(s.player, inside_ ? floors_[size_t(floor_)].rect : town_.rect);
    markers_ = V::markers(s, o_, t_);
}

}  // namespace tavri

/*
 * Keeps the town's figures in a list looked up by cell, and leads taps, arrivals and bumps to
 * open(), which picks a hook by the figure's kind. A tap from afar leaves the figure's cell as
 * pending_npc in the player's movement, and arrived() takes it up once the player stands beside
 * it. When drawing is on, load() registers one source for the bodies and one painter for the
 * texts. Both read drawing(), which gathers outfits, labels and their reach once a frame, so the
 * label layout is not repeated for each part of the screen.
 */
#include "world/town_figures.hpp"

#include <algorithm>
#include <cstdlib>

#include "core/assets.hpp"
#include "core/gui_scene.hpp"
#include "core/inventory.hpp"
#include "core/outfit.hpp"
#include "core/quests.hpp"
#include "core/sound.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/format.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/map_view.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Cell;
using engine::Json;
using G = WorldGeometry;

namespace {

constexpr float T = G::T;
constexpr engine::Color MASTER_NAME{1.0f, 0.8f, 0.5f, 1}, TRADER_NAME{1.0f, 0.85f, 0.4f, 1},
    GIVER_NAME{0.7f, 1.0f, 0.7f, 1}, MARKET_SIGN{1.0f, 0.9f, 0.5f, 1};
constexpr int NAME_SIZE = 13, MARKET_SIGN_SIZE = 16, OUTLINE = 3;
// Distances from the top edge of the figure's cell up to the top of each box. A name box is 13 + 8
// = 21 pixels high, so it runs from 18 above that edge to 3 below it; a 32 pixel quest sign runs
// from 46 to 14 above.
constexpr float NAME_TOP = 18, MARKET_SIGN_TOP = 38, QUEST_SIGN_TOP = 46;

int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

Cell plus(Cell a, Cell d) { return {a.x + d.x, a.y + d.y}; }

}  // namespace

TownFigures::TownFigures(World& world) : world_(world) {
    hooks.sfx = [](int64_t id) { Sound::instance().play_sfx(id); };
}

TownFigures::~TownFigures() = default;

// The first figure on a cell wins: a second call for that cell returns the existing one and
// ignores the other arguments. The reference points into figures_, so it holds only until the next
// figure is added.
TownFigures::Figure& TownFigures::add(Kind kind, Cell c, std::string name, Json npc, bool draw) {
    for (Figure& f : figures_)
        if (f.cell == c) return f;
    Figure f;
    f.kind = kind;
    f.cell = c;
    f.name = name.empty() ? "NPC" : std::move(name);
    f.npc = std::move(npc);
    if (draw) {
        f.outfit = Outfit::from_data(engine::json_object(f.npc, "look"));
        if (f.outfit) f.outfit->set_state("down", false);
    }
    figures_.push_back(std::move(f));
    return figures_.back();
}

void TownFigures::load(const TownLayout& town, bool draw) {
    for (const TownLayout::Prop& p : town.props) {
        // Cells are blocked whether or not anything is drawn, so a server without pictures keeps
        // the same obstacles.
        blocked_.insert(p.cell);
        if (draw && world_.view()) world_.view()->add_object({p.cell, p.pack, p.sprite, false});
    }
    for (const TownLayout::Figure& f : town.figures) {
        blocked_.insert(f.cell);
        Figure& placed = add(f.kind, f.cell, f.name, f.npc, draw);
        if (!f.talk_kind.empty()) placed.talk_kind = f.talk_kind;
    }
    market_sign_ = town.market_sign;
    refresh_signs();
    if (!draw) return;
    drawn_ = true;
    WorldLayers& layers = world_.layers();
    figures_handle_ = layers.add_figures([this](const engine::Rect& view, std::vector<MapView::Figure>& out) {
        // Most of the town stands outside the view: its figures are not even sorted.
        for (const Drawing::Body& b : drawing().bodies) {
            if (!b.reach.intersects(view)) continue;
            // The callback copies the outfit pointer and the foot instead of referring to the
            // body, because the list of bodies is cleared when drawing() is next rebuilt.
            Outfit* o = b.outfit;
            const engine::Vec2 foot = b.foot;
            out.push_back({foot.y, [o, foot](engine::Canvas& c) { o->draw(c, foot - engine::Vec2{0, T}); }});
        }
    });
    texts_handle_ = layers.add_painter(WorldLayers::SIGNS,
                                       [this](engine::Canvas& c, const engine::Rect& v) { draw_texts(c, v); });
}

void TownFigures::add_keeper(Cell c, const Json& npc, const std::string& kind) {
    add(Kind::keeper, c, engine::json_str(npc, "name", "NPC"), npc).talk_kind = kind;
}

const TownFigures::Figure* TownFigures::at(Cell c) const {
    for (const Figure& f : figures_)
        if (f.cell == c) return &f;
    return nullptr;
}

bool TownFigures::may_open() const { return !world_.player_dead && world_.input_free(); }

bool TownFigures::talk_to(Cell c) {
    const Figure* f = at(c);
    if (!f) return false;
    // The tap still counts as handled, so the caller does not take it for a tap on plain ground.
    if (!may_open()) return true;
    PlayerMovement& mv = world_.movement();
    if (manhattan(mv.tile_pos, c) <= 1) {
        open(c);
        return true;
    }
    std::vector<Cell> best;
    for (Cell d : {Cell{0, 1}, Cell{0, -1}, Cell{1, 0}, Cell{-1, 0}}) {
        const Cell n = plus(c, d);
        if (!world_.is_walkable(n)) continue;
        std::vector<Cell> route = world_.grid().find_path(mv.tile_pos, n);
        // Only a strictly shorter route replaces the best, so on a tie the side tried first wins,
        // in the order below, above, right, left.
        if (route.size() > 1 && (best.empty() || route.size() < best.size())) best = std::move(route);
    }
    if (best.empty()) {
        world_.say(engine::format("Tidak bisa mencapai %s.", {f->name}));
        return true;
    }
    world_.combat().set_target(nullptr);
    // The route's first cell is left out, so a route of 4 cells becomes a path of 3. The size
    // check above keeps this from giving an empty path.
    mv.path.assign(best.begin() + 1, best.end());
    mv.pending_npc = c;
    // A walk has one errand: loot still waiting to be picked up is given up for the figure.
    mv.pending_loot_tile = G::NO_TILE;
    mv.marker_cell = c;
    mv.marker_visible = true;
    return true;
}

bool TownFigures::arrived(Cell pending) {
    // On failure pending_npc is left as it was, so a later step can still open the figure. A
    // diagonal neighbour is at distance 2 and does not count as beside.
    if (!at(pending) || !may_open() || manhattan(world_.movement().tile_pos, pending) > 1) return false;
    world_.movement().pending_npc = G::NO_TILE;
    open(pending);
    return true;
}

void TownFigures::bump(Cell c) {
    if (!at(c) || !may_open()) return;
    const int64_t now = engine::engine_msec();
    // The pause is shared by all figures, and a gap of exactly 1500 ms still falls within it. The
    // starting stamp of -1501 lets the first bump through even when the clock reads 0.
    if (now - last_bump_ms_ <= BUMP_PAUSE_MS) return;
    last_bump_ms_ = now;
    open(c);
}

void TownFigures::ready() {
    world_.ready_for_screen();
    world_.movement().pending_npc = G::NO_TILE;
    if (hooks.hide_panels) hooks.hide_panels();
}

void TownFigures::open(Cell c) {
    const Figure* f = at(c);
    if (!f || !may_open()) return;
    switch (f->kind) {
    case Kind::market:
        // Tested before ready(), so no panel is hidden when there is no market to show.
        if (!hooks.open_market) return;
        ready();
        if (hooks.open_market() && hooks.sfx) hooks.sfx(OPEN_SFX);
        return;
    case Kind::station:
    case Kind::keeper: {
        ready();
        const Cell me = world_.movement().tile_pos;
        // A sideways difference is looked at before a vertical one. With the figure at (5,4) and
        // the player at (5,5) the player faces up; on the same cell the result is down.
        world_.movement().face(c.x > me.x ? "right" : c.x < me.x ? "left" : c.y < me.y ? "up" : "down");
        if (hooks.open_talk) hooks.open_talk(f->npc, f->talk_kind);
        return;
    }
    case Kind::quest_giver:
        ready();
        if (hooks.open_giver) hooks.open_giver(f->name, f->npc);
        if (hooks.sfx) hooks.sfx(OPEN_SFX);
        return;
    }
}

void TownFigures::refresh_signs() {
    for (Figure& f : figures_) {
        if (f.kind != Kind::quest_giver) continue;
        // Any status other than the three named here clears the sign, and labels() then gives it
        // no box.
        const std::string status = Quests::npc_status(world_.inv(), f.npc);
        f.sign = status == "take"         ? "npc_can_take_quest_icon"
                 : status == "incomplete" ? "npc_incomplete_quest_icon"
                 : status == "turnin"     ? "npc_done_quest_icon"
                                          : "";
    }
}

void TownFigures::tick(double dt) {
    sign_clock_ += dt;
    // A long tick steps through several frames and keeps the rest: 0.5 s from a clock of 0
    // advances two frames and leaves about 0.1 s.
    while (sign_clock_ >= SIGN_FRAME_TIME) {
        sign_clock_ -= SIGN_FRAME_TIME;
        sign_frame_ = (sign_frame_ + 1) % SIGN_FRAMES;
    }
    for (Figure& f : figures_)
        if (f.outfit) f.outfit->process(dt);
}

TownFigures::Labels TownFigures::labels(const Figure& f) const {
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    auto text = [&](const std::string& t, int size, float tiles, float top) {
        engine::TextStyle st;
        st.font = {"", size};
        st.outline = OUTLINE;
        // The box is as wide as the measured text but at most the given number of tiles, and is
        // centred on the cell.
        const float w = std::min(tiles * T, engine::TextPainter::block_size(fonts, st, {t}).x);
        return engine::Rect{f.cell.x * T + T / 2 - w / 2, f.cell.y * T - top, w, float(size) + 8};
    };
    Labels l;
    l.name = text(f.name, NAME_SIZE, f.kind == Kind::quest_giver ? 3 : 4, NAME_TOP);
    if (f.kind == Kind::market) l.sign = text(market_sign_, MARKET_SIGN_SIZE, 4, MARKET_SIGN_TOP);
    if (f.kind == Kind::quest_giver && !f.sign.empty())
        l.sign = {f.cell.x * T + T / 2 - SIGN_SIZE / 2.f, f.cell.y * T - QUEST_SIGN_TOP, float(SIGN_SIZE), float(SIGN_SIZE)};
    const MapView* view = world_.view();
    if (!view) return l;
    // The name is the lowest text; the whole stack reaches from the highest one to it.
    const engine::Vec2 room = room_above ? room_above(f.cell) : engine::Vec2{};
    const float mid = f.cell.x * T + T / 2;
    const float top = (l.sign.empty() ? l.name.y : std::min(l.name.y, l.sign.y)) - room.y;
    float left = std::min(l.name.x, mid - room.x / 2), right = std::max(l.name.end().x, mid + room.x / 2);
    if (!l.sign.empty()) left = std::min(left, l.sign.x), right = std::max(right, l.sign.end().x);
    const engine::Rect all{left, top, right - left, l.name.end().y - top};
    // The second argument is the top at which the stack's lower edge stands at the middle of the
    // cell. A trader's stack with no room above is 38 + 3 = 41 pixels high. Name and sign then
    // move by the same shift, which keeps their spacing.
    l.shift = view->place_label(all, f.cell.y * T + T / 2 - all.h).pos() - all.pos();
    l.name = {l.name.pos() + l.shift, l.name.size()};
    if (!l.sign.empty()) l.sign = {l.sign.pos() + l.shift, l.sign.size()};
    return l;
}

std::optional<float> TownFigures::labels_top(Cell c) const {
    const Figure* f = drawn_ ? at(c) : nullptr;
    if (!f || f->kind == Kind::keeper) return std::nullopt;  // the keeper's land draws its name
    const Labels l = labels(*f);
    return l.sign.empty() ? l.name.y : std::min(l.name.y, l.sign.y);
}

const TownFigures::Drawing& TownFigures::drawing() {
    const MapView* view = world_.view();
    const uint64_t frame = view ? view->frame() : 0;
    // The figure count is part of the key, so a figure added after the first draw of a frame still
    // forces a rebuild.
    if (drawing_.frame == frame && drawing_.figures == figures_.size()) return drawing_;
    Drawing& d = drawing_;
    d.frame = frame, d.figures = figures_.size();
    d.bodies.clear(), d.labels.clear();
    for (const Figure& f : figures_) {
        if (!f.outfit) continue;
        const engine::Vec2 foot = G::foot(f.cell);
        d.bodies.push_back({f.outfit.get(), foot, f.outfit->bounds(foot - engine::Vec2{0, T}).grow(1)});
    }
    // Without a GUI scene there are bodies but no labels; draw_texts() stops on the same test.
    if (!GuiScene::gui()) return d;
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    for (const Figure& f : figures_) {
        if (f.kind == Kind::keeper) continue;  // its land draws its name
        const Labels l = labels(f);
        // The texts keep their boxes; only the slide moves them.
        auto text = [&](const std::string& t, int size, engine::Color color, float tiles, float top) {
            const engine::Rect box{f.cell.x * T + T / 2 - tiles * T / 2 + l.shift.x, f.cell.y * T - top + l.shift.y,
                                   tiles * T, float(size) + 8};
            // The line is centred on the box and may be wider; it is never three sizes high.
            const float w = fonts.measure({"", size}, t, OUTLINE).x;
            // Generous on purpose of culling: a name of size 13 reaches 3 * 13 + 2 * 3 = 45 pixels
            // down, before the margin of 2 on each side.
            const engine::Rect reach{box.x + (box.w - w) / 2, box.y, w, 3.f * float(size) + 2.f * OUTLINE};
            d.labels.push_back({t, size, color, box, reach.grow(2), nullptr, {}});
        };
        switch (f.kind) {
        case Kind::station: text(f.name, NAME_SIZE, MASTER_NAME, 4, NAME_TOP); break;
        case Kind::market:
            text(f.name, NAME_SIZE, TRADER_NAME, 4, NAME_TOP);
            text(market_sign_, MARKET_SIGN_SIZE, MARKET_SIGN, 4, MARKET_SIGN_TOP);
            break;
        case Kind::quest_giver: {
            text(f.name, NAME_SIZE, GIVER_NAME, 3, NAME_TOP);
            if (l.sign.empty()) break;
            const engine::TextureRef strip = Assets::instance().ui(f.sign);
            if (!strip) break;
            // The strip holds its frames side by side, so frame 2 is read from x 64.
            const engine::Rect src{float(SIGN_SIZE * sign_frame_), 0, float(SIGN_SIZE), float(SIGN_SIZE)};
            d.labels.push_back({"", 0, {}, l.sign, l.sign.grow(1), strip, src});
            break;
        }
        case Kind::keeper: break;
        }
    }
    return d;
}

void TownFigures::draw_texts(engine::Canvas& canvas, const engine::Rect& view) {
    if (!GuiScene::gui()) return;
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    for (const Drawing::Label& l : drawing().labels) {
        // Tested against the reach and not the box, since a long name may stick out of its box and
        // would vanish at the edge of the view.
        if (!l.reach.intersects(view)) continue;
        if (l.strip) {
            canvas.draw_sub(l.strip, l.src, l.box);
            continue;
        }
        engine::TextStyle st;
        st.font = {"", l.size};
        st.color = l.color;
        st.outline = OUTLINE;
        engine::TextPainter::block(canvas, fonts, st, {l.text}, l.box, engine::HAlign::center, engine::VAlign::top);
    }
}

}  // namespace tavri

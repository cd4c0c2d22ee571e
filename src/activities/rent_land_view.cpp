#include "activities/rent_land_view.hpp"

#include <algorithm>

#include "activities/rent_land.hpp"
#include "core/assets.hpp"
#include "core/gui_scene.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
#include "world/map_view.hpp"
#include "world/world.hpp"
#include "world/world_geometry.hpp"

namespace tavri {

using G = WorldGeometry;

namespace {

constexpr engine::Color NAME_PINK{1.0f, 0.75f, 0.95f}, SIGN_OUTLINE{0.08f, 0.06f, 0.1f, 0.95f};

engine::TextStyle look(int size, engine::Color color, int outline, engine::Color outline_color = {0, 0, 0, 0.9f}) {
    engine::TextStyle st;
    st.font = {"", size};
    st.color = color;
    st.outline = outline;
    st.outline_color = outline_color;
    st.filter = engine::Filter::linear;
    return st;
}

}  // namespace

// The door banner: a small framed line in the middle of the screen's upper part, clear of
// the head-up panels laid over the view and of the player's name.
class RentLandView::Banner : public engine::Control {
public:
    static constexpr int MAX_LINES = 4;
    // The smallest it is drawn, about the size of the land signs on a small screen.
    static constexpr float MIN_SCALE = 0.75f, SCALE_STEP = 0.05f;

    Banner(const RentLand& rent, World& world) : rent_(rent), world_(world) {
        name = "land_banner";
        mouse_filter = MouseFilter::ignore;
        set_anchors_preset(Preset::full_rect);
    }
    void draw(engine::Canvas& canvas) override {
        if (!shown() || !GuiScene::gui()) return;
        const Layout l = layout();
        const engine::Vec2 box = l.rect.size() / l.scale;
        canvas.push_transform({l.rect.pos(), l.scale});
        if (auto tex = Assets::instance().ui("backdrop_smallbox"))
            canvas.draw_nine_slice(tex, {0, 0, box.x, box.y}, engine::Margins(6), {1, 1, 1, 0.95f});
        engine::TextPainter::block(canvas, fonts(), style(), l.lines, {PAD.x, PAD.y, box.x - 2 * PAD.x, box.y - 2 * PAD.y},
                                   engine::HAlign::center, engine::VAlign::top);
        canvas.pop_transform();
    }
    bool shown() const { return rent_.banner().left > 0 && !rent_.banner().text.empty(); }

    struct Layout {
        std::vector<std::string> lines;
        engine::Rect rect;  // the world layer's units
        float scale = 0;    // of the frame and its text
    };
    // One line at the head-up display's scale, centred at its height on the screen, placed
    // clear of the head-up panels but never down onto the player's labels. Where that
    // cannot be (a small screen leaves a narrow band between the panels and the player),
    // its words go over more lines or it is drawn smaller, whichever keeps it largest;
    // where nothing is clear, the full-sized one that hides least.
    Layout layout() const {
        const std::string& text = rent_.banner().text;
        const engine::Rect screen = global_rect();
        const float k = float(World::HUD_SCALE);
        LabelRoom room = world_.hud() ? world_.hud()->label_room(screen) : LabelRoom{};
        if (const engine::Rect own = world_.own_labels_rect(); !own.empty()) {
            const engine::Vec2 a = world_.cam().world_to_screen(own.pos()), b = world_.cam().world_to_screen(own.end());
            room.player = {screen.pos() + a, b - a};
        }
        // The player stands in the middle when its labels are not drawn.
        const float floor = room.player.empty() ? screen.center().y : room.player.y - LabelRoom::GAP;
        auto placed = [&](const std::vector<std::string>& lines, engine::Vec2 units, float scale) {
            const engine::Vec2 size = units * scale;
            const engine::Rect box{screen.x + screen.w / 2 - size.x / 2, screen.y + screen.h * BANNER_AT - size.y / 2,
                                   size.x, size.y};
            return Layout{lines, room.place(box, std::max(box.y, floor - size.y)), scale};
        };
        const float full = engine::TextPainter::block_size(fonts(), style(), {text}).x;
        Layout best, fallback;
        float least_hidden = 0;
        for (int n = 1; n <= MAX_LINES; ++n) {
            // The narrowest lines that make n of them, so no word is left alone on the last.
            std::vector<std::string> lines{text};
            for (float width = full / float(n); n > 1 && width < full; width += 4)
                if ((lines = wrap(fonts(), BANNER_SIZE, text, width)).size() <= size_t(n)) break;
            if (lines.size() > size_t(n)) continue;
            const engine::Vec2 units = engine::TextPainter::block_size(fonts(), style(), lines) + PAD * 2;
            for (float scale = k; scale > best.scale && scale >= MIN_SCALE - 0.001f; scale -= SCALE_STEP) {
                Layout out = placed(lines, units, scale);
                if (room.clear(out.rect)) {
                    best = std::move(out);
                    break;
                }
                if (scale != k) continue;
                const float hidden = room.hidden(out.rect);
                if (n == 1 || hidden < least_hidden) fallback = std::move(out), least_hidden = hidden;
            }
        }
        return best.scale > 0 ? best : fallback;
    }

private:
    // Content margins of the frame, in its own units.
    static constexpr engine::Vec2 PAD{12, 7};

    static engine::FontLibrary& fonts() { return engine::FontLibrary::global(); }
    engine::TextStyle style() const { return look(BANNER_SIZE, rent_.banner().color, 3); }

    const RentLand& rent_;
    World& world_;
};

engine::Rect RentLandView::banner_rect() const { return banner_ && banner_->shown() ? banner_->layout().rect : engine::Rect{}; }

std::vector<std::string> RentLandView::banner_lines() const {
    return banner_ && banner_->shown() ? banner_->layout().lines : std::vector<std::string>{};
}

RentLandView::RentLandView(RentLand& rent, World& world) : rent_(rent), world_(world) {
    WorldLayers& layers = world.layers();
    signs_ = layers.add_painter(WorldLayers::OVER_LAYER,
                                [this](engine::Canvas& c, const engine::Rect& v) { draw_signs(c, v); });
    if (rent.has_npc()) {
        keeper_ = Outfit::from_data(engine::json_object(rent.cfg.npc, "look"));
        if (keeper_) keeper_->set_state("down", false);
        keeper_figure_ = layers.add_figures([this](const engine::Rect&, std::vector<MapView::Figure>& out) {
            if (!keeper_) return;
            const engine::Vec2 foot = G::foot(rent_.npc_cell());
            out.push_back({foot.y, [this, foot](engine::Canvas& c) { keeper_->draw(c, foot - engine::Vec2{0, float(G::T)}); }});
        });
        keeper_name_ = layers.add_painter(WorldLayers::SIGNS, [this](engine::Canvas& c, const engine::Rect&) {
            if (!GuiScene::gui()) return;
            engine::TextPainter::block(c, engine::FontLibrary::global(), look(NAME_SIZE, NAME_PINK, 3), {rent_.cfg.npc_name},
                                       keeper_name_rect(), engine::HAlign::center, engine::VAlign::center);
        });
    }
    banner_ = world.layer().add<Banner>(rent, world);
}

RentLandView::~RentLandView() {
    if (banner_ && banner_->parent()) banner_->parent()->remove_child(banner_);
}

void RentLandView::process(double dt) {
    if (keeper_) keeper_->process(dt);
}

std::vector<std::string> RentLandView::wrap(engine::FontLibrary& fonts, int size, const std::string& text, float width) {
    std::vector<std::string> out;
    const engine::TextStyle st = look(size, {1, 1, 1, 1}, 0);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            const size_t sp = para.find(' ', i);
            const std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            const std::string tried = line.empty() ? word : line + " " + word;
            if (!line.empty() && engine::TextPainter::block_size(fonts, st, {tried}).x > width) {
                out.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        out.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

engine::Rect RentLandView::placed(const engine::Rect& box, float lowest) const {
    const MapView* view = world_.view();
    return view ? view->place_label(box, lowest) : box;
}

engine::Rect RentLandView::keeper_name_rect() const {
    const engine::Cell c = rent_.npc_cell();
    // As wide as the name shows, so that only what is drawn makes way for other labels.
    const float w = std::min(4.f * G::T, engine::TextPainter::block_size(engine::FontLibrary::global(),
                                                                          look(NAME_SIZE, NAME_PINK, 3), {rent_.cfg.npc_name})
                                             .x);
    const engine::Rect box{float(c.x * G::T) + G::T / 2 - w / 2, float(c.y * G::T + G::T) - 120, w, 20};
    // Like the town's names: no lower than over the keeper's head.
    return placed(box, float(c.y * G::T) + G::T / 2 - box.h);
}

engine::Rect RentLandView::sign_rect(const engine::CellRect& b) const {
    float w = float((std::max(b.w, 4) + 1) * G::T);
    // Wider than the span the side panels leave, its words take more lines instead.
    if (const MapView* view = world_.view(); view && !view->label_room().open.empty())
        w = std::min(w, view->label_room().open.w - 2 * LabelRoom::GAP);
    const float cx = float(b.x * G::T) + float(b.w * G::T) / 2;
    // Never down onto the land itself.
    return placed({cx - w / 2, float(b.y * G::T - G::T - 18), w, SIGN_HEIGHT}, float(b.y * G::T) - SIGN_HEIGHT);
}

void RentLandView::draw_signs(engine::Canvas& canvas, const engine::Rect& view) const {
    if (!GuiScene::gui()) return;
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    for (const auto& [id, land] : rent_.lands()) {
        const engine::CellRect& b = land.bounds;
        if (b.empty()) continue;
        const engine::Rect box = sign_rect(b);
        const float w = box.w;
        if (box.x > view.x + view.w || box.y > view.y + view.h || box.x + box.w < view.x || box.y + box.h < view.y)
            continue;
        const RentLand::Sign s = rent_.sign_of(id);
        engine::TextPainter::block(canvas, fonts, look(SIGN_SIZE, s.color, 3, SIGN_OUTLINE),
                                   wrap(fonts, SIGN_SIZE, s.text, w - 8), box, engine::HAlign::center,
                                   engine::VAlign::center);
    }
}

}  // namespace tavri

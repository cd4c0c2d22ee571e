#include "activities/rent_land_view.hpp"

#include <algorithm>

#include "activities/rent_land.hpp"
#include "core/assets.hpp"
#include "core/gui_scene.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/text_painter.hpp"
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

// The door banner: a small framed line in the middle of the screen's upper part.
class RentLandView::Banner : public engine::Control {
public:
    explicit Banner(const RentLand& rent) : rent_(rent) {
        name = "land_banner";
        mouse_filter = MouseFilter::ignore;
        set_anchors_preset(Preset::full_rect);
    }
    void draw(engine::Canvas& canvas) override {
        const RentLand::Banner& b = rent_.banner();
        if (b.left <= 0 || b.text.empty() || !GuiScene::gui()) return;
        engine::FontLibrary& fonts = engine::FontLibrary::global();
        const engine::TextStyle st = look(BANNER_SIZE, b.color, 3);
        const engine::Vec2 text = engine::TextPainter::block_size(fonts, st, {b.text});
        const float k = float(World::HUD_SCALE);
        const engine::Rect screen = global_rect();
        const engine::Vec2 box{text.x + 24, text.y + 14};
        const engine::Vec2 at{screen.x + screen.w / 2 - box.x * k / 2, screen.y + screen.h * BANNER_AT - box.y * k / 2};
        canvas.push_transform({at, k});
        if (auto tex = Assets::instance().ui("backdrop_smallbox"))
            canvas.draw_nine_slice(tex, {0, 0, box.x, box.y}, engine::Margins(6), {1, 1, 1, 0.95f});
        engine::TextPainter::line(canvas, fonts, st, b.text, {12, 7});
        canvas.pop_transform();
    }

private:
    const RentLand& rent_;
};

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
            const engine::Vec2 foot = G::foot(rent_.npc_cell());
            engine::TextPainter::block(c, engine::FontLibrary::global(), look(NAME_SIZE, NAME_PINK, 3), {rent_.cfg.npc_name},
                                       {foot.x + G::T / 2 - 2 * G::T, foot.y - 110 - 10, 4.f * G::T, 20},
                                       engine::HAlign::center, engine::VAlign::center);
        });
    }
    banner_ = world.layer().add<Banner>(rent);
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

void RentLandView::draw_signs(engine::Canvas& canvas, const engine::Rect& view) const {
    if (!GuiScene::gui()) return;
    engine::FontLibrary& fonts = engine::FontLibrary::global();
    for (const auto& [id, land] : rent_.lands()) {
        const engine::CellRect& b = land.bounds;
        if (b.empty()) continue;
        const float w = float((std::max(b.w, 4) + 1) * G::T);
        const float cx = float(b.x * G::T) + float(b.w * G::T) / 2;
        const engine::Rect box{cx - w / 2, float(b.y * G::T - G::T - 18), w, SIGN_HEIGHT};
        if (box.x > view.x + view.w || box.y > view.y + view.h || box.x + box.w < view.x || box.y + box.h < view.y)
            continue;
        const RentLand::Sign s = rent_.sign_of(id);
        engine::TextPainter::block(canvas, fonts, look(SIGN_SIZE, s.color, 3, SIGN_OUTLINE),
                                   wrap(fonts, SIGN_SIZE, s.text, w - 8), box, engine::HAlign::center,
                                   engine::VAlign::center);
    }
}

}  // namespace tavri

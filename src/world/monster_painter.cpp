/*
 * Hooks three drawing passes into the world's layers: bodies, bars and names. Each pass asks
 * `seen` anew for the monsters near the view, so a change to the live or fading list shows at the
 * next pass.
 */
#include "world/monster_painter.hpp"

#include <algorithm>

#include "core/gui_scene.hpp"
#include "engine/gfx/font_library.hpp"
#include "world/monster.hpp"

namespace tavri {

void MonsterPainter::attach(WorldLayers& layers) {
    figures_ = layers.add_figures([this](const engine::Rect& view, std::vector<MapView::Figure>& out) {
        // The foot's y goes with each figure as its depth among the map's objects.
        for (const Monster* m : seen(view))
            out.push_back({m->foot().y, [m](engine::Canvas& c) { m->draw_body(c); }});
    });
    bars_ = layers.add_painter(WorldLayers::OVERHEAD_BAR, [this](engine::Canvas& c, const engine::Rect& view) {
        for (const Monster* m : seen(view)) m->draw_bar(c);
    });
    names_ = layers.add_painter(WorldLayers::OVERHEAD_TEXT, [this](engine::Canvas& c, const engine::Rect& view) {
        if (!GuiScene::gui()) return;
        auto& fonts = engine::FontLibrary::global();
        for (const Monster* m : seen(view)) m->draw_name(c, fonts);
    });
}

void MonsterPainter::add_fading(Monster& m) { fading_.push_back(m.ref()); }

std::vector<const Monster*> MonsterPainter::seen(const engine::Rect& view) {
    // Fading monsters are dropped once their reference has gone empty; nothing else takes them
    // out.
    fading_.erase(std::remove_if(fading_.begin(), fading_.end(), [](const engine::NodeRef& r) { return !r; }),
                  fading_.end());
    // A view of 800 by 600 at 0,0 grows to 1056 by 856 at -128,-128.
    const engine::Rect near{view.x - VIEW_MARGIN, view.y - VIEW_MARGIN, view.w + 2 * VIEW_MARGIN,
                            view.h + 2 * VIEW_MARGIN};
    std::vector<const Monster*> out;
    auto take = [&](const std::vector<engine::NodeRef>& list) {
        for (const auto& r : list)
            if (const auto* m = r.as<Monster>(); m && near.contains(m->foot())) out.push_back(m);
    };
    take(live_);
    take(fading_);
    return out;
}

}  // namespace tavri

/*
 * Connects one quest window to the world, the inventory and the screen signals. The constructor
 * forwards the window's signals and redraws on inventory changes. The other methods fetch the
 * window through window() first and do nothing, or report closed, once its liveness token has
 * expired. Pages are filled before the world's window stack opens them.
 */
#include "engine/ui/fit_scale.hpp"
#include "screens/overlay/quest_window_screen.hpp"

#include "activities/activity_set.hpp"
#include "core/inventory.hpp"
#include "core/sound.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/overlay/inventory_ui.hpp"

namespace tavri {

QuestWindowScreen::QuestWindowScreen(World& world, Inventory& inv, QuestWindow& window)
    : world_(world), window_(&window), life_(window.life()) {
    // The activity set keeps ownership of the guide; the window gets a plain pointer, left
    // untouched when the world has no set.
    if (ActivitySet* acts = ActivitySet::of(world)) window.guide = acts->quest_guide.get();
    window.close_requested.connect(*this, [this] {
        // A request that arrives when the window is already shut must not play the closing sound.
        if (!is_open()) return;
        close();
        Sound::instance().play_sfx(SOUND_CLOSE);
    });
    window.changed.connect(*this, [this] { changed.emit(); });
    window.closed.connect(*this, [this] { closed.emit(); });
    // Kills, pick-ups and hand-ins elsewhere change what the page shows.
    inv.changed.connect(*this, [this] { refresh(); });
}

bool QuestWindowScreen::is_open() const {
    const QuestWindow* w = window();
    return w && w->is_open();
}

void QuestWindowScreen::close() {
    if (QuestWindow* w = window()) w->close();
}

void QuestWindowScreen::toggle() {
    QuestWindow* w = window();
    if (!w) return;
    if (w->is_open()) return w->close();
    w->show_log();
    world_.windows().open(*w);
}

void QuestWindowScreen::show_giver(const std::string& name, const engine::Json& npc) {
    QuestWindow* w = window();
    if (!w) return;
    if (HudFrame* hud = HudFrame::of(world_); hud && hud->bag_window() && hud->bag_window()->is_open())
        hud->bag_window()->close();
    w->show_npc(name, npc);
    world_.windows().open(*w);
    Sound::instance().play_sfx(SOUND_OPEN);
}

void QuestWindowScreen::refresh() {
    if (QuestWindow* w = window(); w && w->is_open()) w->refresh();
}

void QuestWindowScreen::layout(const LandscapeGeometry&, engine::Vec2 vs) {
    QuestWindow* w = window();
    if (!w) return;
    // A small view shrinks the window rather than let it run off the bottom.
    w->scale = engine::fit_scale({QuestWindow::W, QuestWindow::H}, {vs.x - 8, vs.y - TOP - 4});
    // Centring uses the scaled width: at scale 0.5 the window is 180 wide, so a 640-wide view puts
    // it at x = 230.
    w->set_position({(vs.x - QuestWindow::W * w->scale) / 2, TOP});
}

}  // namespace tavri

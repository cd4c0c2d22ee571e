// HudFrame: the in-game menu (build step 13), the first-run welcome (step 15), the menu
// toggle and the per-frame stats.
#include "screens/hud/hud_frame.hpp"

#include <cmath>
#include <string>

#include "core/inventory.hpp"
#include "core/premium.hpp"
#include "core/ui.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/texture_progress_bar.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/hud/low_health_warning.hpp"
#include "screens/hud/status_texts.hpp"
#include "screens/modal/first_run_welcome.hpp"
#include "screens/overlay/in_game_menu.hpp"
#include "screens/social/player_actions.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"
#include "world/world_exit.hpp"

namespace tavri {

namespace {

constexpr engine::Color GREY{0.5f, 0.5f, 0.5f, 1};

// What the menu reaches beyond itself: the screens of the table, a new language, leaving.
class MenuActions : public InGameMenu::Actions {
public:
    MenuActions(HudFrame& frame, WorldExit& exit) : frame_(frame), exit_(exit) {}
    void switch_language(std::string_view code) override { exit_.switch_language(code); }
    // With the guild screen already open this returns before hiding the menu, so the menu stays as
    // it is.
    void open_guild() override {
        if (frame_.screens().guild().is_open()) return;
        hide_menu();
        frame_.world.movement().stop_walk();
        frame_.screens().guild().open(engine::Json::object());
    }
    void open_friends() override {
        hide_menu();
        frame_.screens().players().open_friends();
    }
    void open_ranking() override {
        hide_menu();
        frame_.screens().ranking().open();
    }
    void quit_to_menu() override { exit_.quit_to_menu(); }

private:
    // Reads the menu from the frame at each call, because this object is built before the menu
    // exists.
    void hide_menu() {
        if (InGameMenu* m = frame_.menu_parts.menu; m && m->is_open()) m->close();
    }
    HudFrame& frame_;
    WorldExit& exit_;
};

}  // namespace

void HudFrame::build_menu() {
    HudMenuParts& p = menu_parts;
    // Created before the menu, which receives it by reference; menu_parts keeps the ownership, so
    // it must not be replaced while the menu is in use.
    p.actions = std::make_unique<MenuActions>(*this, world.exit());
    p.menu = layer().add<InGameMenu>(*p.actions, world.windows());
    // Above the head-up layer and below whatever opens over the world later (death screen,
    // confirm boxes, the welcome letter); it stays hidden and silent until health is low.
    p.low_health = world.layer().add<LowHealthWarning>([w = &world](const std::string& s) { w->say(s); });
    p.low_health->set_anchors_preset(engine::Control::Preset::full_rect);
    for (size_t i = 0; i < skill_buttons.size(); ++i) {
        if (!skill_buttons[i]) continue;
        // As a child of the button the label follows its position and scale, so layout_hud() need
        // not place it. It is also tinted along with the button, which update_stats() has to make
        // up for.
        auto* l = skill_buttons[i]->add_child(UI::label("", 16));
        l->set_anchors_preset(engine::Control::Preset::full_rect);
        l->h_align = engine::HAlign::center;
        p.skill_cooldowns[i] = l;
    }
}

// The callback captures the world and the inventory rather than this frame. Without a node tree
// nothing is scheduled.
void HudFrame::schedule_welcome() {
    if (!world.tree()) return;
    world.tree()->after(FirstRunWelcome::DELAY, world, [&w = world, &i = inv] {
        FirstRunWelcome::check(w, i, w.layer());
    });
}

void HudFrame::toggle_menu() {
    if (auto* m = menu_parts.menu) m->toggle();
}

// Runs on every client frame and pushes the current inventory values into the controls; a piece
// that was not built is skipped. The level text is the exception, rewritten only when the number
// changes.
void HudFrame::update_stats(double dt) {
    HudMenuParts& p = menu_parts;
    const double hp_max = inv.hp_max(), mp_max = inv.mp_max();
    if (status.hp) status.hp->value = float(StatusTexts::percent(inv.hp, hp_max));
    if (status.mp) status.mp->value = float(StatusTexts::percent(inv.mp, mp_max));
    if (status.xp) status.xp->value = float(StatusTexts::percent(double(inv.xp), double(inv.xp_next())));
    if (status.hp_text) status.hp_text->set_text(StatusTexts::bar_text(inv.hp, hp_max));
    if (status.mp_text) status.mp_text->set_text(StatusTexts::bar_text(inv.mp, mp_max));
    if (landscape_) landscape_->update_money(StatusTexts::short_num(inv.gold), Premium::platinum());
    if (inv.level != p.shown_level) {
        p.shown_level = inv.level;
        if (status.level) status.level->set_text(std::to_string(inv.level));
    }
    if (buff_line) buff_line->set_text(StatusTexts::buff_line(inv, StatusTexts::effects_of(world.timers)));
    static const char* const slots[] = {"attack", "defense"};
    for (size_t i = 0; i < skill_buttons.size(); ++i) {
        engine::TextureButton* b = skill_buttons[i];
        if (!b) continue;
        auto eq = inv.equipped.find(slots[i]);
        // The cooldown is looked up by the equipped item, not by the slot, so swapping the item
        // shows the new one's own remaining time. It stays 0 for an empty slot or an item with no
        // entry.
        double left = 0;
        if (eq != inv.equipped.end())
            if (auto cd = world.timers.skill_cd.find(eq->second); cd != world.timers.skill_cd.end()) left = cd->second;
        const bool empty = eq == inv.equipped.end() || eq->second.empty();
        // Both an empty slot and a running cooldown turn the button grey, but only the cooldown
        // also fades it to 0.45, so the two states can be told apart.
        b->modulate = empty || left > 0 ? GREY : engine::Color{1, 1, 1, 1};
        b->modulate.a = left > 0 ? 0.45f : 1.f;
        if (engine::Label* l = p.skill_cooldowns[i]) {
            // Rounded up so that the figure does not read 0 while time is left: 2.1 shows 3 and
            // 0.2 shows 1.
            l->set_text(left > 0 ? std::to_string(int64_t(std::ceil(left))) : "");
            // The figure stays solid over the faded icon.
            l->modulate.a = left > 0 ? 1 / 0.45f : 1.f;
        }
    }
    // Called even when health is fine, with the flag false, so the warning also learns when to
    // stop. A dead player does not count as low.
    if (p.low_health) p.low_health->update(dt, LowHealthWarning::is_low(inv.hp, hp_max, !world.player_dead));
}

void HudFrame::place_menu_parts(const LandscapeGeometry&, engine::Vec2 vs) {
    // Centres the menu in head-up units, not window pixels: a 1280-unit width puts its left edge
    // at 640 minus half the menu's width.
    if (menu_parts.menu) menu_parts.menu->set_position({vs.x / 2 - InGameMenu::W / 2, vs.y / 2 - InGameMenu::H / 2});
}

}  // namespace tavri

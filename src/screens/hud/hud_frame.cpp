/*
 * Assembles the head-up layer once in build(), then keeps it current from frame(), which lays it
 * out again when the window size differs from the one stored in laid_for_ and passes the time step
 * to the stats, the target panel and the side panels. The control tree owns the pieces through
 * unique_ptr, and the frame keeps raw pointers to them for layout and updates. Positions come from
 * the geometry that the landscape panels compute, so those must be laid out before anything is
 * placed from it. Key actions, buttons and window signals meet in the same toggle methods and in
 * use_skill().
 */
#include "engine/ui/fit_scale.hpp"
#include "screens/hud/hud_frame.hpp"

#include <algorithm>
#include <cmath>

#include "activities/activity_set.hpp"
#include "activities/pvp.hpp"
#include "core/assets.hpp"
#include "core/inventory.hpp"
#include "core/lang.hpp"
#include "core/premium.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/hud_tab.hpp"
#include "screens/hud/landscape_hud.hpp"
#include "screens/hud/premium_shop_ui.hpp"
#include "screens/overlay/inventory_ui.hpp"
#include "world/floor_loot.hpp"
#include "world/player_combat.hpp"
#include "world/player_movement.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Rect;
using engine::Vec2;

namespace {

constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color BUFF_GREEN{0.6f, 1.0f, 0.7f, 1};
constexpr engine::Color PREMIUM_GOLD{1.0f, 0.85f, 0.3f, 1};
constexpr int SOUND_OPEN = 1, SOUND_CLOSE = 2;

}  // namespace

HudFrame::HudFrame(World& w, Inventory& i) : world(w), inv(i) {}

// Defined here because the header only forward-declares HudScreens, and the unique_ptr to it needs
// the complete type to delete it.
HudFrame::~HudFrame() = default;

void HudFrame::install() {
    WorldHud::install([](World& w) { return std::make_unique<HudFrame>(w, w.inv()); });
}

// Gives null both when the world has no head-up display and when it carries another WorldHud type.
HudFrame* HudFrame::of(World& w) { return dynamic_cast<HudFrame*>(w.hud()); }

// The order matters: the layer comes first because the other pieces become its children, the skill
// buttons come before the menu step that hangs cooldown labels on them, and the landscape step
// comes last because it reorders everything already in the layer. A second call returns at once,
// so no piece is made twice.
void HudFrame::build() {
    if (built_) return;
    build_layer();
    build_status();
    build_buff_line();
    build_premium_tag();
    build_pvp();
    build_target_panel();
    build_premium_shop();
    build_skill_buttons();
    build_chat();
    build_minimap();
    build_screens();
    build_weather();
    build_menu();
    build_stats_button();
    if (world.mode() != World::Mode::server) schedule_welcome();
    build_landscape();
    built_ = true;
    layout_hud();
}

void HudFrame::build_layer() {
    auto root = std::make_unique<engine::Control>();
    root->name = "Hud";
    // Children are placed in units of 1.5 window pixels; layout_hud() divides the window size by
    // the same factor, so a 1920 x 1080 window gives 1280 x 720 units to lay out in.
    root->scale = HUD_SCALE;
    root->mouse_filter = engine::Control::MouseFilter::ignore;
    root->set_theme(Lang::instance().theme());
    root->set_anchors_preset(engine::Control::Preset::full_rect);
    layer_ = world.layer().add_child(std::move(root));
}

void HudFrame::build_status() {
    auto frame = std::make_unique<engine::TextureRect>(Assets::instance().ui("background_playerstatus_125"));
    frame->name = "PlayerStatus";
    frame->mouse_filter = engine::Control::MouseFilter::ignore;
    frame->keep_picture = true;  // the bars and numbers change now and then, not each frame
    frame->set_size({LandscapeGeometry::STATUS_W, LandscapeGeometry::STATUS_H});
    status.frame = layer_->add_child(std::move(frame));
    auto bar = [&](const char* fill, Rect box) {
        auto b = std::make_unique<engine::TextureProgressBar>();
        b->progress = Assets::instance().ui(fill);
        b->nine_patch_stretch = true;
        b->value = 100;
        b->mouse_filter = engine::Control::MouseFilter::ignore;
        b->set_rect(box);
        return status.frame->add_child(std::move(b));
    };
    status.hp = bar("statusbar_health_125", {6, 8, BAR_BOX.x, BAR_BOX.y});
    status.mp = bar("statusbar_mana_125", {6, 27, BAR_BOX.x, BAR_BOX.y});
    status.xp = bar("statusbar_xp_125", {6, 46, XP_BOX.x, XP_BOX.y});
    auto text = [&](Rect box) {
        auto l = UI::label("", 9, WHITE);
        l->outline_override = 2;
        l->h_align = engine::HAlign::center;
        l->v_align = engine::VAlign::top;
        l->mouse_filter = engine::Control::MouseFilter::ignore;
        // The capitals sit in the middle of the bar: cap height is a share of the ascent.
        engine::FontLibrary& fl = engine::FontLibrary::global();
        engine::Font f = l->font();
        f.size = 9;
        const float ascent = fl.ascent(f);
        const float cap = BAR_CAP_RATIO * ascent;
        // Puts the baseline half a cap height below the middle of the bar, then rounds to a whole
        // unit. With box.y 8, height 14 and an ascent of 10, the cap height is 7.2 and the top is
        // 15 + 3.6 - 10 = 8.6, rounded to 9.
        const float top = std::round(box.y + box.h / 2 + cap / 2 - ascent);
        l->set_rect({box.x, top, box.w, box.h});
        return status.frame->add_child(std::move(l));
    };
    status.hp_text = text({6, 8, BAR_BOX.x, BAR_BOX.y});
    status.mp_text = text({6, 27, BAR_BOX.x, BAR_BOX.y});
    auto icon = std::make_unique<engine::TextureRect>(
        PremiumShopUI::sym_icon(PremiumShopUI::LEVEL_COL, PremiumShopUI::LEVEL_ROW),
        engine::TextureRect::Stretch::keep_aspect_centered);
    icon->mouse_filter = engine::Control::MouseFilter::ignore;
    icon->set_rect({119, 8, 14, 14});
    status.level_icon = status.frame->add_child(std::move(icon));
    // The text starts where the 14-unit icon at x 119 ends and runs to the right edge of LV_BOX:
    // 118 + 38 - 133 = 23 units, the width place_status() widens again.
    Rect lv{133, LV_BOX.y, LV_BOX.x + LV_BOX.w - 133, LV_BOX.h};
    status.level = text(lv);
    status.level->set_position(status.level->position() - Vec2{0, 2});
    // Written here as well because update_stats() touches this label only when the level differs
    // from the one it last showed.
    status.level->set_text(std::to_string(inv.level));
}

void HudFrame::build_buff_line() {
    auto l = UI::label("", 9, BUFF_GREEN);
    l->name = "BuffLine";
    l->outline_override = 2;
    l->autowrap = true;
    l->v_align = engine::VAlign::top;
    l->mouse_filter = engine::Control::MouseFilter::ignore;
    buff_line = layer_->add_child(std::move(l));
}

void HudFrame::build_premium_tag() {
    auto l = UI::label("", 9, PREMIUM_GOLD);
    l->name = "PremiumTag";
    l->outline_override = 3;
    l->h_align = engine::HAlign::center;
    l->mouse_filter = engine::Control::MouseFilter::ignore;
    l->set_size({60, 12});
    premium_tag = layer_->add_child(std::move(l));
    set_premium_tag();
}

void HudFrame::set_premium_tag() {
    if (premium_tag) premium_tag->set_text(Premium::is_active() ? "PREMIUM" : "");
}

// Looked up at each use and null when the world has no activity set or the set has no PvP, so
// callers must test the result.
Pvp* HudFrame::pvp() const {
    ActivitySet* set = ActivitySet::of(world);
    return set ? set->pvp.get() : nullptr;
}

void HudFrame::build_pvp() {
    if (Pvp* p = pvp()) p->build_hud(*layer_);
}

void HudFrame::build_premium_shop() {}

// Index 0 is attack and 1 is defense; the cell rectangles in layout_hud() and the cooldown loop in
// update_stats() rely on the same order.
void HudFrame::build_skill_buttons() {
    static const char* const SLOTS[2] = {"attack", "defense"};
    static const char* const IDLE[2] = {"button_skillAttack_idle", "button_skillDefense_idle"};
    static const char* const ACTIVE[2] = {"button_skillAttack_active", "button_skillDefense_active"};
    for (int i = 0; i < 2; ++i) {
        auto b = UI::icon_button(IDLE[i], ACTIVE[i]);
        // The layout scales a 49-unit button into its cell, whatever size the picture has.
        b->custom_minimum_size = {SKILL_BTN, SKILL_BTN};
        b->set_size({SKILL_BTN, SKILL_BTN});
        const std::string slot = SLOTS[i];
        // The slot name is captured by value, since the local string is gone by the time the
        // button is pressed.
        b->pressed.connect(*this, [this, slot] { use_skill(slot); });
        skill_buttons[size_t(i)] = layer_->add_child(std::move(b));
    }
}

void HudFrame::build_minimap() {}

void HudFrame::build_screens() {
    screens_ = std::make_unique<HudScreens>(*this);
    bag_window_ = layer_->add<InventoryUI>(world, inv);
    // The window's own close request takes the same path as the key, so the closing sound plays
    // either way.
    bag_window_->close_requested.connect(*this, [this] { toggle_inventory(); });
    bag_window_->drop_requested.connect(*this, [this](int slot, int64_t n) {
        world.loot().on_drop_requested(slot, n);
        if (bag_window_) {
            // The drop has already been handled here, so an emptied slot loses its selection while
            // a partly dropped stack keeps it: 3 of 10 dropped leaves the slot selected. The slot
            // number indexes the bag directly and must be in range.
            if (!inv.bag[size_t(slot)]) bag_window_->selected = -1;
            bag_window_->refresh();
        }
    });
    // Premium time bought in the premium shop shows once it closes.
    screens_->premium_shop().closed.connect(*this, [this] { set_premium_tag(); });
    wire_doors();
}

void HudFrame::wire_doors() {
    world.door_opened.connect(*this, [this](World::Door d, engine::Cell, const engine::Json& rec) {
        screens_->open_door(d, rec);
    });
}

void HudFrame::build_weather() {
    // The world made its weather under this layer; it reports phase changes to the chat.
}

void HudFrame::build_stats_button() {
    auto b = UI::nine_button("Statistik", "button_default_idle", "button_default_active", 10, {STATS_BTN_W, 26});
    b->font_size_override = 12;
    b->tooltip = "Statistik Karakter";
    b->pressed.connect(*this, [this] { toggle_charinfo(); });
    stats_button = layer_->add_child(std::move(b));
}

void HudFrame::build_landscape() {
    landscape_ = layer_->add<LandscapeHud>(*this, world, inv);
    landscape_->name = "LandscapeHud";
    // The side panels lie under every other piece of the layer.
    std::unique_ptr<engine::Control> own = layer_->remove_child(landscape_);
    // Taking children from the front and adding them back in the same order keeps their stacking:
    // A, B, Landscape becomes Landscape, A, B. Only ownership moves, not the controls themselves,
    // so the raw pointers stored by the earlier steps stay valid.
    std::vector<std::unique_ptr<engine::Control>> rest;
    while (!layer_->children().empty()) rest.push_back(layer_->remove_child(layer_->children().front().get()));
    layer_->add_child(std::move(own));
    for (auto& c : rest) layer_->add_child(std::move(c));
    inv.changed.connect(*this, [this] {
        if (landscape_) landscape_->refresh();
    });
}

// Stores the window size before anything else, which stops frame() from calling this again until
// the size changes. A change that leaves the window size alone, such as switching the pad,
// therefore needs a direct call.
void HudFrame::layout_hud() {
    if (!layer_) return;
    laid_for_ = world.layer().size();
    const Vec2 vs = laid_for_ / HUD_SCALE;
    layer_->set_rect({{0, 0}, vs});
    if (!landscape_) return;
    // Must run before geometry() is read, or the pieces below would be placed for the previous
    // size.
    landscape_->layout(vs);
    const LandscapeGeometry& g = landscape_->geometry();
    place_status(g);
    premium_tag->set_position({g.left_x + g.gw - 62, g.left_x + 2});
    // Statistics button under the PvP button; the weight line moves below it when they meet.
    Pvp* p = pvp();
    const Vec2 pvp_size = p && p->button() ? p->button()->size() : Vec2{};
    // Without a PvP button a height of 24 and a width of STATS_BTN_W stand in. With pvp_pos.y at
    // 100, a 30-unit button puts this one at 134, and no button puts it at 128.
    stats_button->set_rect({g.pvp_pos.x, g.pvp_pos.y + (pvp_size.y > 0 ? pvp_size.y : 24) + 4,
                            pvp_size.x > 0 ? pvp_size.x : STATS_BTN_W, 26});
    // Needs the rectangle just set, because the weight line is moved relative to it.
    landscape_->keep_weight_below(stats_button->rect());
    buff_line->set_rect(g.buff_rect);
    for (size_t i = 0; i < skill_buttons.size(); ++i) {
        const Rect r = g.skill_rects[i];
        // Cells are measured against a 64-unit reference. A 96-unit square cell gives scale 1.5, a
        // button of 73.5 units and a margin of 11.25 on each side.
        const float s = r.w / 64;
        skill_buttons[i]->scale = s;
        skill_buttons[i]->set_position(r.pos() + (r.size() - Vec2{SKILL_BTN * s, SKILL_BTN * s}) / 2);
    }
    place_chat_parts(g, vs);
    place_menu_parts(g, vs);
    if (bag_window_) {
        // A small view shrinks the window rather than cut it.
        const Vec2 size = bag_window_->size();
        bag_window_->scale = engine::fit_scale(size, {vs.x - 8, vs.y - WINDOW_TOP - 4});
        bag_window_->set_position({(vs.x - size.x * bag_window_->scale) / 2, WINDOW_TOP});
    }
    screens_->layout(g, vs);
}

void HudFrame::place_status(const LandscapeGeometry& g) {
    // The frame scales by bar_x across and bar down; its texts are scaled back so they are
    // never stretched (the two factors are equal in this layout, kept apart for the rule).
    status.frame->set_position(g.status_rect.pos());
    status.frame->scale = g.bar;
    status.frame->set_size({LandscapeGeometry::STATUS_W * g.bar_x / g.bar, LandscapeGeometry::STATUS_H});
    // The frame's scale already multiplies by bar in both directions, so only the ratio is left
    // for the widths: 105 * bar_x / bar * bar comes out as 105 * bar_x.
    const float widen = g.bar_x / g.bar;
    status.hp_text->set_size({BAR_BOX.x * widen, BAR_BOX.y});
    status.mp_text->set_size({BAR_BOX.x * widen, BAR_BOX.y});
    status.level->set_size({23 * widen, LV_BOX.h});
    if (Pvp* p = pvp(); p && p->button() && p->zone_label()) {
        p->button()->set_position(g.pvp_pos);
        engine::Label& zl = *p->zone_label();
        zl.h_align = engine::HAlign::left;
        zl.set_size(zl.minimum_size());
        // The label is not a child of the frame, so the offset is scaled by hand. In the frame's
        // own units the experience bar ends at 46 + 6 = 52, and 55 leaves a gap of three.
        zl.set_position(g.status_rect.pos() + Vec2{6 * g.bar_x, 55 * g.bar});
    }
}

// The panel shrinks to fit beside the status frame, but to no less than 70 % of its normal scale;
// below that it goes underneath at full scale. With bar 1, icon 40 and box_w 100, t is 0.72 and
// need is 182 * 0.72 = 131. A room of 100 passes the limit of 91.7 and gives scale 0.55, while a
// room of 80 sends it below. The test for need > 0 also guards the division.
HudFrame::TargetPlace HudFrame::target_place(const LandscapeGeometry& g, float icon, float box_w) {
    const float t = g.bar * TARGET_PANEL_SCALE;
    const float x0 = g.status_rect.x + g.status_rect.w + 8;
    const float room = g.minimap_pos.x - 8 - x0;
    const float need = (icon + 2 + 1.4f * box_w) * t;
    if (need > 0 && room >= 0.7f * need) return {{x0, g.status_rect.y}, std::min(t, t * room / need), true};
    return {{g.status_rect.x, g.below_status_y + 32}, t, false};
}

void HudFrame::frame(double dt) {
    if (!built_ || world.mode() == World::Mode::server) return;
    if (world.layer().size() != laid_for_) layout_hud();
    update_stats(dt);
    update_target_panel(dt);
    if (landscape_) landscape_->frame(dt);
}

std::vector<engine::Rect> HudFrame::covered() const {
    return landscape_ ? landscape_->covered() : std::vector<engine::Rect>{};
}

std::vector<engine::Rect> HudFrame::side_panels() const {
    return landscape_ ? landscape_->side_panels() : std::vector<engine::Rect>{};
}

// Null and hidden controls are left out, so the list follows what is on screen at the moment of
// the call.
std::vector<engine::Rect> HudFrame::top_panels() const {
    std::vector<engine::Rect> out;
    auto add = [&out](const engine::Control* c) {
        if (c && c->is_visible_in_tree()) out.push_back(c->interface_rect());
    };
    add(status.frame);
    if (const Pvp* p = pvp()) add(p->zone_label());
    // The tabs that open the minimap and the quest log stand over the view under it.
    if (landscape_) add(&landscape_->minimap_tab()), add(&landscape_->quest_tab());
    if (const engine::Rect m = screens_ ? screens_->minimap().shown_rect() : engine::Rect{}; !m.empty()) out.push_back(m);
    return out;
}

// Returns true when the name was one of those handled here, and false with nothing done otherwise.
// The screens must exist by then, as most of the toggles use them unchecked.
bool HudFrame::action(const std::string& name) {
    if (name == "skill_attack") return use_skill("attack"), true;
    if (name == "skill_defense") return use_skill("defense"), true;
    if (name == "toggle_inventory") return toggle_inventory(), true;
    if (name == "open_character_info") return toggle_charinfo(), true;
    if (name == "open_quests") return toggle_quests(), true;
    if (name == "toggle_minimap") return toggle_minimap(), true;
    if (name == "toggle_chat") return toggle_chat(true), true;
    return false;
}

// Consumes the key whenever a menu exists, whether this press opens or closes it.
bool HudFrame::escape() {
    if (!menu_parts.menu) return false;
    toggle_menu();
    return true;
}

void HudFrame::toggle_inventory() {
    if (!bag_window_) return;
    Sound& s = Sound::instance();
    if (bag_window_->is_open()) {
        bag_window_->close();
        s.play_sfx(SOUND_CLOSE);
    } else {
        world.windows().open(*bag_window_);
        bag_window_->refresh();
        s.play_sfx(SOUND_OPEN);
    }
}

void HudFrame::toggle_charinfo() {
    CharacterScreen& c = screens_->character();
    // The sound is picked before toggle(), which changes what is_open() answers.
    Sound::instance().play_sfx(c.is_open() ? SOUND_CLOSE : SOUND_OPEN);
    c.toggle();
}

void HudFrame::toggle_quests() {
    QuestScreen& q = screens_->quests();
    Sound::instance().play_sfx(q.is_open() ? SOUND_CLOSE : SOUND_OPEN);
    q.toggle();
}

void HudFrame::toggle_minimap() { screens_->minimap().toggle(); }

void HudFrame::toggle_premium_shop() {
    screens_->premium_shop().toggle();
}

void HudFrame::use_skill(const std::string& slot) { screens_->skills().use(slot); }

}  // namespace tavri

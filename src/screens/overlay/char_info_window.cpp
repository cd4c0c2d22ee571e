/*
 * Draws the character window: a fixed frame with four tabs above one page area. The profile tab
 * has lasting widgets that are refilled, while the other three pages are built anew inside page_
 * on each refresh. All of them take their content from CharInfoRules, so the widgets hold no
 * figures of their own. setup() must run before anything is drawn; after it, a tab change or an
 * inventory change while the window is visible leads to refresh().
 */
#include "screens/overlay/char_info_window.hpp"

#include "core/assets.hpp"
#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/recolor_material.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include <functional>

#include "engine/ui/box_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/texture_rect.hpp"

namespace tavri {

namespace {

constexpr float PAD = 14, TABS_Y = 36, PAGE_Y = 66;
// The usable width between the side margins, on which the tab, label and row positions are based.
constexpr float PAGE_W = CharInfoWindow::W - 2 * PAD;
constexpr float ROW_H = 20;
constexpr engine::Color GOLD{1.f, 0.84f, 0.35f, 1};
constexpr engine::Color GREEN{0.45f, 1.f, 0.45f, 1};
constexpr float DIMMED = 0.45f;

// Adds a plain coloured rectangle as decoration. It ignores the mouse, so it does not take clicks
// or hide the tooltip of what lies around it.
engine::ShadeRect* shade(engine::Control& parent, engine::Color c, engine::Rect r) {
    auto* s = parent.add<engine::ShadeRect>(c);
    s->modal = false;
    s->mouse_filter = engine::Control::MouseFilter::ignore;
    s->clear_anchors();
    s->set_rect(r);
    return s;
}

}  // namespace

// Builds the parts that last as long as the window and leaves the page empty until setup()
// supplies the character.
CharInfoWindow::CharInfoWindow(Inventory& inv) : inv_(inv) {
    name = "CharInfoWindow";
    modal_window = false;
    holds_input = false;
    set_size({W, H});
    auto* bg = add_child(UI::window_frame({W, H}));
    bg->mouse_filter = MouseFilter::stop;
    auto* title = add_child(UI::label(Lang::instance().t("id_characterinfo"), 15));
    title->set_rect({18, 10, 200, 22});
    auto* close_btn =
        add_child(UI::icon_button("tile_button_close_idle_175", "tile_button_close_active_175", {0, 0}, 0.75f));
    close_btn->set_position({W - 16 - close_btn->size().x, 8});
    // Only asks to be closed. Whoever listens to close_requested does the closing, which keeps the
    // button on the same path as the other ways to toggle the window.
    close_btn->pressed.connect(*this, [this] { close_requested.emit(); });
    const char* names[4] = {"Profil", "Monster", "Gathering", "Crafter"};
    // Four buttons and the three gaps of 3 between them fill the page width exactly.
    const float tw = (PAGE_W - 3 * 3) / 4;
    for (int i = 0; i < 4; ++i) {
        auto* b = add_child(UI::nine_button(names[i], "button_default_idle", "button_default_active", 8, {tw, 24}));
        b->font_size_override = 10;
        b->set_position({PAD + static_cast<float>(i) * (tw + 3), TABS_Y});
        b->pressed.connect(*this, [this, i] { set_tab(i); });
        tabs_[static_cast<size_t>(i)] = b;
    }
    build_profile();
    page_ = add<engine::Control>();
    page_->mouse_filter = MouseFilter::ignore;
    page_->set_rect({PAD, PAGE_Y, PAGE_W, H - PAGE_Y - 14});
    // Changes that arrive while the window is hidden or before setup() cause no redraw.
    inv_.changed.connect(owner_, [this] {
        if (visible && set_up_) refresh();
    });
}

// Creates the profile widgets once with empty texts; draw_profile() fills them. The block has the
// same rectangle as page_, so only one of the two may have something to show at a time.
void CharInfoWindow::build_profile() {
    profile_ = add<engine::Control>();
    profile_->mouse_filter = MouseFilter::ignore;
    profile_->set_rect({PAD, PAGE_Y, PAGE_W, H - PAGE_Y - 14});
    portrait_box_ = profile_->add_child(UI::panel("backdrop_smallbox", 4, {0, 0}, {64, 72}));
    portrait_box_->mouse_filter = MouseFilter::ignore;
    portrait_box_->clip_contents = true;
    name_ = profile_->add_child(UI::label("", 15, GOLD));
    name_->clip_text = true;
    name_->set_rect({72, 0, PAGE_W - 72, 20});
    line_ = profile_->add_child(UI::label("", 11));
    line_->set_rect({72, 22, PAGE_W - 72, 16});
    xp_box_ = profile_->add<engine::Control>();
    xp_box_->mouse_filter = MouseFilter::ignore;
    xp_box_->set_rect({72, 44, PAGE_W - 72, 16});
    fight_ = profile_->add_child(UI::rich_label("", 11));
    fight_->mouse_filter = MouseFilter::pass;  // for its tooltip
    fight_->set_rect({0, 80, PAGE_W, 68});
    auto* head = profile_->add_child(UI::label("Skill", 13, GOLD));
    head->set_rect({0, 152, PAGE_W, 18});
    skills_ = profile_->add<engine::Control>();
    skills_->mouse_filter = MouseFilter::ignore;
    skills_->set_rect({0, 172, PAGE_W, 130});
}

// Takes over the character's record and draws everything. It may be called again for a new look.
void CharInfoWindow::setup(const engine::Json& character) {
    // Anything but a JSON object is replaced by an empty one, so later lookups by key work on an
    // object.
    character_ = character.is_object() ? character : engine::Json::object();
    set_up_ = true;
    // Without this a second call would stack a new portrait on the old one.
    if (portrait_) portrait_box_->remove_child(portrait_);
    portrait_ = portrait_box_->add<MainMenuPreview>(character_, 1.f);
    portrait_->set_anchors_preset(Preset::full_rect);
    portrait_->face("down");
    refresh();
}

// An index out of range goes to the nearest tab, so 7 opens the last. Before setup() the choice is
// only remembered and the first refresh() uses it.
void CharInfoWindow::set_tab(int tab) {
    tab_ = std::clamp(tab, 0, 3);
    if (set_up_) refresh();
}

// Remembers the kind even on another tab. Only the gathering page depends on it, so only that page
// is rebuilt, without a full refresh().
void CharInfoWindow::set_kind(int kind) {
    kind_ = std::clamp(kind, 0, 3);
    if (tab_ == gathering_tab) {
        clear_page();
        draw_gathering();
    }
}

// Brings tabs, profile and page in line with tab_ and the inventory. The old page has to be
// cleared before the new one is drawn, because both live in page_.
void CharInfoWindow::refresh() {
    for (int i = 0; i < 4; ++i) {
        auto look = UI::sbtex(i == tab_ ? "button_default_active" : "button_default_idle", 8, 6);
        // The same look is set for normal, hover and disabled, so the chosen tab does not change
        // its picture under the mouse.
        for (const char* k : {"button.normal", "button.hover", "button.disabled"})
            tabs_[static_cast<size_t>(i)]->style_overrides[k] = look;
    }
    draw_profile();
    profile_->visible = tab_ == profile_tab;
    clear_page();
    if (tab_ == monster_tab) draw_monsters();
    if (tab_ == gathering_tab) draw_gathering();
    if (tab_ == crafter_tab) draw_crafter();
}

void CharInfoWindow::clear_page() {
    // A kind button of the page may be the one being pressed: the old page goes after
    // this input step.
    for (auto& c : page_->children()) {
        // The old widgets remain children of page_ until they are freed, so they are hidden at
        // once to keep them from showing through the new page.
        c->visible = false;
        c->queue_free();
    }
}

// Draws a dark backing, a blue fill and a centred text over one rectangle. The fill lies 1 inside
// the backing: a bar 302 wide at 25 percent gets a fill of 300 * 0.25 = 75. A negative width is
// held at 0.
void CharInfoWindow::bar(engine::Control& parent, engine::Rect r, double percent, const std::string& text) {
    shade(parent, {0, 0, 0, 0.55f}, r);
    shade(parent, {0.35f, 0.75f, 1.f, 0.9f},
          {r.x + 1, r.y + 1, std::max(0.f, (r.w - 2) * static_cast<float>(percent / 100)), r.h - 2});
    auto* t = parent.add_child(UI::label(text, 10));
    t->h_align = engine::HAlign::center;
    t->set_rect(r);
}

void CharInfoWindow::draw_profile() {
    const auto p = CharInfoRules::profile(inv_, character_);
    name_->set_text(p.name);
    line_->set_text(p.line);
    while (!xp_box_->children().empty()) xp_box_->remove_child(xp_box_->children().back().get());
    // The box was emptied just before, so repeated draws leave one bar and not a pile of them.
    bar(*xp_box_, {0, 0, xp_box_->size().x, 14}, p.xp_percent, p.xp_text);
    fight_->set_text(p.fight);
    fight_->tooltip = p.protect;
    while (!skills_->children().empty()) skills_->remove_child(skills_->children().back().get());
    float y = 0;
    for (const auto& s : p.skills) {
        auto* l = skills_->add_child(UI::label(s, 11));
        l->clip_text = true;
        l->set_rect({0, y, PAGE_W, 16});
        y += 16;
    }
}

engine::Label* CharInfoWindow::page_label(const std::string& text, int size, engine::Color color, float y, float h) {
    auto* l = page_->add_child(UI::label(text, size, color));
    // Height decides about wrapping: the info block at 44 wraps, while a label 20 high or less
    // stays on one line.
    l->autowrap = h > 20;
    l->v_align = engine::VAlign::top;
    l->set_rect({0, y, PAGE_W, h});
    return l;
}

// Makes a scrolling list from y down to the bottom of the page. Its box is the scroll content, so
// rows are added to content() and not to the list itself.
engine::ScrollContainer* CharInfoWindow::list(float y) {
    auto* s = page_->add<engine::ScrollContainer>();
    s->drag_with_mouse = true;
    s->set_rect({0, y, PAGE_W, page_->size().y - y});
    s->add<engine::BoxContainer>(true, 1);
    return s;
}

// Finds the picture of a monster, recoloured if its definition asks for that, and caches it. The
// key joins pack, sprite index and recolour settings, so monsters that look alike share one
// texture.
engine::TextureRef CharInfoWindow::monster_icon(const std::string& id) {
    const engine::Json& def = Items::instance().get_monster(id);
    const int64_t pack = engine::json_int(def, "pack", 0), si = engine::json_int(def, "si", 0);
    const engine::Json& recolor = engine::json_object(def, "recolor");
    const std::string key = engine::format("%d/%d/", {pack, si}) + recolor.dump();
    if (auto it = icons_.find(key); it != icons_.end()) return it->second;
    engine::TextureRef tex;
    const engine::Json& fr = Assets::instance().frames(pack, si, "1", "creatures");
    if (!fr.empty()) {
        const SpritePicture& pic = Assets::instance().sprite(pack, engine::json_int(fr[0], "id", 0));
        if (pic.tex) {
            auto material = RecolorMaterial::material_for(recolor);
            // Without a recolour material the sprite's own texture is used as it is.
            tex = material ? material->apply(pic.tex) : pic.tex;
        }
    }
    // An empty result is stored too, so a monster without a picture is not searched for again on
    // every redraw.
    icons_[key] = tex;
    return tex;
}

// Adds one row of icon, name and count, for items and monsters alike. An item id above 0 selects
// the item icon; otherwise the monster id is used.
void CharInfoWindow::add_row(engine::Control& box, const CharInfoRules::Row& r, bool dim_zero) {
    auto* row = box.add<engine::Control>();
    row->mouse_filter = MouseFilter::ignore;
    row->custom_minimum_size = {PAGE_W - 4, ROW_H};
    const engine::TextureRef tex = r.item > 0 ? ItemIcons::instance().icon(r.item) : monster_icon(r.monster);
    auto* icon = row->add<engine::TextureRect>(tex, engine::TextureRect::Stretch::keep_aspect_centered);
    icon->mouse_filter = MouseFilter::ignore;
    icon->set_rect({0, 1, 18, 18});
    if (r.item > 0) ItemSparkle::attach(*icon);
    auto* n = row->add_child(UI::label(r.name, 11));
    n->clip_text = true;
    // The name runs from 22 up to the 56 kept free at the right for the count, and is clipped
    // there, so a long name cannot run into the number.
    n->set_rect({22, 0, PAGE_W - 4 - 22 - 56, ROW_H});
    // Green marks monsters killed at least once; item counts keep the normal text colour.
    auto* c = row->add_child(UI::label(engine::format("x %d", {r.count}), 11, r.count > 0 && !r.monster.empty() ? GREEN : UI::PARCHMENT));
    c->h_align = engine::HAlign::right;
    c->set_rect({PAGE_W - 4 - 56, 0, 54, ROW_H});
    // Fades the whole row, icon included, for something not yet killed or gathered.
    if (dim_zero && r.count <= 0) row->modulate.a = DIMMED;
}

void CharInfoWindow::draw_monsters() {
    const auto m = CharInfoRules::monsters(inv_);
    page_label(m.head, 12, GOLD, 0);
    auto* l = list(22);
    for (const auto& r : m.rows) add_row(*l->content(), r, true);
}

// Stacks the page from fixed heights: buttons at 0, heading at 28, bar at 50, info at 66, result
// at 112 and the list from 132 down. A change to one height means moving those below it.
void CharInfoWindow::draw_gathering() {
    const float bw = (PAGE_W - 3 * 3) / 4;
    for (int i = 0; i < 4; ++i) {
        auto* b = page_->add_child(UI::nine_button(CharInfoRules::KIND_BTN[i],
                                                   i == kind_ ? "button_default_active" : "button_default_idle",
                                                   "button_default_active", 8, {bw, 22}));
        b->font_size_override = 10;
        b->set_position({static_cast<float>(i) * (bw + 3), 0});
        b->pressed.connect(*this, [this, i] { set_kind(i); });
    }
    const auto g = CharInfoRules::gathering(inv_, CharInfoRules::KINDS[kind_]);
    page_label(g.head, 13, GOLD, 28);
    auto* holder = page_->add<engine::Control>();
    holder->mouse_filter = MouseFilter::ignore;
    holder->set_rect({0, 50, PAGE_W, 12});
    // The text cuts the fraction while the fill uses the full value, so 40.5 reads "40%".
    bar(*holder, {0, 0, PAGE_W, 12}, g.percent, engine::format("%d%%", {static_cast<int64_t>(g.percent)}));
    page_label(g.info, 10, UI::PARCHMENT, 66, 44);
    page_label(g.result, 11, GOLD, 112);
    auto* l = list(132);
    for (const auto& r : g.rows) add_row(*l->content(), r, true);
}

// Station lines and item rows share one list and scroll together, the lines first.
void CharInfoWindow::draw_crafter() {
    const auto c = CharInfoRules::crafter(inv_);
    auto* l = list(0);
    // The list clips at its edges: its lines stand in by their outline's width.
    constexpr float INSET = UI::OUTLINE;
    l->edge = INSET;
    for (const auto& line : c.lines) {
        auto* holder = l->content()->add<engine::Control>();
        holder->mouse_filter = MouseFilter::ignore;
        auto* t = holder->add_child(UI::rich_label(line.text, line.size, line.color));
        t->autowrap = true;
        // Long lines wrap onto a second line instead of running out of the window.
        const float h = line.size > 12 ? 20.f : 16.f;
        // Guesses the text width as half the font size for each byte, tags included: 60 bytes at
        // size 11 come to 330. If that exceeds the page width the line gets room for two, which is
        // 2 * 16 - 2 = 30 high instead of 16.
        const engine::Vec2 box{PAGE_W - 4 - INSET, line.text.size() * line.size * 0.5f > PAGE_W ? 2 * h - 2 : h};
        t->set_rect({INSET, 0, box.x, box.y});
        holder->custom_minimum_size = {PAGE_W - 4, box.y};
    }
    // No dimming here, since crafter() leaves out items with a count of zero or less.
    for (const auto& r : c.rows) add_row(*l->content(), r, false);
}

// Gathers the texts of the current tab, parents before children and in child order.
std::vector<std::string> CharInfoWindow::page_texts() const {
    std::vector<std::string> out;
    std::function<void(const engine::Control&)> walk = [&](const engine::Control& c) {
        // Skips a hidden widget with all its children. This also leaves out the old page, which
        // stays in the tree for a while after clear_page().
        if (!c.visible || c.queued_for_free()) return;
        if (auto* l = dynamic_cast<const engine::Label*>(&c)) out.push_back(l->text());
        if (auto* r = dynamic_cast<const engine::RichLabel*>(&c)) out.push_back(r->text());
        for (const auto& ch : c.children()) walk(*ch);
    };
    walk(tab_ == profile_tab ? *profile_ : *page_);
    return out;
}

}  // namespace tavri

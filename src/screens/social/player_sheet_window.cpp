/*
 * Shows a player's sheet as one of two pages, the gear page and the detail of a single kill, each
 * built anew from JSON held in info_. open stores the record and the actions and calls show_gear;
 * a history row leads to show_detail and the back button returns. Both pages start with sheet_box,
 * which drops the previous page's controls and texts and puts up a shade, the paper and the X
 * button. Page coordinates are unscaled units, with the paper control carrying the scale.
 */
#include "screens/social/player_sheet_window.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/item_icons.hpp"
#include "core/item_sparkle.hpp"
#include "core/items.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/outfit_figure.hpp"
#include "screens/social/painted_area.hpp"
#include "screens/social/paper_stains.hpp"
#include "screens/social/sheet_formats.hpp"

namespace tavri {

using engine::Color;
using engine::Json;
using engine::Rect;
using engine::Vec2;

namespace {

// Slot keys in the order they are drawn, row by row. They are also the keys read from the equip
// object, so renaming one here would leave its cell empty.
const char* const GRID[3][3] = {
    {"backpack", "helmet", "cape"}, {"weapon", "armor", "shield"}, {"amulet", "legs", "ring"}};

std::string slot_name(const std::string& slot) {
    static const std::pair<const char*, const char*> names[] = {
        {"backpack", "Tas"}, {"helmet", "Helm"},   {"cape", "Jubah"},   {"weapon", "Senjata"}, {"armor", "Armor"},
        {"shield", "Perisai"}, {"amulet", "Kalung"}, {"legs", "Celana"}, {"ring", "Cincin"}};
    for (const auto& [k, v] : names)
        if (slot == k) return v;
    return slot;
}

constexpr Color BROWN{0.35f, 0.22f, 0.1f, 1}, EDGE{0.16f, 0.1f, 0.05f, 1}, LIGHT_FILL{0.92f, 0.85f, 0.7f, 1};

Color alpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
// A factor of 0.15 keeps 85 % of each colour channel; the alpha is left alone.
Color darker(Color c, float f) { return {c.r * (1 - f), c.g * (1 - f), c.b * (1 - f), c.a}; }

// The paper: the sheet's box (`box`) or an inner panel, its faint frame lines and stains.
void draw_paper(engine::Canvas& c, const Rect& r, Color tint, bool box) {
    if (box) {
        c.fill_rect({r.x - 3, r.y - 3, r.w + 6, r.h + 6}, EDGE * tint);
        c.fill_rect(r, PlayerSheetWindow::PAPER_DARK * tint);
        c.fill_rect({r.x + 5, r.y + 5, r.w - 10, r.h - 10}, PlayerSheetWindow::PAPER * tint);
    } else {
        c.fill_rect(r, darker(PlayerSheetWindow::PAPER_DARK, 0.15f) * tint);
        c.fill_rect({r.x + 2, r.y + 2, r.w - 4, r.h - 4}, LIGHT_FILL * tint);
    }
    for (int i = 0; i < 6; ++i) {
        const float in = 6 + 3 * float(i);
        // Insets run 6, 9, 12 and so on to 21 while the lines fade from 0.05 to about 0.008. A low
        // panel stops early: at 40 high the inset of 21 would need 42, so five lines are drawn.
        if (r.w <= 2 * in || r.h <= 2 * in) break;
        c.outline_rect({r.x + in, r.y + in, r.w - 2 * in, r.h - 2 * in}, alpha(BROWN, 0.05f * float(6 - i) / 6) * tint, 3);
    }
    for (const PaperStain& s : PaperStains::for_box(r.size()))
        c.fill_circle({r.x + s.centre.x, r.y + s.centre.y}, s.radius, alpha(BROWN, 0.05f) * tint);
}

PaintedArea* add_paper(engine::Control& parent, const Rect& r, bool box) {
    auto* p = parent.add<PaintedArea>([box](engine::Canvas& c, const Rect& rr, Color tint) { draw_paper(c, rr, tint, box); });
    p->set_rect(r);
    return p;
}

// Labels let the pointer through, so text laid over a button does not take its press, and text
// wider than its rectangle is cut.
engine::Label* text(engine::Control& parent, const std::string& s, int size, Color color, const Rect& r,
                    engine::HAlign align = engine::HAlign::left) {
    auto* l = parent.add_child(UI::label(s, size, color));
    l->outline_override = 0;
    l->clip_text = true;
    l->h_align = align;
    l->mouse_filter = engine::Control::MouseFilter::ignore;
    l->set_rect(r);
    return l;
}

// A flat paper button: nothing drawn but a light wash under the pointer.
engine::Button* paper_button(engine::Control& parent, const Rect& r) {
    auto* b = parent.add<engine::Button>();
    b->style_overrides["button.normal"] = engine::FlatStyle::make({0, 0, 0, 0});
    b->style_overrides["button.hover"] = engine::FlatStyle::make({1, 1, 1, 0.18f});
    b->style_overrides["button.pressed"] = engine::FlatStyle::make({1, 1, 1, 0.28f});
    b->style_overrides["button.focus"] = nullptr;
    b->set_rect(r);
    return b;
}

std::string vocation_of(const Json& rec, const char* key) { return VocationData::vocation_name(engine::json_str(rec, key, "warrior")); }

// The shade: a press outside the paper closes the sheet.
class SheetShade : public engine::ShadeRect {
public:
    SheetShade(Color fill, std::function<void(Vec2)> pressed) : engine::ShadeRect(fill), pressed_(std::move(pressed)) {}
    // Only a left press is passed on, but each event is reported as handled.
    bool gui_input(const engine::InputEvent& e) override {
        if (e.type == engine::InputEvent::Type::pointer_down && e.button == engine::MouseButton::left) pressed_(e.pos);
        return true;
    }

private:
    std::function<void(Vec2)> pressed_;
};

}  // namespace

PlayerSheetWindow::PlayerSheetWindow(engine::WindowStack& stack) : stack_(stack) {
    name = "PlayerSheet";
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    // The clock is a replaceable function giving whole seconds since the system clock's epoch;
    // show_gear measures the age of history entries from it.
    now = [] {
        return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
    };
}

// The tighter side decides, with 30 units added so that 15 stay free at both ends of it. A sheet
// of 570 by 570 in a view of 1200 by 900 gets min(900 / 600, 1200 / 600) = 1.5 before the limits
// apply; where K_MIN takes over, that margin is not kept.
float PlayerSheetWindow::scale_for(Vec2 vs, Vec2 size) {
    return std::clamp(std::min(vs.y / (size.y + 30), vs.x / (size.x + 30)), K_MIN, K_MAX);
}

void PlayerSheetWindow::open(const Json& info, PlayerActionList actions) {
    info_ = info.is_object() ? info : Json::object();
    actions_ = std::move(actions);
    // A sheet already open is only refilled, so it does not go on the stack twice.
    if (!is_open()) stack_.open(*this);
    visible = true;
    show_gear();
    Sound::instance().play_sfx(1);
}

void PlayerSheetWindow::close_window() {
    if (!is_open()) return;
    stack_.close(*this);
    visible = false;
    release();
}

// The sound is played here and not in close_window, so a press on the shade or on an action closes
// without it.
void PlayerSheetWindow::press_close() {
    Sound::instance().play_sfx(2);
    close_window();
}

void PlayerSheetWindow::on_close() { release(); }

// Runs before each page is built and when the window closes. It can be reached from a press on one
// of the very children it frees, so they go to queue_free and are not deleted here. The text lists
// are appended to while a page is built and would hold the old page as well without this clearing.
// info_ and actions_ stay, as the next page is built from them.
void PlayerSheetWindow::release() {
    for (auto& c : children()) c->queue_free();
    paper_ = {};
    status_ = {};
    history_lines_.clear();
    action_labels_.clear();
    stats_line_.clear();
}

engine::Control& PlayerSheetWindow::sheet_box(Vec2 size) {
    release();
    const Vec2 vs = parent() ? parent()->size() : this->size();
    set_rect({{0, 0}, vs});
    const float k = scale_for(vs, size);
    auto* shade = add<SheetShade>(Color{0, 0, 0, SHADE_ALPHA}, [this](Vec2 at) { press_shade(at); });
    shade->mouse_filter = MouseFilter::stop;
    shade->set_rect({{0, 0}, vs});
    UI::interface_font(*shade);
    auto* box = shade->add<engine::Control>();
    box->name = "SheetPaper";
    box->window_box = true;
    box->mouse_filter = MouseFilter::stop;
    box->scale = k;
    // Centred by the size as shown: a sheet 400 wide at scale 1.5 takes 600, so in a view 1200
    // wide it starts at x 300.
    box->set_rect({{(vs.x - size.x * k) / 2, (vs.y - size.y * k) / 2}, size});
    add_paper(*box, {{0, 0}, size}, true);
    auto* x = box->add_child(UI::nine_button("X", "button_default_idle", "button_default_active", 8, {30, 30}));
    x->font_size_override = 14;
    x->set_position({size.x - 38, 8});
    x->pressed.connect(*this, [this] { press_close(); });
    paper_ = box;
    return *box;
}

void PlayerSheetWindow::press_shade(Vec2 at) {
    engine::Control* p = paper_.get();
    if (!p) return;
    const Rect r = p->rect();
    const float k = p->scale;
    // The rectangle's position is in the shade's units, but its size is unscaled and has to be
    // multiplied. A paper of 200 by 300 at 100,50 with scale 1.5 reaches to 400,500, and a press
    // at x 400 is already outside.
    if (at.x >= r.x && at.y >= r.y && at.x < r.x + r.w * k && at.y < r.y + r.h * k) return;
    close_window();
}

std::string PlayerSheetWindow::status_text() const {
    engine::Label* l = status_.get();
    return l ? l->text() : "";
}

void PlayerSheetWindow::portrait(engine::Control& parent, Vec2 at, float size, const Json& look) {
    auto* ring = parent.add<PaintedArea>([](engine::Canvas& c, const Rect& r, Color tint) {
        const Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
        c.fill_circle(mid, r.w / 2, EDGE * tint);
        c.fill_circle(mid, r.w / 2 - 3, Color{0.42f, 0.47f, 0.55f, 1} * tint);
        c.ring(mid, r.w / 2 - 4, r.w / 2 - 3, Color{0.75f, 0.62f, 0.4f, 1} * tint);
    });
    ring->set_rect({at, {size, size}});
    // Without a look the bare ring is the whole portrait.
    if (!look.is_object() || look.empty()) return;
    // The figure, cut to a square inside the ring.
    const float in = size * 0.15f, side = size - 2 * in;
    auto* clip = ring->add<engine::Control>();
    clip->mouse_filter = MouseFilter::ignore;
    clip->clip_contents = true;
    clip->set_rect({in, in, side, side});
    const float s = side / OutfitFigure::CELL * 0.95f;
    auto* fig = clip->add<OutfitFigure>(look, s);
    fig->mouse_filter = MouseFilter::ignore;
    // Our figures reach above their cell: show from the head down.
    const float top = -fig->top() * s;
    // The drop is a share of how far the figure reaches above its cell, capped at 35 % of the clip
    // so that a tall one is not pushed out of sight. A portrait of 64 has a clip of 44.8 and so a
    // cap of 15.68.
    fig->set_rect({(side - OutfitFigure::CELL * s) / 2, std::min(top * 0.55f, side * 0.35f), OutfitFigure::CELL * s,
                   OutfitFigure::CELL * s});
}

void PlayerSheetWindow::grid(engine::Control& parent, Vec2 at, const Json& equip, float cell, float gap, bool status) {
    // Three cells and two gaps: 72 and 14 give 244, 62 and 12 give 210. The callers centre the
    // grid with these sums written out, so a new cell size or gap has to change them too.
    const float side = cell * 3 + gap * 2;
    auto* rings = parent.add<PaintedArea>([](engine::Canvas& c, const Rect& r, Color tint) {
        const Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
        const Color line = alpha(BROWN, 0.12f) * tint;
        c.ring(mid, r.w * 0.46f, r.w * 0.46f + 2, line);
        c.ring(mid, r.w * 0.28f, r.w * 0.28f + 2, line);
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * 3.14159265f / 4;
            c.line({mid.x + std::cos(a) * r.w * 0.1f, mid.y + std::sin(a) * r.w * 0.1f},
                   {mid.x + std::cos(a) * r.w * 0.5f, mid.y + std::sin(a) * r.w * 0.5f}, line, 2);
        }
    });
    rings->set_rect({at, {side, side}});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const std::string slot = GRID[row][col];
            // An id of 0 or less, a missing key and no equip object at all count as an empty slot.
            const int64_t id = equip.is_object() ? engine::json_int(equip, slot, 0) : 0;
            const Rect r{at.x + float(col) * (cell + gap), at.y + float(row) * (cell + gap), cell, cell};
            auto* back = parent.add<PaintedArea>([filled = id > 0](engine::Canvas& c, const Rect& rr, Color tint) {
                c.fill_rect(rr, darker(PlayerSheetWindow::PAPER_DARK, 0.3f) * tint);
                c.fill_rect({rr.x + 2, rr.y + 2, rr.w - 4, rr.h - 4},
                            (filled ? LIGHT_FILL : darker(PlayerSheetWindow::PAPER_DARK, 0.05f)) * tint);
            });
            back->set_rect(r);
            auto* b = paper_button(parent, r);
            if (id > 0) {
                auto* icon = b->add<engine::TextureRect>(ItemIcons::instance().icon(id),
                                                         engine::TextureRect::Stretch::keep_aspect_centered);
                icon->mouse_filter = MouseFilter::ignore;
                icon->set_rect({cell * 0.12f, cell * 0.12f, cell * 0.76f, cell * 0.76f});
                ItemSparkle::attach(*icon);
                b->tooltip = Items::instance().item_name(id);
            } else {
                text(*b, slot_name(slot), 10, alpha(PlayerSheetWindow::INK_SOFT, 0.55f), {0, 0, cell, cell},
                     engine::HAlign::center);
            }
            // Only the gear page has a status line to write to; on the detail cards filled slots
            // keep their tooltips, but a press does nothing.
            if (status) b->pressed.connect(*this, [this, slot] { press_slot(slot); });
        }
}

void PlayerSheetWindow::show_gear() {
    detail_ = false;
    // Must come before the rest, because it clears the lists and the status reference that this
    // method goes on to fill.
    engine::Control& b = sheet_box(GEAR_SIZE);
    const float w = GEAR_SIZE.x;
    const std::string name = engine::json_str(info_, "name", "?");
    portrait(b, {20, 16}, 64, engine::json_object(info_, "look"));
    text(b, name, 18, INK, {96, 18, w - 96 - 44, 26});
    const bool pvp = engine::json_bool(info_, "pvp", false);
    std::string line = engine::format("Lv %d %s", {engine::json_int(info_, "level", 1), vocation_of(info_, "vocation")});
    const std::string guild = engine::json_str(info_, "guild", "");
    if (!guild.empty()) line += "  \u00b7  Guild " + guild;
    if (pvp) line += "  \u00b7  PvP AKTIF";
    auto* lv = text(b, line, 12, pvp ? BLOOD : INK_SOFT, {96, 44, w - 96 - 46, 34});
    lv->autowrap = true;
    lv->v_align = engine::VAlign::top;
    text(b, "Perlengkapan", 22, INK, {0, 80, w, 28}, engine::HAlign::center);

    grid(b, {(w - 244) / 2, 110}, engine::json_object(info_, "equip"), 72, 14, true);
    status_ = text(b, FIRST_STATUS, 12, INK_SOFT, {20, 356, w - 40, 18}, engine::HAlign::center);

    // The three counts.
    add_paper(b, {20, 378, w - 40, 46}, false);
    const struct {
        const char* label;
        const char* key;
        Color color;
    } stats[] = {{"Kill PvP", "pk", BLOOD}, {"Mati PvP", "deaths_pvp", BLOOD}, {"Kill Fame", "fame", INK}};
    const float cw = (w - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        const std::string n = SheetFormats::num(engine::json_int(info_, stats[i].key, 0));
        text(b, stats[i].label, 11, INK_SOFT, {20 + float(i) * cw, 382, cw, 16}, engine::HAlign::center);
        text(b, n, 17, stats[i].color, {20 + float(i) * cw, 398, cw, 22}, engine::HAlign::center);
        stats_line_ += (i ? " | " : "") + std::string(stats[i].label) + " " + n;
    }

    text(b, "Riwayat PvP (ketuk untuk detail)", 13, INK, {20, 428, w - 40, 18});
    add_paper(b, {20, 448, w - 40, 112}, false);
    auto* scroll = b.add<engine::ScrollContainer>();
    scroll->drag_with_mouse = true;
    scroll->set_rect({24, 450, w - 48, 108});
    auto* rows = scroll->add<engine::BoxContainer>(true, 4);
    const Json& history = engine::json_array(info_, "history");
    if (history.empty()) {
        auto* l = text(*rows, NO_HISTORY, 12, INK_SOFT, {0, 0, w - 52, 30}, engine::HAlign::center);
        l->custom_minimum_size = {w - 52, 30};
    }
    // Names that differ only in case count as the same player when wins are told from defeats.
    const std::string me = engine::ascii_lower(name);
    const int64_t t_now = now ? now() : 0;
    size_t index = 0;
    for (const Json& k : history) {
        // The index advances before a malformed entry is skipped, so it stays the position in the
        // history array that press_history reads. With a bad entry at 1, the second row shown
        // carries 2.
        const size_t i = index++;
        if (!k.is_object()) continue;
        // An entry is a win when this sheet's player is its killer; otherwise it is told as a
        // defeat, with the killer's name and level.
        const bool won = engine::ascii_lower(engine::json_str(k, "k", "?")) == me;
        const std::string first =
            won ? engine::format("Membunuh %s (Lv %d)", {engine::json_str(k, "v", "?"), engine::json_int(k, "vl", 1)})
                : engine::format("Dibunuh oleh %s (Lv %d)", {engine::json_str(k, "k", "?"), engine::json_int(k, "kl", 1)});
        const std::string second = engine::format(
            "%s  \u00b7  %s  \u00b7  Fame %s", {engine::json_str(k, "place", "?"),
                                               SheetFormats::ago(t_now, engine::json_int(k, "t", 0)),
                                               SheetFormats::num(engine::json_int(k, "fame", 0))});
        history_lines_.push_back(first + " | " + second);
        auto* row = paper_button(*rows, {0, 0, w - 52, 34});
        row->custom_minimum_size = {w - 52, 34};
        row->add<PaintedArea>([won](engine::Canvas& c, const Rect& r, Color tint) {
            c.fill_rect(r, (won ? WON : BLOOD) * tint);
        })->set_rect({0, 2, 4, 30});
        text(*row, first, 12, won ? WON : BLOOD, {10, 1, w - 66, 17});
        text(*row, second, 10, INK_SOFT, {10, 17, w - 66, 15});
        row->pressed.connect(*this, [this, i] { press_history(i); });
    }

    // The actions, three to a row.
    const float bw = (w - 40 - 12) / 3;
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto* btn = b.add_child(UI::nine_button(actions_[i].label, "button_default_idle", "button_default_active", 8,
                                                {bw, 32}));
        btn->font_size_override = 12;
        // Column i % 3, row i / 3: the fifth action, with i 4, goes to the second column of the
        // second row, at y 566 + 36 = 602. Three widths of (w - 52) / 3 and two gaps of 6 fill w -
        // 40.
        btn->set_position({20 + float(i % 3) * (bw + 6), 566 + float(i / 3) * 36});
        btn->pressed.connect(*this, [this, i] { press_action(i); });
        action_labels_.push_back(actions_[i].label);
    }
}

// Draws one side of a kill from the record both sides share. The prefix tells the fields apart:
// the killer's name, look, level, vocation and gear come from k, kk, kl, kv and ke, the victim's
// from v, vk, vl, vv and ve. The victim's header mirrors the killer's, with the portrait on the
// right.
void PlayerSheetWindow::card(engine::Control& parent, Vec2 at, const Json& k, bool killer) {
    const Vec2 size{268, 340};
    add_paper(parent, {at, size}, false);
    const char* p = killer ? "k" : "v";
    const std::string pre(p);
    // Two faint spots mark the victim's paper. They are added right after it, so the portrait,
    // texts and grid lie on top.
    if (!killer)
        for (const auto& [x, y, r] : {std::tuple{60.f, 250.f, 26.f}, std::tuple{200.f, 120.f, 18.f}})
            parent.add<PaintedArea>([](engine::Canvas& c, const Rect& rr, Color tint) {
                c.fill_circle({rr.x + rr.w / 2, rr.y + rr.h / 2}, rr.w / 2, alpha(BLOOD, 0.09f) * tint);
            })->set_rect({at.x + x - r, at.y + y - r, 2 * r, 2 * r});
    // The victim's portrait starts at 268 - 12 - 50 = 206. Its text runs from 12 to 198 and the
    // killer's from 70 to 256, so both stay 8 units clear of their portrait.
    const float px = killer ? 12 : size.x - 12 - 50;
    portrait(parent, {at.x + px, at.y + 12}, 50, engine::json_object(k, (pre + "k").c_str()));
    const float tx = killer ? 70 : 12;
    const engine::HAlign align = killer ? engine::HAlign::left : engine::HAlign::right;
    text(parent, engine::json_str(k, p, "?"), 15, killer ? INK : BLOOD, {at.x + tx, at.y + 16, size.x - 82, 20}, align);
    text(parent,
         engine::format("Lv %d %s", {engine::json_int(k, (pre + "l").c_str(), 1), vocation_of(k, (pre + "v").c_str())}),
         11, INK_SOFT, {at.x + tx, at.y + 38, size.x - 82, 16}, align);
    grid(parent, {at.x + (size.x - 210) / 2, at.y + 76}, engine::json_object(k, (pre + "e").c_str()), 62, 12, false);
    text(parent, killer ? "Pembunuh" : "Korban", 14, killer ? INK : BLOOD, {at.x, at.y + size.y - 36, size.x, 22},
         engine::HAlign::center);
}

// When called from press_history, k is an entry inside info_. Building the page leaves info_
// alone, so the reference holds although the old controls are released.
void PlayerSheetWindow::show_detail(const Json& k) {
    detail_ = true;
    engine::Control& b = sheet_box(DETAIL_SIZE);
    const float w = DETAIL_SIZE.x, h = DETAIL_SIZE.y;
    // A small skull put together from back to front: the dark disc leaves a rim round the bone
    // one, the jaw goes over both, then come the eyes and the dark line down the jaw.
    b.add<PaintedArea>([](engine::Canvas& c, const Rect& r, Color tint) {
        const Color bone = Color{0.93f, 0.9f, 0.82f, 1} * tint, ink = EDGE * tint;
        const Vec2 mid{r.x + r.w / 2, r.y + r.h * 0.42f};
        c.fill_circle(mid, r.w * 0.42f, ink);
        c.fill_circle(mid, r.w * 0.36f, bone);
        c.fill_rect({mid.x - r.w * 0.2f, mid.y + r.h * 0.2f, r.w * 0.4f, r.h * 0.3f}, bone);
        c.fill_circle({mid.x - r.w * 0.15f, mid.y}, r.w * 0.1f, ink);
        c.fill_circle({mid.x + r.w * 0.15f, mid.y}, r.w * 0.1f, ink);
        c.fill_rect({mid.x - 1, mid.y + r.h * 0.25f, 2, r.h * 0.22f}, ink);
    })->set_rect({18, 14, 28, 30});
    text(b, "Detail Kill", 22, INK, {54, 10, 300, 28});
    text(b, engine::format("%s di %s", {SheetFormats::date(engine::json_int(k, "t", 0)), engine::json_str(k, "place", "?")}),
         12, INK_SOFT, {54, 40, w - 100, 18});
    card(b, {20, 66}, k, true);
    card(b, {w - 20 - 268, 66}, k, false);

    // The medallion between the cards.
    b.add<PaintedArea>([](engine::Canvas& c, const Rect& r, Color tint) {
        // The banner starts 78 units down, at 160 + 78 = 238 on the page, which is where the
        // caption after it is put; moving one means moving the other.
        const Vec2 mid{r.x + r.w / 2, r.y + 40};
        c.fill_circle(mid, 34, EDGE * tint);
        c.fill_circle(mid, 31, Color{0.78f, 0.6f, 0.3f, 1} * tint);
        c.fill_circle(mid, 25, Color{0.62f, 0.45f, 0.2f, 1} * tint);
        const Color steel = Color{0.9f, 0.9f, 0.92f, 1} * tint;
        c.line({mid.x - 15, mid.y + 15}, {mid.x + 15, mid.y - 15}, steel, 4);
        c.line({mid.x + 15, mid.y + 15}, {mid.x - 15, mid.y - 15}, steel, 4);
        c.line({mid.x - 19, mid.y + 9}, {mid.x - 9, mid.y + 19}, EDGE * tint, 3);
        c.line({mid.x + 19, mid.y + 9}, {mid.x + 9, mid.y + 19}, EDGE * tint, 3);
        c.fill_rect({r.x, r.y + 78, r.w, 18}, PlayerSheetWindow::BLOOD * tint);
        c.fill_rect({r.x + 2, r.y + 80, r.w - 4, 14}, darker(PlayerSheetWindow::BLOOD, 0.15f) * tint);
    })->set_rect({w / 2 - 36, 160, 72, 100});
    text(b, "MEMBUNUH", 9, Color{1, 0.92f, 0.8f, 1}, {w / 2 - 36, 238, 72, 18}, engine::HAlign::center);

    add_paper(b, {140, h - 58, w - 160, 40}, false);
    text(b, "Kill Fame  " + SheetFormats::num(engine::json_int(k, "fame", 0)), 16, BLOOD, {140, h - 58, w - 160, 40},
         engine::HAlign::center);
    auto* back = b.add_child(UI::nine_button("Kembali", "button_default_idle", "button_default_active", 8, {104, 34}));
    back->font_size_override = 13;
    back->set_position({20, h - 55});
    back->pressed.connect(*this, [this] { press_back(); });
}

void PlayerSheetWindow::press_slot(const std::string& slot) {
    engine::Label* l = status_.get();
    // Null while the detail page is up or the sheet is closed, as release drops the reference.
    if (!l) return;
    const int64_t id = engine::json_int(engine::json_object(info_, "equip"), slot, 0);
    l->set_text(id > 0 ? engine::format("%s: %s", {slot_name(slot), Items::instance().item_name(id)})
                       : engine::format("%s: kosong", {slot_name(slot)}));
}

void PlayerSheetWindow::press_history(size_t index) {
    const Json& h = engine::json_array(info_, "history");
    if (index >= h.size() || !h[index].is_object()) return;
    Sound::instance().click();
    show_detail(h[index]);
}

void PlayerSheetWindow::press_action(size_t index) {
    if (index >= actions_.size()) return;
    // A copy, because an action that opens the sheet again would replace actions_ while it is
    // still running. The sheet closes first, so it is out of the way of whatever the action opens.
    const PlayerAction a = actions_[index];
    close_window();
    if (a.run) a.run();
}

// The gear page is built again from info_, as its controls were released when the detail page came
// up.
void PlayerSheetWindow::press_back() { show_gear(); }

}  // namespace tavri

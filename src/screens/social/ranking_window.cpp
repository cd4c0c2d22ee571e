/*
 * Draws the ranking window from the state held in boards_. A press on a board or kind button
 * changes that state, the state's changed callback runs rebuild, and rebuild lays out everything
 * anew from top to bottom: buttons, header, scrolling list, own place. No widget is updated in
 * place, so a loading note and the rows that follow it come from separate builds. Closing drops
 * the pending answer, so it cannot trigger a build later.
 */
#include "screens/social/ranking_window.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "core/vocation_data.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "screens/social/painted_area.hpp"

namespace tavri {

namespace {

OverlayLook ranking_look() {
    OverlayLook l;
    l.ref_height = 520;
    l.w_cap = RankingWindow::W;
    l.fixed_width = true;
    l.h_cap = RankingWindow::H_CAP;
    l.h_margin = 20;
    l.shade_alpha = 0.5f;
    l.round_position = true;
    l.title = "Peringkat";
    l.title_size = 17;
    l.title_at = {18, 12};
    l.notice = "Peringkat hanya tersedia saat bermain [color=#ffd95a]online di server[/color].";
    l.notice_size = 13;
    l.notice_at = {20, 54};
    l.notice_margin = 40;
    l.notice_h = 80;
    l.closes_on_escape = true;
    return l;
}

// Column places inside a list row: place, name, vocation, first and second number.
struct Column {
    float x, w;
};
// x counts from the row's left edge. The header uses the same table and starts at the same x as
// the list, which keeps titles above their cells. The number columns are right-aligned, ending at
// 344 and 398.
constexpr Column COLS[5] = {{6, 34}, {42, 150}, {194, 92}, {288, 56}, {346, 52}};

// An id without a known name is shown as it is, so the cell still says something.
std::string vocation_label(const std::string& id) {
    const std::string n = engine::json_str(VocationData::voc(id), "name", "");
    return n.empty() ? id : n;
}

// Anything but a string is read as a whole number, with 0 as the fallback.
std::string cell_text(const engine::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return engine::format("%d", {engine::to_int(v, 0)});
}

engine::Label* add_cell(engine::Control& row, const std::string& text, int col, int size, engine::Color c) {
    auto* l = row.add_child(UI::label(text, size, c));
    l->clip_text = true;
    if (col >= 3) l->h_align = engine::HAlign::right;
    l->set_rect({COLS[col].x, 0, COLS[col].w, RankingWindow::ROW_H});
    return l;
}

}  // namespace

// The callback captures this, so it has to be set before the first fetch for the loading state to
// be drawn. boards_ keeps a reference to server, which must outlive the window.
RankingWindow::RankingWindow(engine::WindowStack& stack, ServerRequests& server, std::function<std::string()> own_name)
    : OverlayWindow(stack, server, ranking_look()), boards_(server), own_name_(std::move(own_name)) {
    boards_.changed = [this] { rebuild(); };
    on_close_button = [this] { close_window(); };
}

void RankingWindow::open() {
    // Shown first, because fetch reports at once and rebuild returns early while the window is
    // hidden.
    show_window();
    boards_.fetch();
}

void RankingWindow::close_window() {
    boards_.drop_pending();
    if (shown())
        hide_window();
    else
        Sound::instance().play_sfx(SOUND_CLOSE);
}

void RankingWindow::on_close() {
    // Covers a close that does not come through close_window. Dropping twice does no harm: it only
    // raises the counter again.
    boards_.drop_pending();
    OverlayWindow::on_close();
}

void RankingWindow::press_board(const std::string& key) {
    // Tested before the click sound, so a press on the board already chosen stays silent.
    if (key == boards_.board()) return;
    Sound::instance().click();
    boards_.choose_board(key);
}

void RankingWindow::press_kind(const std::string& key) {
    if (key == boards_.kind()) return;
    Sound::instance().click();
    boards_.choose_kind(key);
}

void RankingWindow::rebuild() {
    if (!shown()) return;
    // Without a frame there is nothing to fill, so the box is neither fetched nor measured before
    // this check.
    if (!build_frame()) return;
    engine::Control& b = *box();
    const float w = last_box().w, h = last_box().h;
    const float inner = w - 36;
    float y = 46;

    // Board buttons, then the kinds of the gathering board; the one shown looks pressed.
    auto row_of = [&](const std::vector<RankingRules::Choice>& choices, const std::string& current, float height,
                      int text, auto press) {
        // Splits the inner width evenly after taking out the gaps. With inner 402 and three
        // choices, bw is (402 - 12) / 3 = 130, the buttons start at 18, 154 and 290, and the last
        // ends at 420, the right edge of the inner area.
        const float gap = 6, bw = (inner - gap * float(choices.size() - 1)) / float(choices.size());
        for (size_t i = 0; i < choices.size(); ++i) {
            const bool on = current == choices[i].key;
            auto* btn = b.add_child(UI::nine_button(choices[i].label, on ? "button_default_active" : "button_default_idle",
                                                    "button_default_active", 8, {bw, height}));
            btn->font_size_override = text;
            if (on) btn->color_overrides["font_color"] = GOLD;
            btn->set_position({18 + float(i) * (bw + gap), y});
            // The closure holds its own copy of the key and of press, since it runs long after
            // this loop has ended.
            btn->pressed.connect(*this, [press, key = std::string(choices[i].key)] { press(key); });
        }
        y += height + 6;
    };
    // Each call moves y down, so the order of calls is the order on screen: the next row starts at
    // 82 after the boards, or at 114 when the kinds follow.
    row_of(RankingRules::boards(), boards_.board(), 30, 13, [this](const std::string& k) { press_board(k); });
    if (boards_.board() == "gather")
        row_of(RankingRules::kinds(), boards_.kind(), 26, 11, [this](const std::string& k) { press_kind(k); });

    // The header row.
    auto* head = b.add<engine::Control>();
    head->mouse_filter = MouseFilter::ignore;
    head->set_rect({18, y, inner, ROW_H});
    const auto headers = boards_.headers();
    const std::string texts[5] = {"#", "Nama", "Vocation", headers[0], headers[1]};
    for (int c = 0; c < 5; ++c) add_cell(*head, texts[c], c, 12, MUTED);
    y += ROW_H;

    // Height kept free below the list for the own-place line (20) and the refresh note (16), which
    // leaves 12 at the bottom.
    const float foot = 48;
    auto* scroll = b.add<engine::ScrollContainer>();
    scroll->drag_with_mouse = true;
    // The list takes what is left between header and foot; the lower bound keeps a very short
    // window from giving it a negative height.
    scroll->set_rect({18, y, inner, std::max(0.f, h - foot - y - 4)});
    auto* list = scroll->add<engine::BoxContainer>(true, ROW_GAP);
    const engine::Json& rows = boards_.rows();
    if (boards_.loading() || !boards_.error().empty() || rows.empty()) {
        auto* note = list->add_child(UI::label(boards_.list_note(), 13, MUTED));
        note->autowrap = true;
        note->custom_minimum_size = {inner - 8, 40};
    } else {
        // The name source may be unset, and calling an empty std::function throws. An empty name
        // marks no row as one's own.
        const std::string me = engine::ascii_lower(own_name_ ? own_name_() : "");
        for (const engine::Json& r : rows) {
            // add_row reads entries 0 to 4 without checking, so shorter rows are left out here.
            if (!r.is_array() || r.size() < 5) continue;
            const bool own = !me.empty() && r[1].is_string() && engine::ascii_lower(r[1].get<std::string>()) == me;
            add_row(*list, r, inner - 8, own);
        }
    }

    auto* place = b.add_child(UI::label(boards_.own_place(), 13, GOLD));
    place->clip_text = true;
    place->set_rect({18, h - foot, inner, 20});
    auto* note = b.add_child(UI::label("Diperbarui tiap 1 menit", 10, MUTED));
    note->set_rect({18, h - foot + 20, inner, 16});
}

void RankingWindow::add_row(engine::Control& list, const engine::Json& r, float w, bool own) {
    auto* row = list.add<engine::Control>();
    row->mouse_filter = MouseFilter::pass;
    row->custom_minimum_size = {w, ROW_H};
    if (own)
        row->add<PaintedArea>([](engine::Canvas& c, const engine::Rect& rr, engine::Color tint) {
            c.rounded_box(rr, 4, engine::Color{1.0f, 0.85f, 0.35f, 0.16f} * tint, engine::Color{1.0f, 0.85f, 0.35f, 0.45f} * tint, 1);
        })->set_rect({0, 0, w, ROW_H});
    // Places 1 to 3 are gold; the fallback 0 is kept out by the lower bound.
    const int64_t place = engine::to_int(r[0], 0);
    add_cell(*row, engine::format("%d", {place}), 0, 13, place >= 1 && place <= 3 ? GOLD : TEXT);
    add_cell(*row, cell_text(r[1]), 1, 13, own ? GOLD : TEXT);
    add_cell(*row, vocation_label(cell_text(r[2])), 2, 12, MUTED);
    add_cell(*row, cell_text(r[3]), 3, 13, TEXT);
    add_cell(*row, cell_text(r[4]), 4, 12, MUTED);
}

}  // namespace tavri

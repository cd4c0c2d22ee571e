/*
 * Draws the friend list with its chat, remove and add controls, and hands what the player does to
 * PlayerActions. Nothing here edits the list: a request goes out, friends_changed comes back, and
 * refresh() builds the rows again. open() and that signal both end in refresh(), which does its
 * work while the window is shown. field_ refers to the input of the last build and is emptied
 * before a new one starts.
 */
#include "screens/social/friends_window.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/scroll_container.hpp"
#include "screens/social/friend_rows.hpp"
#include "screens/social/painted_area.hpp"
#include "screens/social/player_actions.hpp"
#include "world/confirm_box.hpp"

namespace tavri {

namespace {

constexpr engine::Color NAME_ON{0.93f, 0.88f, 0.74f, 1}, NAME_OFF{0.6f, 0.58f, 0.52f, 1};

OverlayLook friends_look() {
    OverlayLook l;
    l.w_cap = FriendsWindow::W;
    l.fixed_width = true;
    l.h_cap = FriendsWindow::H_CAP;
    l.h_margin = 20;
    l.shade_alpha = 0.5f;
    // refresh() replaces this with the current count before it builds the frame.
    l.title = "Teman  (0 online)";
    l.title_size = 17;
    l.title_at = {18, 12};
    l.notice = "Daftar teman hanya tersedia saat bermain [color=#ffd95a]online di server[/color].";
    l.notice_size = 13;
    l.notice_at = {20, 54};
    l.notice_margin = 40;
    l.notice_h = 80;
    return l;
}

}  // namespace

FriendsWindow::FriendsWindow(engine::WindowStack& stack, engine::Control& dialog_host, ServerRequests& server,
                             PlayerActions& players)
    : OverlayWindow(stack, server, friends_look()), stack_(stack), dialog_host_(dialog_host), players_(players) {
    // Stays connected while the window is hidden; refresh() then returns at once and open()
    // catches up later.
    players_.friends_changed.connect(*this, [this] { refresh(); });
}

void FriendsWindow::open() {
    // Has to come first, since refresh() does nothing while the window is hidden.
    show_window();
    refresh();
}

void FriendsWindow::close_window() {
    if (shown())
        hide_window();
    else
        Sound::instance().play_sfx(SOUND_CLOSE);
}

void FriendsWindow::refresh() {
    if (!shown()) return;
    const engine::Json& list = players_.friends();
    look().title = engine::format("Teman  (%d online)", {int64_t(online_friends(list))});
    on_close_button = [this] { close_window(); };
    // Dropped before the frame is built: if build_frame() fails, name_field() is null and
    // add_typed() does nothing.
    field_ = {};
    if (!build_frame()) return;
    engine::Control& b = *box();
    const float w = last_box().w, h = last_box().h;
    // FOOT keeps the strip for the add field free. A box 400 high leaves the list 400 - 58 - 48 =
    // 294; a very low box gives 0 instead of a negative height.
    const float top = 48, list_h = std::max(0.f, h - FOOT - top);

    auto* scroll = b.add<engine::ScrollContainer>();
    scroll->drag_with_mouse = true;
    scroll->set_rect({16, top, w - 32, list_h});
    auto* rows = scroll->add<engine::BoxContainer>(true, ROW_GAP);
    const auto sorted = friend_rows(list);
    if (sorted.empty()) {
        auto* empty = rows->add_child(UI::label(EMPTY_TEXT, 12, NAME_OFF));
        empty->autowrap = true;
        empty->custom_minimum_size = {w - 40, 60};
    }
    // In a window 380 wide a row is 340: the name spans 28 to 204, "Chat" 208 to 268 and "Hapus"
    // 272 to 336. The 136 taken off the name's width is the room for both buttons, so changing a
    // button means changing it too.
    const float row_w = w - 40;
    for (const FriendRow& f : sorted) {
        auto* row = rows->add<engine::Control>();
        row->mouse_filter = MouseFilter::pass;
        row->custom_minimum_size = {row_w, ROW_H};
        auto* back = row->add_child(UI::panel("backdrop_smallbox", 4, {0, 0}, {row_w, ROW_H}));
        back->mouse_filter = MouseFilter::ignore;
        back->modulate.a = 0.55f;
        PaintedArea::add_dot(*row, {14, ROW_H / 2}, 6, f.online);
        auto* name = row->add_child(UI::label(f.name, 14, f.online ? NAME_ON : NAME_OFF));
        name->clip_text = true;
        name->set_rect({28, 0, row_w - 28 - 136, ROW_H});
        auto* chat = row->add_child(UI::nine_button("Chat", "button_default_idle", "button_default_active", 8, {60, 26}));
        chat->font_size_override = 12;
        chat->set_position({row_w - 132, 4});
        // The name is captured by copy because the sorted rows are gone when this function
        // returns, long before a press.
        chat->pressed.connect(*this, [this, n = f.name] { chat_with(n); });
        auto* del = row->add_child(UI::nine_button("Hapus", "button_default_idle", "button_default_active", 8, {64, 26}));
        del->font_size_override = 12;
        del->set_position({row_w - 68, 4});
        del->pressed.connect(*this, [this, n = f.name] { ask_remove(n); });
    }

    auto* field = b.add_child(UI::line_edit("Nama pemain", {w - 36 - 96, 34}));
    field->max_length = 24;
    field->set_position({18, h - 48});
    field->text_submitted.connect(*this, [this](const std::string&) { add_typed(); });
    field_ = field;
    auto* add = b.add_child(UI::nine_button("Tambah", "button_default_idle", "button_default_active", 8, {88, 34}));
    add->font_size_override = 13;
    add->set_position({w - 18 - 88, h - 48});
    add->pressed.connect(*this, [this] { add_typed(); });
}

// Reached from the button and from submitting the field. Blanks around the name are cut, and a
// name of blanks alone sends nothing.
void FriendsWindow::add_typed() {
    engine::LineEdit* f = field_.get();
    if (!f) return;
    const std::string name = engine::trim_blanks(f->text());
    if (name.empty()) return;
    players_.friend_op("add", name);
}

// The name is escaped for the markup of the question, while the request carries it unchanged, so
// the server gets the name it listed.
void FriendsWindow::ask_remove(const std::string& name) {
    ConfirmBox::open(stack_, dialog_host_, "Hapus Teman",
                     engine::format("Hapus [b]%s[/b] dari daftar teman?", {engine::RichText::escape(name)}), "Hapus",
                     [this, life = life(), name] {
                         // The box may be answered after this window is gone, so life is tested
                         // before players_ is reached through this.
                         if (!life.expired()) players_.friend_op("remove", name);
                     });
}

void FriendsWindow::chat_with(const std::string& name) {
    close_window();
    players_.private_chat(name);
}

}  // namespace tavri

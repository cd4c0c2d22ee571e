/*
 * Builds the chat widgets and keeps them in step with the ChatLog, which holds the state. Taps and
 * typed text go from the widgets into the log; the log answers through signals, and the handlers
 * connected in the constructor change the label, the tabs and the input boxes. A new line is
 * appended to the label, while a tab change rebuilds its text, and both end by scrolling to the
 * bottom. The widgets must exist before the first signal arrives, since the handlers use their
 * pointers unchecked.
 */
#include "screens/hud/chat_panel.hpp"

#include <algorithm>

#include "core/lang.hpp"
#include "core/ui.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"

namespace tavri {

using engine::Vec2;
using Tab = ChatLog::Tab;

// log_ keeps a reference to *link_, so link_ has to stay declared before it: members are built in
// declaration order and destroyed in reverse.
ChatPanel::ChatPanel(std::unique_ptr<ChatLink> link) : link_(std::move(link)), log_(*link_) {
    name = "ChatPanel";
    // Its lines change far less often than the world under it: drawn from a kept picture.
    keep_picture = true;
    set_size({W, H});
    build();
    log_.appended.connect(*this, [this](const std::string& line) { append(line); });
    log_.redraw.connect(*this, [this] { redraw_log(); });
    log_.tabs_changed.connect(*this, [this] { show_tab_ui(); });
    log_.recipient_changed.connect(*this, [this] {
        // Typing in the box writes log_.recipient directly without this signal, so the two
        // directions do not chase each other; here the box is written only when it differs.
        if (recipient_->text() != log_.recipient) recipient_->set_text(log_.recipient);
    });
    log_.wants_input.connect(*this, [this] { input_->grab_focus(); });
    // Building it selects the system tab, which also replaces the input's first placeholder.
    log_.set_tab(Tab::sys);
}

void ChatPanel::build() {
    auto* back = add_child(UI::panel("backdrop_chat", 14, {0, 0}, {W, H}));
    back->mouse_filter = MouseFilter::stop;
    for (Tab t : ChatLog::TABS) {
        const size_t i = size_t(t);
        auto b = UI::nine_button(std::string(ChatLog::tab_name(t)), "button_default_idle", "button_default_active", 6,
                                 {66, 20});
        b->font_size_override = 10;
        // The buttons start at x = 8, 77, 146 and 215; at 66 wide they leave gaps of 3.
        b->set_position({8 + 69 * float(i), 6});
        b->pressed.connect(*this, [this, t] { log_.set_tab(t); });
        tabs_[i] = add_child(std::move(b));
    }

    scroll_ = add_child(std::make_unique<engine::ScrollContainer>());
    scroll_->set_rect({10, 30, LOG_W, LOG_H});
    scroll_->mouse_filter = MouseFilter::pass;
    auto label = UI::rich_label("", 11);
    label->fit_content = true;
    label->autowrap = true;
    label->set_size({LOG_W, 0});
    // Sender names are links; the rest of the text lets the pointer through.
    label->mouse_filter = MouseFilter::pass;
    label->link_clicked.connect(*this, [this](const std::string& v) { log_.open_link(v); });
    // Lines drawn from the very top keep their outline inside the clip.
    scroll_->edge = float(UI::OUTLINE);
    log_label_ = scroll_->add_child(std::move(label));

    auto to = UI::line_edit("Kepada", {RECIPIENT_W, 26});
    to->font_size_override = 11;
    to->max_length = RECIPIENT_MAX;
    to->focus_mode = FocusMode::click;
    to->tooltip = "Nama pemain tujuan pesan privat (ketuk nama pengirim di chat untuk membalas)";
    to->set_position({10, 120});
    // Keeps the log current with each edit, because submit() reads the recipient from the log and
    // not from the box.
    to->text_changed.connect(*this, [this](const std::string& t) { log_.recipient = t; });
    recipient_ = add_child(std::move(to));

    auto in = UI::line_edit(Lang::instance().t("id_enter_message"), {INPUT_W, 26});
    in->font_size_override = 11;
    in->focus_mode = FocusMode::click;
    in->set_position({10, 120});
    // The submitted text is ignored here, since submit() reads the input line itself and so serves
    // the send button as well.
    in->text_submitted.connect(*this, [this](const std::string&) { submit(); });
    in->focus_entered.connect(*this, [this] { typing.emit(true); });
    in->focus_exited.connect(*this, [this] { typing.emit(false); });
    input_ = add_child(std::move(in));

    auto send = UI::icon_button("button_okchat_idle_125", "button_okchat_active_125", {316, 118});
    send->tooltip = "Kirim";
    send->pressed.connect(*this, [this] { submit(); });
    add_child(std::move(send));
}

// On the private tab the recipient box takes x = 10 to 94 and the input runs from 98 with a width
// of 302 - 88 = 214. On the other tabs the input starts at 10 and is 302 wide, so its right edge
// is 312 either way, just before the send button at 316.
void ChatPanel::show_tab_ui() {
    const bool pm = log_.recipient_shown();
    recipient_->visible = pm;
    input_->set_position({pm ? PM_INPUT_X : 10, 120});
    const Vec2 size{pm ? INPUT_W - PM_SHRINK : INPUT_W, 26};
    input_->custom_minimum_size = size;
    input_->set_size(size);
    input_->placeholder = std::string(log_.placeholder());
    refresh_tabs();
}

void ChatPanel::refresh_tabs() {
    for (Tab t : ChatLog::TABS) {
        engine::Button& b = *tabs_[size_t(t)];
        b.text = log_.tab_label(t);
        b.modulate = log_.tab_tint(t);
    }
}

void ChatPanel::redraw_log() {
    log_label_->set_text(log_.log_text());
    follow_end();
}

void ChatPanel::append(const std::string& line) {
    const std::string& now = log_label_->text();
    // The first line gets no newline in front of it, which matches how log_text() joins lines.
    log_label_->set_text(now.empty() ? line : now + "\n" + line);
    follow_end();
}

// The label is sized before the scroll position is set, so the range can take in the new line.
// Short text still fills the view: a content height of 40 gives 86, while 200 stays 200.
void ChatPanel::follow_end() {
    const float h = std::max(log_label_->minimum_size().y, LOG_H);
    log_label_->set_size({LOG_W, h});
    scroll_->set_scroll(scroll_->max_scroll());
}

// With focus it never hides, so a repeated call leaves the panel open with the cursor in the input
// line.
void ChatPanel::toggle(bool focus) {
    if (focus) {
        visible = true;
        input_->grab_focus();
        return;
    }
    visible = !visible;
    // A hidden input line must not go on holding the keyboard; giving up the focus also lets
    // typing report false.
    if (!visible && input_->has_focus()) input_->release_focus();
}

// The log decides what happens to the input line; when the recipient is missing, text and focus
// both stay.
void ChatPanel::submit() {
    const ChatLog::Submitted r = log_.submit(input_->text());
    if (r.clear_input) input_->set_text("");
    if (r.release_input && input_->has_focus()) input_->release_focus();
}

}  // namespace tavri

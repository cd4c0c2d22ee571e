/*
 * Builds the amount dialog once and refills it for each question. open stores the cell and the
 * count, the quick buttons only write into the field, and Enter and the confirm button both end in
 * confirm, which reads the field back through BagText::amount. Closing just hides the dialog, so
 * the same controls serve the next open.
 */
#include "screens/overlay/drop_dialog.hpp"

#include <algorithm>

#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "screens/overlay/bag_text.hpp"

namespace tavri {

DropDialog::DropDialog(std::string title_format, std::string confirm_text)
    : format_(std::move(title_format)), confirm_text_(std::move(confirm_text)) {
    name = "DropDialog";
    visible = false;
    set_size(SIZE);
    auto* bg = add_child(UI::window_frame(SIZE));
    bg->mouse_filter = MouseFilter::stop;
    title_ = add_child(UI::label("", 13));
    title_->h_align = engine::HAlign::center;
    title_->set_rect({12, 10, SIZE.x - 24, 18});
    field_ = add_child(UI::line_edit("jumlah", {110, 30}));
    field_->set_position({16, 36});
    field_->text_submitted.connect(*this, [this](const std::string&) { confirm(); });
    float x = 134;
    // 0 stands for the whole count, because quick turns a number of 0 or less into count_.
    for (int64_t n : {int64_t{1}, int64_t{10}, int64_t{100}, int64_t{0}}) {
        const std::string label = n == 0 ? "Semua" : std::to_string(n);
        const float w = n == 0 ? 56 : 30;
        auto* b = add_child(UI::nine_button(label, "button_default_idle", "button_default_active", 8, {w, 28}));
        b->font_size_override = 11;
        b->set_position({x, 37});
        b->pressed.connect(*this, [this, n] { quick(n); });
        x += w + 4;
    }
    auto* ok = add_child(UI::nine_button(confirm_text_, "button_green_idle", "button_green_active", 10, {110, 32}));
    ok->set_position({24, 82});
    ok->pressed.connect(*this, [this] { confirm(); });
    auto* no = add_child(UI::nine_button("Batal", "button_default_idle", "button_default_active", 10, {110, 32}));
    no->set_position({SIZE.x - 24 - 110, 82});
    no->pressed.connect(*this, [this] { cancel(); });
}

void DropDialog::open(int cell, const std::string& item_name, int64_t count) {
    cell_ = cell;
    count_ = std::max<int64_t>(1, count);
    title_->set_text(engine::format(format_, {item_name, count_}));
    field_->set_text(std::to_string(count_));
    visible = true;
    move_to_front();
    field_->grab_focus();
    field_->select_all();
}

void DropDialog::quick(int64_t n) {
    // With count_ at 30, the button 10 writes 10, while 100 and 0 both write 30.
    field_->set_text(std::to_string(n <= 0 ? count_ : std::min(n, count_)));
}

void DropDialog::confirm() {
    // Once hidden, a further Enter or click reports nothing.
    if (!visible) return;
    const int64_t n = BagText::amount(field_->text(), count_);
    // Hiding comes before the signal, so a handler that opens the dialog again is not undone by
    // this line.
    visible = false;
    field_->release_focus();
    confirmed.emit(cell_, n);
}

void DropDialog::cancel() {
    visible = false;
    field_->release_focus();
}

}  // namespace tavri

#pragma once
// The amount asked before a stack is dropped: a framed box with a title, an amount field
// holding the whole count (selected, Enter confirms), quick buttons 1, 10, 100 and
// "Semua", a confirm and a cancel button. Built once and reused; it remembers the bag cell
// and the count it was opened for. Confirming hides it and reports the amount read from
// the field, always 1 ... that count; the owner checks the cell still holds its entry.
#include <cstdint>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"

namespace tavri {

class DropDialog : public engine::Control {
public:
    static constexpr engine::Vec2 SIZE{280, 130};

    // `title_format` has %s for the item's name and %d for the count; `confirm_text`
    // names the confirm button.
    DropDialog(std::string title_format, std::string confirm_text);

    void open(int cell, const std::string& item_name, int64_t count);
    void confirm();
    void cancel();
    // A quick button's number (0 for "Semua").
    void quick(int64_t n);

    int cell() const { return cell_; }
    int64_t count() const { return count_; }
    engine::LineEdit& field() { return *field_; }
    engine::Label& title() { return *title_; }

    engine::Signal<int, int64_t> confirmed;

private:
    std::string format_, confirm_text_;
    int cell_ = -1;
    int64_t count_ = 0;
    engine::Label* title_ = nullptr;
    engine::LineEdit* field_ = nullptr;
};

}  // namespace tavri

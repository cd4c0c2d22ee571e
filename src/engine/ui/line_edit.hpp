#pragma once
#include "engine/ui/control.hpp"
#include "engine/ui/text_painter.hpp"

namespace engine {

// One line of editable text: caret, selection (shift+arrows, pointer drag, ctrl+A),
// placeholder while empty, a length limit in characters, secret mode (every character
// shown as a dot), typed text from the platform with the input method's composition shown
// at the caret until it is committed. Enter emits text_submitted. The caret and selection
// always sit on character boundaries, so a multi-byte letter is never cut.
class LineEdit : public Control {
public:
    LineEdit();
    void set_text(std::string t);
    const std::string& text() const { return text_; }
    std::string placeholder;
    size_t max_length = 0;  // characters; 0 = no limit
    bool secret = false;
    std::string secret_character = "\u2022";
    bool editable = true;

    size_t caret() const { return caret_; }  // byte offset
    void set_caret(size_t byte_offset);
    bool has_selection() const { return sel_ != caret_; }
    std::string selected_text() const;
    void select_all();
    void deselect() { sel_ = caret_; }
    // Types text at the caret (over the selection), keeping the length limit.
    void insert(std::string_view s);
    const std::string& composition() const { return composition_; }

    Signal<const std::string&> text_changed;
    Signal<const std::string&> text_submitted;

    Vec2 content_minimum_size() const override;
    std::optional<TextPlace> text_place() const override;
    bool gui_input(const InputEvent& e) override;
    void draw(Canvas& canvas) override;
    void process(double dt) override;
    void focus_changed(bool focused) override;

    // What is drawn: the text, or dots in secret mode.
    std::string shown_text() const;

private:
    TextStyle text_style() const;
    StyleRef current_style() const;
    size_t prev_boundary(size_t i) const;
    size_t next_boundary(size_t i) const;
    size_t offset_at(float local_x) const;
    void erase_selection();
    void changed();
    // Byte offset in the shown text that matches a byte offset in the real text.
    size_t shown_offset(size_t i) const;

    std::string text_;
    std::string composition_;
    size_t caret_ = 0, sel_ = 0;
    float scroll_ = 0;
    double blink_ = 0;
    bool dragging_ = false;
};

}  // namespace engine

/*
 * Edits one line of UTF-8 text with a caret, a selection, an input method's composition and
 * sideways scrolling. caret_ and sel_ are byte offsets into text_, kept on character boundaries;
 * the selection lies between them, and sel_ is the end that stays put. Typing and deleting pass
 * through erase_selection or insert and then changed, which tells listeners. The composition stays
 * outside text_ until it arrives as a text event. draw updates scroll_, which offset_at and
 * text_place read, so pointer positions are matched to the last drawn picture.
 */
#include "engine/ui/line_edit.hpp"

#include <algorithm>

#include "engine/gfx/font_library.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/ui/gui_root.hpp"

namespace engine {

LineEdit::LineEdit() {
    focus_mode = FocusMode::all;
    mouse_filter = MouseFilter::stop;
}

// Replaces the text without emitting text_changed, and puts the caret at the end with nothing
// selected.
void LineEdit::set_text(std::string t) {
    // Keep the limit and drop line breaks (one line only).
    std::erase(t, '\n');
    std::erase(t, '\r');
    // The limit counts characters, not bytes, and 0 means no limit. Line breaks are already gone,
    // so they take up none of it.
    if (max_length > 0 && utf8::char_count(t) > max_length) t = std::string(utf8::prefix(t, max_length));
    text_ = std::move(t);
    caret_ = sel_ = text_.size();
}

TextStyle LineEdit::text_style() const {
    TextStyle s;
    s.font = font();
    s.color = color("font_color", theme().font_color);
    return s;
}

std::string LineEdit::shown_text() const {
    if (!secret) return text_;
    std::string out;
    for (size_t n = utf8::char_count(text_); n > 0; --n) out += secret_character;
    return out;
}

// Converts a byte offset in text_ to one in shown_text(). In a secret field, offset 3 in "aé" has
// two characters before it, so a three-byte secret_character gives 6. Offsets into text_ must pass
// through here before they cut the shown string.
size_t LineEdit::shown_offset(size_t i) const {
    if (!secret) return i;
    return utf8::char_count(std::string_view(text_).substr(0, i)) * secret_character.size();
}

size_t LineEdit::prev_boundary(size_t i) const {
    if (i == 0) return 0;
    // Step back to the start of the previous letter together with its marks.
    size_t n = utf8::char_count(std::string_view(text_).substr(0, i));
    return n == 0 ? 0 : utf8::prefix(text_, n - 1).size();
}

// At the end of the text this relies on prefix giving the whole text when asked for one character
// more than there is; the delete key then finds nothing to erase.
size_t LineEdit::next_boundary(size_t i) const {
    size_t n = utf8::char_count(std::string_view(text_).substr(0, i));
    return utf8::prefix(text_, n + 1).size();
}

void LineEdit::set_caret(size_t b) {
    b = std::min(b, text_.size());
    // Snap to a character boundary.
    size_t n = utf8::char_count(std::string_view(text_).substr(0, b));
    caret_ = sel_ = utf8::prefix(text_, n).size();
}

std::string LineEdit::selected_text() const {
    size_t a = std::min(caret_, sel_), b = std::max(caret_, sel_);
    return text_.substr(a, b - a);
}

void LineEdit::select_all() {
    sel_ = 0;
    caret_ = text_.size();
}

// Call this after the text and caret are settled, since listeners run inside the emit. Resetting
// blink_ shows the caret at once after an edit.
void LineEdit::changed() {
    blink_ = 0;
    text_changed.emit(text_);
}

// Emits nothing, so that a caller can erase and insert as one change and call changed() once. With
// no selection it erases zero bytes.
void LineEdit::erase_selection() {
    size_t a = std::min(caret_, sel_), b = std::max(caret_, sel_);
    text_.erase(a, b - a);
    caret_ = sel_ = a;
}

void LineEdit::insert(std::string_view s) {
    std::string clean;
    for (char ch : s)
        if (ch != '\n' && ch != '\r' && ch != '\t') clean += ch;
    // Input made up only of dropped characters leaves the selection alone.
    if (clean.empty()) return;
    // The selection goes before the limit is checked, so its room can be reused. With max_length 5
    // and "llo" selected in "hello", pasting "abcd" leaves 2 characters, takes "abc" and gives
    // "heabc".
    erase_selection();
    if (max_length > 0) {
        size_t have = utf8::char_count(text_);
        // This return also keeps the unsigned subtraction below from wrapping round.
        if (have >= max_length) return;
        clean = std::string(utf8::prefix(clean, max_length - have));
    }
    text_.insert(caret_, clean);
    caret_ = sel_ = caret_ + clean.size();
    changed();
}

// Finds the character boundary nearest to x, given in the control's own units, by measuring the
// shown text up to each boundary. With boundaries at 0, 8 and 20, a target of 13 picks the one at
// 8; a tie goes to the earlier one. Whole prefixes are measured, so the cost grows quickly with
// the length of the text.
size_t LineEdit::offset_at(float x) const {
    StyleRef st = style("line_edit.normal");
    float left = st ? st->content_margins.left : 0;
    float target = x - left + scroll_;
    FontLibrary& fl = fonts();
    Font f = font();
    size_t n = utf8::char_count(text_), best = 0;
    float best_d = 1e9f;
    for (size_t k = 0; k <= n; ++k) {
        size_t b = utf8::prefix(text_, k).size();
        std::string shown = shown_text().substr(0, shown_offset(b));
        float d = std::abs(fl.measure(f, shown).x - target);
        if (d < best_d) best_d = d, best = b;
    }
    return best;
}

bool LineEdit::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::pointer_down:
        if (e.button != MouseButton::left) return false;
        // Focus comes first because focus_changed clears dragging_, which would undo the drag
        // started below.
        grab_focus();
        if (e.double_click) {
            // No drag starts here, so small moves before the release do not disturb the full
            // selection.
            select_all();
        } else {
            caret_ = offset_at(e.pos.x);
            sel_ = caret_;
            dragging_ = true;
        }
        blink_ = 0;
        return true;
    case T::pointer_move:
        if (!dragging_) return false;
        // Only the caret follows the pointer; sel_ stays where the press landed, which forms the
        // selection.
        caret_ = offset_at(e.pos.x);
        return true;
    case T::pointer_up:
    case T::pointer_cancel:
        dragging_ = false;
        return true;
    case T::text:
        // A read-only field still uses the event up, so typed letters do not pass on to its
        // parents.
        if (!editable) return true;
        // The committed text takes the place of the composition, which would otherwise be drawn
        // beside it.
        composition_.clear();
        insert(e.text);
        return true;
    case T::composition:
        composition_ = e.text;
        return true;
    case T::key:
        break;
    default:
        return false;
    }
    if (!e.pressed) return e.key != Key::escape && e.key != Key::tab;
    bool shift = e.mods & mod_shift, ctrl = e.mods & mod_ctrl;
    blink_ = 0;
    switch (e.key) {
    case Key::left:
        // Without shift an arrow key collapses the selection to its near end instead of moving a
        // character: with caret 5 and sel_ 2, left goes to 2 and right to 5.
        if (has_selection() && !shift) caret_ = sel_ = std::min(caret_, sel_);
        else caret_ = prev_boundary(caret_);
        if (!shift) sel_ = caret_;
        return true;
    case Key::right:
        if (has_selection() && !shift) caret_ = sel_ = std::max(caret_, sel_);
        else caret_ = next_boundary(caret_);
        if (!shift) sel_ = caret_;
        return true;
    case Key::home:
        caret_ = 0;
        if (!shift) sel_ = caret_;
        return true;
    case Key::end:
        caret_ = text_.size();
        if (!shift) sel_ = caret_;
        return true;
    case Key::backspace:
        if (!editable) return true;
        // With nothing selected, the previous character is selected and then erased the same way.
        // At the start of the text both ends stay equal, so nothing is erased or announced.
        if (!has_selection()) sel_ = prev_boundary(caret_);
        if (has_selection()) erase_selection(), changed();
        return true;
    case Key::del:
        if (!editable) return true;
        if (!has_selection()) sel_ = next_boundary(caret_);
        if (has_selection()) erase_selection(), changed();
        return true;
    case Key::a:
        if (ctrl) select_all();
        return true;
    case Key::enter:
        text_submitted.emit(text_);
        return true;
    case Key::escape:
    case Key::tab:
    case Key::up:
    case Key::down:
        return false;  // focus moves and window closing stay with the parents
    default:
        return true;  // letters arrive as text events; the key itself is used up here
    }
}

// Drops a half-finished drag or composition whichever way the focus moves. The selection is kept,
// though draw shows it only while focused. The text input area is the control's rect at the moment
// focus arrives.
void LineEdit::focus_changed(bool focused) {
    dragging_ = false;
    composition_.clear();
    blink_ = 0;
    if (focused) SdlInput::start_text_input(global_rect());
    else SdlInput::stop_text_input();
}

void LineEdit::process(double dt) { blink_ += dt; }

Vec2 LineEdit::content_minimum_size() const {
    StyleRef st = style("line_edit.normal");
    Vec2 m = st ? st->minimum_size() : Vec2{};
    return {m.x + 40, m.y + fonts().line_height(font())};
}

StyleRef LineEdit::current_style() const {
    StyleRef st = style(has_focus() ? "line_edit.focus" : "line_edit.normal");
    return st ? st : style("line_edit.normal");
}

std::optional<Control::TextPlace> LineEdit::text_place() const {
    const bool empty = text_.empty() && composition_.empty();
    if (empty && placeholder.empty()) return std::nullopt;
    StyleRef st = current_style();
    const Rect box{0, 0, size().x, size().y};
    const Rect inner = st ? st->content_rect(box) : box;
    const TextStyle ts = text_style();
    FontLibrary& fl = fonts();
    const float lh = fl.line_height(ts.font);
    const float w = fl.measure(ts.font, empty ? placeholder : shown_text()).x;
    // Typed text starts left of the box by the scroll amount, while the placeholder is never
    // scrolled. The scrolls flag tells LayoutCheck that text wider than the box is acceptable
    // here.
    TextPlace p{inner, {empty ? inner.x : inner.x - scroll_, std::round(inner.center().y - lh / 2), w, lh}};
    p.scrolls = !empty;
    return p;
}

void LineEdit::draw(Canvas& canvas) {
    Rect r = global_rect();
    bool focused = has_focus();
    StyleRef st = current_style();
    if (st) st->draw(canvas, r, modulate_in_tree());
    Rect inner = st ? st->content_rect(r) : r;
    FontLibrary& fl = fonts();
    TextStyle ts = text_style();
    Color mod = modulate_in_tree();
    float lh = fl.line_height(ts.font);
    float ty = std::round(inner.center().y - lh / 2);

    std::string shown = shown_text();
    size_t sc = shown_offset(caret_);
    std::string before = shown.substr(0, sc);
    // While focused the caret stands after the composition, so the scrolling below follows what is
    // being composed. The 2 units kept at the right are the caret's width: with an inner width of
    // 100 and the caret at 130, scroll_ becomes 32 and the caret is drawn from 98 to 100.
    float caret_x = fl.measure(ts.font, before).x + (focused ? fl.measure(ts.font, composition_).x : 0);
    // Scroll so the caret stays inside while editing; a field not being edited shows
    // where its text begins.
    if (!focused) scroll_ = 0;
    else if (caret_x - scroll_ > inner.w - 2) scroll_ = caret_x - inner.w + 2;
    if (focused && caret_x - scroll_ < 0) scroll_ = caret_x;
    // Text that fits again, for instance after deletions, returns to its start rather than keeping
    // an old scroll.
    if (fl.measure(ts.font, shown).x <= inner.w) scroll_ = 0;

    canvas.push_clip(inner);
    float x0 = inner.x - scroll_;
    if (text_.empty() && composition_.empty()) {
        TextStyle ps = ts;
        ps.color = color("placeholder", {0.6f, 0.6f, 0.6f, 1});
        if (!placeholder.empty()) TextPainter::line(canvas, fl, ps, placeholder, {inner.x, ty}, mod);
    } else {
        // Drawn before the text so that the letters lie on top of the highlight.
        if (has_selection() && focused) {
            size_t a = shown_offset(std::min(caret_, sel_)), b = shown_offset(std::max(caret_, sel_));
            float xa = fl.measure(ts.font, shown.substr(0, a)).x, xb = fl.measure(ts.font, shown.substr(0, b)).x;
            canvas.fill_rect({x0 + xa, ty, xb - xa, lh}, color("selection", {0.3f, 0.45f, 0.8f, 0.6f}));
        }
        if (composition_.empty() || !focused) {
            TextPainter::line(canvas, fl, ts, shown, {x0, ty}, mod);
        } else {
            // Composition sits at the caret, underlined, between the two halves.
            float w1 = TextPainter::line(canvas, fl, ts, before, {x0, ty}, mod).x;
            // With the caret at the start the composition begins exactly at x0, whatever width
            // line() returns for an empty string.
            if (before.empty()) w1 = 0;
            float wc = fl.measure(ts.font, composition_).x;
            TextPainter::line(canvas, fl, ts, composition_, {x0 + w1, ty}, mod);
            canvas.fill_rect({x0 + w1, ty + lh - 2, wc, 1}, ts.color);
            TextPainter::line(canvas, fl, ts, shown.substr(sc), {x0 + w1 + wc, ty}, mod);
        }
    }
    // The caret shows for the first 0.6 of each unit of blink_ and hides for the rest; a reset to
    // 0 therefore makes it visible.
    if (focused && editable && std::fmod(blink_, 1.0) < 0.6)
        canvas.fill_rect({std::round(x0 + caret_x), ty + 1, 2, lh - 2}, color("caret", {1, 1, 1, 1}));
    canvas.pop_clip();
}

}  // namespace engine

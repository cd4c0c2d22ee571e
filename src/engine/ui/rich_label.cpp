/*
 * Parses markup into spans, lays the spans out as positioned runs, and draws or hit-tests those
 * runs. Layout is lazy: runs() rebuilds it when the wrap width or draw scale has changed, and the
 * measuring, link and drawing methods go through it first. Each run refers to its span by index,
 * so runs are valid only for the spans they were laid from.
 */
#include "engine/ui/rich_label.hpp"

#include <algorithm>

#include "engine/gfx/font_library.hpp"
#include "engine/ui/gui_root.hpp"

namespace engine {

RichLabel::RichLabel(std::string markup) {
    mouse_filter = MouseFilter::pass;
    set_text(std::move(markup));
}

std::function<TextureRef(const std::string&)>& RichLabel::default_images() {
    // One function shared by all labels, created on the first call and returned by reference so
    // that callers can assign it.
    static std::function<TextureRef(const std::string&)> fn;
    return fn;
}

void RichLabel::set_text(std::string markup) {
    markup_ = std::move(markup);
    spans_ = RichText::parse(markup_);
    // No layout width is negative, so -1 forces a new layout before the old runs' span indices are
    // used with the new spans.
    laid_width_ = -1;
}

TextStyle RichLabel::span_style(const RichText::Span& sp) const {
    const Theme& th = theme();
    TextStyle s;
    s.font = font();
    s.font.bold = sp.bold;
    s.color = sp.has_color ? sp.color : color("font_color", th.font_color);
    s.outline = outline_override >= 0 ? outline_override : th.outline;
    s.outline_color = color("font_outline_color", th.outline_color);
    return s;
}

float RichLabel::draw_scale() const {
    const GuiRoot* r = root();
    return global_scale() * (r ? r->scale() : 1.f);
}

const std::vector<RichLabel::Run>& RichLabel::runs() const {
    // Without autowrap the key's width is 0, so resizing the label alone causes no new layout.
    float w = autowrap ? size().x : 0, k = draw_scale();
    if (w != laid_width_ || k != laid_scale_) {
        laid_width_ = w;
        // Stored before relayout(), which reads it to measure.
        laid_scale_ = k;
        relayout();
    }
    return runs_;
}

size_t RichLabel::total_characters() const {
    runs();
    return total_chars_;
}

void RichLabel::relayout() const {
    runs_.clear();
    FontLibrary& fl = fonts();
    // A label that has no width yet is laid out unwrapped, rather than cut to one letter a line.
    float width = autowrap && size().x > 0 ? size().x : 1e9f;
    struct Line {
        size_t first;
        float height;
    };
    // There is at least one line, so empty text still has the height of one line.
    std::vector<Line> lines{{0, fl.line_height(font())}};
    float x = 0, max_x = 0;
    size_t chars = 0;
    auto new_line = [&] {
        // A line owns the runs from its first index up to the next line's first, so an empty line
        // simply shares its index with the next.
        lines.push_back({runs_.size(), fl.line_height(font())});
        x = 0;
    };
    // Text is measured as it will be drawn: at the size it is rasterised with on screen,
    // and as the whole run, since the run is drawn as one line and the pieces' widths
    // need not add up to the whole's. A run laid narrower than it draws covers the next.
    const float k = laid_scale_;
    // Appends a piece at x and moves x to its end. Text widths are measured here, so callers pass
    // 0; pictures pass no font and keep the size given. The caller adds to chars afterwards, which
    // makes first_char the count before the run.
    auto place = [&](size_t span, std::string text, TextureRef img, Vec2 sz, const Font* font) {
        // Merge with the run before when it is the same span on the same line.
        if (!img && !runs_.empty() && runs_.back().span == span && !runs_.back().image &&
            runs_.size() > lines.back().first && runs_.back().rect.end().x == x) {
            Run& r = runs_.back();
            r.text += text;
            r.rect.w = TextPainter::drawn_width(fl, *font, r.text, k);
            x = r.rect.end().x;
        } else {
            if (font) sz.x = TextPainter::drawn_width(fl, *font, text, k);
            runs_.push_back({{x, 0, sz.x, sz.y}, span, std::move(text), std::move(img), chars});
            x += sz.x;
        }
        max_x = std::max(max_x, x);
        lines.back().height = std::max(lines.back().height, sz.y);
    };
    for (size_t si = 0; si < spans_.size(); ++si) {
        const RichText::Span& sp = spans_[si];
        if (sp.image) {
            TextureRef t = images ? images(sp.text) : default_images() ? default_images()(sp.text) : nullptr;
            Vec2 sz = sp.image_size.x > 0 ? sp.image_size : t ? t->size() : Vec2{0, 0};
            // A picture too wide for a whole line is still placed when x is 0, since another new
            // line would not help.
            if (x > 0 && x + sz.x > width) new_line();
            place(si, {}, t, sz, nullptr);
            // Counted even when no texture was found, so total_characters() does not depend on the
            // resolver.
            chars += 1;
            continue;
        }
        TextStyle ts = span_style(sp);
        float lh = fl.line_height(ts.font);
        std::string_view rest = sp.text;
        while (!rest.empty()) {
            // Line breaks are not counted as characters.
            if (rest[0] == '\n') {
                new_line();
                rest.remove_prefix(1);
                continue;
            }
            // A token is a word with the blanks that follow it.
            size_t word_end = rest.find_first_of(" \n");
            if (word_end == std::string_view::npos) word_end = rest.size();
            size_t tok_end = word_end;
            while (tok_end < rest.size() && rest[tok_end] == ' ') ++tok_end;
            std::string_view word = rest.substr(0, word_end), tok = rest.substr(0, tok_end);
            auto measure = [&](std::string_view t) { return TextPainter::drawn_width(fl, ts.font, t, k); };
            float ww = measure(word);
            // Only the word is tested, so its trailing blanks may hang past the edge. With width
            // 100 and x 70, a word 35 wide moves down.
            if (x > 0 && x + ww > width) new_line();
            if (ww > width) {
                // Wider than a whole line: cut between letters.
                size_t n = utf8::char_count(word), lo = 1, hi = n;
                while (lo < hi) {
                    size_t mid = (lo + hi + 1) / 2;
                    if (measure(utf8::prefix(word, mid)) <= width - x) lo = mid;
                    else hi = mid - 1;
                }
                std::string_view head = utf8::prefix(word, lo);
                place(si, std::string(head), nullptr, {0, lh}, &ts.font);
                chars += utf8::char_count(head);
                rest.remove_prefix(head.size());
                new_line();
                continue;
            }
            place(si, std::string(tok), nullptr, {0, lh}, &ts.font);
            chars += utf8::char_count(tok);
            rest.remove_prefix(tok.size());
        }
    }
    // Vertical placement: each line as tall as its tallest piece, pieces centred in it.
    float y = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        size_t end = li + 1 < lines.size() ? lines[li + 1].first : runs_.size();
        for (size_t k = lines[li].first; k < end; ++k) runs_[k].rect.y = std::round(y + (lines[li].height - runs_[k].rect.h) / 2);
        y += lines[li].height;
    }
    total_chars_ = chars;
    laid_size_ = {max_x, y};
}

std::optional<Control::TextPlace> RichLabel::text_place() const {
    const std::vector<Run>& all = runs();
    if (all.empty()) return std::nullopt;
    // The blanks that end a line take room but show nothing.
    auto inked = [this](const Run& r) {
        if (r.image || r.text.empty() || r.text.back() != ' ') return r.rect;
        const size_t end = r.text.find_last_not_of(' ');
        const std::string word = end == std::string::npos ? std::string() : r.text.substr(0, end + 1);
        const TextStyle ts = span_style(spans_[r.span]);
        const float w = word.empty() ? 0.f : TextPainter::drawn_width(fonts(), ts.font, word, laid_scale_);
        return Rect{r.rect.x, r.rect.y, w, r.rect.h};
    };
    // Starting from the first run rather than an empty rectangle keeps the local origin from being
    // drawn into the union.
    Rect t = inked(all.front());
    for (const Run& run : all) {
        const Rect r = inked(run);
        const float x0 = std::min(t.x, r.x), y0 = std::min(t.y, r.y);
        const float x1 = std::max(t.end().x, r.end().x), y1 = std::max(t.end().y, r.end().y);
        t = {x0, y0, x1 - x0, y1 - y0};
    }
    return TextPlace{{0, 0, size().x, size().y}, t};
}

Vec2 RichLabel::content_minimum_size() const {
    if (!fit_content) return {0, 0};
    runs();
    // With autowrap the width is left to the parent, and the height is the one found for the
    // current width.
    return {autowrap ? 0.f : laid_size_.x, laid_size_.y};
}

std::string RichLabel::link_at(Vec2 p) const {
    for (const Run& r : runs())
        if (r.rect.contains(p) && !spans_[r.span].link.empty()) return spans_[r.span].link;
    return {};
}

bool RichLabel::gui_input(const InputEvent& e) {
    using T = InputEvent::Type;
    if (e.type == T::pointer_down) {
        // Remembers the link until release; a press elsewhere is not taken.
        pressed_link_ = link_at(e.pos);
        return !pressed_link_.empty();
    }
    if (e.type == T::pointer_up && !pressed_link_.empty()) {
        // Moved out and cleared before the signal, so a handler finds no press pending.
        std::string l = std::move(pressed_link_);
        pressed_link_.clear();
        // Links are compared by value, so a press and release on two runs of one wrapped link
        // still count as a click.
        if (link_at(e.pos) == l) link_clicked.emit(l);
        return true;
    }
    if (e.type == T::pointer_cancel) pressed_link_.clear();
    return false;
}

void RichLabel::draw(Canvas& canvas) {
    Vec2 at = global_position();
    if (!fit_content) canvas.push_clip(global_rect());
    Color mod = modulate_in_tree();
    FontLibrary& fl = fonts();
    for (const Run& r : runs()) {
        // With 10 visible characters and a run starting at 8, two letters are shown. Runs are in
        // reading order, so the first with nothing left ends the loop.
        long left = visible_characters < 0 ? -1 : visible_characters - long(r.first_char);
        if (visible_characters >= 0 && left <= 0) break;
        Rect dest{at + r.rect.pos(), r.rect.size()};
        if (r.image) {
            DrawOptions o;
            o.modulate = mod;
            o.filter = Filter::linear;
            canvas.draw_rect(r.image, dest, o);
            continue;
        }
        const RichText::Span& sp = spans_[r.span];
        TextStyle ts = span_style(sp);
        // A colour set in the markup wins over the theme's link colour.
        if (!sp.link.empty() && !sp.has_color) ts.color = color("link", {0.45f, 0.7f, 1, 1});
        std::string_view shown = left < 0 ? std::string_view(r.text) : utf8::prefix(r.text, size_t(left));
        TextPainter::line(canvas, fl, ts, shown, dest.pos() - Vec2{float(ts.outline), float(ts.outline)}, mod);
        if (!sp.link.empty()) {
            // Measured on the shown part, so the underline grows with the typed text.
            const float w = TextPainter::drawn_width(fl, ts.font, shown, canvas.transform().scale);
            canvas.fill_rect({dest.x, dest.end().y - 2, w, 1}, ts.color * mod);
        }
    }
    if (!fit_content) canvas.pop_clip();
}

}  // namespace engine

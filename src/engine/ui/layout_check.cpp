#include "engine/ui/layout_check.hpp"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/scroll_container.hpp"

namespace engine {

namespace {

// A shown control as the check sees it, in the root's units.
struct Seen {
    const Control* c = nullptr;
    Rect full;                        // where it is laid out
    Rect clip;                        // what its clipping ancestors let through
    const Control* window = nullptr;  // the nearest window box around it
    Rect long_list;                   // the nearest scroll view around it that scrolls
};

std::string type_name(const Control& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string shown_text(const Control& c) {
    std::string t;
    if (auto* l = dynamic_cast<const Label*>(&c)) t = l->text();
    else if (auto* b = dynamic_cast<const Button*>(&c)) t = b->text;
    else if (auto* r = dynamic_cast<const RichLabel*>(&c)) t = r->text();
    if (t.size() > 48) t = t.substr(0, 45) + "...";
    for (char& ch : t)
        if (ch == '\n') ch = ' ';
    return t;
}

std::string size_text(Vec2 s) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0fx%.0f", s.x, s.y);
    return buf;
}

bool is_ancestor(const Control* a, const Control* of) {
    for (const Control* p = of ? of->parent() : nullptr; p; p = p->parent())
        if (p == a) return true;
    return false;
}

void walk(const Control& c, Rect clip, const Control* window, Rect long_list, std::vector<Seen>& out) {
    if (!c.visible || c.queued_for_free()) return;
    const float k = c.global_scale();
    const Rect full{c.global_position() * k, c.size() * k};
    out.push_back({&c, full, clip, window, long_list});
    const Rect inner = c.clip_contents ? clip.intersect(full) : clip;
    // A list that scrolls cuts the rows at its ends by design: the player scrolls to them.
    // The edge it is scrolled to the end of cuts nothing.
    if (auto* list = dynamic_cast<const ScrollContainer*>(&c); list && list->max_scroll() > 0) {
        long_list = inner;
        if (list->scroll() <= 0) long_list.y = -1e6f, long_list.h = inner.end().y + 1e6f;
        if (list->scroll() >= list->max_scroll()) long_list.h = 2e6f;
    }
    else if (c.clip_contents)
        long_list = {};
    const Control* inner_window = c.window_box ? &c : window;
    // A frame gathers the siblings drawn after it into its window too.
    const Control* sibling_window = inner_window;
    for (const auto& ch : c.children()) {
        walk(*ch, inner, ch->window_box ? inner_window : sibling_window, long_list, out);
        if (ch->window_box && ch->visible) sibling_window = ch.get();
    }
}

// Cut only at the top or bottom of a list that scrolls on past it (`long_list` reaches far
// beyond an edge the list cannot scroll past).
bool cut_by_scrolling(const Seen& s, const Rect& drawn, const Rect& shown) {
    if (s.long_list.empty() || shown.w < drawn.w - LayoutCheck::SLACK) return false;
    const Rect& l = s.long_list;
    return drawn.y < l.y - LayoutCheck::SLACK || drawn.end().y > l.end().y + LayoutCheck::SLACK;
}

// The part of a shown rect that a player can see.
Rect visible_part(const Seen& s, const Rect& r) { return r.intersect(s.clip); }

bool seen_at_all(const Seen& s) {
    return s.c->modulate_in_tree().a > 0.02f && !visible_part(s, s.full).empty();
}

// Where a control's text lies, in the root's units.
Rect text_rect(const Seen& s, const Rect& local) {
    const float k = s.c->global_scale();
    return {s.full.x + local.x * k, s.full.y + local.y * k, local.w * k, local.h * k};
}

// The width of the outline drawn round a control's letters: two texts whose outlines
// merely touch are not over each other.
float outline_of(const Control& c) {
    if (auto* l = dynamic_cast<const Label*>(&c)) return float(l->text_style().outline);
    if (auto* r = dynamic_cast<const RichLabel*>(&c))
        return float(r->outline_override >= 0 ? r->outline_override : c.theme().outline);
    return float(c.theme().outline);
}

}  // namespace

std::string LayoutCheck::path_of(const Control& c) {
    std::string path;
    for (const Control* p = &c; p; p = p->parent()) {
        const std::string part = p->name.empty() ? type_name(*p) : p->name;
        path = path.empty() ? part : part + "/" + path;
        if (p->window_box && p != &c) break;  // from the window down is enough to find it
    }
    const std::string text = shown_text(c);
    return text.empty() ? path : path + " \"" + text + "\"";
}

std::vector<LayoutCheck::Problem> LayoutCheck::inspect(const GuiRoot& const_root) {
    GuiRoot& root = const_cast<GuiRoot&>(const_root);
    const Rect view{{0, 0}, root.size()};
    // Nothing clips at the top: what lies beyond the view must be seen to be reported.
    constexpr float FAR = 1e6f;
    std::vector<Seen> seen;
    walk(root.top(), {-FAR, -FAR, 2 * FAR, 2 * FAR}, nullptr, {}, seen);

    std::vector<Problem> out;
    auto report = [&](const Control& c, std::string what) { out.push_back({path_of(c), std::move(what)}); };
    for (const Seen& s : seen) {
        if (!seen_at_all(s)) continue;
        const Control& c = *s.c;
        if (auto place = c.text_place()) {
            const Vec2 need = place->text.size(), room = place->room.size();
            if (place->scrolls) {
                if (place->text.x < place->room.x - SLACK) report(c, "text begins before its box: its start is cut");
                if (need.y > room.y + SLACK) report(c, "text needs height " + size_text(need) + ", its box gives " + size_text(room));
            } else if (need.x > room.x + SLACK || need.y > room.y + SLACK) {
                report(c, "text needs " + size_text(need) + ", its box gives " + size_text(room));
            }
            // A scroll view or a clipping box around it that cuts the letters part-way.
            // A rich label's place is its letters' boxes: its outline reaches above and below.
            Rect drawn = text_rect(s, place->text);
            if (dynamic_cast<const RichLabel*>(&c)) {
                const float o = outline_of(c) * c.global_scale();
                drawn = {drawn.x, drawn.y - o, drawn.w, drawn.h + 2 * o};
            }
            const Rect shown = drawn.intersect(s.clip);
            if (!shown.empty() && (shown.w < drawn.w - SLACK || shown.h < drawn.h - SLACK) &&
                !cut_by_scrolling(s, drawn, shown))
                report(c, "text cut by the clipping box around it: " + size_text(shown.size()) + " of " +
                              size_text(drawn.size()) + " shows");
        }
        if (s.full.w <= 0 || s.full.h <= 0) continue;
        const Rect part = visible_part(s, s.full);
        auto sticks_out = [&](const Rect& outer) {
            return part.x < outer.x - SLACK || part.y < outer.y - SLACK || part.end().x > outer.end().x + SLACK ||
                   part.end().y > outer.end().y + SLACK;
        };
        if (sticks_out(view)) report(c, "reaches outside the view " + size_text(view.size()));
        if (s.window && s.window != &c) {
            const float k = s.window->global_scale();
            const Rect box{s.window->global_position() * k, s.window->size() * k};
            if (sticks_out(box)) report(c, "reaches outside its window " + path_of(*s.window));
        }
    }

    // Texts of one window over each other.
    std::vector<std::pair<const Seen*, Rect>> texts;
    for (const Seen& s : seen) {
        if (!s.window || !seen_at_all(s)) continue;
        if (auto place = s.c->text_place()) {
            const float o = outline_of(*s.c);
            // A field that scrolls shows only what lies inside its box.
            const Rect ink = (place->scrolls ? place->text.intersect(place->room) : place->text).grow(-o);
            const Rect r = visible_part(s, text_rect(s, ink));
            if (!r.empty()) texts.emplace_back(&s, r);
        }
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const auto& [a, ra] = texts[i];
            const auto& [b, rb] = texts[j];
            if (a->window != b->window || is_ancestor(a->c, b->c) || is_ancestor(b->c, a->c)) continue;
            const Rect both = ra.intersect(rb);
            if (both.w > 2 * SLACK && both.h > 2 * SLACK) report(*b->c, "text lies over " + path_of(*a->c));
        }
    return out;
}

}  // namespace engine

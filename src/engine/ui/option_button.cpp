#include "engine/ui/option_button.hpp"

#include "engine/gfx/font_library.hpp"
#include "engine/ui/gui_root.hpp"

namespace engine {

namespace {
// The open list: one row per item, the hovered row highlighted.
class OptionList : public Control {
public:
    OptionList(OptionButton& owner, std::vector<std::string> items, int selected)
        : owner_(owner), owner_life_(owner.life()), items_(std::move(items)), selected_(selected) {}

    float row_height() const { return fonts().line_height(font()) + 8; }
    Vec2 content_minimum_size() const override {
        StyleRef st = style("popup");
        float w = 0;
        for (auto& s : items_) w = std::max(w, fonts().measure(font(), s).x + 16);
        Vec2 m = st ? st->minimum_size() : Vec2{};
        return {w + m.x, row_height() * float(items_.size()) + m.y};
    }
    int row_at(Vec2 p) const {
        StyleRef st = style("popup");
        float top = st ? st->content_margins.top : 0;
        int i = int((p.y - top) / row_height());
        return p.y < top || i < 0 || i >= int(items_.size()) ? -1 : i;
    }
    bool gui_input(const InputEvent& e) override {
        using T = InputEvent::Type;
        if (e.type == T::pointer_move) hover_ = row_at(e.pos);
        if (e.type == T::pointer_down) return true;
        if (e.type == T::pointer_up) {
            int i = row_at(e.pos);
            if (i >= 0 && !owner_life_.expired()) {
                queue_free();
                owner_.select(i);
                owner_.item_selected.emit(i);
            }
            return true;
        }
        return e.is_pointer();
    }
    void draw(Canvas& canvas) override {
        Rect r = global_rect();
        StyleRef st = style("popup");
        if (st) st->draw(canvas, r);
        Rect inner = st ? st->content_rect(r) : r;
        float rh = row_height();
        TextStyle ts;
        ts.font = font();
        ts.color = color("font_color", theme().font_color);
        for (size_t i = 0; i < items_.size(); ++i) {
            Rect row{inner.x, inner.y + rh * float(i), inner.w, rh};
            if (int(i) == hover_ || (hover_ < 0 && int(i) == selected_))
                if (StyleRef h = style("popup.hover")) h->draw(canvas, row);
            TextPainter::line(canvas, fonts(), ts, items_[i], {row.x + 8, row.y + 4});
        }
    }

private:
    OptionButton& owner_;
    std::weak_ptr<int> owner_life_;
    std::vector<std::string> items_;
    int selected_;
    int hover_ = -1;
};
}  // namespace

OptionButton::OptionButton() {
    h_align = HAlign::left;
    pressed.connect(*this, [this] { is_open() ? close() : open(); });
}

void OptionButton::add_item(std::string t) {
    items_.push_back(std::move(t));
    if (selected_ < 0) select(0);
}

void OptionButton::clear_items() {
    close();
    items_.clear();
    selected_ = -1;
    text.clear();
}

void OptionButton::select(int i) {
    if (i < -1 || i >= int(items_.size())) return;
    selected_ = i;
    text = i >= 0 ? items_[size_t(i)] : std::string();
}

bool OptionButton::is_open() const { return popup_ && !popup_life_.expired() && !popup_->queued_for_free(); }

void OptionButton::open() {
    GuiRoot* r = root();
    if (!r || items_.empty() || is_open()) return;
    auto list = std::make_unique<OptionList>(*this, items_, selected_);
    list->set_theme(std::make_shared<Theme>(theme()));  // popups live outside the tree: take its look along
    Rect g = global_rect();
    Vec2 m = list->minimum_size();
    float y = g.end().y + 2;
    if (y + m.y > r->size().y) y = std::max(0.f, g.y - m.y - 2);  // no room below: open upwards
    list->set_rect({g.x, y, std::max(m.x, g.w), m.y});
    popup_ = r->open_popup(std::move(list));
    popup_life_ = popup_->life();
}

void OptionButton::close() {
    if (!is_open()) return;
    if (GuiRoot* r = root()) r->close_popup(popup_);
    popup_ = nullptr;
}

Vec2 OptionButton::content_minimum_size() const {
    Vec2 m = Button::content_minimum_size();
    float widest = 0;
    for (auto& s : items_) widest = std::max(widest, fonts().measure(text_style().font, s).x);
    float tw = text.empty() ? 0 : fonts().measure(text_style().font, text).x;
    return {m.x - tw + widest + 18, m.y};
}

void OptionButton::draw(Canvas& canvas) {
    Button::draw(canvas);
    // The arrow that says "opens a list".
    Rect r = global_rect();
    Vec2 c{r.end().x - 14, r.center().y};
    Color col = text_style().color * modulate_in_tree();
    canvas.fill_polygon({{c.x - 5, c.y - 2}, {c.x + 5, c.y - 2}, {c.x, c.y + 4}}, col);
}

}  // namespace engine

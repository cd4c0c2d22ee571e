/*
 * The constructor builds the whole widget tree once; later calls change only visibility, text and
 * geometry. place() lays out what sits inside the panel and arrange() centres the panel itself,
 * both measured by box(), which gives the larger size as soon as a notice label exists.
 * set_online_only() creates that label, and on_open() then picks which of the two texts is seen.
 */
#include "screens/hud/stand_in_window.hpp"

#include "core/ui.hpp"
#include "engine/ui/shade_rect.hpp"

namespace tavri {

namespace {
constexpr float MARGIN = 16, CLOSE_W = 110, CLOSE_H = 30;
}

StandInWindow::StandInWindow(std::string title, std::string about)
    : title_(std::move(title)), about_(std::move(about)) {
    name = "StandIn:" + title_;
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    auto* dim = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.35f});
    dim->modal = false;
    dim->set_anchors_preset(Preset::full_rect);
    panel_ = add_child(UI::panel("backdrop_interface", MARGIN, {0, 0}, SIZE));
    auto* area = panel_->add<engine::Control>();
    area->mouse_filter = MouseFilter::ignore;
    title_label_ = area->add_child(UI::label(title_, 15));
    title_label_->h_align = engine::HAlign::center;
    about_label_ = area->add_child(UI::label(about_, 11));
    about_label_->autowrap = true;
    about_label_->h_align = engine::HAlign::center;
    about_label_->v_align = engine::VAlign::top;
    auto* close_btn = area->add_child(
        UI::nine_button("Tutup", "button_default_idle", "button_default_active", 10, {CLOSE_W, CLOSE_H}));
    close_btn->pressed.connect(*this, [this] { close(); });
    close_btn_ = close_btn;
    // Comes last because place() uses both labels and the button without null checks.
    place();
}

void StandInWindow::set_online_only(std::string notice, std::function<bool()> online) {
    online_ = std::move(online);
    if (!notice_) {
        auto l = UI::rich_label(notice, 12);
        l->autowrap = true;
        notice_ = about_label_->parent()->add_child(std::move(l));
    } else {
        notice_->set_text(notice);
    }
    // Stays hidden until on_open() has asked, so shows_notice() is false before the first opening.
    notice_->visible = false;
    place();
}

void StandInWindow::on_open() {
    // Asked at each opening: a game that went online since shows the screen's own line.
    if (!notice_) return;
    // Without a predicate the game counts as offline and the notice shows.
    const bool offline = !online_ || !online_();
    notice_->visible = offline;
    about_label_->visible = !offline;
}

void StandInWindow::place() {
    // With no notice the box is 300 x 150 and inner is 268 x 118, so the text gets 118 - 28 - 30 -
    // 8 = 52 units of height and the button sits at x 79, y 84.
    const engine::Vec2 b = box(), inner = b - engine::Vec2{2 * MARGIN, 2 * MARGIN};
    title_label_->set_rect({0, 0, inner.x, 22});
    about_label_->set_rect({0, 28, inner.x, inner.y - 28 - CLOSE_H - 8});
    // Shares the rectangle of the other text, since on_open() shows only one of them.
    if (notice_) notice_->set_rect({0, 28, inner.x, inner.y - 28 - CLOSE_H - 8});
    close_btn_->set_position({(inner.x - CLOSE_W) / 2, inner.y - CLOSE_H - 4});
}

void StandInWindow::arrange() {
    panel_->set_rect({(size() - box()) / 2, box()});
}

}  // namespace tavri

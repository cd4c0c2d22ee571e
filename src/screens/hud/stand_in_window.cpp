#include "screens/hud/stand_in_window.hpp"

#include "core/ui.hpp"
#include "engine/ui/shade_rect.hpp"

namespace tavri {

StandInWindow::StandInWindow(std::string title, std::string about)
    : title_(std::move(title)), about_(std::move(about)) {
    name = "StandIn:" + title_;
    mouse_filter = MouseFilter::ignore;
    set_anchors_preset(Preset::full_rect);
    auto* dim = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.35f});
    dim->modal = false;
    dim->set_anchors_preset(Preset::full_rect);
    panel_ = add_child(UI::panel("backdrop_interface", 16, {0, 0}, SIZE));
    auto* area = panel_->add<engine::Control>();
    area->mouse_filter = MouseFilter::ignore;
    auto* t = area->add_child(UI::label(title_, 15));
    t->h_align = engine::HAlign::center;
    t->set_rect({0, 0, SIZE.x - 32, 22});
    auto* a = area->add_child(UI::label(about_, 11));
    a->autowrap = true;
    a->h_align = engine::HAlign::center;
    a->v_align = engine::VAlign::top;
    a->set_rect({0, 28, SIZE.x - 32, 56});
    auto* close_btn = area->add_child(
        UI::nine_button("Tutup", "button_default_idle", "button_default_active", 10, {110, 30}));
    close_btn->set_position({(SIZE.x - 32 - 110) / 2, SIZE.y - 32 - 34});
    close_btn->pressed.connect(*this, [this] { close(); });
}

void StandInWindow::arrange() {
    panel_->set_rect({(size() - SIZE) / 2, SIZE});
}

}  // namespace tavri

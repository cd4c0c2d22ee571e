#include "screens/hud/quest_log_view.hpp"

#include "core/assets.hpp"
#include "core/lang.hpp"
#include "core/ui.hpp"
#include "engine/input/input_event.hpp"

namespace tavri {

QuestLogView::QuestLogView()
    : engine::NinePatchPanel(Assets::instance().ui(PICTURE), engine::Margins{16, 16, 16, 16}) {
    name = "QuestLogBox";
    mouse_filter = MouseFilter::stop;
    clip_contents = true;
    tooltip = Lang::instance().t("id_showquestlog_tooltip");
    auto l = UI::label("", 10, TEXT_COLOR);
    l->autowrap = true;
    l->clip_text = true;
    l->outline_override = 0;  // brown ink on paper needs no outline
    l->v_align = engine::VAlign::top;
    l->mouse_filter = MouseFilter::ignore;
    text_ = add_child(std::move(l));
}

void QuestLogView::set_text(const std::string& text) {
    if (text != text_->text()) text_->set_text(text);
}

bool QuestLogView::gui_input(const engine::InputEvent& e) {
    if (e.type != engine::InputEvent::Type::pointer_down) return false;
    if (e.button == engine::MouseButton::left) pressed.emit();
    return true;
}

void QuestLogView::arrange() {
    // The text starts 12 units in and 10 down, and keeps as far from the other edges.
    text_->set_rect({12, 10, size().x - 24, size().y - 18});
}

}  // namespace tavri

#pragma once
// The quest-log box of the right panel: a parchment box with the short list of the active
// quests, cut at its edges. A left press on it opens or closes the quest window.
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/nine_patch_panel.hpp"

namespace tavri {

class QuestLogView : public engine::NinePatchPanel {
public:
    static constexpr const char* PICTURE = "QuestLog";
    static constexpr engine::Color TEXT_COLOR{0.3f, 0.18f, 0.1f, 1};

    QuestLogView();

    engine::Signal<> pressed;
    void set_text(const std::string& text);
    const std::string& text() const { return text_->text(); }

    bool gui_input(const engine::InputEvent& e) override;
    void arrange() override;

private:
    engine::Label* text_ = nullptr;
};

}  // namespace tavri

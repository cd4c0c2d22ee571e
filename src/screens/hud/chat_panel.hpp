#pragma once
// The chat panel of the head-up display: a dark frame with the four tab buttons, the
// scrolling log whose sender names are links, the recipient box of the private tab, the
// input line and the send button. It draws what its ChatLog holds and hands the log what
// the player types and taps; the rules live in the log.
#include <array>
#include <memory>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "screens/hud/chat_link.hpp"
#include "screens/hud/chat_log.hpp"

namespace engine {
class Button;
class LineEdit;
class RichLabel;
class ScrollContainer;
}  // namespace engine

namespace tavri {

class ChatPanel : public engine::Control {
public:
    static constexpr float W = 360, H = 152;
    static constexpr float LOG_W = 340, LOG_H = 86;
    static constexpr float INPUT_W = W - 58, RECIPIENT_W = 84, PM_INPUT_X = 98, PM_SHRINK = 88;
    static constexpr size_t RECIPIENT_MAX = 24;

    // The panel starts shown, on the system tab.
    explicit ChatPanel(std::unique_ptr<ChatLink> link);

    ChatLog& log() { return log_; }
    const ChatLog& log() const { return log_; }
    // With focus: shows the panel and puts the cursor into the input line. Without: shows
    // or hides the panel.
    void toggle(bool focus);
    // Enter in the input line and the send button.
    void submit();

    engine::LineEdit& input() const { return *input_; }
    // The recipient box, which other windows fill before they open the private tab.
    engine::LineEdit& recipient_box() const { return *recipient_; }
    engine::RichLabel& log_label() const { return *log_label_; }
    engine::Button& tab_button(ChatLog::Tab t) const { return *tabs_[size_t(t)]; }
    // True while the input line holds the keyboard (the movement keys then rest).
    engine::Signal<bool> typing;

private:
    void build();
    void show_tab_ui();
    void refresh_tabs();
    void redraw_log();
    void append(const std::string& line);
    void follow_end();

    std::unique_ptr<ChatLink> link_;
    ChatLog log_;
    std::array<engine::Button*, 4> tabs_{};
    engine::ScrollContainer* scroll_ = nullptr;
    engine::RichLabel* log_label_ = nullptr;
    engine::LineEdit* recipient_ = nullptr;
    engine::LineEdit* input_ = nullptr;
};

}  // namespace tavri

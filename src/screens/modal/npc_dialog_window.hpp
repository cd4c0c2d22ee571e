#pragma once
// The talk with a station master or the rent keeper, on the modal frame: the NPC's name
// and portrait, a log of the conversation whose NPC lines type out letter by letter, and
// the choices of the current node as buttons. A choice is said by the player, answered
// after a short pause, and its action goes first to the special handler (answers given at
// once, as new nodes), then either closes the talk or hides it for another screen
// (`action_requested`), which brings it back with resume(). Its pauses are its own
// countdowns, dropped when the talk closes or starts anew, so nothing runs for a closed
// or freed window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/inventory.hpp"
#include "engine/core/rng.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "screens/modal/modal_frame.hpp"
#include "screens/modal/npc_talk.hpp"

namespace tavri {

class MainMenuPreview;

class NpcDialogWindow : public ModalFrame {
public:
    static constexpr engine::Vec2 SIZE{440, 330};
    static constexpr engine::Rect PORTRAIT{18, 40, 96, 104};
    static constexpr engine::Rect LOG{126, 40, 302, 150};
    static constexpr engine::Rect CHOICES{18, 196, 404, 120};
    static constexpr float LINE_GAP = 6, LINE_W = 288, BUTTON_H = 26, BUTTON_GAP = 4;
    static constexpr float DIM = 0.35f;
    static constexpr double FADE = 0.25, REPLY_PAUSE = 0.35, SCROLL_DELAY = 0.02;
    static constexpr engine::Color TITLE_COLOR{1.f, 0.84f, 0.35f, 1};
    static constexpr engine::Color NPC_COLOR{0.93f, 0.88f, 0.74f, 1};
    static constexpr engine::Color PLAYER_COLOR{0.6f, 0.85f, 1.f, 1};
    static constexpr int SOUND_CLICK = 3;

    NpcDialogWindow(engine::WindowStack& stack, Inventory& inv);
    ~NpcDialogWindow() override;

    // Starts the talk anew, at "first" on the first meeting of the kind, else at "start".
    void open(const engine::Json& npc, const std::string& kind);
    // Shown again with its log, at "after" when the record has one, else at "start".
    void resume();

    // Answers an action with a node, or an empty object when it does not handle it.
    std::function<engine::Json(const std::string&)> special_handler;
    engine::Signal<const std::string&> action_requested;
    // Draws the random texts of list nodes (tests seed it).
    engine::Rng rng{0x6e7063};

    // The current choices and their buttons, in order.
    const std::vector<engine::Json>& choices() const { return choices_; }
    const std::vector<engine::Button*>& buttons() const { return buttons_; }
    void choose(size_t index);
    // The log's lines in order, and the line being typed (null when none).
    std::vector<engine::Label*> lines() const;
    engine::Label* typing() const { return typing_; }
    double typing_duration() const { return type_time_; }
    engine::ScrollContainer& log() { return *log_; }
    engine::ScrollContainer& choice_view() { return *choice_list_; }
    const std::string& kind() const { return kind_; }
    // The last close handed over to another screen.
    bool handed_over() const { return hid_quietly(); }

    void frame(double dt) override;

protected:
    void closing_steps() override;

private:
    // A step waiting its turn after a choice.
    struct Pending {
        enum class Step { answer, act } step;
        double left = 0;
        engine::Json choice;
    };
    void go(const std::string& key);
    void show_node_text(const engine::Json& node);
    void npc_line(const std::string& text);
    void player_line(const std::string& text);
    engine::Label& add_line(const std::string& text, engine::Color color);
    void finish_typing();
    void set_choices(const engine::Json& list);
    void clear_choices();
    void answer(const engine::Json& choice);
    void act(const engine::Json& choice);
    std::string filled(const std::string& text) const;

    Inventory& inv_;
    engine::Json npc_ = engine::Json::object();
    std::string kind_;
    engine::Control* portrait_ = nullptr;
    MainMenuPreview* figure_ = nullptr;
    engine::ScrollContainer* log_ = nullptr;
    engine::Control* log_box_ = nullptr;
    engine::ScrollContainer* choice_list_ = nullptr;
    engine::Control* choice_box_ = nullptr;
    std::vector<engine::Json> choices_;
    std::vector<engine::Button*> buttons_;
    engine::Label* typing_ = nullptr;
    double typed_ = 0, type_time_ = 0;
    double scroll_in_ = -1;
    std::vector<Pending> pending_;
};

}  // namespace tavri

#pragma once
// The quest window of the head-up layer, with two pages. The log lists the running quests
// with their progress and rewards, pauses and resumes them and steers the quest guide;
// it lets the world go on. A giver's page shows that giver's current quest and offers it,
// shows its progress, or takes it in and pays the reward; it tells why a quest cannot be
// taken yet, and holds the world while it is open. Online the server must accept a
// hand-in before the reward is paid; its answer is guarded by the window's liveness token.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/stack_window.hpp"
#include "screens/modal/server_requests.hpp"

namespace tavri {

class Inventory;
class QuestGuide;

class QuestWindow : public engine::StackWindow {
public:
    static constexpr float W = 360, H = 420;
    static constexpr int SOUND_HANDED_IN = 10;
    static constexpr engine::Color TEXT{0.93f, 0.88f, 0.74f, 1};
    static constexpr engine::Color NAME{1.f, 0.9f, 0.5f, 1};
    static constexpr engine::Color FOOTER{0.8f, 0.75f, 0.6f, 1};
    static constexpr engine::Color GREEN{0.6f, 1.f, 0.6f, 1};
    static constexpr engine::Color RED{1.f, 0.6f, 0.5f, 1};
    static constexpr engine::Color REWARD{0.9f, 0.85f, 0.5f, 1};
    static constexpr engine::Color GREY{0.7f, 0.7f, 0.7f, 1};
    static constexpr engine::Color LOCKED{1.f, 0.75f, 0.5f, 1};
    static constexpr engine::Color DONE_TEXT{0.8f, 0.95f, 0.8f, 1};
    static constexpr engine::Color OFFER{0.85f, 0.85f, 0.85f, 1};
    static constexpr engine::Color REFUSED{0.8f, 0.5f, 0.5f, 1};
    static constexpr engine::Color PINNED{1.f, 0.9f, 0.4f, 1};

    enum class Mode { log, npc };

    QuestWindow(Inventory& inv, ServerRequests& server);
    ~QuestWindow() override;

    // The guide the log steers; none: no guide buttons.
    QuestGuide* guide = nullptr;

    void show_log();
    // Says in the chat why the giver is locked when it is.
    void show_npc(const std::string& npc_name, const engine::Json& npc);
    void refresh();
    Mode mode() const { return mode_; }
    const std::string& npc_name() const { return npc_name_; }

    // A hand-in: asks the server first when online.
    void turn_in(const std::string& id);
    void accept(const std::string& id);
    void set_paused(const std::string& id, bool on);
    // Pins this quest (or unpins it when it was pinned) and switches the guide on.
    void steer(const std::string& id);
    void toggle_guide();

    engine::Label& title() { return *title_; }
    engine::Label& footer() { return *footer_; }
    engine::Control& entries() { return *box_; }
    // Every text shown in the list, top to bottom, buttons' captions included.
    std::vector<std::string> texts() const;
    // The list's button with this caption; null when there is none.
    engine::Button* button(const std::string& caption) const;

    engine::Signal<> close_requested;
    engine::Signal<> changed;

    void escape() override { close_requested.emit(); }
    void frame(double dt) override;

private:
    void build_log();
    void build_npc();
    // True when the quest was handed in (its reward is on the character).
    bool local_turn_in(const std::string& id);
    engine::Control& card(const std::string& id);
    engine::Label& line(engine::Control& into, const std::string& text, int size = 13, engine::Color c = TEXT);
    void progress_lines(engine::Control& into, const std::string& id);
    engine::Button& add_button(engine::Control& into, const std::string& caption, engine::Vec2 size, int font = 12);
    engine::Control& row(engine::Control& into);
    void clear();

    Inventory& inv_;
    ServerRequests& server_;
    Mode mode_ = Mode::log;
    std::string npc_name_;
    engine::Json npc_ = engine::Json::object();
    engine::Label* title_ = nullptr;
    engine::Label* footer_ = nullptr;
    engine::ScrollContainer* list_ = nullptr;
    engine::BoxContainer* box_ = nullptr;
    // Entries taken out by a rebuild; a button among them may be the one being pressed.
    std::vector<std::unique_ptr<engine::Control>> retired_;
};

}  // namespace tavri

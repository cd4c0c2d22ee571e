#pragma once
// The face-to-face trade with a player standing next to the character: the own offer
// (bag cells tapped into it, counts and gold typed), the partner's offer as the server
// reports it, both agreements, and the summary. The server opens and closes the window
// with its events. Own changes go out after a short quiet time, so a burst of taps or
// keystrokes sends one offer; a state update that arrives while a field is being typed in
// waits until the field loses the focus. "Setuju" first checks that the partner's items
// fit the bag, then holds the character's saves until the trade ends. A finished trade is
// mirrored on the character and summed up in the chat.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/line_edit.hpp"
#include "screens/overlay/overlay_window.hpp"
#include "screens/overlay/trade_rules.hpp"

namespace tavri {

class Inventory;
class World;

class TradeWindow : public OverlayWindow {
public:
    static constexpr double TAP_QUIET = 0.35, TYPE_QUIET = 0.6;
    static constexpr int SOUND_DONE = 13;
    static constexpr int OWN_ROWS = 5, THEIR_ROWS = 6;
    static constexpr const char* START_COLOR = "#a8e0ff";
    static constexpr const char* DONE_COLOR = "#7dff8a";
    static constexpr const char* FAIL_COLOR = "#ff9a80";

    static OverlayLook trade_look();

    TradeWindow(World& world, Inventory& inv, ServerRequests& server);
    ~TradeWindow() override;

    // One event of the server's trade other than an invitation.
    void on_event(const engine::Json& event);
    void frame(double dt) override;

    // --- what the player does ---
    void tap_cell(int cell);
    void remove_cell(int cell);
    void type_count(int cell, const std::string& text);
    void type_gold(const std::string& text);
    void agree();
    void cancel();
    // A text field took or gave up the keyboard (what the fields report).
    void set_editing(bool on);

    // --- what it shows ---
    bool trading() const { return !st_.is_null(); }
    const TradeRules::Own& own() const { return own_; }
    int64_t own_gold() const { return own_gold_; }
    bool dirty() const { return dirty_; }
    double countdown() const { return countdown_; }
    bool held_back() const { return held_back_; }
    const std::string& partner() const { return partner_; }
    std::string summary_text() const;
    engine::Button* agree_button() const { return agree_.get(); }
    engine::LineEdit* gold_edit() const { return gold_edit_.get(); }
    engine::LineEdit* count_edit(int cell) const;

    // Called on the first state of a trade before the window shows (closes the player menu).
    std::function<void()> before_open;

private:
    void build();
    void build_own(engine::Control& b, float lw);
    void build_theirs(engine::Control& b, float x, float lw);
    void changed(double quiet, bool rebuild);
    void send_offer();
    void apply_done(const engine::Json& d);
    void close_trade();
    void toast(const std::string& msg);
    engine::LineEdit* watched_field(engine::Control& at, const engine::Rect& r, const std::string& text,
                                    const std::string& placeholder);

    World& world_;
    Inventory& inv_;
    engine::Json st_;  // the last state; null while no trade runs
    // The server's number of the partner's offer the window last drew: an agreement names
    // it, so a change still on its way (or held back while typing) is never agreed to.
    int64_t shown_v_ = -1;
    std::string partner_;
    TradeRules::Own own_;
    int64_t own_gold_ = 0;
    bool dirty_ = false, dirty_at_build_ = false;
    double countdown_ = 0;
    bool editing_ = false, held_back_ = false, redraw_ = false;

    engine::ControlRef<engine::Button> agree_;
    engine::ControlRef<engine::LineEdit> gold_edit_;
    std::vector<std::pair<int, engine::ControlRef<engine::LineEdit>>> count_edits_;
    engine::ControlRef<engine::RichLabel> summary_;
};

}  // namespace tavri

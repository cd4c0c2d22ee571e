#pragma once
// Another player's sheet in online play, painted on paper: look, level, vocation, guild
// and PvP state, the nine worn items, the PvP counts, the recent kills and the actions one
// can take on that player. A kill row opens its detail: both fighters' gear side by side.
// It opens only with the record of a successful answer of the server; a press on the shade
// outside the paper closes it silently, as the action buttons do; only "X" sounds.
#include <string>

#include "engine/core/json.hpp"
#include "engine/ui/control_ref.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/window_stack.hpp"
#include "screens/social/player_action.hpp"

namespace tavri {

class PlayerSheetWindow : public engine::StackWindow {
public:
    static constexpr engine::Vec2 GEAR_SIZE{380, 640}, DETAIL_SIZE{640, 470};
    static constexpr float SHADE_ALPHA = 0.45f, K_MIN = 0.6f, K_MAX = 2.6f;
    static constexpr engine::Color PAPER{0.88f, 0.8f, 0.64f, 1}, PAPER_DARK{0.74f, 0.63f, 0.45f, 1},
        INK{0.27f, 0.18f, 0.1f, 1}, INK_SOFT{0.45f, 0.33f, 0.2f, 1}, BLOOD{0.62f, 0.16f, 0.12f, 1},
        WON{0.2f, 0.5f, 0.22f, 1};
    static constexpr const char* FIRST_STATUS = "Ketuk slot untuk melihat nama barang.";
    static constexpr const char* NO_HISTORY = "Belum ada kill atau kematian PvP.";

    explicit PlayerSheetWindow(engine::WindowStack& stack);

    void open(const engine::Json& info, PlayerActionList actions);
    // Only while open; silent.
    void close_window();
    // The "X": the closing sound, then closing.
    void press_close();

    // The scale for a view and a view's own size.
    static float scale_for(engine::Vec2 vs, engine::Vec2 size);
    // The time the "ago" texts count from (the device's clock by default).
    std::function<int64_t()> now;

    // What the last build shows, for tests and the shot.
    bool detail_shown() const { return detail_; }
    const engine::Json& shown_info() const { return info_; }
    engine::Control* paper() const { return paper_.get(); }
    std::string status_text() const;
    const std::vector<std::string>& history_lines() const { return history_lines_; }
    const std::vector<std::string>& action_labels() const { return action_labels_; }
    const std::string& stats_line() const { return stats_line_; }
    // Presses: a slot of the gear grid, a history row, an action, "Kembali", the shade.
    void press_slot(const std::string& slot);
    void press_history(size_t index);
    void press_action(size_t index);
    void press_back();
    void press_shade(engine::Vec2 at);

    void on_close() override;
    // Keys do nothing here: the "X", the shade and the actions close the sheet.
    void escape() override {}

private:
    void release();
    engine::Control& sheet_box(engine::Vec2 size);
    void show_gear();
    void show_detail(const engine::Json& kill);
    void card(engine::Control& parent, engine::Vec2 at, const engine::Json& kill, bool killer);
    void grid(engine::Control& parent, engine::Vec2 at, const engine::Json& equip, float cell, float gap, bool status);
    void portrait(engine::Control& parent, engine::Vec2 at, float size, const engine::Json& look);

    engine::WindowStack& stack_;
    engine::Json info_ = engine::Json::object();
    PlayerActionList actions_;
    bool detail_ = false;
    engine::ControlRef<engine::Control> paper_;
    engine::ControlRef<engine::Label> status_;
    std::vector<std::string> history_lines_, action_labels_;
    std::string stats_line_;
};

}  // namespace tavri

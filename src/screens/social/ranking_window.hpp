#pragma once
// The server's leader boards: level, PvP and gathering (all skills or one kind), the top
// places with name, vocation and the board's two numbers, the player's own row marked and
// the player's own place below the list. Offline and on a LAN only the notice shows.
#include <string>

#include "screens/overlay/overlay_window.hpp"
#include "screens/social/ranking_rules.hpp"

namespace tavri {

class RankingWindow : public OverlayWindow {
public:
    static constexpr float W = 440, H_CAP = 460, ROW_H = 24, ROW_GAP = 2;
    static constexpr engine::Color GOLD{1.0f, 0.85f, 0.35f, 1}, TEXT{0.93f, 0.88f, 0.74f, 1},
        MUTED{0.65f, 0.62f, 0.55f, 1};

    // `own_name`: the character played, whose row is marked.
    RankingWindow(engine::WindowStack& stack, ServerRequests& server, std::function<std::string()> own_name);

    void open();
    // Hides the window with the closing sound, also when it was hidden already; answers
    // still on their way are dropped.
    void close_window();
    RankingRules& boards() { return boards_; }
    // A press on a board or gathering kind button.
    void press_board(const std::string& key);
    void press_kind(const std::string& key);

    void on_close() override;

private:
    void rebuild();
    void add_row(engine::Control& list, const engine::Json& row, float w, bool own);

    RankingRules boards_;
    std::function<std::string()> own_name_;
};

}  // namespace tavri

#pragma once
// Another player's figure on the world screen.
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/cell.hpp"
#include "engine/core/color.hpp"
#include "engine/core/json.hpp"
#include "engine/core/vec2.hpp"

namespace tavri {

class Outfit;

// The avatar of another player: its layered character sprite, name with the PvP mark,
// level and guild, health and mana bars and a speech bubble. It turns the stream of
// position events into a tile-by-tile walk through a short step queue (faster while it
// lags behind, a jump when it lags too far), and on an online client it hides itself
// outside the area of interest. On the dedicated server it is an invisible place holder
// that takes each tile at once and does no per-frame work. It holds state only; the
// world's painters draw it.
class RemotePlayer {
public:
    static constexpr int T = 64;
    static constexpr double MOVE_TIME = 0.5;
    static constexpr double CATCH_UP = 0.65;  // share of MOVE_TIME while two or more steps wait
    static constexpr size_t MAX_QUEUE = 6;
    static constexpr double BUBBLE_TIME = 5.0;
    static constexpr size_t BUBBLE_CHARS = 60;
    static constexpr int AOI = 16;
    static constexpr float NAME_Y = -110, LV_Y = -95, BAR_Y = -81, MP_Y = -74;
    static constexpr engine::Color NAME_COLOR{0.6f, 0.8f, 1.0f, 1}, PVP_NAME_COLOR{1.0f, 0.4f, 0.35f, 1},
        LEVEL_COLOR{1.0f, 0.86f, 0.45f, 1};

    // How the avatar runs: the dedicated server's place holders never animate; an
    // online client's avatars follow the area of interest.
    enum class Host { lan, online, server };

    explicit RemotePlayer(Host host);
    ~RemotePlayer();

    void setup(const engine::Json& info);
    void apply_info(const engine::Json& info);
    void go_far();
    void move_to(engine::Cell tile, const std::string& dir, bool moving = false);
    void say(const std::string& text);
    // One frame: the step walk, visibility around the own tile, the bubble.
    void process(double dt, engine::Cell own_tile);
    void play_attack();

    // The origin of a tile: its lower-left corner.
    static engine::Vec2 foot(engine::Cell tile) { return {float(tile.x * T), float(tile.y * T + T)}; }

    engine::Cell tile{-999, -999};
    std::string pname;
    bool pvp = false;
    int64_t level = 0;
    engine::Json info_data = engine::Json::object();
    double hp = -1, hp_max = -1, mp = -1, mp_max = -1;

    bool visible() const { return visible_; }
    engine::Vec2 position() const { return pos_; }
    bool walking() const { return stepping_ || !queue_.empty(); }
    size_t queued() const { return queue_.size(); }
    double step_time() const { return stepping_ ? step_dur_ : 0; }
    Outfit* outfit() { return outfit_.get(); }
    // The texts over the head, as drawn.
    std::string name_text() const;
    std::string level_text() const;
    engine::Color name_color() const { return pvp ? PVP_NAME_COLOR : NAME_COLOR; }
    const std::string& bubble() const { return bubble_; }
    bool bubble_shown() const { return bubble_t_ > 0; }
    // A bar's fill in [0, 1]; full while the value is unknown.
    static double bar_part(double value, double max);

private:
    void next_step();
    void place(engine::Cell t, const std::string& dir);

    Host host_;
    std::unique_ptr<Outfit> outfit_;
    std::deque<std::pair<engine::Cell, std::string>> queue_;
    std::string dir_ = "down";
    bool visible_ = false, stepping_ = false;
    engine::Vec2 pos_{0, 0}, from_{0, 0}, to_{0, 0};
    double step_t_ = 0, step_dur_ = 0;
    std::string bubble_;
    double bubble_t_ = 0;
};

}  // namespace tavri

#pragma once
// What the target panel shows and when: the monster or other player last named to it,
// its name and name colour, the health share and the hit-point text, and the hide timer
// (6 s after the last call, at most 1 s after the monster died, at once when the thing is
// gone). A monster is held by a NodeRef and a player by its peer id, looked up anew each
// frame through a weak reference to the table, never by a pointer that could dangle. Plain state; the panel's view draws it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/color.hpp"
#include "engine/core/node_ref.hpp"
#include "screens/hud/target_avatars.hpp"

namespace tavri {

class Monster;

class TargetPanelRules {
public:
    static constexpr double HIDE_AFTER = 6.0;
    static constexpr float BOX_W = 111, MAX_BOX_W = BOX_W * 2.2f;
    static constexpr engine::Color MONSTER_NAME{1.0f, 0.85f, 0.6f, 1};
    static constexpr engine::Color PVP_NAME{1.0f, 0.45f, 0.4f, 1};
    static constexpr engine::Color PLAYER_NAME{0.6f, 0.8f, 1.0f, 1};

    enum class Kind { none, monster, player };

    // Nothing for a null monster. Restarts the timer; true when the panel now shows a
    // different thing than before (the view then rebuilds name, width and picture).
    bool show_monster(Monster* m);
    // Nothing for a peer the table does not know. The table is held weakly: once it is
    // gone, so is the player.
    bool show_player(int peer, const std::shared_ptr<const TargetAvatars>& avatars);
    // Forgets the thing and hides.
    void clear();
    // One frame while shown: the thing's departure or death, the timer, the values.
    void tick(double dt);

    bool shown() const { return kind_ != Kind::none; }
    Kind kind() const { return kind_; }
    Monster* monster() const;
    // The shown player's peer id, 0 for none; and how it is now.
    int peer() const { return kind_ == Kind::player ? peer_ : 0; }
    std::optional<TargetAvatars::Player> player() const;
    double timer() const { return timer_; }
    const std::string& name() const { return name_; }
    engine::Color name_color() const { return name_color_; }
    // The bar's fill picture for the kind shown.
    const char* bar_fill() const;
    double bar() const { return bar_; }
    const std::string& hp_text() const { return hp_text_; }
    // Grows by one each time another thing is shown.
    uint64_t generation() const { return generation_; }

    // Name box width for a name of that width in its font.
    static float box_width(float name_width);

private:
    bool start(engine::Node* n, int peer, Kind k);
    void update_values();

    Kind kind_ = Kind::none;
    engine::NodeRef shown_;
    int peer_ = 0;
    std::weak_ptr<const TargetAvatars> avatars_;
    double timer_ = 0;
    std::string name_, hp_text_;
    engine::Color name_color_;
    double bar_ = 100;
    uint64_t generation_ = 0;
};

}  // namespace tavri

#pragma once
// Moving the player between the world and the floors: the step trigger on gates, exits,
// stairs and portals, the zone warning before a floor with a PvP zone, the portal menu's
// choices, the travel with its fade and banner, and the environment inside a floor
// (camera limits, tint, darkness, music, no weather). The menus' panels call back into
// the choice functions here; all timing runs on the world's frame.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/cell.hpp"
#include "engine/gfx/color.hpp"
#include "engine/ui/stack_window.hpp"

namespace tavri {

class Dungeon;

class DungeonTravel {
public:
    static constexpr double STAIRS_FADE_OUT = 0.7, PORTAL_FADE_OUT = 0.55, WAIT = 0.4, FADE_IN = 0.9;
    static constexpr double BANNER_IN = 0.5, BANNER_HOLD = 1.1, BANNER_OUT = 0.9;
    enum class Kind { stairs, portal };
    enum class Menu { none, zone_warning, portal };

    struct Darkness {
        float radius = 0.4f, soft = 0.55f, alpha = 0.9f;
        bool visible = false;
    };
    // What the drawing shows this frame.
    struct Overlay {
        engine::Color tint{1, 1, 1, 1};
        Darkness dark;
        engine::Color fade{0, 0, 0, 0};
        std::string banner;
        float banner_alpha = 0;
    };

    explicit DungeonTravel(Dungeon& d);

    // The open menu changed (opened or closed); the panels follow it.
    std::function<void()> menu_changed;

    void on_step(engine::Cell t);
    void enter_silent(int fi);
    void leave_instant();
    void process(double dt);

    // Choices of the open menu.
    void warning_enter();
    void warning_cancel();
    // Destinations of the portal menu: portal numbers, every portal but the source.
    std::vector<int> destinations() const;
    void menu_pick(int portal);
    void menu_close();

    Menu menu() const { return menu_; }
    int menu_from() const { return from_; }
    int warning_floor() const { return to_floor_; }
    int warning_zone() const { return warn_zone_; }
    bool travelling() const { return phase_ != Phase::idle; }
    const Overlay& overlay() const { return overlay_; }
    double clock() const { return clock_; }
    int player_level() const;

    void go(int to_floor, engine::Cell cell);
    void travel(int to_floor, engine::Cell cell, Kind kind);
    void step_off();

private:
    enum class Phase { idle, fade_out, wait, fade_in };
    void hold_player();
    void release();
    void arrive();
    void apply_env(bool inside);
    engine::Cell landing_near(int floor, engine::Cell c) const;
    void say(const std::string& text);
    void set_menu(Menu m);

    Dungeon& d_;
    Menu menu_ = Menu::none;
    int from_ = -1;
    int to_floor_ = -1;
    int warn_zone_ = -1;
    engine::Cell to_cell_{0, 0};
    Kind kind_ = Kind::stairs;
    Phase phase_ = Phase::idle;
    double t_ = 0, fade_out_ = STAIRS_FADE_OUT;
    double banner_t_ = -1;
    double clock_ = 0;
    Overlay overlay_;
    engine::StackWindow hold_;
};

}  // namespace tavri

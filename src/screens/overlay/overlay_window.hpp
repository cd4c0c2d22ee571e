#pragma once
// The frame of the windows that lie over the map and the head-up display and are rebuilt
// whole whenever what they show changes (market, trade, guild, friends, ranking, another
// player's sheet). It lives in the world's own layer, in screen pixels, above the head-up
// layer and below confirmation boxes opened later. Each build releases the widgets of the
// build before, puts a shade over the whole view that takes every press, and a box scaled
// from the view's height and centred, with a title, an "X" button and, while the game is
// not online on a server, the member's notice and nothing more. A member describes its
// values in an OverlayLook and adds its content into box() after build() said it may.
// Replies that arrive after a newer build must test their widget references with a
// ControlRef; everything else of a build is gone at the end of the frame of the next one.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/window_stack.hpp"
#include "screens/modal/server_requests.hpp"
#include "engine/ui/control_ref.hpp"

namespace tavri {

// A member's own values. Sizes are box units; positions inside the box too.
struct OverlayLook {
    float ref_height = 500;              // R: the view height at which the box is drawn 1:1
    float w_cap = 780, w_margin = 24;    // W = min(cap, vs.x / k - margin)
    float h_cap = 440, h_margin = 14;    // H = min(cap, vs.y / k - margin)
    bool fixed_width = false;            // W = w_cap whatever the view
    float shade_alpha = 0.55f;
    bool round_position = false;         // the box's place in whole pixels (down)
    std::string title;
    int title_size = 19;
    engine::Vec2 title_at{18, 9};
    engine::Vec2 close_size{34, 30};
    float close_right = 48, close_y = 10;  // the "X" at (W - close_right, close_y)
    // Markup shown instead of the content while the game is not online; empty: none.
    std::string notice;
    int notice_size = 14;
    engine::Vec2 notice_at{22, 60};
    float notice_margin = 44, notice_h = 200;  // W - margin wide
    double toast_hold = 4.0, toast_fade = 0.8;
    bool closes_on_escape = false;
};

class OverlayWindow : public engine::StackWindow {
public:
    static constexpr engine::Color TITLE_COLOR{1.0f, 0.85f, 0.35f, 1};
    static constexpr engine::Color GOOD{0.6f, 1.0f, 0.6f, 1};
    static constexpr engine::Color BAD{1.0f, 0.55f, 0.45f, 1};
    static constexpr int SOUND_OPEN = 1, SOUND_CLOSE = 2;
    static constexpr float K_MIN = 0.8f, K_MAX = 3.0f;

    // Where the box stands for a view of vs pixels: scale, size in box units, place in pixels.
    struct Box {
        float k = 1;
        float w = 0, h = 0;
        engine::Vec2 pos;
    };
    static Box box_for(engine::Vec2 vs, const OverlayLook& look);

    // `stack` is the world's window stack; `server` tells whether the game is online.
    OverlayWindow(engine::WindowStack& stack, ServerRequests& server, OverlayLook look);
    ~OverlayWindow() override;

    // Shows the window on its stack and plays the opening sound; the member builds after.
    void show_window();
    // Hides it, releases every widget and plays the closing sound; nothing when hidden.
    // `closed` follows when the stack applies.
    void hide_window();
    // Shown, or asked to be.
    bool shown() const { return is_open(); }
    // Escape closes only a member that asks for it.
    void escape() override;
    void frame(double dt) override;
    // Closed by the stack itself (all windows at once): the widgets go as well.
    void on_close() override;

    // Releases the last build and lays the frame anew; true when the member may add its
    // content (the game is online), false when only the notice stands.
    bool build_frame();
    // The build of the moment; null before the first build and after closing.
    engine::Control* box() const { return box_; }
    engine::ShadeRect* shade() const { return shade_; }
    engine::Button* close_button() const { return close_btn_; }
    engine::Label* title_label() const { return title_; }
    engine::RichLabel* notice() const { return notice_; }
    const Box& last_box() const { return geo_; }
    const OverlayLook& look() const { return look_; }
    OverlayLook& look() { return look_; }
    // The build count; a reply remembers the number it was asked under.
    int builds() const { return builds_; }
    ServerRequests& server() const { return server_; }

    // The message line: a label of the member's, set green or red at full opacity, held,
    // then faded out. A newer message restarts it on the same label.
    void set_toast_label(engine::Label* label);
    void show_toast(const std::string& text, bool ok);
    engine::Label* toast_label() const { return toast_.get(); }

    // A callback that does nothing once this window is freed.
    template <class F>
    auto guarded(F fn) const {
        return [life = life(), fn = std::move(fn)](auto&&... a) {
            if (!life.expired()) fn(std::forward<decltype(a)>(a)...);
        };
    }

    // What the "X" does; the default hides the window.
    std::function<void()> on_close_button;

protected:
    // Released widgets: everything the previous build made.
    void release_widgets();

private:
    engine::WindowStack& stack_;
    ServerRequests& server_;
    OverlayLook look_;
    Box geo_;
    engine::ShadeRect* shade_ = nullptr;
    engine::Control* box_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Button* close_btn_ = nullptr;
    engine::RichLabel* notice_ = nullptr;
    engine::ControlRef<engine::Label> toast_;
    double toast_left_ = 0;
    int builds_ = 0;
};

}  // namespace tavri

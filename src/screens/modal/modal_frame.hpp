#pragma once
// The frame the town's screens share: a dim over the whole display and one window of a
// fixed design size in its middle, re-centred whenever the display changes size. It sits
// on a window stack; opening fades it in with the opening sound, closing (its close
// button, Escape, or the stack) fades it out with the closing sound and runs the
// member's own closing steps before `closed`. Reopened while it fades out, it stays shown
// and fades back in from where it was. Presses never reach what lies under it while it
// is open, and pass through while it fades out.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/stack_window.hpp"
#include "engine/ui/texture_button.hpp"
#include "engine/ui/window_stack.hpp"

namespace tavri {

class ModalFrame : public engine::StackWindow {
public:
    static constexpr float DIM_ALPHA = 0.45f;
    static constexpr double FADE_IN = 0.3, FADE_OUT = 0.2;
    static constexpr int SOUND_OPEN = 1, SOUND_CLOSE = 2;
    // What a member's action asks to hear: an effect id, 0 for none, FAILED for the refusal.
    static constexpr int SOUND_FAILED = -1;

    // `design`: the window's size in the units of the layer the frame lives in.
    ModalFrame(engine::WindowStack& stack, engine::Vec2 design);

    // Puts the frame on its stack; false when it is already open.
    bool open_frame();

    engine::Control& window() { return *window_; }
    engine::ShadeRect& dim() { return *dim_; }
    engine::Label& title() { return *title_; }
    // Null for a member without a money label.
    engine::Label* money() { return money_; }
    engine::TextureButton& close_button() { return *close_btn_; }
    float window_alpha() const { return window_->modulate.a; }
    float dim_alpha() const { return dim_->fill.a; }
    bool fading() const { return fade_left_ > 0; }

    // A callback that does nothing once this frame is freed (server replies, timers).
    template <class... A>
    std::function<void(A...)> guarded(std::function<void(A...)> fn) const {
        return [life = life(), fn = std::move(fn)](A... a) {
            if (!life.expired()) fn(a...);
        };
    }

    void on_open() override;
    void on_close() override;
    void arrange() override;
    void process(double dt) override;

protected:
    void add_money_label();
    // Plays what an action asked for (an effect id, 0 or SOUND_FAILED).
    static void play(int sound);
    // A drop-down list of a filter row: its choice clicks, then `chosen` hears the entry.
    engine::OptionButton* add_filter_list(engine::Control& row, const engine::Rect& r, std::function<void(int)> chosen);
    // A member with a dim and fades of its own.
    void set_fades(float dim_alpha, double fade_in, double fade_out);
    // Closes for another screen: the fade without the closing sound or the member's
    // closing steps. `hid_quietly()` tells the stack's `closed` apart from a real close.
    void hide_quietly();
    bool hid_quietly() const { return quiet_; }
    // The member's own steps after the closing fade started, before `closed`.
    virtual void closing_steps() {}

private:
    void fade_to(float dim, float win, double seconds);

    engine::WindowStack& stack_;
    engine::Vec2 design_;
    engine::ShadeRect* dim_ = nullptr;
    engine::Control* window_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* money_ = nullptr;
    engine::TextureButton* close_btn_ = nullptr;
    float dim_alpha_ = DIM_ALPHA;
    double fade_in_ = FADE_IN, fade_out_ = FADE_OUT;
    bool quiet_ = false;
    float from_dim_ = 0, from_win_ = 0, to_dim_ = 0, to_win_ = 0;
    double fade_time_ = 0, fade_left_ = 0;
};

}  // namespace tavri

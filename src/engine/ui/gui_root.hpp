#pragma once
#include "engine/core/signal.hpp"
#include <functional>
#include <map>
#include <memory>

#include "engine/input/gesture_tracker.hpp"
#include "engine/input/input_map.hpp"
#include "engine/ui/control.hpp"

namespace engine {

// Holds a widget tree that fills the screen and runs it: lays it out, draws it (at an
// interface scale), and routes input to it before the game sees it. Pointer events go to
// the controls under the pointer from the top down: a "pass" control that does not use
// the event lets the next one (its parent, or what lies behind it) try, a "stop" control
// ends the search and keeps the event from the game. A press a control takes captures that
// pointer until release, so drags keep going to it; the wheel climbs from the topmost
// control through its parents (to the scroll container around a button); a modal control
// keeps the pointer for its own subtree; keys go to the focused control and its parents.
// input() returns whether the interface used the event; what it did not use is the game's.
class GuiRoot {
public:
    explicit GuiRoot(Vec2 screen_size = {1280, 720});
    ~GuiRoot();
    GuiRoot(const GuiRoot&) = delete;
    GuiRoot& operator=(const GuiRoot&) = delete;

    Control& top() { return *top_; }
    void set_screen_size(Vec2 s) { screen_ = s; }
    Vec2 screen_size() const { return screen_; }
    // Interface units per screen pixel; the head-up interface uses 1.5.
    void set_scale(float s) { scale_ = s > 0 ? s : 1; }
    float scale() const { return scale_; }
    Vec2 size() const { return screen_ / scale_; }

    // Runs before any routing; returning true swallows the event.
    std::function<bool(const InputEvent&)> pre_filter;
    // Events that no control took: the scene behind the interface acts on them.
    Signal<const InputEvent&> unhandled;
    // Positions are in screen pixels.
    bool input(InputEvent e);
    // Time passes: long presses, tooltips, controls' process, layout, deferred frees.
    void update(double dt);
    void layout();
    void draw(Canvas& canvas);
    // Called after every draw of any root, with the root (a tool looking at what was shown,
    // such as the screenshot tool's layout check); an empty function stops it.
    static void set_draw_observer(std::function<void(GuiRoot&)> observer);
    double time() const { return time_; }

    Control* focus_owner() const { return focus_.get(); }
    void set_focus(Control* c);
    Control* hovered() const { return hover_.get(); }
    Control* captured(int pointer) const;
    void release_capture(int pointer);
    Control* modal_control() const;
    // The control under a point (screen pixels), as the pointer would find it.
    Control* pick(Vec2 screen_pos) const;

    // A control drawn above the whole tree (menus of option buttons); a press outside
    // every popup closes them all.
    Control* open_popup(std::unique_ptr<Control> popup);
    void close_popup(Control* popup);
    bool popup_open() const { return !popups_->children().empty(); }
    Control* popup_layer() const { return popups_; }

    InputMap& input_map() { return map_; }
    GestureTracker& gestures() { return gestures_; }
    float drag_threshold = 10;     // pixels a press moves before a scroll takes it
    double tooltip_delay = 0.6;    // seconds of hovering

private:
    struct Handle {
        Control* c = nullptr;
        std::weak_ptr<int> life;
        Control* get() const { return c && !life.expired() ? c : nullptr; }
        void set(Control* x) { c = x, life = x ? x->life() : std::weak_ptr<int>(); }
    };
    struct Capture {
        Handle h;
        Vec2 start;
    };
    bool route(InputEvent& e);
    bool route_pointer(InputEvent& e);
    bool deliver(Control* c, const InputEvent& e);
    static std::vector<Handle> chain(Control* c);  // c and its parents
    void hits_in(Control* c, Vec2 p, std::vector<Control*>& out) const;
    // `scope` and the controls under it in drawing order, leaving out hidden branches.
    static std::vector<Control*> visible_in_order(Control* scope);
    std::vector<Control*> hits(Vec2 p) const;  // p in interface units, topmost first
    void update_hover(Vec2 p);
    void focus_next(bool backwards);
    void layout_tree(Control* c);
    // Lays out the shown subtrees that were hidden at the last layout.
    void lay_out_shown(Control* c);
    void draw_tree(Control* c, Canvas& canvas);
    void draw_subtree(Control* c, Canvas& canvas);
    // A subtree that keeps its picture.
    void draw_kept(Control* c, Canvas& canvas);
    void free_queued(Control* c);
    // Frees what was queued, unless nothing was queued or added since the last sweep.
    void sweep();
    uint64_t swept_ = ~uint64_t(0);

    std::unique_ptr<Control> top_;
    Control* popups_ = nullptr;  // child of top_, kept last
    Vec2 screen_;
    float scale_ = 1;
    double time_ = 0;
    Handle focus_, hover_;
    double hover_since_ = 0;
    Vec2 mouse_;
    std::map<int, Capture> captures_;
    std::map<int, bool> swallowed_;  // presses that closed popups: their moves and release go nowhere
    GestureTracker gestures_;
    InputMap map_;
};

}  // namespace engine

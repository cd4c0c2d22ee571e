#pragma once
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/connection_owner.hpp"
#include "engine/core/signal.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

class GuiRoot;
class FontLibrary;

// The base of every widget: a rectangle inside its parent, a minimum size, anchors that
// tie its edges to the parent's (for centring and stretching), visibility, how it treats
// the pointer (stop: takes the event and keeps it from what lies behind; pass: takes it
// but lets the parent try too; ignore: transparent), keyboard focus, a tooltip and its
// look, inherited from the nearest ancestor's theme. A control owns its children; the
// last child is drawn on top and is asked first about the pointer.
class Control : public ConnectionOwner {
public:
    enum class MouseFilter { stop, pass, ignore };
    enum class FocusMode { none, click, all };  // click: by pointer only; all: also by Tab
    enum class Preset { top_left, top_right, bottom_left, bottom_right, center, center_top, center_bottom,
                        center_left, center_right, top_wide, bottom_wide, left_wide, right_wide, full_rect };
    struct Anchors {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    Control();
    ~Control() override;

    // --- tree ---
    Control* parent() const { return parent_; }
    Control* add_child(std::unique_ptr<Control> child);
    // The same, handing back the child as its own type.
    template <class T>
        requires(!std::is_same_v<T, Control> && std::is_base_of_v<Control, T>)
    T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Control>(std::move(child)));
        return raw;
    }
    template <class T, class... A>
    T* add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        add_child(std::move(c));
        return raw;
    }
    std::unique_ptr<Control> remove_child(Control* child);
    const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
    void move_to_front();  // drawn last among its siblings
    // Removed from its parent after the current input or update step.
    void queue_free();
    bool queued_for_free() const { return queued_free_; }
    // Grows with every control queued for freeing or given a parent, anywhere: the same
    // count, and no tree has anything new to free.
    static uint64_t tree_changes();
    GuiRoot* root() const;
    bool is_ancestor_of(const Control* other) const;
    std::string name;

    // --- geometry (in the parent's coordinates, interface units) ---
    Vec2 position() const { return rect_.pos(); }
    Vec2 size() const { return rect_.size(); }
    Rect rect() const { return rect_; }
    void set_position(Vec2 p) { rect_.x = p.x, rect_.y = p.y; }
    void set_size(Vec2 s) { rect_.w = s.x, rect_.h = s.y; }
    void set_rect(const Rect& r) { rect_ = r; }
    // In the drawing units of the nearest scaled ancestor (the head-up layer's units inside
    // it); global_scale() turns them into interface units.
    Vec2 global_position() const;
    Rect global_rect() const { return {global_position(), size()}; }
    // Product of this control's scale and its ancestors'.
    float global_scale() const;
    // Where it stands in interface units.
    Rect interface_rect() const {
        const float k = global_scale();
        return {global_position() * k, size() * k};
    }
    Vec2 custom_minimum_size;
    // The text a control shows: the room it has for it and where the text is drawn, both
    // in the control's own coordinates (its top-left corner at 0, 0). None without text.
    // A text that `scrolls` may run past the room's end (an edited field follows its
    // caret), but never begins before it.
    struct TextPlace {
        Rect room, text;
        bool scrolls = false;
    };
    virtual std::optional<TextPlace> text_place() const { return std::nullopt; }
    // Marks a window's frame: the frame, what it holds and its siblings drawn after it make
    // one window, whose controls should stay inside the frame (layout checks).
    bool window_box = false;
    // The larger of the custom minimum and what the content needs.
    Vec2 minimum_size() const;
    virtual Vec2 content_minimum_size() const { return {0, 0}; }

    // Anchors put each edge at a fraction of the parent's size plus an offset. Unanchored
    // controls keep their position and grow to their minimum size.
    void set_anchors(Anchors a, Margins offsets = {});
    // Common anchor sets; `margin` insets the wide and corner presets.
    void set_anchors_preset(Preset p, float margin = 0);
    void clear_anchors() { anchored_ = false; }
    bool anchored() const { return anchored_; }

    // How containers size this control.
    bool expand_h = false, expand_v = false;
    bool fill_h = true, fill_v = true;
    float stretch_ratio = 1;

    // --- state ---
    bool visible = true;
    bool is_visible_in_tree() const;
    // Off: process() is no longer called (its children keep theirs).
    bool processing = true;
    Color modulate{1, 1, 1, 1};
    Color modulate_in_tree() const;
    bool clip_contents = false;
    // Draws this control and its subtree magnified (the head-up layer at 1.5): its size and
    // everything inside are in its own units, and the pointer is mapped back into them.
    float scale = 1;
    // Off: neither this control nor anything inside it takes the pointer (a window that is
    // not on top of its stack).
    bool takes_pointer = true;
    // Drawn before its parent instead of after it (backdrops behind a picture).
    bool behind_parent = false;
    // The subtree is drawn from a picture of it kept while it draws the same as the frame
    // before (on canvases that can keep one): for panels that stay as they are frame after
    // frame. Whatever changes in what it draws makes the picture anew.
    bool keep_picture = false;
    MouseFilter mouse_filter = MouseFilter::stop;
    FocusMode focus_mode = FocusMode::none;
    std::string tooltip;
    // While visible, only this subtree (and popups) receives the pointer.
    bool modal = false;

    bool has_focus() const;
    void grab_focus();
    void release_focus();
    bool hovered() const;

    // --- look ---
    void set_theme(std::shared_ptr<Theme> t) { theme_ = std::move(t); }
    const std::shared_ptr<Theme>& own_theme() const { return theme_; }
    const Theme& theme() const;
    // Overrides win over every theme.
    std::unordered_map<std::string, StyleRef> style_overrides;
    std::unordered_map<std::string, Color> color_overrides;
    int font_size_override = 0;
    StyleRef style(const std::string& name) const;
    Color color(const std::string& name, Color fallback) const;
    float constant(const std::string& name, float fallback) const;
    Font font() const;
    FontLibrary& fonts() const;

    Signal<> focus_entered, focus_exited, mouse_entered, mouse_exited;

    // --- hooks for widgets ---
    // Draws the control itself, in interface coordinates (global_rect() is where it is).
    virtual void draw(Canvas& canvas) {}
    // Drawn after the children (focus rings, scroll bars).
    virtual void draw_over(Canvas& canvas) {}
    // Pointer positions are local to the control. True when the control used the event.
    virtual bool gui_input(const InputEvent& e) { return false; }
    // Places the children (containers); anchored children are placed before this.
    virtual void arrange() {}
    virtual void process(double dt) {}
    virtual void focus_changed(bool focused) {}
    // A scroll container takes over a press on one of its children once the pointer
    // drags far enough; `moved` is the distance since the press.
    virtual bool takes_drag(const InputEvent& e, Vec2 moved) const { return false; }
    virtual bool is_scroll_container() const { return false; }
    Control* nearest_scroll_ancestor() const;

    std::weak_ptr<int> life() const { return life_; }

private:
    friend class GuiRoot;
    Control* parent_ = nullptr;
    GuiRoot* root_ = nullptr;  // set on the root's top control only
    Rect rect_;
    bool anchored_ = false;
    Anchors anchors_;
    Margins offsets_;
    bool queued_free_ = false;
    // The kept picture of the subtree, what its drawing noted then, and last frame.
    TextureRef kept_;
    uint64_t kept_note_ = 0, last_note_ = 0;
    // Hidden when its parent was laid out: its own children wait until it shows.
    bool layout_stale_ = false;
    std::shared_ptr<Theme> theme_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::vector<std::unique_ptr<Control>> children_;
};

}  // namespace engine

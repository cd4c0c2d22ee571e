/*
 * Drives the widget toolkit through synthetic input and checks what the controls, the text markup
 * and the layout make of it. Input goes from an injector into a GuiRoot, which routes it to the
 * controls; whatever the root leaves unused is recorded as having reached the world. Time passes
 * only when a test or the injector calls the root's update, and the tests lean on those steps for
 * long presses, queued deletions, popups and tooltips. Geometry is in place only after a layout,
 * so tests that build or scroll a tree call layout before they aim at it. Markup, gesture and
 * stretch cases call their functions directly, without a screen.
 */
#include <gtest/gtest.h>

#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/input/input_injector.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/rich_label.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/shade_rect.hpp"
#include "engine/ui/texture_rect.hpp"

using namespace engine;

namespace {

// A screen of 400x300 with an injector that feeds it and lets time pass.
struct Screen {
    // Declared before the injector because the injector's callbacks use it: members are built in
    // this order and destroyed in reverse, so the root outlives them.
    GuiRoot root{{400, 300}};
    // Sticky: nothing sets it back to false, so a test must check that the world got nothing
    // before it sends an event meant to fall through.
    bool world_got = false;
    // Both callbacks hold this, so a Screen has to stay where it was built; a copy's injector
    // would still feed the first one's root.
    InputInjector inj{[this](const InputEvent& e) {
                          bool used = root.input(e);
                          if (!used) world_got = true;  // what the interface leaves is the world's
                          return used;
                      },
                      [this](double dt) { root.update(dt); }};
    Screen() {
        FontLibrary::global().use_default_faces();
        root.layout();
    }
    // Builds the control under the top node, places it and lays the tree out at once, so a tap can
    // follow directly. The tree owns the control; the returned pointer is good only until the
    // control is removed or freed. A control added later lies above earlier ones where they
    // overlap. Children added afterwards need another layout.
    template <class T, class... A>
    T* add(Rect r, A&&... a) {
        T* c = root.top().add<T>(std::forward<A>(a)...);
        c->set_rect(r);
        root.layout();
        return c;
    }
};

TEST(GuiRouting, ClickOnEmptyInterfaceReachesTheWorld) {
    Screen s;
    auto* b = s.add<Button>({10, 10, 80, 30}, "Ok");
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    EXPECT_TRUE(s.inj.tap({20, 20}));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(s.world_got);
    // The button covers x 10 to 90 and y 10 to 40, so this point hits nothing and the event is
    // left over.
    EXPECT_FALSE(s.inj.tap({200, 200}));
    EXPECT_TRUE(s.world_got);
}

TEST(GuiRouting, ModalShadeSwallowsAClickMeantForTheWorld) {
    Screen s;
    auto* behind = s.add<Button>({300, 250, 80, 30}, "Behind");
    int behind_presses = 0;
    behind->pressed.connect([&] { ++behind_presses; });
    // Added without a rect, unlike the controls placed through Screen, yet the taps near opposite
    // corners below must both land on it.
    auto* shade = s.root.top().add<ShadeRect>();
    auto* inside = shade->add<Button>("Inside");
    inside->set_rect({150, 130, 100, 40});
    s.root.layout();
    int inside_presses = 0;
    inside->pressed.connect([&] { ++inside_presses; });

    EXPECT_TRUE(s.inj.tap({10, 10}));    // empty world spot under the shade
    EXPECT_TRUE(s.inj.tap({310, 260}));  // a button under the shade
    EXPECT_FALSE(s.world_got);
    EXPECT_EQ(behind_presses, 0);
    EXPECT_TRUE(s.inj.tap({160, 140}));
    EXPECT_EQ(inside_presses, 1);

    // Hiding is enough to let input through again. The tap is at 10,10, clear of the button
    // behind, so it has to reach the world.
    shade->visible = false;
    EXPECT_FALSE(s.inj.tap({10, 10}));
    EXPECT_TRUE(s.world_got);
}

TEST(GuiRouting, PreFilterRunsFirstAndCanSwallow) {
    Screen s;
    auto* b = s.add<Button>({10, 10, 80, 30}, "Ok");
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    // Takes only the press. The release still passes the filter, and must not fire a button that
    // did not see the press.
    s.root.pre_filter = [](const InputEvent& e) { return e.type == InputEvent::Type::pointer_down; };
    EXPECT_TRUE(s.inj.tap({20, 20}));
    EXPECT_EQ(presses, 0);
}

TEST(GuiRouting, PointerStaysCapturedDuringADrag) {
    Screen s;
    auto* slider = s.add<HSlider>({0, 0, 116, 20}, 0.f, 100.f, 1.f);
    auto* other = s.add<Button>({0, 100, 400, 100}, "Other");
    int other_presses = 0;
    other->pressed.connect([&] { ++other_presses; });
    // The expected values fit a track inset by 8 at each end: 116 wide leaves 100 units for the
    // range 0 to 100, so x 8 gives 0 and x 58 gives 50.
    s.inj.pointer_down({8, 10});
    EXPECT_EQ(s.root.captured(0), slider);
    s.inj.pointer_move({58, 150});  // far outside the slider, over the other button
    EXPECT_FLOAT_EQ(slider->value(), 50.f);
    // Past the slider and past the 400 wide screen as well: the captured slider still gets the
    // move, and its value stops at the maximum.
    s.inj.pointer_move({500, 150});
    EXPECT_FLOAT_EQ(slider->value(), 100.f);
    s.inj.pointer_up({500, 150});
    EXPECT_EQ(s.root.captured(0), nullptr);
    EXPECT_EQ(other_presses, 0);
    EXPECT_FALSE(s.world_got);
}

TEST(GuiRouting, ButtonFiresOnlyWhenReleasedInside) {
    Screen s;
    auto* b = s.add<Button>({10, 10, 80, 30}, "Ok");
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    // Pressed inside and released outside gives no press; the second drag also moves, but ends
    // inside and counts.
    s.inj.drag({20, 20}, {200, 200});
    EXPECT_EQ(presses, 0);
    s.inj.drag({20, 20}, {30, 25});
    EXPECT_EQ(presses, 1);
    b->disabled = true;
    EXPECT_TRUE(s.inj.tap({20, 20}));  // still blocks the world
    EXPECT_EQ(presses, 1);
}

// The cases bracket the limits rather than state them: the time lies between 0.3 and 0.6 seconds,
// the permitted movement between 6 and 30 units. The pointer moves before the wait, so the tracker
// knows of the movement while the time runs.
TEST(GuiRouting, LongPressNeedsTheThresholdAndAStillFinger) {
    struct Case {
        double hold;
        Vec2 wander;
        bool fires;
    } cases[] = {
        {0.3, {0, 0}, false},
        {0.6, {0, 0}, true},
        {0.6, {6, 0}, true},    // a little wobble is allowed
        {0.6, {30, 0}, false},  // moving away makes it a drag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hold << "s, moved " << c.wander.x);
        // A fresh screen for each case, so no press, timer or count carries over from the one
        // before.
        Screen s;
        struct Holdable : Control {
            int long_presses = 0;
            // Accepts the press as well as the long press, so the control is the one holding the
            // pointer while time passes.
            bool gui_input(const InputEvent& e) override {
                if (e.type == InputEvent::Type::long_press) ++long_presses;
                return e.type == InputEvent::Type::pointer_down || e.type == InputEvent::Type::long_press;
            }
        };
        auto* h = s.add<Holdable>({0, 0, 200, 200});
        s.inj.pointer_down({50, 50}, 1);
        s.inj.pointer_move(Vec2{50, 50} + c.wander, 1);
        s.inj.wait(c.hold);
        s.inj.pointer_up(Vec2{50, 50} + c.wander, 1);
        s.inj.wait(1.0);  // nothing more after release
        EXPECT_EQ(h->long_presses, c.fires ? 1 : 0);
    }
}

// Feeds the tracker directly with chosen times, so no screen or real clock is involved. The
// tracker writes its verdict into the event it is given, and one tracker must serve all the
// presses because each is judged against what came before.
TEST(GuiRouting, DoubleClickNeedsTwoClosePressesInTime) {
    GestureTracker g;
    auto down = [&](Vec2 p, double t) {
        InputEvent e = InputEvent::pointer_event(InputEvent::Type::pointer_down, p);
        g.feed(e, t);
        return e.double_click;
    };
    EXPECT_FALSE(down({10, 10}, 0.0));
    EXPECT_TRUE(down({12, 11}, 0.3));
    // Only 0.2 seconds after the second press and on the same spot, so time and distance alone
    // would allow it; a completed pair must not lend its second press to a new pair.
    EXPECT_FALSE(down({12, 11}, 0.5));  // a third press starts over
    EXPECT_FALSE(down({12, 11}, 1.5));
    // In time, 0.2 seconds after the last press, but 28 across and 29 down from it.
    EXPECT_FALSE(down({40, 40}, 1.7));  // too far
}

TEST(GuiRouting, KeysGoToFocusAndTabMovesIt) {
    Screen s;
    auto* a = s.add<Button>({0, 0, 80, 30}, "A");
    auto* b = s.add<Button>({0, 40, 80, 30}, "B");
    int pa = 0, pb = 0;
    a->pressed.connect([&] { ++pa; });
    b->pressed.connect([&] { ++pb; });
    EXPECT_FALSE(s.inj.press(Key::enter));  // nothing focused: the game's key
    // With no focus yet, Tab goes to the first control in tree order.
    s.inj.press(Key::tab);
    EXPECT_TRUE(a->has_focus());
    EXPECT_TRUE(s.inj.press(Key::enter));
    s.inj.press(Key::tab);
    EXPECT_TRUE(b->has_focus());
    s.inj.press(Key::space);
    s.inj.press(Key::tab, mod_shift);
    EXPECT_TRUE(a->has_focus());
    EXPECT_EQ(pa, 1);
    EXPECT_EQ(pb, 1);
    // A focused button uses Enter and Space but leaves other keys over, so game shortcuts keep
    // working while the interface has focus.
    EXPECT_FALSE(s.inj.press(Key::f5));
}

// Four Tabs over two reachable buttons show both the order and the wrap from the last back to the
// first.
TEST(GuiRouting, TabStaysInsideTheTopModalAndSkipsHiddenBranches) {
    Screen s;
    auto* outside = s.add<Button>({0, 0, 80, 30}, "out");
    auto* dialog = s.add<Control>({100, 0, 200, 200});
    dialog->modal = true;
    auto* first = dialog->add<Button>("one");
    auto* hidden_box = dialog->add<Control>();
    hidden_box->visible = false;
    hidden_box->add<Button>("hidden");
    auto* last = dialog->add<Button>("two");
    // A hidden modal does not hold the focus.
    auto* gone = s.add<Control>({0, 0, 10, 10});
    // Added after the dialog, so it would be the topmost modal if hidden ones counted, and Tab
    // would then be caught in a branch nobody sees.
    gone->modal = true;
    gone->visible = false;
    gone->add<Button>("never");
    s.root.layout();
    std::vector<Control*> seen;
    for (int i = 0; i < 4; ++i) {
        s.inj.press(Key::tab);
        seen.push_back(s.root.focus_owner());
    }
    EXPECT_EQ(seen, (std::vector<Control*>{first, last, first, last}));
    EXPECT_FALSE(outside->has_focus());
}

TEST(GuiRouting, FreedControlsLeaveNoDanglingFocusOrCapture) {
    Screen s;
    auto* b = s.add<Button>({0, 0, 80, 30}, "A");
    // The button asks for its own deletion while its signal is still being sent. Queueing puts off
    // the destruction to a later sweep, so the rest of the release can still use the button.
    b->pressed.connect([b] { b->queue_free(); });
    s.inj.pointer_down({10, 10});
    // Taken between press and release, so that the root holds both a focus and a capture on the
    // button when it dies.
    b->grab_focus();
    s.inj.pointer_up({10, 10});
    // No update is called here: the release itself has to let a step pass in which the sweep runs.
    // From this point the pointer to the button is dead.
    EXPECT_TRUE(s.root.top().children().size() == 1);  // only the popup layer is left
    EXPECT_EQ(s.root.focus_owner(), nullptr);
    EXPECT_EQ(s.root.captured(0), nullptr);
    EXPECT_FALSE(s.inj.tap({10, 10}));
}

TEST(GuiRouting, QueuedControlsAreFreedAtTheNextStepWhereverTheyWereQueued) {
    // Frames with nothing queued pass the tree over; each way of queueing must still count.
    Screen s;
    auto children = [&] { return s.root.top().children().size(); };
    // The baseline counts what the root puts there itself, so the later checks do not depend on
    // that number.
    const size_t bare = children();
    s.root.update(0.016);
    auto* panel = s.add<Control>({0, 0, 50, 50});
    auto* inner = panel->add<Control>();
    s.root.update(0.016);
    inner->queue_free();  // deep in the tree, between steps
    s.root.update(0.016);
    EXPECT_TRUE(panel->children().empty());
    // Queued before it was given a parent, then added after a sweep found nothing.
    auto early = std::make_unique<Control>();
    // The control is queued while no root knows it. The step in between finds nothing to free, and
    // the control must still be noticed once it joins the tree; only the panel is then left above
    // the baseline.
    early->queue_free();
    s.root.update(0.016);
    s.root.top().add_child(std::move(early));
    s.root.update(0.016);
    EXPECT_EQ(children(), bare + 1);
    // Another root's sweep does not stand for this one's.
    GuiRoot other{{100, 100}};
    panel->queue_free();
    // The other root sweeps first. If the mark for pending work were shared and cleared by that
    // sweep, the panel would survive the next line.
    other.update(0.016);
    s.root.update(0.016);
    EXPECT_EQ(children(), bare);
}

TEST(GuiRouting, HandlersMayDestroyControlsAtOnce) {
    Screen s;
    // A pass-through control that drops itself (and a sibling) from its parent mid-event.
    struct Vanishing : Control {
        Control* also = nullptr;
        Vanishing() { mouse_filter = MouseFilter::pass; }
        bool gui_input(const InputEvent& e) override {
            if (e.type != InputEvent::Type::pointer_down) return false;
            // The parent is fetched first and the sibling removed before this control, since no
            // member may be read once the control has destroyed itself. The return that follows
            // uses a constant only.
            Control* p = parent();
            if (also) p->remove_child(also);
            p->remove_child(this);  // destroys this control right here
            return false;
        }
    };
    auto* below = s.add<Button>({0, 0, 100, 100}, "below");
    auto* v = s.add<Vanishing>({0, 0, 100, 100});
    v->also = below;
    // The handler returned false and the button below is gone too, yet the tap counts as used: the
    // router must notice that its targets died instead of going on with stale pointers or giving
    // the event to the world.
    EXPECT_TRUE(s.inj.tap({50, 50}));  // the event stops where its receivers vanished
    EXPECT_EQ(s.root.top().children().size(), 1u);
    EXPECT_FALSE(s.inj.tap({50, 50}));

    auto* b = s.add<Button>({0, 0, 100, 100}, "gone");
    b->grab_focus();
    // Removal at once, from inside the button's own signal and while it has the focus. Key
    // handling must not touch the button afterwards, and the root must forget the focus.
    b->pressed.connect([b] { b->parent()->remove_child(b); });
    EXPECT_TRUE(s.inj.press(Key::enter));
    EXPECT_EQ(s.root.focus_owner(), nullptr);
}

TEST(LineEdit, EditingKeepsCaretOnLetters) {
    Screen s;
    auto* e = s.add<LineEdit>({0, 0, 200, 30});
    e->grab_focus();
    s.inj.type("kucing");
    EXPECT_EQ(e->text(), "kucing");
    // The caret moves from 6 to 4, just after the i, so Backspace takes that letter and leaves
    // "kucng".
    s.inj.press(Key::left), s.inj.press(Key::left);
    s.inj.press(Key::backspace);
    EXPECT_EQ(e->text(), "kucng");
    s.inj.press(Key::home);
    s.inj.press(Key::del);
    EXPECT_EQ(e->text(), "ucng");
    s.inj.press(Key::right, mod_shift), s.inj.press(Key::right, mod_shift);
    EXPECT_EQ(e->selected_text(), "uc");
    s.inj.type("Ż");  // typing replaces the selection
    EXPECT_EQ(e->text(), "Żng");
    s.inj.press(Key::backspace);  // a two-byte letter goes as one
    EXPECT_EQ(e->text(), "ng");
    EXPECT_EQ(e->caret(), 0u);
    s.inj.press(Key::end);
    s.inj.type("สวัสดี");
    s.inj.press(Key::backspace);  // the last letter goes with its mark
    EXPECT_EQ(e->text(), "ngสวัส");
    s.inj.press(Key::a, mod_ctrl);
    s.inj.press(Key::backspace);
    EXPECT_EQ(e->text(), "");
}

TEST(LineEdit, LimitSecretModeAndSubmit) {
    Screen s;
    auto* e = s.add<LineEdit>({0, 0, 200, 30});
    e->max_length = 5;
    e->secret = true;
    std::string submitted, changed;
    e->text_submitted.connect([&](const std::string& t) { submitted = t; });
    e->text_changed.connect([&](const std::string& t) { changed = t; });
    // Focus comes from a tap here, not from grab_focus, so clicking into the field is covered as
    // well.
    s.inj.tap({10, 10});
    EXPECT_TRUE(e->has_focus());
    s.inj.type("rahasia");
    // Text over the limit is cut, not refused: the first five of the seven letters stay, and the
    // change signal reports the shortened text.
    EXPECT_EQ(e->text(), "rahas");
    EXPECT_EQ(changed, "rahas");
    EXPECT_EQ(e->shown_text(), "\u2022\u2022\u2022\u2022\u2022");
    s.inj.type("\n");
    EXPECT_EQ(e->text(), "rahas");
    EXPECT_TRUE(s.inj.press(Key::enter));
    EXPECT_EQ(submitted, "rahas");
    // Setting text from code obeys the same rules as typing. The line break is dropped before the
    // limit is applied: "kata" and "sandi panjang" join, then five letters remain. Cutting first
    // would have left only "kata".
    e->set_text("kata\nsandi panjang");
    EXPECT_EQ(e->text(), "katas");

    // Drawn as dots: the secret's glyphs never reach the picture.
    auto canvas = Canvas::offscreen(400, 300);
    canvas->clear({0, 0, 0, 1});
    s.root.draw(*canvas);
    EXPECT_EQ(FontLibrary::global().measure(e->font(), e->shown_text()).x,
              FontLibrary::global().measure(e->font(), "\u2022\u2022\u2022\u2022\u2022").x);
}

TEST(LineEdit, CompositionShowsUntilCommitted) {
    Screen s;
    auto* e = s.add<LineEdit>({0, 0, 200, 30});
    e->grab_focus();
    // Text still being composed is kept apart from the field's own text, so readers of text() do
    // not see half-finished input. Committed text replaces the composition.
    s.inj.compose("ni", 2);
    EXPECT_EQ(e->composition(), "ni");
    EXPECT_EQ(e->text(), "");
    s.inj.type("日");
    EXPECT_EQ(e->composition(), "");
    EXPECT_EQ(e->text(), "日");
    e->release_focus();
    s.inj.type("x");  // no focus: typing goes nowhere
    EXPECT_EQ(e->text(), "日");
}

// A scroll list of buttons, 100 high, showing 2.5 of ten 40-pixel rows.
struct ScrollList {
    Screen s;
    ScrollContainer* scroll;
    std::vector<int> presses = std::vector<int>(10, 0);
    ScrollList() {
        scroll = s.add<ScrollContainer>({0, 0, 200, 100});
        // A vertical column with no gap, so row i spans 40i to 40i + 40 and the content is 400
        // high. With 100 visible, the scroll range is 400 - 100 = 300.
        auto* col = scroll->add<BoxContainer>(true, 0.f);
        for (int i = 0; i < 10; ++i) {
            auto* b = col->add<Button>("Row " + std::to_string(i));
            b->custom_minimum_size = {0, 40};
            // Captures this, so the fixture must not be copied or moved after it is built.
            b->pressed.connect([this, i] { ++presses[size_t(i)]; });
        }
        // The rows were added after the layout that placed the container, so they have no
        // positions until this one.
        s.root.layout();
    }
};

TEST(ScrollContainer, TapPressesAndDragScrolls) {
    ScrollList l;
    EXPECT_FLOAT_EQ(l.scroll->max_scroll(), 300.f);
    l.s.inj.tap({50, 50}, 1);
    EXPECT_EQ(l.presses[1], 1);

    l.s.inj.drag({50, 90}, {50, 10}, 1);  // finger drag up by 80 starting on row 2
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 80.f);
    EXPECT_EQ(l.presses[2], 0);  // the drag never pressed the row it started on
    // Scrolling moved the rows; the layout refreshes their rects before the next tap is aimed at
    // them.
    l.s.root.layout();
    l.s.inj.tap({50, 5}, 1);  // row at content y 85 is row 2
    EXPECT_EQ(l.presses[2], 1);

    // Pulls down by 85 from an offset of 80, which would give -5. The next drag asks for 1050 and
    // stops at the other end, 300.
    l.s.inj.drag({50, 10}, {50, 95}, 1);
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 0.f);  // clamped at the top
    l.s.inj.drag({50, 50}, {50, -1000}, 1);
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 300.f);
}

TEST(ScrollContainer, SmallMovesStayTapsAndMouseDragsScrollOnlyWhenAsked) {
    ScrollList l;
    l.scroll->drag_threshold = 8;
    l.s.inj.drag({50, 50}, {50, 58}, 1);  // exactly the threshold: still a tap
    EXPECT_EQ(l.presses[1], 1);
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 0.f);
    // The default for the mouse is not to scroll. The press starts on row 2 and ends over row 0,
    // so it is no click on row 2 either.
    l.s.inj.drag({50, 90}, {50, 10}, 0);  // mouse
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 0.f);
    EXPECT_EQ(l.presses[2], 0);
    l.scroll->drag_with_mouse = true;
    // Both ends lie on row 1, at 40 to 80, so only the scroll keeps the release from pressing it
    // again. The whole 9 units count, not just the part beyond the threshold.
    l.s.inj.drag({50, 50}, {50, 41}, 0);  // 9 units: a scroll, not a press
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 9.f);
    EXPECT_EQ(l.presses[1], 1);
    l.scroll->set_scroll(0);
    // A negative wheel amount moves towards the end of the list, by one wheel_step for each unit.
    l.s.inj.wheel({50, 50}, -1);
    EXPECT_FLOAT_EQ(l.scroll->scroll(), l.scroll->wheel_step);
    EXPECT_FALSE(l.s.world_got);
}

TEST(ScrollContainer, NearestAncestorAndClippedContent) {
    ScrollList l;
    Control* row = l.scroll->content()->children()[3].get();
    EXPECT_EQ(row->nearest_scroll_ancestor(), l.scroll);
    // The search starts at the parent, so a scroll container is not its own ancestor.
    EXPECT_EQ(l.scroll->nearest_scroll_ancestor(), nullptr);
    // Rows below the view are not under the pointer, even where they lie.
    EXPECT_EQ(l.s.root.pick({50, 150}), nullptr);
    // Scrolls only as far as needed: the row's bottom at 160 meets the bottom of the 100 high view
    // at offset 60.
    l.scroll->ensure_visible(*row);
    EXPECT_FLOAT_EQ(l.scroll->scroll(), 60.f);  // row 3 spans 120..160
}

TEST(OptionButton, OpensAListAndChoosingClosesIt) {
    Screen s;
    auto* o = s.add<OptionButton>({10, 10, 150, 30});
    o->add_item("Bahasa Indonesia");
    o->add_item("English");
    o->add_item("Polski");
    s.root.layout();
    int chosen = -1;
    o->item_selected.connect([&](int i) { chosen = i; });
    EXPECT_FALSE(o->is_open());
    s.inj.tap({20, 20});
    EXPECT_TRUE(o->is_open());
    Control* list = s.root.popup_layer()->children().front().get();
    Rect lr = list->global_rect();
    // The popup's height less 4 units of padding at top and bottom, shared by three items. Going
    // 2.5 rows down lands in the middle of the third item, index 2.
    float row = (lr.h - 8) / 3;
    s.inj.tap({lr.x + 10, lr.y + 4 + row * 2.5f});
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(o->selected(), 2);
    EXPECT_EQ(o->text, "Polski");
    // The choice is reported during the tap, but the list counts as closed only after a step; a
    // step of no length is enough.
    s.root.update(0);
    EXPECT_FALSE(o->is_open());
    s.inj.tap({20, 20});
    EXPECT_TRUE(o->is_open());
    EXPECT_TRUE(s.inj.tap({390, 290}));  // outside: closes, goes nowhere else
    s.root.update(0);
    EXPECT_FALSE(o->is_open());
    EXPECT_FALSE(s.world_got);
}

TEST(RichText, EscapedOutsideTextCannotOpenMarkup) {
    struct Case {
        const char* from_player;
    } cases[] = {{"[b]bold[/b]"}, {"[color=#ff0000]red"}, {"[url=pm:admin]click[/url]"}, {"[img]x[/img]"}, {"[lb]"}, {"a[b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_player);
        std::string line = "[color=#e9a3ff]Dari Budi:[/color] " + RichText::escape(c.from_player);
        auto spans = RichText::parse(line);
        // Fatal, because the lines below index the spans. Exactly two also shows that nothing in
        // the outside text started a span of its own.
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_TRUE(spans[0].has_color);
        EXPECT_FALSE(spans[1].has_color || spans[1].bold || spans[1].image || !spans[1].link.empty());
        // The space after the closing colour tag has the same plain style as the outside text, so
        // both merge into one span.
        EXPECT_EQ(spans[1].text, std::string(" ") + c.from_player);  // shown exactly as typed
    }
}

// Lone, doubled and unclosed brackets are the hard inputs: both unescape and plain must give back
// each value unchanged.
TEST(RichText, UnescapeUndoesEscapeExactly) {
    for (std::string v : {"", "[b]x[/b]", "[lb]", "a[lb]b[", "[[lb]]", "[l", "]"}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(RichText::unescape(RichText::escape(v)), v);
        EXPECT_EQ(RichText::plain(RichText::escape(v)), v);
    }
}

TEST(RichText, LinkValuesFromOutsideComeBackAsWritten) {
    // These hold characters that could end or alter the tag: a bracket would close it early, and
    // "%41" must come back as those three characters, not as the letter A.
    for (std::string v : {"pm:Sari", "pm:a]b", "pm:[b]x[/b]", "pm:100%", "pm:%41", "pm:line\nbreak", "pm:%"}) {
        SCOPED_TRACE(v);
        auto spans = RichText::parse("[url=" + RichText::link_value(v) + "]Dari " + RichText::escape(v) + "[/url] hi");
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans[0].link, v);
        EXPECT_EQ(spans[0].text, "Dari " + v);
        EXPECT_EQ(spans[1].text, " hi");
    }
}

TEST(RichText, MarkupSpans) {
    // Bold closes before the colour that was opened inside it, so tags need not nest: "c" has both
    // styles and " d" keeps only the colour. The single spaces around the link are spans 4 and 6,
    // which brings the count to nine.
    auto sp = RichText::parse("a [b]b [color=#00ff00]c[/b] d[/color] [url=pm:Sari]Sari[/url] [img=16x16]fire[/img][zz]");
    ASSERT_EQ(sp.size(), 9u);
    EXPECT_EQ(sp[0].text, "a ");
    EXPECT_TRUE(sp[1].bold && !sp[1].has_color);
    EXPECT_TRUE(sp[2].bold && sp[2].has_color);
    EXPECT_EQ(sp[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(sp[3].text, " d");
    EXPECT_TRUE(!sp[3].bold && sp[3].has_color);
    EXPECT_EQ(sp[5].link, "pm:Sari");
    EXPECT_EQ(sp[5].text, "Sari");
    EXPECT_TRUE(sp[6].link.empty());
    EXPECT_TRUE(sp[7].image);
    EXPECT_EQ(sp[7].text, "fire");
    EXPECT_EQ(sp[7].image_size, (Vec2{16, 16}));
    EXPECT_EQ(sp[8].text, "[zz]");  // unknown tags show as written
    // A tag with a bad value is shown as text together with its closing tag, while the bold that
    // is never closed is still taken as markup and removed.
    EXPECT_EQ(RichText::plain("[color=nothex]x[/color] [b]y"), "[color=nothex]x[/color] y");
}

TEST(RichLabel, LinksClickAndTextPassesThePointer) {
    Screen s;
    auto* under = s.add<Button>({0, 0, 300, 60}, "");
    int under_presses = 0;
    under->pressed.connect([&] { ++under_presses; });
    // Same rect as the button and added later, so the label gets the pointer first and decides by
    // what lies under it.
    auto* rl = s.add<RichLabel>({0, 0, 300, 60}, "Dari [url=pm:Sari]Sari[/url]: halo");
    std::string clicked;
    rl->link_clicked.connect([&](const std::string& v) { clicked = v; });
    const auto& runs = rl->runs();
    const RichLabel::Run* link = nullptr;
    // The loop variable must be a reference: the address kept in link has to point into the
    // label's runs, not at a copy that ends with the loop.
    for (auto& r : runs)
        if (rl->spans()[r.span].link == "pm:Sari") link = &r;
    ASSERT_NE(link, nullptr);
    s.inj.tap(link->rect.center());
    EXPECT_EQ(clicked, "pm:Sari");
    EXPECT_EQ(under_presses, 0);
    s.inj.tap({runs.back().rect.end().x - 2, link->rect.center().y});  // plain text: the button below gets it
    EXPECT_EQ(under_presses, 1);
    // Only visible characters count, 15 here; the tags do not.
    EXPECT_EQ(rl->total_characters(), std::string("Dari Sari: halo").size());
}

TEST(Layout, AnchorsCentreAndBoxesShareSpace) {
    Screen s;
    auto* panel = s.root.top().add<Control>();
    panel->custom_minimum_size = {101, 51};
    panel->set_anchors_preset(Control::Preset::center);
    auto* row = panel->add<BoxContainer>(false, 10.f);
    row->set_anchors_preset(Control::Preset::full_rect);
    auto* a = row->add<Control>();
    a->custom_minimum_size = {20, 10};
    auto* b = row->add<Control>();
    b->custom_minimum_size = {10, 10};
    b->expand_h = true;
    auto* c = row->add<Control>();
    c->custom_minimum_size = {10, 10};
    c->fill_v = false;
    s.root.layout();
    // Centred at its minimum size: (400 - 101) / 2 = 149.5 and (300 - 51) / 2 = 124.5, with halves
    // kept, not rounded.
    EXPECT_EQ(panel->rect(), (Rect{149.5f, 124.5f, 101, 51}));
    EXPECT_EQ(a->rect().w, 20);
    EXPECT_EQ(c->rect().x + c->rect().w, std::round(101.f));
    EXPECT_EQ(b->rect().x, 30);
    // The expanding child takes what is left: 101 less the fixed widths 20 and 10 and two gaps of
    // 10 is 51. It therefore spans 30 to 81, and the last child 91 to 101, flush with the end.
    EXPECT_EQ(b->rect().w, 101 - 20 - 10 - 20);
    EXPECT_EQ(c->rect().y, 20.5f);  // centred across the row
    s.root.set_screen_size({800, 600});
    // Anchored positions follow a new screen size only after another layout: (800 - 101) / 2 =
    // 349.5.
    s.root.layout();
    EXPECT_EQ(panel->rect().x, 349.5f);
}

TEST(Layout, CoverStretchCropsInsteadOfSqueezing) {
    auto p = TextureRect::place({200, 100}, {0, 0, 50, 50}, TextureRect::Stretch::keep_aspect_covered);
    EXPECT_EQ(p.dest, (Rect{0, 0, 50, 50}));
    // Covering needs a scale of 0.5, set by the height. The 50 units of width then show 100 of the
    // 200 source units, taken from the middle, so 50 is cut at each side.
    EXPECT_EQ(p.src, (Rect{50, 0, 100, 100}));
    auto f = TextureRect::place({200, 100}, {0, 0, 50, 50}, TextureRect::Stretch::keep_aspect_centered);
    // Fitting uses the smaller scale, 0.25: the picture becomes 50 by 25 and is centred with 12.5
    // above and below.
    EXPECT_EQ(f.dest, (Rect{0, 12.5f, 50, 25}));
}

TEST(Layout, InterfaceScaleMapsThePointer) {
    Screen s;
    s.root.set_scale(1.5f);
    // Rects are in interface units. At scale 1.5 the button covers 150 to 210 across and 150 to
    // 180 down in pointer coordinates, so reading the pointer unscaled would give the wrong result
    // for both taps.
    auto* b = s.add<Button>({100, 100, 40, 20}, "x");
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    s.inj.tap({110, 110});  // 73 units: left of the button
    EXPECT_EQ(presses, 0);
    s.inj.tap({160, 160});  // 106 units: on it
    EXPECT_EQ(presses, 1);
}

}  // namespace

namespace {

// Counts its per-frame updates.
struct Ticker : Control {
    int ticks = 0;
    void process(double) override { ++ticks; }
};

TEST(GuiUpdate, AControlWithProcessingOffIsSkippedButItsChildrenStillUpdate) {
    GuiRoot root{{200, 100}};
    auto* parent = root.top().add<Ticker>();
    auto* child = parent->add<Ticker>();
    root.update(0.016);
    parent->processing = false;
    root.update(0.016);
    root.update(0.016);
    // Both tick on the first step; the two later steps reach only the child, through a parent that
    // is itself skipped.
    EXPECT_EQ(parent->ticks, 1);
    EXPECT_EQ(child->ticks, 3);
}

}  // namespace

// A tooltip of several lines (an item's name, stats and a hint) shows them stacked in a
// box as tall as the lines, not as one long line with the breaks drawn as missing glyphs.
TEST(Tooltip, ShowsEachLineOnItsOwn) {
    Screen s;
    auto* b = s.add<Button>({10, 10, 80, 30}, "Ok");
    b->tooltip = "Ramuan\nHP +60\nBerat 0.2 kg";
    s.inj.pointer_move({40, 20});
    // The pointer rests over the button for a second of interface time, long enough for the
    // tooltip to appear.
    s.root.update(1.0);
    auto canvas = Canvas::offscreen(400, 300);
    ASSERT_TRUE(canvas);
    // Cleared to zero alpha, so any pixel with alpha was painted by the interface; the walks below
    // find the box's edges that way.
    canvas->clear({0, 0, 0, 0});
    s.root.draw(*canvas);
    const Image out = canvas->read_pixels();
    // The tooltip's box starts 12/18 from the pointer; walk its left edge down and across.
    const int x = 40 + 12 + 2, y = 20 + 18 + 2;
    // The start point is 54,40, just below the button's last row, so the alpha found there is the
    // tooltip's own. Without a box here the walks would measure nothing.
    ASSERT_NE(out.get(x, y).a, 0);
    int bottom = y, right = x;
    while (bottom + 1 < 300 && out.get(x, bottom + 1).a != 0) ++bottom;
    while (right + 1 < 400 && out.get(right + 1, y).a != 0) ++right;
    FontLibrary& fl = FontLibrary::global();
    const float lh = fl.line_height(b->font());
    // Two is taken off again to measure from the box's true corner. Three line heights prove the
    // stacking, and a width below that of the joined text proves the breaks were kept.
    EXPECT_GE(bottom - (y - 2), static_cast<int>(3 * lh));
    EXPECT_LT(right - (x - 2), static_cast<int>(fl.measure(b->font(), "Ramuan HP +60 Berat 0.2 kg", 1).x));

    // A modal shade opened over the button hides the tooltip with it.
    auto* shade = s.root.top().add<ShadeRect>();
    shade->set_rect({0, 0, 400, 300});
    s.root.layout();
    canvas->clear({0, 0, 0, 0});
    s.root.draw(*canvas);
    const Image shaded = canvas->read_pixels();
    // The first point lies where the tooltip stood, the second in a far corner with only the shade
    // over it; equal pixels mean nothing of the tooltip is left.
    EXPECT_EQ(shaded.get(x + 4, y + 4), shaded.get(390, 290));
}

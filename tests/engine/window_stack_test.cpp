// The window stack: asked changes count at once and apply between frames; only the top
// takes the pointer and Escape; freed windows drop out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/window_stack.hpp"

namespace engine {
namespace {

// Records open, close and frame calls with the window's id, so a test can compare their order. It
// keeps a reference, so the log must outlive the window.
struct RecordingWindow : StackWindow {
    explicit RecordingWindow(std::vector<std::string>& log, std::string id) : log_(log), id_(std::move(id)) {
        set_rect({0, 0, 100, 100});
    }
    void on_open() override { log_.push_back("open " + id_); }
    void on_close() override { log_.push_back("close " + id_); }
    void frame(double) override { log_.push_back("frame " + id_); }
    std::vector<std::string>& log_;
    std::string id_;
};

class WindowStackTest : public ::testing::Test {
protected:
    RecordingWindow* make(const std::string& id) { return root.top().add<RecordingWindow>(log, id); }
    // Members are destroyed in reverse order: the stack goes first, then the root with its
    // windows, and the log last. Windows refer to the log, so it has to stay declared above the
    // root.
    std::vector<std::string> log;
    GuiRoot root{{200, 200}};
    WindowStack stack;
};

TEST_F(WindowStackTest, ChangesApplyBetweenFramesButCountAtOnce) {
    auto* a = make("a");
    EXPECT_FALSE(a->visible);
    stack.open(*a);
    EXPECT_FALSE(stack.input_free()) << "an asked-for window already holds the input";
    EXPECT_FALSE(a->visible);
    EXPECT_TRUE(log.empty());
    stack.apply();
    EXPECT_TRUE(a->visible);
    EXPECT_EQ(log, (std::vector<std::string>{"open a"}));
    a->close();
    EXPECT_TRUE(stack.input_free());
    EXPECT_TRUE(a->visible);
    // frame() applies the waiting close before it runs window frames, so "close a" is the last
    // entry and no "frame a" follows it.
    stack.frame(0.1);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(log.back(), "close a") << "a closed window gets no frame";
}

TEST_F(WindowStackTest, OnlyTheTopTakesThePointerAndEscape) {
    auto* a = make("a");
    auto* b = make("b");
    auto* under = a->add<Button>("x");
    under->set_rect({0, 0, 50, 50});
    stack.open(*a);
    stack.open(*b);
    stack.apply();
    EXPECT_EQ(stack.top(), b);
    EXPECT_TRUE(b->modal);
    EXPECT_FALSE(a->modal);
    EXPECT_FALSE(a->takes_pointer);
    // Both windows cover (10, 10), and so does the button in a; while b is on top the pick must
    // not reach through to it.
    EXPECT_NE(root.pick({10, 10}), under);
    stack.escape();  // the default escape closes the top
    stack.apply();
    EXPECT_EQ(stack.top(), a);
    EXPECT_TRUE(a->takes_pointer);
    EXPECT_EQ(root.pick({10, 10}), under);
    // Opening the lower one again brings it to the top instead of adding it twice.
    stack.open(*b);
    // At this point b lies above a again. Asking for a moves its one entry up, so the size stays 2
    // rather than 3.
    stack.open(*a);
    stack.apply();
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.top(), a);
}

TEST_F(WindowStackTest, AWindowThatHoldsNoInputLeavesTheWorldFreeAndAFreedOneDropsOut) {
    auto* bag = make("bag");
    bag->holds_input = false;
    bag->modal_window = false;
    stack.open(*bag);
    stack.apply();
    EXPECT_TRUE(stack.input_free());
    EXPECT_FALSE(bag->modal);
    auto* menu = make("menu");
    stack.open(*menu);
    stack.apply();
    EXPECT_FALSE(stack.input_free());
    // remove_child passes ownership out, and the reset destroys the menu while the stack still
    // lists it. The next frame has to drop that entry, leaving bag on top and the input free.
    std::unique_ptr<Control> gone = root.top().remove_child(menu);
    gone.reset();
    stack.frame(0.1);
    EXPECT_TRUE(stack.input_free());
    EXPECT_EQ(stack.top(), bag);
}

TEST_F(WindowStackTest, AWindowClosingItselfFromItsFrameIsSafe) {
    struct SelfClosing : StackWindow {
        void frame(double) override { close(); }
    };
    auto* w = root.top().add<SelfClosing>();
    stack.open(*w);
    // The first frame applies the open and then calls the window's frame, which asks for a close.
    // That request waits, so the window stays visible until the second frame applies it.
    stack.frame(0.1);
    EXPECT_TRUE(w->visible);
    stack.frame(0.1);
    EXPECT_FALSE(w->visible);
    EXPECT_EQ(stack.size(), 0u);
}

TEST(ScaledControl, DrawsAndTakesThePointerInItsOwnUnits) {
    GuiRoot root{{300, 300}};
    auto* layer = root.top().add<Control>();
    layer->scale = 1.5f;
    layer->mouse_filter = Control::MouseFilter::ignore;
    layer->set_anchors_preset(Control::Preset::full_rect);
    auto* b = layer->add<Button>("x");
    b->set_rect({100, 100, 20, 20});
    root.layout();
    EXPECT_FLOAT_EQ(layer->size().x, 200) << "a full-rect scaled layer fills the parent in its own units";
    EXPECT_EQ(root.pick({155, 155}), b) << "100 units are 150 pixels";
    EXPECT_NE(root.pick({105, 105}), b);
    int presses = 0;
    b->pressed.connect(*b, [&] { ++presses; });
    // 170 / 1.5 is about 113, inside the button's 100 to 120; taken as unscaled units, 170 would
    // miss.
    root.input(InputEvent::pointer_event(InputEvent::Type::pointer_down, {170, 170}));
    root.input(InputEvent::pointer_event(InputEvent::Type::pointer_up, {170, 170}));
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace engine

// The overlay frame: where its box stands for a view, the notice while not online, the
// shade that takes every press and dims the view, releasing a build, and closing twice.
#include <gtest/gtest.h>

#include "core/data_services.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/ui/gui_root.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/overlay/overlay_window.hpp"

namespace tavri::test {
namespace {

// Checks the overlay frame without a running game: a stub server supplies the online flag and
// counts requests, and it answers none of them. The look helpers feed box_for for the plain
// geometry, while the fixture puts an OverlayWindow under a bare host control with its own
// WindowStack. Tests show the window, build its frame and call stack.apply() before they look at
// input, so that the stack has taken in the open or close. The last test draws through a GuiRoot
// and an offscreen canvas and compares pixels.
class Offline : public ServerRequests {
public:
    bool online = false;
    bool is_client_online() const override { return online; }
    void request(const std::string&, const engine::Json&, Answer) override { ++sent; }
    int sent = 0;
};

// Sets no sizes, so the market rows below also pin the defaults of OverlayLook, such as a
// reference height of 500 (720 / 1.44).
OverlayLook market_look() {
    OverlayLook l;
    l.title = "Pasar Kota";
    l.notice = "hanya [color=#ffd95a]online[/color]";
    return l;
}
OverlayLook trade_look() {
    OverlayLook l;
    l.w_cap = 640;
    l.w_margin = 20;
    return l;
}
// With round_position the corner goes down to a whole pixel, not to the nearest one: at 1280x720
// the top is (720 - 460 * 1.3846) / 2 = 41.54 and becomes 41, and on the 300 wide view the left
// edge is -154.6 and becomes -155. There fixed_width keeps the width at 440 although the view is
// only about 217 units wide at that scale.
OverlayLook ranking_look() {
    OverlayLook l;
    l.ref_height = 520;
    l.w_cap = 440;
    l.fixed_width = true;
    l.h_cap = 460;
    l.h_margin = 20;
    l.round_position = true;
    return l;
}

// The scale k is the view height over ref_height, held between 0.8 and 3, and the box is centred
// by its scaled size. Market at 1280x720: x = (1280 - 780 * 1.44) / 2 = 78.4 and y = (720 - 440 *
// 1.44) / 2 = 43.2. At 800x360 the ratio 0.72 is raised to 0.8, which leaves 450 units of height,
// and the box shrinks from its cap of 440 to 436.
TEST(OverlayBox, StandsWhereTheViewPutsIt) {
    struct Case {
        const char* what;
        engine::Vec2 vs;
        OverlayLook look;
        float k, w, h, x, y;
    } cases[] = {
        {"market 1280x720", {1280, 720}, market_look(), 1.44f, 780, 440, 78.4f, 43.2f},
        {"trade 1280x720", {1280, 720}, trade_look(), 1.44f, 640, 440, 179.2f, 43.2f},
        {"ranking 1280x720, whole pixels", {1280, 720}, ranking_look(), 720.f / 520, 440, 460, 335, 41},
        {"market 800x360, k clamped to 0.8", {800, 360}, market_look(), 0.8f, 780, 436, 88, 5.6f},
        {"market on a huge view, k clamped to 3", {4000, 2400}, market_look(), 3.0f, 780, 440, 830, 540},
        // A fixed width wider than the view overhangs both sides alike.
        {"ranking on a narrow view", {300, 720}, ranking_look(), 720.f / 520, 440, 460, -155, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OverlayWindow::Box b = OverlayWindow::box_for(c.vs, c.look);
        EXPECT_NEAR(b.k, c.k, 1e-4);
        EXPECT_NEAR(b.w, c.w, 1e-3);
        EXPECT_NEAR(b.h, c.h, 1e-3);
        EXPECT_NEAR(b.pos.x, c.x, 1e-3);
        EXPECT_NEAR(b.pos.y, c.y, 1e-3);
    }
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataServices::start(false);
        engine::FontLibrary::global().use_default_faces(engine::data_dir());
        // The same view as the 800x360 market row above, so the fixture's box is known: scale 0.8,
        // corner at 88, 5.6.
        host.set_rect({0, 0, 800, 360});
        win = host.add<OverlayWindow>(stack, server, market_look());
    }
    engine::Control host;
    engine::WindowStack stack;
    Offline server;
    OverlayWindow* win = nullptr;
};

TEST_F(OverlayTest, OfflineTheBoxHoldsTitleCloseAndNoticeOnly) {
    win->show_window();
    // The result tells the caller whether to add its own content: false while offline, when the
    // frame holds just the notice.
    EXPECT_FALSE(win->build_frame());
    stack.apply();
    ASSERT_NE(win->box(), nullptr);
    EXPECT_NEAR(win->box()->position().x, 88, 1e-3);
    EXPECT_NEAR(win->box()->position().y, 5.6, 1e-3);
    EXPECT_EQ(win->box()->size(), (engine::Vec2{780, 436}));
    EXPECT_FLOAT_EQ(win->box()->scale, 0.8f);
    ASSERT_NE(win->notice(), nullptr);
    EXPECT_EQ(win->notice()->text(), "hanya [color=#ffd95a]online[/color]");
    ASSERT_NE(win->title_label(), nullptr);
    EXPECT_EQ(win->title_label()->text(), "Pasar Kota");
    ASSERT_NE(win->close_button(), nullptr);
    EXPECT_EQ(win->close_button()->text, "X");
    // Children are placed in the box's unscaled units, so the button counts from the width 780 and
    // not from the 624 pixels on screen.
    EXPECT_FLOAT_EQ(win->close_button()->position().x, 780 - 48);
    // Panel, title, X and the notice: nothing else stands in the box.
    EXPECT_EQ(win->box()->children().size(), 4u);
    // The shade covers the whole view and stops presses.
    ASSERT_NE(win->shade(), nullptr);
    EXPECT_EQ(win->shade()->size(), (engine::Vec2{800, 360}));
    EXPECT_EQ(win->shade()->mouse_filter, engine::Control::MouseFilter::stop);
    EXPECT_FALSE(stack.input_free());
    EXPECT_EQ(server.sent, 0);

    server.online = true;
    EXPECT_TRUE(win->build_frame()) << "online the member adds its content";
    EXPECT_EQ(win->notice(), nullptr);
}

TEST_F(OverlayTest, ARebuildReleasesTheOldWidgetsAndOldReferencesReadEmpty) {
    win->show_window();
    win->build_frame();
    // A ControlRef and not a plain pointer: it turns empty once its control is queued for freeing,
    // so it can still be asked after the rebuild.
    engine::ControlRef<engine::Control> old_box = win->box();
    ASSERT_TRUE(old_box);
    win->build_frame();
    EXPECT_FALSE(old_box) << "the old build is queued for freeing";
    EXPECT_NE(win->box(), nullptr);
}

TEST_F(OverlayTest, TheCloseButtonHidesAndASecondCloseDoesNothing) {
    int closed = 0;
    win->closed.connect([&] { ++closed; });
    win->show_window();
    win->build_frame();
    stack.apply();
    ASSERT_TRUE(win->shown());
    // The press hides the window and drops its widgets before the stack's next step, so box() is
    // null right here, while the stack's input is looked at after apply().
    win->close_button()->pressed.emit();
    EXPECT_FALSE(win->shown());
    EXPECT_EQ(win->box(), nullptr) << "closing releases every widget";
    stack.apply();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(stack.input_free());
    win->hide_window();
    stack.apply();
    EXPECT_EQ(closed, 1) << "a second close does nothing";
}

TEST_F(OverlayTest, EscapeClosesOnlyAMemberThatAsksForIt) {
    win->show_window();
    win->build_frame();
    stack.apply();
    stack.escape();
    stack.apply();
    EXPECT_TRUE(win->shown());
    // The look is read when Escape arrives, so the change counts without building the frame again.
    win->look().closes_on_escape = true;
    stack.escape();
    stack.apply();
    EXPECT_FALSE(win->shown());
}

TEST_F(OverlayTest, TheMessageLineHoldsThenFades) {
    win->show_window();
    win->build_frame();
    stack.apply();
    auto* l = win->box()->add<engine::Label>();
    win->set_toast_label(l);
    win->show_toast("Diambil.", true);
    EXPECT_EQ(l->text(), "Diambil.");
    EXPECT_EQ(l->color_overrides["font_color"], OverlayWindow::GOOD);
    // The times add up: 3.9 s is still within the hold, and 4.4 s is in the fade with half the
    // opacity left. The new message must reset both the clock and the opacity, or it would start
    // half faded.
    win->frame(3.9);
    EXPECT_FLOAT_EQ(l->modulate.a, 1.f);
    win->frame(0.5);
    EXPECT_NEAR(l->modulate.a, 0.5f, 1e-3);
    win->show_toast("Gagal", false);
    EXPECT_FLOAT_EQ(l->modulate.a, 1.f) << "a newer message starts over";
    EXPECT_EQ(l->color_overrides["font_color"], OverlayWindow::BAD);
    win->frame(10);
    EXPECT_FLOAT_EQ(l->modulate.a, 0.f);
}

// Drawn offscreen over a scaled layer of a known colour, the shade dims everything the box
// leaves visible by its opacity, and the box itself is drawn above it, not dimmed.
TEST(OverlayShade, DimsTheViewAroundTheBoxOffscreen) {
    DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    engine::GuiRoot root({800, 360});
    auto* under = root.top().add<engine::Control>();
    under->scale = 1.5f;
    under->set_anchors_preset(engine::Control::Preset::full_rect);
    const engine::Color ground{0.8f, 0.6f, 0.4f, 1};
    under->add<engine::ShadeRect>(ground)->modal = false;
    engine::WindowStack stack;
    Offline server;
    auto* win = root.top().add<OverlayWindow>(stack, server, market_look());
    win->show_window();
    stack.apply();
    root.layout();
    auto canvas = engine::Canvas::offscreen(800, 360);
    auto render = [&](float shade) {
        // The opacity goes into the look before build_frame, so that the new build takes it up;
        // the layout after it places the new widgets before they are drawn.
        win->look().shade_alpha = shade;
        win->build_frame();
        root.layout();
        canvas->clear({0, 0, 0, 1});
        root.draw(*canvas);
        return canvas->read_pixels();
    };
    const engine::Image bare = render(0), shaded = render(0.55f);
    // The box spans x 88 to 712 and y 5.6 to 354.4, so these points lie outside it on the left and
    // the right. A shade of 0.55 leaves 0.45 of the ground: red is 255 * 0.8 * 0.45 = 91.8, and
    // the tolerance of 2 takes up rounding to bytes.
    for (engine::Vec2 p : {engine::Vec2{2, 2}, engine::Vec2{40, 300}, engine::Vec2{797, 180}}) {
        SCOPED_TRACE(p.x);
        const engine::Pixel px = shaded.get(int(p.x), int(p.y));
        EXPECT_NEAR(px.r, 255 * ground.r * 0.45f, 2);
        EXPECT_NEAR(px.g, 255 * ground.g * 0.45f, 2);
        EXPECT_NEAR(px.b, 255 * ground.b * 0.45f, 2);
    }
    // The same pixel is compared between two renders that differ only in shade opacity, so the
    // colour of the panel need not be known here.
    const engine::Rect box = win->box()->global_rect();
    const engine::Vec2 mid = box.center() * win->box()->scale;
    EXPECT_EQ(shaded.get(int(mid.x), int(mid.y)), bare.get(int(mid.x), int(mid.y))) << "the box is not under its own shade";
}

}  // namespace
}  // namespace tavri::test

/*
 * Opens a Window on the headless drivers, draws through its canvas and reads the pixels back, then
 * checks input polling, the fullscreen toggle and the static safe area setting.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/gfx/window.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/gfx/headless_drivers.hpp"

using namespace engine;

namespace {

TEST(Window, OpensOnTheHeadlessDriverAndDraws) {
    use_headless_drivers(true);
    auto win = Window::open("Tavri test", 320, 200);
    ASSERT_TRUE(win);
    EXPECT_EQ(win->size(), (Vec2{320, 200}));
    Canvas& c = win->canvas();
    c.clear({0, 0, 1, 1});
    // The square covers pixels 10 to 29 both ways, so (15, 15) reads red while (100, 100) keeps
    // the clear colour.
    c.fill_rect({10, 10, 20, 20}, {1, 0, 0, 1});
    Image img = c.read_pixels();
    ASSERT_EQ(img.width(), 320);
    EXPECT_EQ(img.get(15, 15), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(img.get(100, 100), (Pixel{0, 0, 255, 255}));
    c.present();

    SdlInput input;
    std::vector<InputEvent> events;
    input.poll(events, win->size());  // nothing pressed on a headless window
    EXPECT_TRUE(events.empty());
    win->toggle_fullscreen();
    win->toggle_fullscreen();
    EXPECT_FALSE(win->fullscreen());
}

TEST(Window, SafeAreaIsASettingThatStartsAtZero) {
    EXPECT_EQ(Window::safe_area(), Margins{});
    Window::set_safe_area({0, 44, 0, 34});
    EXPECT_EQ(Window::safe_area().top, 44);
    // The setting is static, so it is put back to zero for tests that run later in this process.
    Window::set_safe_area({});
}

}  // namespace

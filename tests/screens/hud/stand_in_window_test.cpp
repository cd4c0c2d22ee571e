// The stand-ins of the screens that work only online on the dedicated server.
#include <gtest/gtest.h>

#include <functional>

#include "../hud_fixture.hpp"
#include "screens/hud/hud_screens.hpp"
#include "screens/hud/stand_in_window.hpp"

namespace tavri::test {
namespace {

using StandInTest = HudTest;

// Looks only at the layer's direct children and returns the first match, or null. The layer keeps
// ownership of the window.
StandInWindow* window_titled(engine::Control& layer, const std::string& title) {
    for (auto& c : layer.children())
        if (auto* w = dynamic_cast<StandInWindow*>(c.get()); w && w->title() == title) return w;
    return nullptr;
}

TEST_F(StandInTest, OnlineOnlyScreensShowTheirNoticeWhenNotOnline) {
    HudScreens& s = hud->screens();
    const std::string online = " hanya tersedia saat bermain [color=#ffd95a]online di server[/color].";
    struct Case {
        std::string title, notice;
        std::function<void()> open;
        HudScreen* screen;
    } cases[] = {
        {"Tukar", "Tukar barang dengan pemain lain" + online, [&] { s.trade().open("Sari"); }, &s.trade()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        StandInWindow* w = window_titled(hud->layer(), c.title);
        ASSERT_NE(w, nullptr);
        c.open();
        frame();
        ASSERT_TRUE(c.screen->is_open());
        EXPECT_TRUE(w->shows_notice());
        ASSERT_NE(w->notice(), nullptr);
        // The text is compared with its colour tags still in it, so the notice has to hold the raw
        // markup.
        EXPECT_EQ(w->notice()->text(), c.notice);
        // Closed again, with a frame to settle, so that a further row would start with this screen
        // shut.
        c.screen->close();
        frame();
    }
}

TEST_F(StandInTest, TheNoticeIsAskedForAtEveryOpening) {
    StandInWindow* w = window_titled(hud->layer(), "Tukar");
    ASSERT_NE(w, nullptr);
    bool online = false;
    // The callback reads the local flag by reference, so changing the flag later changes the
    // answer without setting the notice again. That is how the test tells a fresh question at each
    // opening from an answer kept from the first.
    w->set_online_only("offline", [&] { return online; });
    hud->screens().trade().open("Sari");
    frame();
    EXPECT_TRUE(w->shows_notice());
    hud->screens().trade().close();
    frame();
    online = true;
    hud->screens().trade().open("Sari");
    frame();
    EXPECT_FALSE(w->shows_notice()) << "online the screen says what it is";
    hud->screens().trade().close();
    frame();
    // A screen without a notice never shows one.
    StandInWindow* c = window_titled(hud->layer(), "Info Karakter");
    if (c) {
        hud->toggle_charinfo();
        frame();
        EXPECT_FALSE(c->shows_notice());
    }
}

}  // namespace
}  // namespace tavri::test

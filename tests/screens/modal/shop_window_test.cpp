// The item shop on the modal frame inside a world screen: a shop door opens it, Escape
// closes it once, reopening during the fade-out keeps it shown, it stays centred, an
// action saves the character, and nothing reaches it after it was freed.
#include <gtest/gtest.h>

#include "engine/core/format.hpp"
#include "engine/input/input_map.hpp"
#include "../hud_fixture.hpp"
#include "screens/modal/item_shop.hpp"
#include "screens/modal/shop_window.hpp"

namespace tavri::test {
namespace {

// Runs the item shop in a live world and HUD, mostly with the first shop of the world's stock
// table. A door signal or a direct open() hands the shop record to the screen, the ShopWindow in
// the HUD layer shows it, and frame() calls carry its fades forward. Whether the shop is open
// changes at once, while visibility and alpha follow over later frames, so tests let frames pass
// before they read those. The last test builds its own window so that it can free it early.
class ShopWindowTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_FALSE(world->shop_stock().shops.empty());
        // A copy of the cell and its record, the two values that the door signal carries.
        door = world->shop_stock().shops.front();
    }
    ShopWindow* window() {
        for (auto& c : hud->layer().children())
            if (auto* w = dynamic_cast<ShopWindow*>(c.get())) return w;
        return nullptr;
    }
    // Hands a pressed Escape key to the world rather than to the window, so the world's own
    // routing decides who gets it.
    void escape() {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::key;
        e.key = engine::Key::escape;
        e.pressed = true;
        world->key_pressed(e, keys);
    }
    // One frame per 1/60 second, so 0.5 gives about 30 frames.
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) frame();
    }
    std::pair<engine::Cell, engine::Json> door;
    engine::InputMap keys;
};

TEST_F(ShopWindowTest, AShopDoorOpensTheShopAndEscapeClosesItOnce) {
    ShopWindow* w = window();
    ASSERT_NE(w, nullptr) << "the table holds the shop window, not a stand-in";
    world->door_opened.emit(World::Door::shop, door.first, door.second);
    EXPECT_TRUE(hud->screens().shop().is_open());
    EXPECT_FALSE(world->input_free());
    frames(0.5);
    EXPECT_TRUE(w->visible);
    EXPECT_FLOAT_EQ(w->window_alpha(), 1.f);
    EXPECT_FLOAT_EQ(w->dim_alpha(), ModalFrame::DIM_ALPHA);
    EXPECT_EQ(w->title().text(), engine::json_str(door.second, "name", ""));

    int closed = 0;
    hud->screens().shop().closed.connect(*hud, [&] { ++closed; });
    // Noted before closing, because closing makes the character step off the door.
    const engine::Cell at = world->movement().tile_pos;
    escape();
    EXPECT_FALSE(w->is_open());
    escape();  // reaches the head-up display, not the closed shop
    frames(0.5);
    // Two presses of Escape, one closed signal.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(w->visible) << "hidden once the fade-out ended";
    EXPECT_FLOAT_EQ(w->window_alpha(), 0.f);
    // The step may still be under way after half a second, so a started move counts as well as a
    // new tile.
    EXPECT_TRUE(world->movement().tile_pos != at || world->movement().moving) << "stepped off the door";
}

TEST_F(ShopWindowTest, ReopeningDuringTheFadeOutFadesBackInFromWhereItWas) {
    ShopWindow* w = window();
    ASSERT_NE(w, nullptr);
    hud->screens().shop().open(door.second);
    frames(0.5);
    hud->screens().shop().close();
    // Short enough to stop partway through the fade-out; the two checks below confirm it.
    frames(0.1);
    const float mid = w->window_alpha();
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 1.f);
    hud->screens().shop().open(door.second);
    frame();
    EXPECT_TRUE(w->visible);
    EXPECT_GE(w->window_alpha(), mid - 0.05f) << "no jump back to transparent";
    // Long enough for the old fade-out to have run its course, had it not been dropped.
    frames(0.5);
    EXPECT_TRUE(w->visible) << "the old fade-out does not hide it";
    EXPECT_FLOAT_EQ(w->window_alpha(), 1.f);
    EXPECT_TRUE(w->is_open());
}

TEST_F(ShopWindowTest, TheWindowStaysCentredWhenTheDisplayChangesSize) {
    ShopWindow* w = window();
    ASSERT_NE(w, nullptr);
    hud->screens().shop().open(door.second);
    frames(0.4);
    auto centred = [&] {
        const engine::Vec2 mid = w->window().position() + ShopWindow::SIZE / 2;
        const engine::Vec2 want = w->size() / 2;
        // One unit of tolerance leaves room for a position rounded to whole units.
        EXPECT_NEAR(mid.x, want.x, 1.0);
        EXPECT_NEAR(mid.y, want.y, 1.0);
    };
    centred();
    shell.gui().set_screen_size({1600, 900});
    // A single frame must be enough to move the window, with its alpha still at 1.
    frame();
    centred();
    EXPECT_FLOAT_EQ(w->window_alpha(), 1.f) << "moved without a fade";
}

TEST_F(ShopWindowTest, ActionsChangeTheCharactersGoldAndBag) {
    ShopWindow* w = window();
    ASSERT_NE(w, nullptr);
    const auto& stock = engine::json_object(door.second, "items");
    ASSERT_FALSE(stock.empty());
    const int64_t id = std::stoll(stock.begin().key());
    const int64_t price = stock.begin().value().get<int64_t>();
    // One gold short of ten pieces. At a price of 20 that is 199: ten cost 200 and are refused,
    // then one piece leaves 179, which is price * 9 - 1.
    inv().gold = price * 10 - 1;
    hud->screens().shop().open(door.second);
    frame();
    w->pick(ShopRules::Side::shop, id);
    w->act(ShopRules::Tab::buy, 10);
    EXPECT_EQ(w->rules().message(), engine::format("Emas tidak cukup! Butuh %dG.", {price * 10}));
    w->act(ShopRules::Tab::buy, 1);
    EXPECT_EQ(inv().bag_count(id), 1);
    EXPECT_EQ(inv().gold, price * 9 - 1);
    EXPECT_EQ(w->money()->text(), engine::format("Emas: %d", {inv().gold}));
    EXPECT_GT(w->drawn_rows(), 0);
}

TEST_F(ShopWindowTest, NothingReachesTheShopAfterItsWindowWasFreed) {
    // Owned by the test instead of the HUD layer, so it can be destroyed while the ItemShop that
    // refers to it lives on.
    auto owned = std::make_unique<ShopWindow>(world->windows(), inv());
    ItemShop shop(*world, *owned);
    bool called = false;
    // Wrapped while the window is alive and called after it is gone, like a late answer; the inner
    // function must then not run.
    auto reply = owned->guarded(std::function<void()>([&] { called = true; }));
    owned.reset();
    // open() and close() must both do nothing without a window, and is_open() has to stay false.
    shop.open(door.second);
    reply();
    frame();
    EXPECT_FALSE(shop.is_open());
    shop.close();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tavri::test

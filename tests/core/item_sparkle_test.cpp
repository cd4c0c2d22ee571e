/*
 * Checks the marks drawn around an item icon: border boxes, glow, badges and twinkling sparkles.
 * ItemSparkle takes the current icon through update and then returns plain lists of shapes from
 * backdrop and overlay, so most tests inspect shapes without a canvas. ItemSparkleControl places
 * those two lists behind and above a host control, and the tests with a GuiRoot check that path
 * frame by frame. The last test covers the drawing order which the backdrop relies on.
 */
#include <gtest/gtest.h>

#include "core/item_sparkle.hpp"
#include "core/item_sparkle_control.hpp"
#include "engine/ui/gui_root.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "icon_fixture.hpp"

using tavri::ItemSparkle;
using tavri::ItemSparkleControl;
using Kind = ItemSparkle::Shape::Kind;
using engine::Color;
using engine::Rect;

namespace {

// Red is below 1 on purpose for the tests: it separates shapes in this colour from the pure white
// sparkle cores.
const Color ENCHANT{0.5f, 1.0f, 0.5f, 1};

// The enchant colours come from a hook on the global ItemIcons instance, so they are installed
// before each test and cleared after it. Enchant 3 gives ENCHANT and other values a yellow, which
// shows whether the right level was passed.
class ItemSparkleTest : public IconFixture {
protected:
    void SetUp() override {
        ItemIcons::instance().hooks.enchant_color = [](int64_t v) {
            return v == 3 ? ENCHANT : Color(1, 0.9f, 0.25f, 1);
        };
    }
    void TearDown() override { ItemIcons::instance().hooks = {}; }
    // Keeps the drawing order, so index 0 is the shape of that kind drawn first, underneath the
    // later ones.
    static std::vector<ItemSparkle::Shape> of_kind(const std::vector<ItemSparkle::Shape>& all, Kind k) {
        std::vector<ItemSparkle::Shape> out;
        for (const auto& s : all)
            if (s.kind == k) out.push_back(s);
        return out;
    }
    static engine::TextureRef icon(int64_t id) { return ItemIcons::instance().icon(id); }
};

TEST_F(ItemSparkleTest, AttachingTwiceAddsOneOverlay) {
    engine::TextureRect host(icon(1));
    ItemSparkle::attach(host);
    ItemSparkle::attach(host);
    // One attachment means two children: a backdrop at index 0 and an overlay at index 1. Both use
    // the same ItemSparkle, so time, icon and redraw count cannot drift apart between them.
    ASSERT_EQ(host.children().size(), 2u);
    auto* back = dynamic_cast<ItemSparkleControl*>(host.children()[0].get());
    auto* over = dynamic_cast<ItemSparkleControl*>(host.children()[1].get());
    ASSERT_TRUE(back && over);
    EXPECT_TRUE(back->is_backdrop() && back->behind_parent);
    EXPECT_FALSE(over->is_backdrop() || over->behind_parent);
    EXPECT_EQ(&back->sparkle(), &over->sparkle());
}

TEST_F(ItemSparkleTest, TierOneMasterworkInALargeCell) {
    ASSERT_TRUE(ItemSparkle::font_loaded());
    ItemSparkle s(ItemSparkle::Host::ui);
    s.update(0.016, icon(30));
    ASSERT_TRUE(s.visible());
    // The area is the largest centred square: side 64, and x = 10 + (80 - 64) / 2 = 18. The sizes
    // below are multiples of u, for example a radius of 4.5 x 2 = 9 and an inset of 4.2 x 2 = 8.4.
    Rect area = ItemSparkle::ui_area({10, 20, 80, 64});  // u = 2
    EXPECT_EQ(area, (Rect{18, 20, 64, 64}));
    auto back = s.backdrop(area);
    auto boxes = of_kind(back, Kind::rounded_box);
    // The boxes are nested and drawn from the outside in: the dark rim first, then the quality
    // colour, and the tier fill last.
    ASSERT_EQ(boxes.size(), 5u);
    const Color gold = ItemSparkle::QUAL_BORDER[4];
    EXPECT_EQ(boxes[0].color, ItemSparkle::darkened(gold, 0.6f));
    EXPECT_EQ(boxes[0].rect, area);
    EXPECT_FLOAT_EQ(boxes[0].radius, 9);
    EXPECT_EQ(boxes[1].color, gold);
    EXPECT_EQ(boxes[4].color, ItemSparkle::TIER_BG[0]);  // brown backdrop of tier 1
    EXPECT_FLOAT_EQ(boxes[4].rect.x, area.x + 8.4f);
    EXPECT_TRUE(of_kind(back, Kind::circle).empty());  // no glow without enchant
    auto lines = of_kind(back, Kind::line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].a.y, area.y + 2.6f);
    EXPECT_FLOAT_EQ(lines[0].width, 1.6f);

    auto over = s.overlay(area);
    auto texts = of_kind(over, Kind::text);
    // Only the tier numeral is written; an enchant of 0 gets no badge of its own.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "I");
    EXPECT_EQ(texts[0].font_size, 13);
    EXPECT_FLOAT_EQ(texts[0].a.x, area.x + 11.6f);
    EXPECT_EQ(of_kind(over, Kind::circle).size(), 2u);  // tier badge only, no sparkles
    EXPECT_TRUE(of_kind(over, Kind::line).empty());
}

TEST_F(ItemSparkleTest, EnchantedIconShowsItsLevelGlowAndSparkles) {
    // A fixed seed makes the sparkle positions and phases repeatable from run to run.
    engine::Rng rng(11);
    ItemSparkle s(ItemSparkle::Host::ui, rng);
    s.update(0, icon(2));
    EXPECT_EQ(s.tier(), (std::pair<int, int>{5, 3}));
    Rect area{0, 0, 64, 64};
    auto texts = of_kind(s.overlay(area), Kind::text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "V");
    EXPECT_EQ(texts[1].text, "3");
    EXPECT_EQ(texts[1].color, ItemSparkle::lightened(ENCHANT, 0.2f));
    EXPECT_GT(texts[1].a.x, 32);  // bottom-right badge
    EXPECT_GT(texts[1].a.y, 32);

    // The glow pulses: six circles, largest first, alpha following sin(2.6 t).
    auto glow_alpha = [&](double t) {
        s.set_time(t);
        auto glow = of_kind(s.backdrop(area), Kind::circle);
        EXPECT_EQ(glow.size(), 6u);
        EXPECT_FLOAT_EQ(glow[0].radius, 0.48f * 64);
        EXPECT_GT(glow[0].radius, glow[5].radius);
        EXPECT_EQ(glow[0].color.r, ENCHANT.r);
        return glow[0].color.a;
    };
    // The sine peaks where 2.6 t = pi / 2, at about 0.604 s, and bottoms out at three times that,
    // about 1.812 s.
    const float peak = 3.14159265f / 2 / 2.6f, low = 3 * 3.14159265f / 2 / 2.6f;
    // At the peak the pulse is 1, giving (0.07 + 0.06) x 0.5 = 0.065; at the low point it is 0.1,
    // giving 0.076 x 0.5 = 0.038. The glow therefore dims but never goes out.
    EXPECT_NEAR(glow_alpha(peak), 0.13f * 0.5f, 1e-4);
    EXPECT_NEAR(glow_alpha(low), (0.07f + 0.06f * 0.1f) * 0.5f, 1e-4);

    // Sparkles twinkle inside the middle of the cell; over time every seed shows.
    int seen = 0;
    // Samples 10 seconds in steps of 0.05, since a single moment may catch few sparkles or none.
    for (double t = 0; t < 10; t += 0.05) {
        s.set_time(t);
        for (const auto& c : of_kind(s.overlay(area), Kind::circle)) {
            if (c.color.r != 1 || c.color.g != 1) continue;  // the white cores
            ++seen;
            // The middle of a 64 wide cell runs from 12.8 to 51.2; the small margin absorbs float
            // rounding.
            EXPECT_GE(c.a.x, 0.2f * 64 - 1e-3f);
            EXPECT_LE(c.a.x, 0.8f * 64 + 1e-3f);
            EXPECT_GE(c.color.a, 0.02f);
        }
    }
    // Without this count the checks in the loop would also pass if no sparkle had ever been drawn.
    EXPECT_GT(seen, 50);
}

TEST_F(ItemSparkleTest, SmallCellsAndWorldSpritesDrawLess) {
    struct Case {
        ItemSparkle::Host host;
        int64_t item;
        float width;
        bool boxes, glow, badges, sparkles;
    } cases[] = {
        {ItemSparkle::Host::ui, 2, 20, true, true, false, true},       // narrower than 22: no badges
        {ItemSparkle::Host::ui, 2, 22, true, true, true, true},
        {ItemSparkle::Host::world, 2, 64, false, true, false, true},   // floor loot: glow and sparkles only
        {ItemSparkle::Host::world, 1, 64, false, false, false, false}, // tiered, not enchanted: nothing
        {ItemSparkle::Host::ui, 31, 64, true, true, true, true},       // quality above the table clamps
    };
    for (const auto& c : cases) {
        engine::Rng rng(5);
        ItemSparkle s(c.host, rng);
        s.update(0, icon(c.item));
        Rect area = c.host == ItemSparkle::Host::world ? ItemSparkle::world_area({100, 100}, {c.width, c.width})
                                                       : Rect{0, 0, c.width, c.width};
        bool any_sparkle = false;
        for (double t = 0; t < 6 && !any_sparkle; t += 0.1) {
            s.set_time(t);
            // Lines in the overlay stand for sparkles here, since the tier badge has circles and
            // text but no lines. The search stops at the first time that shows one.
            any_sparkle = !of_kind(s.overlay(area), Kind::line).empty();
        }
        auto back = s.backdrop(area);
        std::string what = std::to_string(c.item) + " at " + std::to_string(c.width);
        EXPECT_EQ(!of_kind(back, Kind::rounded_box).empty(), c.boxes) << what;
        EXPECT_EQ(of_kind(back, Kind::circle).size() == 6, c.glow) << what;
        EXPECT_EQ(!of_kind(s.overlay(area), Kind::text).empty(), c.badges) << what;
        EXPECT_EQ(any_sparkle, c.sparkles) << what;
        if (c.host == ItemSparkle::Host::world && c.glow) {
            EXPECT_EQ(of_kind(back, Kind::circle)[0].a, (engine::Vec2{100, 100}));  // centred on the sprite
        }
    }
    ItemSparkle q(ItemSparkle::Host::ui);
    q.update(0, icon(31));
    EXPECT_EQ(q.quality(), 4);
}

TEST_F(ItemSparkleTest, OnlyVisibleEnchantedIconsKeepRedrawing) {
    ItemSparkle s(ItemSparkle::Host::ui);
    s.update(0.1, icon(1));  // tier 3, no enchant
    // The swap to a new icon may itself cost a redraw, so the count is taken after it and only the
    // ten idle updates are measured.
    int after_change = s.redraws();
    for (int i = 0; i < 10; ++i) s.update(0.1, icon(1));
    EXPECT_EQ(s.redraws(), after_change);
    // An untiered icon hides the marks; swapping back shows them again.
    s.update(0.1, icon(3));
    EXPECT_FALSE(s.visible());
    EXPECT_TRUE(s.backdrop({0, 0, 64, 64}).empty());
    EXPECT_TRUE(s.overlay({0, 0, 64, 64}).empty());
    s.update(0.1, nullptr);
    EXPECT_FALSE(s.visible());
    s.update(0.1, icon(1));
    EXPECT_TRUE(s.visible());

    s.update(0.1, icon(2));
    int r = s.redraws();
    double t = s.time();
    // The clock keeps running off screen, so the animation is in step when the cell scrolls back;
    // a hidden control, checked next, freezes its clock as well.
    s.update(0.1, icon(2), false, false);  // scrolled away: time runs, nothing is redrawn
    EXPECT_EQ(s.redraws(), r);
    EXPECT_NEAR(s.time(), t + 0.1, 1e-9);
    s.update(0.1, icon(2), true, true);  // hidden: nothing at all
    EXPECT_NEAR(s.time(), t + 0.1, 1e-9);
    s.update(0.1, icon(2));
    // Back in view, an enchanted icon costs exactly one redraw per update.
    EXPECT_EQ(s.redraws(), r + 1);
}

TEST_F(ItemSparkleTest, ScrollingAListStopsAndResumesTheAnimation) {
    engine::GuiRoot root({400, 300});
    auto* list = root.top().add<engine::ScrollContainer>();
    list->set_rect({0, 0, 200, 100});
    auto* column = list->add<engine::Control>();
    column->custom_minimum_size = {200, 600};
    auto* cell = column->add<engine::TextureRect>(icon(2));
    // The cell spans y 20 to 68 inside a view 100 high. A scroll of 300 moves it to -280, fully
    // outside.
    cell->set_rect({0, 20, 48, 48});
    ItemSparkle::attach(*cell);
    auto* over = dynamic_cast<ItemSparkleControl*>(cell->children()[1].get());
    root.update(0.016);
    int r = over->sparkle().redraws();
    root.update(0.016);
    EXPECT_EQ(over->sparkle().redraws(), r + 1);
    EXPECT_TRUE(ItemSparkleControl::on_screen(*cell));

    list->set_scroll(300);
    root.update(0.016);
    EXPECT_FALSE(ItemSparkleControl::on_screen(*cell));
    // Read again after the frame that applied the scroll, so that only a frame spent entirely off
    // screen is measured.
    r = over->sparkle().redraws();
    root.update(0.016);
    EXPECT_EQ(over->sparkle().redraws(), r);

    list->set_scroll(0);
    root.update(0.016);
    root.update(0.016);
    EXPECT_GT(over->sparkle().redraws(), r);
    // The host texture swaps to an untiered icon: the marks go at the next frame.
    cell->texture = icon(3);
    // The overlay looks at the host's texture on each frame, so replacing the texture needs no
    // call to the sparkle.
    root.update(0.016);
    EXPECT_FALSE(over->sparkle().visible());
}

}  // namespace

namespace {

// Records the order controls are drawn in.
struct Recorder : engine::Control {
    // The log is held by reference and shared by all recorders, so it has to outlive them; the
    // test declares it before the root for that reason.
    Recorder(std::vector<std::string>& log, std::string n) : log_(log) { name = std::move(n); }
    void draw(engine::Canvas&) override { log_.push_back(name); }
    std::vector<std::string>& log_;
};

TEST(BehindParent, BackdropsDrawBeforeTheirHostAndOverlaysAfter) {
    std::vector<std::string> log;
    engine::GuiRoot root({100, 100});
    auto* host = root.top().add<Recorder>(log, "host");
    host->set_rect({0, 0, 50, 50});
    host->add<Recorder>(log, "above");
    // Added after "above" yet expected first in the log, which shows that the flag and not the
    // insertion order decides.
    auto* behind = host->add<Recorder>(log, "behind");
    behind->behind_parent = true;
    root.top().add<Recorder>(log, "sibling");
    auto canvas = engine::Canvas::offscreen(100, 100);
    ASSERT_TRUE(canvas);
    root.layout();
    root.draw(*canvas);
    EXPECT_EQ(log, (std::vector<std::string>{"behind", "host", "above", "sibling"}));
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data_services.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "screens/client_shell.hpp"
#include "screens/hud/hud_frame.hpp"
#include "screens/shots/world_shots.hpp"
#include "world/weather.hpp"
#include "world/weather_settings.hpp"
#include "world/world.hpp"
#include "world/world_hud.hpp"

namespace tavri {
namespace {

// A display that only hides the parts of the screen a test gives it.
class CoveringHud : public WorldHud {
public:
    explicit CoveringHud(std::shared_ptr<std::vector<engine::Rect>> covers) : covers_(std::move(covers)) {}
    void build() override {}
    void frame(double) override {}
    bool action(const std::string&) override { return false; }
    bool escape() override { return false; }
    std::vector<engine::Rect> covered() const override { return *covers_; }

private:
    std::shared_ptr<std::vector<engine::Rect>> covers_;
};

// The world and its weather drawn part by part around what the display hides look, in
// every open pixel, as drawn whole, and leave the hidden pixels alone.
TEST(WorldOpenParts, DrawnAroundCoversAsWhole) {
    DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    for (const char* phase : {"rain", "night", "snow"}) {
        SCOPED_TRACE(phase);
        engine::FakeClock clock;
        clock.unix = WeatherSettings::load().moment_in(phase, 20);
        engine::set_clock(&clock);
        {
            ClientShell shell{{640, 360}};
            auto covers = std::make_shared<std::vector<engine::Rect>>();
            WorldHud::install([covers](World&) { return std::make_unique<CoveringHud>(covers); });
            World* world = WorldShots::enter(shell, WorldShots::sample_character());
            ASSERT_NE(world, nullptr);
            ASSERT_NE(world->weather(), nullptr);
            for (int i = 0; i < 60; ++i) {
                clock.advance(1.0 / 60);
                shell.frame(1.0 / 60, nullptr);
            }
            auto canvas = engine::Canvas::offscreen(640, 360);
            // Drawn twice: what the canvas keeps of shapes drawn alike serves both.
            shell.draw(*canvas);
            shell.draw(*canvas);
            const engine::Image whole = canvas->read_pixels();
            // Side panels with their outer columns open, and a box across the player.
            *covers = {{6, 0, 128, 360}, {506, 0, 128, 360}, {300, 150, 41, 37}};
            EXPECT_EQ(world->open_parts({0, 0, 640, 360}).size(), 6u);
            canvas->clear({1, 0, 1, 1});
            shell.draw(*canvas);
            const engine::Image parts = canvas->read_pixels();
            int hidden = 0, open = 0;
            for (int y = 0; y < 360; ++y)
                for (int x = 0; x < 640; ++x) {
                    const engine::Vec2 c{x + 0.5f, y + 0.5f};
                    bool under = false;
                    for (const engine::Rect& r : *covers) under = under || r.contains(c);
                    if (under) {
                        hidden += parts.get(x, y) != whole.get(x, y);
                        continue;
                    }
                    ++open;
                    ASSERT_EQ(parts.get(x, y), whole.get(x, y)) << x << "," << y;
                }
            EXPECT_GT(open, 0);
            // Under the covers only the clear colour of the frame is left.
            EXPECT_GT(hidden, 128 * 360);
        }
        engine::set_clock(nullptr);
    }
    HudFrame::install();
}

}  // namespace
}  // namespace tavri

#include <gtest/gtest.h>

#include <string>

#include "core/data_services.hpp"
#include "core/outfit.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/shots/world_shots.hpp"

namespace tavri {
namespace {

// The world leaves out of a part of the screen the figures whose bounds miss it: every
// pixel a packaged outfit draws lies inside them, facing each way (left is drawn
// mirrored), standing and walking, and at the head-up display's scale.
TEST(OutfitBounds, HoldEveryPixelTheOutfitDraws) {
    DataServices::start(false);
    auto outfit = Outfit::from_data(WorldShots::sample_character());
    ASSERT_NE(outfit, nullptr);
    auto canvas = engine::Canvas::offscreen(256, 256);
    ASSERT_NE(canvas, nullptr);
    const engine::Vec2 origin{61.5f, 70.25f};
    for (const char* dir : {"down", "up", "left", "right"})
        for (bool walking : {false, true})
            for (float scale : {1.f, 1.5f}) {
                SCOPED_TRACE(std::string(dir) + (walking ? " walking" : " standing") + " at " + std::to_string(scale));
                outfit->set_state(dir, walking);
                canvas->clear({0, 0, 0, 0});
                outfit->draw(*canvas, origin, scale);
                const engine::Image img = canvas->read_pixels();
                const engine::Rect b = outfit->bounds(origin, scale);
                ASSERT_FALSE(b.empty());
                int drawn = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) {
                        if (img.get(x, y).a == 0) continue;
                        ++drawn;
                        ASSERT_TRUE(b.grow(1).contains({x + 0.5f, y + 0.5f})) << x << "," << y;
                    }
                EXPECT_GT(drawn, 200);
            }
}

}  // namespace
}  // namespace tavri

#include <gtest/gtest.h>

#include <set>

#include "core/lang.hpp"
#include "engine/gfx/canvas.hpp"
#include "screens/shots/title_shots.hpp"

namespace tavri::test {
namespace {

// Distinct colours in a coarse grid over the picture: a screen that drew nothing (or only
// its background) has a handful.
size_t colours(const engine::Image& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            auto p = img.get(x, y);
            seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        }
    return seen.size();
}

TEST(TitleShots, EveryStartUpScreenDrawsInEveryScript) {
    for (const char* lang : {"id", "th"})
        for (const auto& [name, about] : TitleShots::screens()) {
            auto canvas = engine::Canvas::offscreen(960, 540);
            ASSERT_TRUE(canvas);
            ASSERT_TRUE(TitleShots::render(name, lang, *canvas)) << name;
            EXPECT_GT(colours(canvas->read_pixels()), 60u) << name << " " << lang;
        }
    auto canvas = engine::Canvas::offscreen(64, 64);
    EXPECT_FALSE(TitleShots::render("no-such-screen", "id", *canvas));
    Lang::instance().set_language("id", false);
}

}  // namespace
}  // namespace tavri::test

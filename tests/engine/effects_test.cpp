/*
 * Steps the camera, particle emitter and frame player with fixed time deltas passed to update, so
 * their results depend on no clock, and checks positions, counts and frames after each run. The
 * image loader test works in real time instead: it writes files, requests them and polls between
 * short sleeps until nothing is pending. That test needs TAVRI_USER_DIR set in the environment,
 * since its value is turned straight into a path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/gfx/camera.hpp"
#include "engine/gfx/frame_player.hpp"
#include "engine/gfx/image_loader.hpp"
#include "engine/gfx/particle_emitter.hpp"

using namespace engine;

namespace {

TEST(Camera, LimitsKeepTheViewInsideAndCentreSmallMaps) {
    Camera cam;
    cam.viewport = {200, 100};
    cam.smoothing = false;
    // The centre stays half a viewport from each limit, so x runs from 100 to 900 and y from 50 to
    // 450. A target of {-500, 1000} therefore gives {100, 450}.
    cam.limits = Rect{0, 0, 1000, 500};
    struct Case {
        Vec2 target, centre;
    } cases[] = {
        {{500, 250}, {500, 250}},
        {{10, 10}, {100, 50}},      // top-left corner: the view stops at the edge
        {{990, 490}, {900, 450}},
        {{-500, 1000}, {100, 450}},
    };
    for (const Case& c : cases) {
        cam.target = c.target;
        cam.update(0.016);
        EXPECT_EQ(cam.center(), c.centre);
        Rect v = cam.visible_rect();
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.end().x, 1000);
    }
    cam.limits = Rect{0, 0, 120, 80};  // smaller than the view: centred
    cam.target = {0, 0};
    cam.update(0.016);
    EXPECT_EQ(cam.center(), (Vec2{60, 40}));
}

TEST(Camera, SmoothingEasesAndTransformsRoundTrip) {
    Camera cam;
    cam.viewport = {640, 360};
    cam.target = {0, 0};
    // Settles the camera on the origin first, so the ease measured below starts from a known
    // place.
    cam.reset_smoothing();
    cam.target = {100, 0};
    cam.update(0.1);
    float first = cam.center().x;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 100);
    for (int i = 0; i < 200; ++i) cam.update(0.016);
    EXPECT_NEAR(cam.center().x, 100, 0.01);
    cam.zoom = 2;
    cam.reset_smoothing();
    Vec2 w{130, -20};
    Vec2 s = cam.world_to_screen(w);
    // The centre maps to the middle of the 640 by 360 viewport even at zoom 2.
    EXPECT_EQ(cam.world_to_screen(cam.center()), (Vec2{320, 180}));
    EXPECT_NEAR(cam.screen_to_world(s).x, w.x, 1e-3);
    EXPECT_NEAR(cam.screen_to_world(s).y, w.y, 1e-3);
}

TEST(Particles, RateLifetimeGravityAndRamp) {
    ParticleSettings s;
    s.rate = 10;
    s.lifetime = 1;
    // Equal bounds take the spread out of the velocity, which lets x be predicted from age alone;
    // gravity acts on y only.
    s.velocity_min = s.velocity_max = {10, 0};
    s.gravity = {0, 20};
    s.ramp = {{1, 0, 0, 1}, {0, 0, 1, 0}};
    ParticleEmitter e(s, 3);
    e.position = {50, 50};
    for (int i = 0; i < 50; ++i) e.update(0.01);  // half a second
    EXPECT_EQ(e.particles().size(), 5u);
    const auto& first = e.particles().front();
    EXPECT_NEAR(first.pos.x, 50 + 10 * first.age, 0.05);
    EXPECT_GT(first.pos.y, 50);  // gravity pulls it down
    for (int i = 0; i < 150; ++i) e.update(0.01);
    EXPECT_NEAR(double(e.particles().size()), 10, 1);  // steady state: rate x lifetime
    e.emitting = false;
    for (int i = 0; i < 120; ++i) e.update(0.01);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_EQ(e.color_at(0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(e.color_at(0.5f), (Color{0.5f, 0, 0.5f, 0.5f}));
    // Past the end of the ramp the last colour holds.
    EXPECT_EQ(e.color_at(2), (Color{0, 0, 1, 0}));
    e.settings.max_particles = 7;
    e.burst(100);
    EXPECT_EQ(e.particles().size(), 7u);
}

TEST(FramePlayer, OneShotEndsAndLoopWraps) {
    std::vector<TextureRef> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(Texture::from_image(Image(1, 1)));
    FramePlayer once(frames, 10);
    EXPECT_EQ(once.current(), frames[0]);
    // A frame lasts 0.1 s at 10 per second, so 0.15 s falls in the second one. The next 0.2 s
    // makes 0.35, beyond the 0.3 s that three frames last.
    once.update(0.15);
    EXPECT_EQ(once.current(), frames[1]);
    once.update(0.2);
    EXPECT_TRUE(once.finished());
    EXPECT_EQ(once.current(), nullptr);
    FramePlayer loop(frames, 10, true);
    // Four whole frames have passed, and 4 modulo 3 is index 1.
    loop.update(0.45);
    EXPECT_EQ(loop.frame_index(), 1);
    EXPECT_FALSE(loop.finished());
    EXPECT_TRUE(FramePlayer().finished());
}

TEST(ImageLoader, DecodesInTheBackgroundAndReportsEachFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(std::getenv("TAVRI_USER_DIR")) / "loader";
    fs::create_directories(dir);
    Image img(3, 2, {10, 20, 30, 255});
    ASSERT_TRUE(img.save_png((dir / "ok.png").string()));
    std::ofstream((dir / "bad.png").string()) << "not a picture";

    ImageLoader loader(2);
    std::string ok = (dir / "ok.png").string(), bad = (dir / "bad.png").string(), gone = (dir / "gone.png").string();
    for (const auto& p : {ok, bad, gone, ok}) loader.request(p);
    // No poll has run yet, and the test relies on the status staying pending however quickly the
    // decoding goes.
    EXPECT_EQ(loader.status(ok), ImageLoader::Status::pending);
    EXPECT_EQ(loader.status("never asked"), ImageLoader::Status::unknown);
    // The bound ends the wait after 500 sleeps of 2 ms, about a second, and the checks below then
    // report what is unfinished.
    for (int i = 0; i < 500 && loader.pending() > 0; ++i) {
        loader.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(loader.status(ok), ImageLoader::Status::done);
    EXPECT_EQ(loader.status(bad), ImageLoader::Status::failed);
    EXPECT_EQ(loader.status(gone), ImageLoader::Status::failed);
    ASSERT_TRUE(loader.texture(ok));
    EXPECT_EQ(loader.texture(ok)->width(), 3);
    EXPECT_EQ(loader.texture(ok)->to_image().get(2, 1), (Pixel{10, 20, 30, 255}));
    EXPECT_EQ(loader.texture(bad), nullptr);
}

}  // namespace

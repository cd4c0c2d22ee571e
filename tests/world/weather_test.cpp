#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "world/weather.hpp"
#include "world/weather_clouds.hpp"
#include "world/weather_darkness.hpp"
#include "world/weather_settings.hpp"
#include "world/weather_veil.hpp"
#include "world/world.hpp"
#include "world_scene_fixture.hpp"

namespace tavri {
namespace {

using engine::Json;
using engine::Vec2;

const Vec2 SCREEN{1280, 720};

class WeatherTest : public ::testing::Test {
protected:
    engine::FakeClock clock;
    void SetUp() override {
        clock.unix = 0;
        engine::set_clock(&clock);
    }
    void TearDown() override { engine::set_clock(nullptr); }

    static WeatherSettings cfg(const Json& j) { return WeatherSettings::from_json(j); }
    // Runs frames of dt seconds, moving the wall clock along.
    static void run(Weather& w, engine::FakeClock& c, double seconds, double dt = 0.05) {
        for (double done = 0; done < seconds - 1e-9; done += dt) {
            c.advance(dt);
            w.advance(dt, SCREEN);
        }
    }
};

TEST_F(WeatherTest, PhaseClockFollowsTheWallClock) {
    const WeatherSettings d;
    struct Case {
        double unix;
        const char* phase;
        double left;
    };
    for (const Case& c : std::vector<Case>{{0, "snow", 300}, {299.5, "snow", 0.5}, {300, "night", 300},
                                           {600, "rain", 300}, {899, "rain", 1}, {900, "snow", 300}}) {
        EXPECT_EQ(d.phase_at(c.unix), c.phase) << c.unix;
        EXPECT_NEAR(d.time_left_at(c.unix), c.left, 1e-9) << c.unix;
    }
    // The offset shifts the cycle; one before the epoch still lands inside it.
    const WeatherSettings shifted = cfg({{"time_offset", 300}});
    EXPECT_EQ(shifted.phase_at(0), "night");
    const WeatherSettings back = cfg({{"time_offset", -10}});
    EXPECT_EQ(back.phase_at(0), "rain");
    EXPECT_NEAR(back.time_left_at(0), 10, 1e-9);
    // A moment into a phase's first turn, with and without the offset.
    EXPECT_EQ(d.moment_in("night", 20), 320);
    EXPECT_EQ(d.moment_in("snow", 0), 0);
    EXPECT_EQ(shifted.moment_in("night", 20), 20);
    EXPECT_EQ(shifted.moment_in("snow", 5), -295);
    EXPECT_EQ(d.moment_in("fog", 20), 0);
}

TEST_F(WeatherTest, StatusTextRoundsTheSecondsLeftUp) {
    clock.unix = 900 - 61.2;
    Weather w(WeatherSettings{}, 1);
    EXPECT_EQ(w.current_name(), "Hujan berawan");
    EXPECT_EQ(w.status_text(), "Hujan berawan (sisa 1:02)");
    clock.unix = 0;
    EXPECT_EQ(w.status_text(), "Salju turun (sisa 5:00)");
}

TEST_F(WeatherTest, ForcedPhaseHoldsForGoodAndNeverSignals) {
    Weather w(cfg({{"force", "rain"}, {"rain", {{"cloud_resolution", 0.25}}}}), 1);
    int changes = 0;
    w.phase_changed.connect([&](const std::string&) { ++changes; });
    EXPECT_EQ(w.status_text(), "Hujan berawan");
    EXPECT_EQ(w.time_left(), 0);
    run(w, clock, 1000, 2);
    EXPECT_EQ(w.current_phase(), "rain");
    EXPECT_EQ(changes, 0);
    EXPECT_DOUBLE_EQ(w.weight("rain"), 1);
}

TEST_F(WeatherTest, OrderKeepsOnlyPhaseNames) {
    struct Case {
        Json order;
        std::vector<std::string> want;
    };
    const std::vector<std::string> def{"snow", "night", "rain"};
    for (const Case& c : std::vector<Case>{{Json::array({"rain", "fog"}), {"rain"}},
                                           {Json::array({"fog", 3}), def},
                                           {Json("rain"), def},
                                           {Json::array({"night", "snow"}), {"night", "snow"}}})
        EXPECT_EQ(cfg({{"order", c.order}}).order, c.want) << c.order.dump();

    Weather w(cfg({{"order", Json::array({"rain", "fog"})}, {"rain", {{"cloud_resolution", 0.25}}}}), 1);
    int changes = 0;
    w.phase_changed.connect([&](const std::string&) { ++changes; });
    run(w, clock, 1000, 2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(w.current_phase(), "rain");
}

TEST_F(WeatherTest, SettingsFromTheFile) {
    const WeatherSettings s = cfg({{"phase_seconds", 0}, {"fade_seconds", 0}, {"force", "hail"},
                                   {"rain", {{"count", 12}, {"cloud_resolution", 5}}},
                                   {"snow", {{"count", -4}}}});
    EXPECT_EQ(s.phase_seconds, 1);
    EXPECT_DOUBLE_EQ(s.fade_seconds, 0.1);
    EXPECT_FALSE(s.forced());  // no phase of that name
    EXPECT_EQ(s.rain_count, 12);
    EXPECT_EQ(s.snow_count, 0);
    EXPECT_EQ(s.cloud_resolution, 1);
    // Keys the section left out take their defaults.
    EXPECT_DOUBLE_EQ(s.rain_tint, 0.14);
    EXPECT_TRUE(s.lightning);
    EXPECT_DOUBLE_EQ(s.night_strength, 0.68);

    const std::string dir = engine::user_path("weather_cfg");
    engine::make_dirs(dir);
    {
        engine::LogCapture log;
        const WeatherSettings missing = WeatherSettings::load(dir + "/none.json");
        EXPECT_TRUE(log.contains("Tidak bisa membaca " + dir + "/none.json (memakai bawaan)", engine::LogLevel::Warning));
        EXPECT_EQ(missing.rain_count, 340);
    }
    {
        ASSERT_TRUE(engine::write_text(dir + "/list.json", "[1, 2]"));
        engine::LogCapture log;
        EXPECT_EQ(WeatherSettings::load(dir + "/list.json").snow_count, 260);
        EXPECT_TRUE(log.lines().empty());
        ASSERT_TRUE(engine::write_text(dir + "/ok.json", R"({"phase_seconds": 60, "snow": {"count": 7}})"));
        const WeatherSettings ok = WeatherSettings::load(dir + "/ok.json");
        EXPECT_EQ(ok.phase_seconds, 60);
        EXPECT_EQ(ok.snow_count, 7);
    }
    // The packaged file is read and holds a usable cycle.
    engine::LogCapture log;
    const WeatherSettings packaged = WeatherSettings::load();
    EXPECT_FALSE(log.contains("Tidak bisa membaca"));
    EXPECT_EQ(packaged.order.size(), 3u);
}

TEST_F(WeatherTest, CrossFadeThinsOneWeatherWhileTheNextFillsIn) {
    clock.unix = 299;  // one second of snow left; rain comes next
    Weather w(cfg({{"order", Json::array({"snow", "rain"})}}), 3);
    std::vector<std::string> seen;
    w.phase_changed.connect([&](const std::string& n) { seen.push_back(n); });
    EXPECT_DOUBLE_EQ(w.weight("snow"), 1);
    EXPECT_DOUBLE_EQ(w.weight("rain"), 0);
    run(w, clock, 1.0, 0.5);  // the change happens on this frame's clock
    ASSERT_EQ(seen, std::vector<std::string>{"Hujan berawan"});
    run(w, clock, 3.5, 0.5);  // 4 s into the 8 s fade
    EXPECT_NEAR(w.weight("snow"), 0.5, 1e-9);
    EXPECT_NEAR(w.weight("rain"), 0.5, 1e-9);

    const auto& p = w.particles();
    EXPECT_EQ(p.moving_flakes(w.weight("snow")), 130u);
    EXPECT_EQ(p.moving_drops(w.weight("rain")), 170u);
    EXPECT_NEAR(WeatherParticles::flake_color(w.weight("snow")).a, 0.45, 1e-6);
    EXPECT_NEAR(WeatherParticles::drop_color(w.weight("rain")).a, 0.275, 1e-6);
    // Only that share moves: the rest of the flakes stays where it is.
    const auto flakes = p.flakes();
    const auto drops = p.drops();
    w.advance(0.01, SCREEN);
    const size_t nf = p.moving_flakes(w.weight("snow")), nd = p.moving_drops(w.weight("rain"));
    for (size_t i = 0; i < flakes.size(); ++i)
        EXPECT_EQ(flakes[i].pos == p.flakes()[i].pos, i >= nf) << "flake " << i;
    for (size_t i = 0; i < drops.size(); ++i)
        EXPECT_EQ(drops[i].pos == p.drops()[i].pos, i >= nd) << "drop " << i;
    run(w, clock, 5);
    EXPECT_DOUBLE_EQ(w.weight("snow"), 0);
    EXPECT_DOUBLE_EQ(w.weight("rain"), 1);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WeatherTest, ParticlesWrapAtTheEdges) {
    engine::Rng rng(5);
    WeatherParticles p;
    p.make(SCREEN, 50, 50, rng);
    for (double t = 0; t < 30; t += 0.05) {
        p.update(0.05, t, SCREEN, 1, 1, rng);
        for (const auto& f : p.flakes()) {
            ASSERT_GE(f.pos.y, -8.f);
            ASSERT_LE(f.pos.y, SCREEN.y + 8 + 110 * 0.05f);
            ASSERT_GE(f.pos.x, -8.f - 80 * 0.05f);
            ASSERT_LE(f.pos.x, SCREEN.x + 8 + 80 * 0.05f);
        }
        for (const auto& d : p.drops()) {
            ASSERT_GE(d.pos.y, -30.f);
            ASSERT_GE(d.pos.x, -30.f - 250 * 0.05f);
            ASSERT_LE(d.pos.x, SCREEN.x + 160);
        }
    }
    // A weight at or below 1 % moves nothing.
    EXPECT_EQ(p.moving_flakes(0.01), 0u);
    EXPECT_EQ(p.moving_drops(0.005), 0u);
}

TEST_F(WeatherTest, LightningOnlyInFullRain) {
    clock.unix = 600;  // rain
    {
        Weather w(cfg({{"order", Json::array({"rain"})}, {"rain", {{"lightning", false}, {"cloud_resolution", 0.25}}}}),
                  1);
        run(w, clock, 60, 0.1);
        EXPECT_EQ(w.flash(), 0);
    }
    {
        // Fading in from snow: the first flash waits for a rain weight above 0.8.
        clock.unix = 299;
        Weather w(cfg({{"order", Json::array({"snow", "rain"})}, {"fade_seconds", 100},
                       {"rain", {{"cloud_resolution", 0.25}}}}),
                  1);
        run(w, clock, 60, 0.1);
        EXPECT_LE(w.weight("rain"), 0.8);
        EXPECT_EQ(w.flash(), 0);
        EXPECT_DOUBLE_EQ(w.lightning_countdown(), Weather::FIRST_LIGHTNING);
    }
    clock.unix = 600;
    Weather w(WeatherSettings{}, 9);
    run(w, clock, 9.75, 0.25);
    EXPECT_EQ(w.flash(), 0);
    run(w, clock, 0.25, 0.25);
    EXPECT_NEAR(w.flash(), 0.28, 1e-9);
    EXPECT_GE(w.lightning_countdown(), 8);
    EXPECT_LE(w.lightning_countdown(), 20);
    run(w, clock, 0.25, 0.25);
    EXPECT_NEAR(w.flash(), 0.28 - 0.225, 1e-9);
    run(w, clock, 0.25, 0.25);
    EXPECT_EQ(w.flash(), 0);
}

TEST_F(WeatherTest, NightLightFollowsTheTarget) {
    clock.unix = 300;
    Weather w(WeatherSettings{}, 1);
    w.advance(0.1, {8, 8});  // too small to be a screen
    EXPECT_EQ(w.screen(), SCREEN);
    EXPECT_EQ(w.light_center(), SCREEN / 2);
    w.target = [] { return std::optional<Vec2>(Vec2{100, 200}); };
    EXPECT_EQ(w.light_center(), (Vec2{132, 168}));
    EXPECT_TRUE(w.night_shown());
    EXPECT_FALSE(w.clouds_shown());

    const double s = 0.68, r = 0.15, soft = 0.3;
    EXPECT_NEAR(WeatherDarkness::opacity_at(0, s, r, soft), 0.18 * s, 1e-12);
    EXPECT_NEAR(WeatherDarkness::opacity_at(r + soft / 2, s, r, soft), s * (0.18 + 0.41), 1e-12);
    EXPECT_NEAR(WeatherDarkness::opacity_at(1, s, r, soft), s, 1e-12);

    // Drawn: the player's surroundings stay lit, the corners go dark blue.
    auto canvas = engine::Canvas::offscreen(320, 180);
    canvas->clear({1, 1, 1, 1});
    w.set_rect({0, 0, 320, 180});
    w.target = [] { return std::optional<Vec2>(Vec2{128, 122}); };
    w.advance(0.1, {320, 180});
    w.draw(*canvas);
    const engine::Image img = canvas->read_pixels();
    const engine::Pixel lit = img.get(160, 90), dark = img.get(2, 2);
    EXPECT_GT(lit.r, 200);
    EXPECT_LT(dark.r, 110);
    EXPECT_GT(dark.b, dark.r);

    // The light flickers through a few sizes only, each within a step of the flicker
    // itself: a night long the few pictures of them are drawn again and again.
    std::set<const engine::Texture*> pictures;
    std::set<double> radii;
    for (int i = 0; i < 60 * 20; ++i) {
        w.advance(1.0 / 60, {320, 180});
        const double exact = WeatherSettings{}.light_radius * WeatherDarkness::flicker(w.t());
        EXPECT_NEAR(w.light_radius(), exact, WeatherSettings{}.light_radius * WeatherDarkness::FLICKER_SWING /
                                                 WeatherDarkness::FLICKER_STEPS / 2 + 1e-12);
        radii.insert(w.light_radius());
        w.draw(*canvas);
        pictures.insert(w.veil().light().get());
    }
    EXPECT_GE(radii.size(), 5u);
    EXPECT_LE(radii.size(), size_t(2 * WeatherDarkness::FLICKER_STEPS + 1));
    EXPECT_EQ(pictures.size(), radii.size());
}

// The picture is made row by row reusing the lattice of the pixel before; it must match
// each pixel worked out on its own, for the shadow-only and the lit field, late in the
// day when the field has drifted over many lattice cells, and on a picture so narrow
// that a pixel skips cells.
TEST_F(WeatherTest, CloudPictureMatchesEachPixel) {
    WeatherClouds::Params lit;
    lit.opacity = 0.8;
    struct Case {
        WeatherClouds::Params p;
        double t;
        Vec2 screen;
    };
    for (const Case& c : {Case{WeatherClouds::Params{}, 0, {256, 144}}, Case{lit, 2222.25, {256, 144}},
                          Case{lit, 37, {1280, 90}}}) {
        WeatherClouds clouds;
        clouds.render_all(c.p, c.t, c.screen, 0.25, 0.7, 0.1);
        ASSERT_TRUE(clouds.ready());
        const engine::Image& img = clouds.picture();
        // Shares of the view; the picture may reach past it, where the field drifts.
        const int w = int(clouds.view_size().x), h = int(clouds.view_size().y);
        ASSERT_GE(img.width(), w);
        ASSERT_GE(img.height(), h);
        const double s = c.p.opacity > 0.001 ? 0.7 : 1.0;
        int covered = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const engine::Pixel want = engine::Pixel::from(WeatherClouds::pixel(
                    c.p, (x + 0.5) / w, (y + 0.5) / h, c.t, s, 0.1, double(c.screen.x) / c.screen.y));
                ASSERT_EQ(img.get(x, y), want) << x << "," << y << " at t " << c.t;
                covered += want.a > 0;
            }
        EXPECT_GT(covered, w * h / 50) << "at t " << c.t;
    }
}

// Whole pictures, and the field's heights and slopes bit for bit, as they were worked out
// when the field took its present shape: a faster way to the same clouds must give these
// very bytes. Shadow-only and lit, with and without a flash, a coarse picture whose pixels
// skip lattice cells, a thick cover, and late in the day far along the drift.
TEST_F(WeatherTest, CloudPicturesKeepTheirBytes) {
    auto fnv = [](uint64_t h, const void* data, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 0x100000001B3ull;
        return h;
    };
    const uint64_t seed = 0xCBF29CE484222325ull;
    WeatherClouds::Params lit, thick, coarse;
    lit.opacity = 0.8;
    thick.cover = 0.6, thick.opacity = 0.5, thick.shadow = 0.45, thick.grey = 0.7;
    coarse.scale = 9;
    struct Case {
        WeatherClouds::Params p;
        double t, resolution, strength, flash;
        Vec2 screen;
        uint64_t want;
    };
    const Case cases[] = {
        {WeatherClouds::Params{}, 0, 0.5, 0.7, 0, SCREEN, 0xac02d56774fa5d57ull},
        {WeatherClouds::Params{}, 4.0e6, 0.5, 1, 0, SCREEN, 0xfe36e5cb83e5272aull},
        {lit, 2222.25, 0.25, 0.7, 0.1, SCREEN, 0x71d71058920643b5ull},
        {lit, 37, 0.5, 1, 1, {1920, 1080}, 0xb445344c01c788b2ull},
        {thick, 905.5, 0.25, 0.9, 0.3, SCREEN, 0xb109ef62c469d03cull},
        {coarse, 61, 0.25, 1, 0, {300, 256}, 0x9c369348c4016922ull},
    };
    for (const Case& c : cases) {
        WeatherClouds clouds;
        clouds.render_all(c.p, c.t, c.screen, c.resolution, c.strength, c.flash);
        const engine::Image& img = clouds.picture();
        const size_t n = size_t(img.width()) * img.height();
        const size_t covered = std::count_if(img.data(), img.data() + n, [](engine::Pixel q) { return q.a > 0; });
        EXPECT_GT(covered, n / 50) << "at t " << c.t;
        EXPECT_LT(covered, n - n / 50) << "at t " << c.t;
        const uint64_t got = fnv(seed, img.data(), n * sizeof(engine::Pixel));
        EXPECT_EQ(got, c.want) << std::hex << "0x" << got << " at t " << c.t;
    }
    uint64_t field = seed;
    for (const WeatherClouds::Params& p : {WeatherClouds::Params{}, thick})
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x) {
                const WeatherClouds::Height h = WeatherClouds::height(p, x * 0.031 - 1.5, y * 0.027 + 0.4);
                field = fnv(field, &h, sizeof h);
            }
    EXPECT_EQ(field, 0xe7a3525208cdb508ull) << std::hex << "0x" << field;
}

// The cloud noise takes the hash at each lattice point and runs on without a step across
// the lattice lines, on either side of zero and far out along the drift.
TEST_F(WeatherTest, CloudNoiseMeetsItsLatticeAndHasNoSteps) {
    for (const double at : {-3.0, -1.0, 0.0, 1.0, 7.0, 4.0e6, -9.0e7}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(WeatherClouds::noise(at, at + 2), WeatherClouds::hash(int64_t(at), int64_t(at) + 2, 0));
        for (const double e : {1e-7, 1e-4})
            for (const double other : {0.25, -0.6}) {
                EXPECT_NEAR(WeatherClouds::noise(at - e, other), WeatherClouds::noise(at + e, other), 1e-3);
                EXPECT_NEAR(WeatherClouds::noise(other, at - e), WeatherClouds::noise(other, at + e), 1e-3);
            }
    }
}

TEST_F(WeatherTest, CloudShadowsOnlyInRain) {
    const WeatherClouds::Params p;
    EXPECT_EQ(WeatherClouds::pixel(p, 0.3, 0.3, 0, 0.002, 0, 16.0 / 9).a, 0);
    // The shadow-only field: black, never darker than the shadow share, and with both
    // clear and shaded places across the screen.
    int shaded = 0, clear = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const engine::Color c = WeatherClouds::pixel(p, x / 100.0, y / 60.0, 0, 1, 0, 16.0 / 9);
            ASSERT_EQ(c.r + c.g + c.b, 0);
            ASSERT_LE(c.a, 0.2f + 1e-6f);
            (c.a > 0.01f ? shaded : clear)++;
        }
    EXPECT_GT(shaded, 100);
    EXPECT_GT(clear, 100);
    // Lit clouds: a visible, light-coloured body where the field is high.
    WeatherClouds::Params lit = p;
    lit.opacity = 0.8;
    bool body = false;
    for (int x = 0; x < 200 && !body; ++x)
        for (int y = 0; y < 100 && !body; ++y) {
            const engine::Color c = WeatherClouds::pixel(lit, x / 200.0, y / 100.0, 0, 1, 0, 16.0 / 9);
            body = c.a > 0.5f && c.r > 0.5f;
        }
    EXPECT_TRUE(body);

    EXPECT_EQ(WeatherClouds::picture_size(SCREEN, 0.5), (Vec2{640, 360}));
    EXPECT_EQ(WeatherClouds::picture_size({100, 100}, 0.25), (Vec2{64, 64}));

    clock.unix = 0;  // snow: no cloud picture is made
    Weather snow(WeatherSettings{}, 1);
    run(snow, clock, 1);
    EXPECT_FALSE(snow.clouds().ready());
    clock.unix = 600;
    Weather hidden(WeatherSettings{}, 1);
    hidden.visible = false;
    run(hidden, clock, 1);
    EXPECT_FALSE(hidden.clouds().ready());
    Weather rain(WeatherSettings{}, 1);
    for (int i = 1; i < WeatherClouds::REFRESH_FRAMES; ++i) {
        rain.advance(0.016, SCREEN);
        EXPECT_FALSE(rain.clouds().ready()) << "frame " << i;
    }
    rain.advance(0.016, SCREEN);
    ASSERT_TRUE(rain.clouds().ready());
    EXPECT_EQ(rain.clouds().view_size(), (Vec2{640, 360}));
}

TEST_F(WeatherTest, VeilStacksTheLayersLikeSeparateDraws) {
    // Two layers drawn one over the other on a background equal one stacked layer drawn once.
    const engine::Color bg{0.2f, 0.6f, 0.3f, 1}, a{0.82f, 0.9f, 1.0f, 0.1f}, b{0.35f, 0.4f, 0.48f, 0.14f};
    auto over = [](engine::Color d, engine::Color s) {
        return engine::Color{s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a), 1};
    };
    const engine::Color twice = over(over(bg, a), b), once = over(bg, WeatherVeil::stack(a, b));
    EXPECT_NEAR(twice.r, once.r, 1e-6);
    EXPECT_NEAR(twice.g, once.g, 1e-6);
    EXPECT_NEAR(twice.b, once.b, 1e-6);

    // Drawn over a grey screen: round the light the tint and 18 % of the darkness, in the
    // far corner the tint and all of it, and no seam where the light's square meets the
    // even darkness around it.
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
    auto canvas = engine::Canvas::offscreen(320, 180);
    canvas->clear(grey);
    WeatherVeil veil;
    WeatherVeil::Layers l;
    l.tint = a;
    l.night = 0.68;
    l.light = {80, 45};
    l.radius = 0.15;
    l.soft = 0.3;
    veil.draw(*canvas, l, {320, 180});
    engine::Image img = canvas->read_pixels();
    auto near = [](engine::Pixel got, engine::Color want) {
        const engine::Pixel w = engine::Pixel::from(want);
        return std::abs(got.r - w.r) <= 2 && std::abs(got.g - w.g) <= 2 && std::abs(got.b - w.b) <= 2;
    };
    engine::Color lit = WeatherDarkness::COLOR, full = WeatherDarkness::COLOR;
    lit.a = float(0.18 * 0.68);
    full.a = 0.68f;
    EXPECT_TRUE(near(img.get(80, 45), over(grey, WeatherVeil::stack(a, lit))));
    EXPECT_TRUE(near(img.get(318, 178), over(grey, WeatherVeil::stack(a, full))));
    const engine::Rect sq = veil.light_square();
    ASSERT_GT(sq.w, 0);
    EXPECT_LT(sq.x + sq.w, 320);  // the square ends on the screen, right of the light
    const int edge = int(sq.x + sq.w), y = int(l.light.y);
    EXPECT_TRUE(near(img.get(edge - 1, y), over(grey, WeatherVeil::stack(a, full))));
    EXPECT_EQ(img.get(edge - 1, y), img.get(edge, y));

    // The light's picture is kept while nothing changes, another one is made for another
    // size of the light and the first comes back with its size; a darkness of another
    // strength (a fade) keeps it, laid fainter, and is lit as it would be drawn anew.
    // Without night there is none, only the tint.
    const engine::TextureRef first = veil.light();
    veil.draw(*canvas, l, {320, 180});
    EXPECT_EQ(veil.light(), first);
    l.radius = 0.16;
    veil.draw(*canvas, l, {320, 180});
    const engine::TextureRef bigger = veil.light();
    EXPECT_NE(bigger, first);
    l.radius = 0.15;
    veil.draw(*canvas, l, {320, 180});
    EXPECT_EQ(veil.light(), first);
    l.night = 0.5;
    canvas->clear(grey);
    veil.draw(*canvas, l, {320, 180});
    EXPECT_EQ(veil.light(), first);
    img = canvas->read_pixels();
    lit.a = float(0.18 * 0.5);
    full.a = 0.5f;
    EXPECT_TRUE(near(img.get(80, 45), over(grey, WeatherVeil::stack(a, lit))));
    EXPECT_TRUE(near(img.get(318, 178), over(grey, WeatherVeil::stack(a, full))));
    EXPECT_EQ(img.get(edge - 1, y), img.get(edge, y));
    l.night = 0;
    canvas->clear(grey);
    veil.draw(*canvas, l, {320, 180});
    EXPECT_FALSE(veil.light());
    img = canvas->read_pixels();
    EXPECT_TRUE(near(img.get(80, 45), over(grey, a)));
    EXPECT_EQ(img.get(80, 45), img.get(300, 170));
}

// The shadow picture is made once for several seconds; the view slides over it as the
// field drifts and shows what a picture made at that moment would show. The texture
// drawn from it is made once per picture.
TEST_F(WeatherTest, CloudShadowsSlideOverOnePicture) {
    clock.unix = 600;
    Weather rain(WeatherSettings{}, 1);
    auto canvas = engine::Canvas::offscreen(int(SCREEN.x), int(SCREEN.y));
    rain.set_rect({0, 0, SCREEN.x, SCREEN.y});
    while (!rain.clouds().ready()) run(rain, clock, 0.016, 0.016);
    const uint64_t gen = rain.clouds().generation();
    const double t0 = rain.t();
    rain.draw(*canvas);
    const engine::TextureRef tex = rain.veil().cloud_texture();
    ASSERT_TRUE(tex);
    const float x0 = rain.clouds().view(t0).x;
    run(rain, clock, 2, 0.016);
    ASSERT_EQ(rain.clouds().generation(), gen);
    rain.draw(*canvas);
    EXPECT_EQ(rain.veil().cloud_texture(), tex);
    const engine::Rect v = rain.clouds().view(rain.t());
    EXPECT_GT(v.x, x0);
    EXPECT_GT(v.y, 0);
    EXPECT_EQ(v.w, 640);
    EXPECT_LE(v.x + v.w, rain.clouds().picture().width());
    // What the slid view shows at a point is the field there now.
    const WeatherClouds::Params p;
    const double aspect = double(SCREEN.x) / SCREEN.y, shown = rain.clouds().picture_t();
    for (double u : {0.1, 0.35, 0.6, 0.85})
        for (double q : {0.2, 0.5, 0.8}) {
            const engine::Color then = WeatherClouds::pixel(p, u + v.x / 640, q + v.y / 360, shown, 1, 0, aspect);
            const engine::Color now = WeatherClouds::pixel(p, u, q, rain.t(), 1, 0, aspect);
            EXPECT_NEAR(then.a, now.a, 2e-3) << u << "," << q;
        }
    while (rain.clouds().generation() == gen) run(rain, clock, 0.1, 0.1);
    EXPECT_GT(rain.t() - t0, 2);
    rain.draw(*canvas);
    EXPECT_NE(rain.veil().cloud_texture(), tex);
}

class WeatherWorldTest : public test::WorldSceneTest {};

TEST_F(WeatherWorldTest, GreetingAndPhaseChangesGoToTheChat) {
    clock.unix = 900 * 1000 + 600 - 61.2;  // night, 61.2 s left
    World* w = enter({"S.."});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->weather(), nullptr);
    const auto& lines = w->chat_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Cuaca: Malam hari (sisa 1:02)");
    EXPECT_TRUE(lines[1].system);
    const size_t before = lines.size();
    clock.advance(62);
    w->weather()->advance(0.016, SCREEN);
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back().text, "Cuaca berganti: Hujan berawan.");
}

}  // namespace
}  // namespace tavri

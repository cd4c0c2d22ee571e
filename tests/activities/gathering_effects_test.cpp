/*
 * Checks what a gathering strike sounds and looks like. The first tests call the sound maker, the
 * WAV writer and the offset formulas directly and compare them with sizes and formulas worked out
 * by hand; sparks, ripples and floats are then aged by advancing one effects object. The sound
 * test joins these parts by fishing in a real world with a silent audio backend, which the shared
 * Sound instance has to let go of afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "activities/gathering_fx.hpp"
#include "activities/strike_sound.hpp"
#include "core/sound.hpp"
#include "gathering_fixture.hpp"

namespace tavri {
namespace {

using engine::Json;

TEST(StrikeSoundTest, EachNameAlwaysGivesTheSameSoundOfItsLength) {
    struct Case {
        const char* name;
        // The lengths are seconds times the rate of 22050, so 5292 samples are 0.24 s and 13230
        // are 0.6 s.
        size_t samples;
    } cases[] = {{"chop", 5292}, {"pick", 7056}, {"splash", 13230}, {"slice", 4851}, {"bell", 6615}};
    for (const auto& c : cases) {
        const auto a = StrikeSound::synth(c.name);
        EXPECT_EQ(a.size(), c.samples) << c.name;
        EXPECT_EQ(a, StrikeSound::synth(c.name)) << c.name;
    }
    // Real sounds are loud near their start and stay inside the 30000 ceiling.
    for (const char* name : {"chop", "pick", "splash", "slice"}) {
        const auto s = StrikeSound::synth(name);
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000) << name;
        EXPECT_LE(peak, 30000) << name;
    }
    // This name still has a length of 0.3 s, but its samples are all zero, so it is left out of
    // the loudness check above.
    for (int16_t v : StrikeSound::synth("bell")) ASSERT_EQ(v, 0);
    EXPECT_NE(StrikeSound::synth("chop"), StrikeSound::synth("slice"));
}

TEST(StrikeSoundTest, TheWavFileIsMonoSixteenBitAtTheSampleRate) {
    const std::vector<int16_t> s = {0, 1, -1, 30000, -30000};
    const std::string w = StrikeSound::wav(s);
    ASSERT_EQ(w.size(), 44u + 10u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    // WAV numbers are little endian. The cast to uint8_t comes first because a negative char would
    // otherwise spread its sign into the high byte.
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(w[at]) | uint8_t(w[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    // The RIFF size leaves out its own first 8 bytes: 54 in the file minus 8 is 46.
    EXPECT_EQ(u32(4), 36u + 10u);
    EXPECT_EQ(u16(20), 1);       // PCM
    EXPECT_EQ(u16(22), 1);       // mono
    EXPECT_EQ(u32(24), 22050u);  // rate
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(u32(40), 10u);
    EXPECT_EQ(int16_t(u16(44 + 6)), 30000);
    EXPECT_EQ(int16_t(u16(44 + 8)), -30000);
    EXPECT_EQ(int16_t(u16(44 + 4)), -1);
}

TEST(GatheringFxTest, ShakesDieAwayAndFishingSpotsBobWiderTowardTheCatch) {
    EXPECT_EQ(GatheringFx::shake_offset("wood", 0), (engine::Vec2{}));
    EXPECT_FLOAT_EQ(GatheringFx::shake_offset("wood", 0.35).x, float(std::sin(85 * 0.35) * 3.2));
    EXPECT_FLOAT_EQ(GatheringFx::shake_offset("ore", 0.3).y, float(std::cos(70 * 0.3) * 1.6));
    // The fade is linear here: at 0.1 s the shake has 0.1 / 0.25 of its width of 2.0 left, and it
    // moves only sideways.
    EXPECT_FLOAT_EQ(GatheringFx::shake_offset("hide", 0.1).x, float(std::sin(9.0) * 2.0 * 0.1 / 0.25));
    EXPECT_EQ(GatheringFx::shake_offset("hide", 0.1).y, 0);
    const auto start = GatheringFx::bob_offset(0.0, 3);
    EXPECT_FLOAT_EQ(start.y, 3 * 0.45f);
    // The width grows from 3 to 10 with the share of the duration that has passed: 0.3 s of 3 s is
    // a tenth, which gives 3.7.
    EXPECT_FLOAT_EQ(GatheringFx::bob_offset(0.3, 3).x, float(std::sin(5.2 * 0.3) * (3 + 7 * 0.1)));
    // A zero duration counts as 0.1 s, so the bob is at full width at once.
    EXPECT_FLOAT_EQ(GatheringFx::bob_offset(0.3, 0).x, float(std::sin(5.2 * 0.3) * 10));
}

TEST(GatheringFxTest, SparksFallAndRipplesAndFloatsFreeThemselves) {
    GatheringFx fx;
    engine::Rng rng(3);
    fx.burst({100, 100}, {1, 0, 0}, 9, rng);
    ASSERT_EQ(fx.sparks.size(), 9u);
    for (const auto& s : fx.sparks) {
        EXPECT_LT(s.vel.y, 0);  // thrown upward within the spread
        EXPECT_LE(std::abs(s.vel.x), std::abs(s.vel.y) * std::tan(37.6 * 3.14159265 / 180));
        EXPECT_GE(s.size, 2);
        EXPECT_LE(s.size, 3.5);
    }
    fx.ripple({0, 0});
    fx.add_float("+1 Kayu", {1, 1, 1}, 0.7, 400, {0, 0});
    // Ages add up over the calls: the sparks outlive 0.5 s but not 0.6 s, and the ripple is gone
    // by 0.95 s.
    fx.advance(0.5);
    EXPECT_EQ(fx.sparks.size(), 9u);
    fx.advance(0.1);
    EXPECT_TRUE(fx.sparks.empty());
    fx.advance(0.35);
    EXPECT_TRUE(fx.ripples.empty());
    EXPECT_EQ(fx.floats.size(), 1u);  // its rise started after the delay
    fx.advance(1.5);
    EXPECT_TRUE(fx.floats.empty());
}

class GatheringSoundTest : public test::GatheringWorldTest {
protected:
    void TearDown() override {
        // The backend is a local of the test body while Sound outlives the test, so the pointer
        // must not stay behind.
        Sound::instance().set_backend(nullptr);
        Sound::instance().set_volumes(1, 1);
        GatheringWorldTest::TearDown();
    }
};

TEST_F(GatheringSoundTest, StrikesPlayTheirMadeSoundEvenAtZeroVolumeAndAFishingSpotRipples) {
    engine::NullAudio audio;
    Sound::instance().set_backend(&audio);
    Sound::instance().set_volumes(1, 0);
    EXPECT_DOUBLE_EQ(Gathering::volume_db(0), -80);
    // Volume is taken as at least 0.0001, which is -80 dB, so the logarithm never sees zero and
    // the sound's own -4 dB still adds to it.
    EXPECT_NEAR(Gathering::volume_db(-4), -4 + 20 * std::log10(0.0001), 1e-9);
    Sound::instance().set_volumes(1, 1);
    EXPECT_NEAR(Gathering::volume_db(0), 20 * std::log10(0.85), 1e-9);

    Gathering& gt = open({"S.w"}, Json::array({node(1, 0, "fish", 1)}));
    (void)gt;
    Inventory::instance().add_item(780, 1, true);
    g->interact({1, 0});
    ASSERT_FALSE(WorldGeometry::is_none(g->active));
    // Just long enough for the first strike at 0.9 s.
    run(0.95);
    EXPECT_EQ(g->cached_sounds(), 1u);
    EXPECT_GE(audio.playing_count(), 1);
    EXPECT_FALSE(g->fx.ripples.empty());
    EXPECT_EQ(g->fx.sparks.size(), 10u);
}

TEST(GatheringItemColourTest, TintsAreMixedTowardWhite) {
    EXPECT_EQ(Gathering::item_color(-5), (Rgb{1, 1, 1}));
    const Rgb c = Gathering::item_color(952);  // tinted (0.6, 1.0, 0.6)
    // The tint moves 15 percent of the way to white: 0.6 + 0.4 * 0.15 = 0.66.
    EXPECT_DOUBLE_EQ(c.r, 0.66);
    EXPECT_DOUBLE_EQ(c.g, 1.0);
    EXPECT_DOUBLE_EQ(c.b, 0.66);
}

}  // namespace
}  // namespace tavri

// The status frame's figures and the low-health warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "core/sound.hpp"
#include "engine/audio/null_audio.hpp"
#include "screens/hud/low_health_warning.hpp"
#include "screens/hud/status_texts.hpp"
#include "world/combat_timers.hpp"

namespace tavri {
namespace {

// From 100000 on the number is divided by 1000 and cut, so 100999 gives "100k" and 1999999 gives
// "1999k". No larger unit follows at two million, and a small negative number is written as it is.
TEST(StatusTexts, ShortNumbers) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},          {99999, "99999"},   {100000, "100k"},  {100999, "100k"},
        {1999999, "1999k"}, {2000000, "2000k"}, {-5, "-5"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(StatusTexts::short_num(n), text) << n;
}

TEST(StatusTexts, BarsAndTexts) {
    EXPECT_DOUBLE_EQ(StatusTexts::percent(30, 120), 25);
    EXPECT_DOUBLE_EQ(StatusTexts::percent(5, 0), 0) << "no maximum: an empty bar, no division by zero";
    // Both figures are cut: 37.9 becomes 37 and 120.4 becomes 120.
    EXPECT_EQ(StatusTexts::bar_text(37.9, 120.4), "37 / 120");
}

TEST(StatusTexts, BuffLine) {
    Inventory inv;
    StatusTexts::Effects fx;
    EXPECT_EQ(StatusTexts::buff_line(inv, fx), "") << "nothing on";
    fx.shield_hp = 37.6;
    EXPECT_EQ(StatusTexts::buff_line(inv, fx), "") << "shield points without shield time show nothing";
    // Remaining times are rounded up, amounts are cut: 12.2 s reads 13s and 0.3 s reads 1s, while
    // 37.6 shield points read 37 and a bonus of 15.9 reads +15. An effect about to end thus does
    // not read 0s.
    inv.buffs["atk"] = {"Kekuatan", {}, 12.2};
    fx.pending_hits.push_back({"Tebasan", 3});
    fx.reduce_hits.push_back({"perisai_batu", 2});
    fx.shield_t = 4;
    fx.mana_shield_t = 0.3;
    fx.charge_bonus = 15.9;
    EXPECT_EQ(StatusTexts::buff_line(inv, fx),
              "Kekuatan 13s  Tebasan x3  perisai_batu x2  Shield 37  Mana Barrier 1s  Focus +15");

    CombatTimers t;
    t.shield_hp = 10;
    t.shield_t = 2;
    t.mana_shield_t = 5;
    const auto from = StatusTexts::effects_of(t);
    EXPECT_EQ(from.shield_hp, 10);
    EXPECT_EQ(from.mana_shield_t, 5);
}

class LowHealthTest : public ::testing::Test {
protected:
    engine::NullAudio audio;
    std::vector<std::string> said;
    void SetUp() override {
        DataServices::start(false);
        Sound::instance().set_backend(&audio);
        Sound::instance().reload();
    }
    // Sound is a singleton that holds a pointer to the audio member, so it has to let go before
    // the fixture is destroyed.
    void TearDown() override { Sound::instance().set_backend(nullptr); }
    int heartbeats_playing() const {
        int n = 0;
        // Being in the list is not enough to count: the voice must still be playing and its file's
        // stem must be the heartbeat's.
        for (const auto& [id, v] : audio.voices())
            if (audio.is_playing(id) && std::filesystem::path(v.path).stem() == LowHealthWarning::SOUND) ++n;
        return n;
    }
};

TEST_F(LowHealthTest, WarnsOnceWhileLowAndStopsWhenBack) {
    LowHealthWarning w([&](const std::string& s) { said.push_back(s); });
    auto frame = [&](double hp_share) {
        // The audio moves first, so a heartbeat that ended in this step is already over when the
        // warning looks at it.
        audio.update(0.1);
        w.update(0.1, LowHealthWarning::is_low(hp_share * 200, 200, true));
    };
    frame(0.30);
    EXPECT_FALSE(w.visible);
    EXPECT_TRUE(said.empty());
    frame(0.20);
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(said, std::vector<std::string>{LowHealthWarning::LINE});
    EXPECT_EQ(heartbeats_playing(), 1);
    // With a maximum of 200 the limit is 50 points; 0.249 gives 49.8, still low.
    for (double hp : {0.18, 0.24, 0.10, 0.249}) frame(hp);
    EXPECT_EQ(said.size(), 1u) << "staying low says nothing more";
    EXPECT_EQ(heartbeats_playing(), 1) << "one heartbeat at a time";
    frame(0.26);
    EXPECT_FALSE(w.visible);
    EXPECT_EQ(heartbeats_playing(), 0) << "back to normal stops the heartbeat";
    frame(0.20);
    EXPECT_EQ(said.size(), 2u) << "a new fall warns again";

    EXPECT_FALSE(LowHealthWarning::is_low(0.25 * 200, 200, true)) << "exactly a quarter is not low";
    EXPECT_FALSE(LowHealthWarning::is_low(10, 200, false)) << "a dead character shows no warning";
    EXPECT_FALSE(LowHealthWarning::is_low(0, 0, true));
}

TEST_F(LowHealthTest, HeartbeatRestartsAndThePulseFollowsIt) {
    // The callback is empty here, so falling low must work with nobody to take the line.
    LowHealthWarning w({});
    w.update(0.016, true);
    ASSERT_NE(w.voice(), 0u);
    const engine::VoiceId first = w.voice();
    const double period = w.period();
    EXPECT_GE(period, LowHealthWarning::MIN_PERIOD);
    // The sound's start resets the pulse: the first beat is near its peak at phase 0.08.
    EXPECT_NEAR(w.strength(), 0.3 + 0.55 * LowHealthWarning::beat(0), 1e-9);
    const double clip = audio.voices().at(first).length;
    const double step = 0.01;
    // Runs 0.05 s past the clip's end in steps of 0.01 s, which leaves a few updates for the
    // warning to notice the end and start a new voice.
    for (double t = 0; t < clip + 0.05; t += step) {
        audio.update(step);
        w.update(step, true);
    }
    EXPECT_NE(w.voice(), first) << "the finished heartbeat started again";
    EXPECT_EQ(heartbeats_playing(), 1);
    {
        // The voice's volume is the effect volume in decibels.
        Sound::instance().set_volumes(Sound::instance().music_volume(), 0.5);
        // Stopping makes the next update start a new voice, which takes the halved volume: 20 *
        // log10(0.5) is about -6.02 dB.
        w.stop_sound();
        w.update(step, true);
        EXPECT_NEAR(audio.voices().at(w.voice()).volume_db, 20 * std::log10(0.5), 1e-9);
        // The volume belongs to the shared Sound, so it is set to 1 for the tests after this one.
        Sound::instance().set_volumes(Sound::instance().music_volume(), 1.0);
    }
}

TEST(LowHealthPulse, DoubleBeatAndGlow) {
    EXPECT_NEAR(LowHealthWarning::beat(0.08), 1.0, 1e-12);
    EXPECT_NEAR(LowHealthWarning::beat(0.32), 0.75, 1e-6);
    EXPECT_LT(LowHealthWarning::beat(0.2), 0.1) << "quiet between the two beats";
    EXPECT_LT(LowHealthWarning::beat(0.7), 1e-6) << "quiet after the second";
    EXPECT_DOUBLE_EQ(LowHealthWarning::glow_at(0.5, 0.5), 0) << "the centre stays clear";
    // The offset is 0.3 / 1.6 = 0.1875 of the width; times 1.6 that is a distance of 0.3, short of
    // 0.48.
    EXPECT_DOUBLE_EQ(LowHealthWarning::glow_at(0.5 + 0.3 / 1.6, 0.5), 0) << "inside 0.48 nothing glows";
    EXPECT_GT(LowHealthWarning::glow_at(0, 0), 0.5) << "the corners glow";
    EXPECT_GT(LowHealthWarning::glow_at(0.0, 0.5), LowHealthWarning::glow_at(0.5, 0.0))
        << "the sides reach further than top and bottom";
}

}  // namespace
}  // namespace tavri

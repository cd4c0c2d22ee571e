/*
 * Drives the sound service and its channels through a null backend that records which voice
 * started, when and how loud, so playback can be checked without a device. The SoundTest fixture
 * writes a small effect table and placeholder files to a folder, points the data directory at it
 * and gives the backend the service's own clock. Tests then start music or effects, move time on
 * by calling process, and read the recorded voices. Because the service is one shared object, each
 * test has to hand it back without the fixture's backend and table. The AudioChannelPick tests
 * leave the service out and exercise the weighted choice directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/audio_channel.hpp"
#include "core/sound.hpp"
#include "engine/core/files.hpp"
#include "engine/core/paths.hpp"

using engine::Json;
using tavri::AudioChannel;
using tavri::Sound;

namespace {

// Audio files whose length the null backend cannot read last `default_length` (1 s).
const char* TABLE = R"({
  "music": {
    "23": [{"c": [{"t": "sound", "file": "loop", "vol": [50, 50], "rep": -1}]},
           {"c": [{"t": "break", "len": [3, 3]}, {"t": "sound", "file": "bird", "vol": [100, 100]}]}],
    "5": [{"c": [{"t": "sound", "file": "loop", "vol": [100, 100], "fade": 2}]}],
    "6": [{"c": [{"t": "list", "rep": 2, "c": [{"t": "sound", "file": "missing", "vol": [100, 100]},
                                                {"t": "sound", "file": "loop", "vol": [100, 100]}]}]}]
  },
  "soundfx": {
    "3": [{"c": [{"t": "sound", "file": "click", "vol": [80, 80]}]}],
    "7": [{"c": [{"t": "list", "c": [{"t": "randomize", "c": [{"t": "sound", "file": "deep", "vol": [100, 100]}]}]},
                 {"t": "sound", "file": "second", "vol": [100, 100]}]}],
    "8": [{"c": [{"t": "sound", "file": "click", "vol": [100, 100]}]},
          {"c": [{"t": "break", "len": [1, 1]}, {"t": "sound", "file": "late", "vol": [100, 100]}]}],
    "9": [{"c": [{"t": "sound", "file": "hum", "vol": [100, 100], "rep": -1}]},
          {"c": [{"t": "break", "len": [2, 2]}, {"t": "sound", "file": "bird", "vol": [100, 100]}]}],
    "x": [{"c": [{"t": "sound", "file": "bogus", "vol": [100, 100]}]}]
  }
})";

// GoogleTest builds a new fixture for each test, so the list of voices starts empty, while `sound`
// refers to the shared service, which lives on between tests.
class SoundTest : public ::testing::Test {
protected:
    engine::NullAudio audio;
    std::string old_data, dir;
    Sound& sound = Sound::instance();

    void SetUp() override {
        // Read before the variable is changed below, since TearDown needs the old value to restore
        // it.
        old_data = engine::data_dir();
        dir = engine::user_path("sound_fixture");
        engine::make_dirs(dir + "/assets/audio");
        // The contents do not matter, only that the files exist. "missing" from the table is
        // deliberately not among them.
        for (const char* f : {"loop", "bird", "click", "deep", "second", "late", "hum"})
            engine::write_text(dir + "/assets/audio/" + f + ".wav", "not really audio");
        engine::write_text(dir + "/assets/audio/loop.ogg", "preferred over the wav");
        engine::write_text(dir + "/audio.json", TABLE);
        setenv("TAVRI_DATA_DIR", dir.c_str(), 1);
        // The levels expected below assume unscaled volumes, so a settings file left from earlier
        // must be gone before the service reloads.
        engine::remove_file(engine::user_path("settings.cfg"));
        audio.set_time_source([this] { return sound.now(); });
        sound.set_backend(&audio);
        sound.reload_from(dir + "/audio.json");
        // A fixed seed keeps random choices the same from run to run.
        sound.rng().seed(7);
    }
    // The backend is a member of this fixture and is about to be destroyed, so the service lets go
    // of it first. The data directory is restored before the reload, so that the service does not
    // keep the fixture's table.
    void TearDown() override {
        sound.set_backend(nullptr);
        setenv("TAVRI_DATA_DIR", old_data.c_str(), 1);
        engine::remove_file(engine::user_path("settings.cfg"));
        sound.reload();
    }
    // Steps the service through `seconds` in frames of dt.
    void run(double seconds, double dt = 0.1) {
        // The small tolerance absorbs rounding. Ten steps of 0.1 add up to slightly less than 1.0,
        // and without it run(1.0) would process an eleventh frame.
        for (double t = 0; t < seconds - 1e-9; t += dt) sound.process(dt);
    }
    // Voices started, in order, as (file base name, start time, volume).
    struct Started {
        std::string file;
        double at;
        double db;
    };
    std::vector<Started> started() const {
        std::vector<Started> out;
        for (const auto& [id, v] : audio.voices()) {
            // A path without a slash stays whole, because npos + 1 wraps round to 0.
            std::string f = v.path.substr(v.path.rfind('/') + 1);
            out.push_back({f, v.started, v.volume_db});
        }
        return out;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& s : started()) out.push_back(s.file);
        return out;
    }
};

TEST_F(SoundTest, ForeverMusicRepeatsAFrameApartUntilStopped) {
    const double t0 = sound.now();  // the service's clock runs on from the tests before
    sound.play_music(23);
    // Both channels count from the start, also the one that opens with a pause.
    EXPECT_EQ(sound.music_player_count(), 2u);
    run(4.0, 0.25);
    auto s = started();
    std::vector<double> loop_starts;
    for (const auto& v : s)
        if (v.file == "loop.ogg") loop_starts.push_back(v.at);
    ASSERT_GE(loop_starts.size(), 3u);
    for (size_t i = 1; i < loop_starts.size(); ++i) {
        // A 1 s sound, then one frame of 0.25 s before it runs again.
        EXPECT_NEAR(loop_starts[i] - loop_starts[i - 1], 1.25, 1e-9);
    }
    // The first voice must be the loop, as the other channel is still waiting. Its volume of 50
    // percent is about -6.02 dB.
    EXPECT_NEAR(s[0].db, 20 * std::log10(0.5), 1e-9);
    // The second channel waits 3 s, then plays once.
    int birds = 0;
    // The window of 0.26 s allows one frame of 0.25 s plus rounding, since a pause can only end on
    // a frame.
    for (const auto& v : s) birds += v.file == "bird.wav" && std::abs(v.at - t0 - 3.0) < 0.26;
    EXPECT_EQ(birds, 1);

    sound.stop_music();
    EXPECT_EQ(sound.music_player_count(), 0u);
    EXPECT_EQ(audio.playing_count(), 0);
    // Voices stay in the record after they end, so an unchanged count over 3 s shows that neither
    // the loop nor the second channel started anything more.
    size_t n = audio.voices().size();
    run(3.0);
    EXPECT_EQ(audio.voices().size(), n);
}

TEST_F(SoundTest, PlayingTheSameMusicAgainRestartsIt) {
    sound.play_music(23);
    run(0.5);
    auto first = audio.voices().begin()->first;
    sound.play_music(23);
    EXPECT_FALSE(audio.is_playing(first));
    sound.process(0.1);
    // Only the new loop sounds: the old one was cut off and the second channel is back at the
    // start of its 3 s pause.
    EXPECT_EQ(audio.playing_count(), 1);
    EXPECT_NEAR(started().back().at, sound.now(), 1e-9);
    EXPECT_EQ(sound.music_player_count(), 2u);
    // An unknown setting stops the old music and plays nothing.
    sound.play_music(404);
    sound.process(0.1);
    EXPECT_EQ(audio.playing_count(), 0);
    EXPECT_EQ(sound.music_player_count(), 0u);
}

TEST_F(SoundTest, EffectsEndByThemselvesAndUnknownOnesReturnAContext) {
    // Callers get a usable context even for an unknown effect, so they may pass the result on
    // without a null check.
    auto none = sound.play_sfx(99);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->stop);
    EXPECT_EQ(sound.sfx_channel_count(), 0u);

    sound.click();
    sound.process(0.1);
    EXPECT_EQ(files(), std::vector<std::string>{"click.wav"});
    EXPECT_NEAR(started()[0].db, 20 * std::log10(0.8), 1e-9);
    run(1.2);
    EXPECT_EQ(sound.sfx_channel_count(), 0u);
    EXPECT_EQ(audio.playing_count(), 0);
}

TEST_F(SoundTest, StoppingAnEffectEndsSoundsAtOnceAndPausesWhenTheirTimeRunsOut) {
    auto ctx = sound.play_sfx(9);
    run(0.5);
    sound.stop_sfx(ctx);
    sound.process(0.1);
    EXPECT_EQ(audio.playing_count(), 0);   // the forever hum stopped at once
    EXPECT_EQ(sound.sfx_channel_count(), 1u);  // the other channel still waits out its pause
    // The pause lasts 2 s from the start and 0.6 s have passed, so these 2 s carry the channel
    // well beyond its end.
    run(2.0);
    EXPECT_EQ(sound.sfx_channel_count(), 0u);
    EXPECT_EQ(files(), std::vector<std::string>{"hum.wav"});  // the bird after the pause never plays
}

TEST_F(SoundTest, MissingFilesAreSkippedAndListsRepeat) {
    sound.play_music(6);
    run(2.5);
    // Each repetition of the list: the missing file takes no time, then the loop.
    ASSERT_EQ(files(), (std::vector<std::string>{"loop.ogg", "loop.ogg"}));
    // The second loop follows after its 1 s length, give or take one frame of 0.1 s. A third
    // repetition would have begun within the 2.5 s, so the exact list above also checks that the
    // count stops at two.
    EXPECT_NEAR(started()[1].at - started()[0].at, 1.0, 0.1 + 1e-9);
}

TEST_F(SoundTest, FadeRisesLinearlyInDecibels) {
    sound.play_music(5);
    // A frame of zero length starts the voice without moving the clock, which shows the level at
    // the very beginning of the fade.
    sound.process(0.0);
    ASSERT_EQ(audio.voices().size(), 1u);
    auto voice = audio.voices().begin()->first;
    EXPECT_DOUBLE_EQ(audio.voices().at(voice).volume_db, -60.0);
    // Files of unknown length last 1 s; give this one long enough to finish its fade.
    audio.default_length = 5.0;
    sound.play_music(5);
    sound.process(0.0);
    // Voice ids grow, so the last entry is the one just started. Over the 2 s fade it climbs 30 dB
    // a second: -60 at first, -30 after 1 s, 0 after 2 s, and then it stays there.
    voice = audio.voices().rbegin()->first;
    run(1.0, 0.5);
    EXPECT_NEAR(audio.voices().at(voice).volume_db, -30.0, 1e-9);
    run(1.0, 0.5);
    EXPECT_NEAR(audio.voices().at(voice).volume_db, 0.0, 1e-9);
    run(1.0, 0.5);
    EXPECT_NEAR(audio.voices().at(voice).volume_db, 0.0, 1e-9);
}

TEST_F(SoundTest, MusicVolumeChangesFromTheNextSoundNodeOn) {
    sound.play_music(23);
    auto fx = sound.play_sfx(3);
    sound.process(0.1);
    auto before = started();
    ASSERT_EQ(before.size(), 2u);
    sound.set_volumes(0.5, 0.25);
    // Long enough for the 1 s loop to start again, yet short of the 3 s after which the bird would
    // add a voice.
    run(1.5, 0.1);
    auto after = started();
    // Running voices keep their level; the next loop is quieter by the new scale.
    EXPECT_DOUBLE_EQ(after[0].db, before[0].db);
    EXPECT_DOUBLE_EQ(after[1].db, before[1].db);
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[2].file, "loop.ogg");
    // The table's 50 percent times the music volume of 0.5 leaves a quarter, about -12.04 dB.
    EXPECT_NEAR(after[2].db, 20 * std::log10(0.5 * 0.5), 1e-9);
    EXPECT_DOUBLE_EQ(sound.sfx_volume(), 0.25);
    sound.click();
    sound.process(0.1);
    EXPECT_NEAR(started().back().db, 20 * std::log10(0.8 * 0.25), 1e-9);
}

TEST_F(SoundTest, EffectIndexTakesTheFirstSoundOfEachChannel) {
    struct Case {
        const char* file;
        int64_t want;
    } cases[] = {
        {"click", 3},    // effect 3 comes first in the file; effect 8 starts with it too
        {"deep", 7},     // found depth first inside list and randomize
        {"second", -1},  // only ever second in its channel
        {"late", 8},     // the first sound met, even after a pause
        {"bird", 9},
        {"hum", 9},
        {"bogus", -1},   // under a key that is no number
        {"nothing", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(sound.sfx_id(c.file), c.want) << c.file;
}

// The draw r runs over the summed weights, and a boundary belongs to the earlier entry. With
// weights 1 and 3 the first one covers r up to and including 0.25. An entry of weight 0 is
// therefore still chosen when r is exactly 0. An entry without `prob` weighs 100 divided by the
// number of entries.
TEST(AudioChannelPick, WeightsAreWalkedInOrder) {
    Json weighted = Json::parse(R"([{"prob": 1}, {"prob": 3}])");
    Json even = Json::parse(R"([{}, {}, {}, {}])");
    Json mixed = Json::parse(R"([{"prob": 0}, {}])");  // the second weighs 100 / 2
    struct Case {
        const Json* kids;
        double r;
        int want;
    } cases[] = {
        {&weighted, 0.0, 0},  {&weighted, 0.25, 0}, {&weighted, 0.2501, 1}, {&weighted, 0.999, 1},
        {&even, 0.0, 0},      {&even, 0.26, 1},     {&even, 0.74, 2},        {&even, 0.9, 3},
        {&mixed, 0.0, 0},     {&mixed, 0.01, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioChannel::pick(*c.kids, c.r), c.want) << c.kids->dump() << " " << c.r;
    // With nothing to choose from the result is -1, which is no valid index.
    EXPECT_EQ(AudioChannel::pick(Json::array(), 0.5), -1);
}

TEST(AudioChannelPick, ThreeToOneComesOutAboutThreeTimesInFour) {
    engine::NullAudio audio;
    engine::Rng rng(11);
    audio.make_clip("a", 1.0);
    audio.make_clip("b", 1.0);
    AudioChannel::Env env{audio, rng, [&](const std::string& f) { return audio.load(f); }};
    int second = 0, total = 4000;
    // A new channel each round makes one fresh draw, while the generator is shared so that its
    // sequence moves on.
    for (int i = 0; i < total; ++i) {
        auto ctx = std::make_shared<tavri::PlaybackContext>();
        auto player = std::make_shared<tavri::AudioPlayer>();
        AudioChannel ch(Json::parse(R"([{"t": "randomize", "c": [
            {"t": "sound", "file": "a", "vol": [100, 100], "prob": 1},
            {"t": "sound", "file": "b", "vol": [100, 100], "prob": 3}]}])"),
                        ctx, player);
        ch.step(0.0, env);
        second += audio.voices().rbegin()->second.path == "b";
    }
    // For 4000 draws the standard deviation of the share is about 0.007, so 0.03 leaves more than
    // four of them, and the fixed seed makes the result repeatable.
    EXPECT_NEAR(second / double(total), 0.75, 0.03);
}

}  // namespace

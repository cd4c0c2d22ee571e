/*
 * Checks how clip lengths are read from WAV and Ogg headers, how voices start, end and replace
 * each other in two audio backends, and the decibel conversion. The helpers build small sound
 * files byte by byte, so the tests know the exact length and can spoil single fields. NullAudio
 * runs on a clock that the test moves, by update or by a time source, while MixerAudio opens a
 * headless device. The tests that write files need TAVRI_USER_DIR to be set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/mixer_audio.hpp"
#include "engine/audio/null_audio.hpp"
#include "engine/gfx/headless_drivers.hpp"

using namespace engine;

namespace {

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 255));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 255));
    s.push_back(char(v >> 8));
}

// A mono 16-bit WAV of the given sample count at 8000 Hz, with an extra chunk before the data.
std::string wav_bytes(uint32_t samples, uint32_t claimed_data = 0) {
    std::string s = "RIFF";
    // The RIFF size stays 0, so the length has to come from the chunks and not from this field.
    put32(s, 0);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1), put16(s, 1), put32(s, 8000), put32(s, 16000), put16(s, 2), put16(s, 16);
    s += "LIST";
    // An odd chunk is followed by a pad byte that its size does not count. A parser that skipped
    // just these 3 bytes would read the next chunk header one byte off and miss the data.
    put32(s, 3);
    s += "abc";
    s.push_back(0);  // pad byte of the odd-sized chunk
    s += "data";
    put32(s, claimed_data ? claimed_data : samples * 2);
    s.append(size_t(samples) * 2, '\0');
    return s;
}

// Builds a page with one packet. The packet's length goes into a single lacing byte, so it must be
// below 255. The checksum stays 0, so a reader that verified it would refuse the page.
std::string ogg_page(uint64_t granule, std::string_view packet) {
    std::string s = "OggS";
    s.push_back(0), s.push_back(0);
    put32(s, uint32_t(granule)), put32(s, uint32_t(granule >> 32));
    put32(s, 1), put32(s, 0), put32(s, 0);
    s.push_back(1);
    s.push_back(char(packet.size()));
    s += packet;
    return s;
}

// The header gives the rate and the last page the sample count: 110250 / 44100 = 2.5 s. The middle
// page carries half the count, so stopping there would give 1.25 s.
std::string ogg_bytes(uint32_t rate, uint64_t total_samples) {
    std::string id("\x01vorbis", 7);
    put32(id, 0);
    id.push_back(2);
    put32(id, rate);
    put32(id, 0), put32(id, 0), put32(id, 0);
    id.push_back(0), id.push_back(1);
    return ogg_page(0, id) + ogg_page(total_samples / 2, "x") + ogg_page(total_samples, "y");
}

}  // namespace

TEST(AudioClip, LengthComesFromTheFileHeader) {
    struct Case {
        const char* name;
        std::string bytes;
        double length;
    };
    std::string garbage_fmt = wav_bytes(100);
    // The byte rate is at 28: 12 bytes of file header, 8 of chunk header, then 2 + 2 + 4 for
    // format, channels and sample rate. The length is data size over byte rate, so 0 leaves it
    // unknown, as -1.
    garbage_fmt.replace(28, 4, std::string(4, '\0'));  // byte rate 0
    const Case cases[] = {
        {"wav 1 s", wav_bytes(8000), 1.0},
        {"wav truncated plays what is there", wav_bytes(4000, 16000), 0.5},
        {"wav without byte rate", garbage_fmt, -1.0},
        {"ogg 2.5 s", ogg_bytes(44100, 110250), 2.5},
        {"empty", "", -1.0},
        {"junk", "RIFF\xff\xff\xff\xffWAVEdata", -1.0},
        {"ogg page without vorbis header", ogg_page(5, "nothing here at all"), -1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(AudioClip::length_from_bytes(c.bytes), c.length) << c.name;
}

TEST(AudioClip, HeaderParserSurvivesEveryTruncation) {
    std::string wav = wav_bytes(50), ogg = ogg_bytes(22050, 1000);
    for (size_t n = 0; n <= wav.size(); ++n) AudioClip::length_from_bytes(std::string_view(wav).substr(0, n));
    for (size_t n = 0; n <= ogg.size(); ++n) AudioClip::length_from_bytes(std::string_view(ogg).substr(0, n));
}

TEST(NullAudio, VoiceFinishesAfterTheClipLengthOnTheFakeClock) {
    std::string path = std::string(std::getenv("TAVRI_USER_DIR")) + "/half.wav";
    // The unnamed stream closes at the end of this statement, so the file is complete before load
    // reads it.
    std::ofstream(path, std::ios::binary) << wav_bytes(4000);
    NullAudio audio;
    AudioClipRef clip = audio.load(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(audio.load(path), clip) << "clips are cached per path";
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    EXPECT_EQ(audio.load(path + ".missing"), nullptr);

    VoiceId v = audio.play(clip, -6.0);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(audio.is_playing(v));
    audio.update(0.49);
    EXPECT_TRUE(audio.is_playing(v));
    audio.update(0.02);
    EXPECT_FALSE(audio.is_playing(v));

    VoiceId looped = audio.play(clip, 0.0, true);
    audio.update(10.0);
    EXPECT_TRUE(audio.is_playing(looped));
    audio.set_volume_db(looped, -20.0);
    EXPECT_DOUBLE_EQ(audio.voices().at(looped).volume_db, -20.0);
    audio.stop(looped);
    EXPECT_FALSE(audio.is_playing(looped));
    EXPECT_EQ(audio.play(nullptr, 0.0), 0u);
}

TEST(NullAudio, GivenLengthsAndOneStreamAtATime) {
    NullAudio audio;
    double now = 100.0;
    audio.set_time_source([&] { return now; });
    AudioClipRef a = audio.make_clip("theme_a", 30.0), b = audio.make_clip("theme_b", 30.0);
    AudioClipRef fx = audio.make_clip("click", -1.0);
    VoiceId ma = audio.play(a, 0.0, false, true);
    VoiceId f = audio.play(fx, 0.0);
    VoiceId mb = audio.play(b, 0.0, false, true);
    EXPECT_FALSE(audio.is_playing(ma)) << "a new stream replaces the old one";
    EXPECT_TRUE(audio.is_playing(mb));
    EXPECT_TRUE(audio.is_playing(f));
    // The clock lands exactly on the default length, and the voice already counts as finished
    // there.
    now += audio.default_length;
    EXPECT_FALSE(audio.is_playing(f)) << "unknown length lasts the default length";
    audio.stop_all();
    EXPECT_EQ(audio.playing_count(), 0);
}

TEST(AudioBackend, DecibelConversion) {
    EXPECT_DOUBLE_EQ(AudioBackend::db_to_linear(0.0), 1.0);
    EXPECT_NEAR(AudioBackend::db_to_linear(-6.0206), 0.5, 1e-4);
    // Gains above 0 dB are held at 1, and -90 dB is exact silence. The way back turns 0 into -80,
    // where the logarithm alone would give minus infinity.
    EXPECT_DOUBLE_EQ(AudioBackend::db_to_linear(12.0), 1.0);
    EXPECT_DOUBLE_EQ(AudioBackend::db_to_linear(-90.0), 0.0);
    EXPECT_DOUBLE_EQ(AudioBackend::linear_to_db(0.0), -80.0);
    EXPECT_NEAR(AudioBackend::linear_to_db(0.1), -20.0, 1e-9);
}

TEST(MixerAudio, ChannelsRunOutOldestFirstAndVoicesStop) {
    // Comes before open, so that the device opened is a headless one and no sound hardware is
    // needed.
    use_headless_drivers(true);
    std::string path = std::string(std::getenv("TAVRI_USER_DIR")) + "/beep.wav";
    std::ofstream(path, std::ios::binary) << wav_bytes(16000);  // two seconds
    MixerAudio audio;
    ASSERT_TRUE(audio.open(4));
    EXPECT_TRUE(audio.has_device());
    AudioClipRef clip = audio.load(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(audio.load(path), clip);  // cached
    EXPECT_EQ(audio.load(path + ".missing"), nullptr);
    std::vector<VoiceId> v;
    // Six voices on four channels: the fifth takes the place of v[0] and the sixth that of v[1].
    // An id belongs to its voice, so v[0] reads as ended although its channel is busy again.
    for (int i = 0; i < 6; ++i) v.push_back(audio.play(clip, -6.0));
    for (VoiceId id : v) EXPECT_NE(id, 0u);
    EXPECT_FALSE(audio.is_playing(v[0]));  // taken over by the fifth
    EXPECT_FALSE(audio.is_playing(v[1]));
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(audio.is_playing(v[size_t(i)]));
    audio.stop(v[3]);
    EXPECT_FALSE(audio.is_playing(v[3]));
    EXPECT_TRUE(audio.is_playing(v[4]));
    VoiceId music = audio.play(clip, 0.0, true, true);
    EXPECT_TRUE(audio.is_playing(music));
    audio.set_volume_db(music, -20.0);
    audio.stop_all();
    EXPECT_FALSE(audio.is_playing(music));
    EXPECT_FALSE(audio.is_playing(v[5]));
    audio.close();
    EXPECT_EQ(audio.play(clip, 0.0), 0u);
}

// The music encoder: what it writes decodes back to the same length and, near enough,
// the same sound; files it cannot read or write are refused, not half made.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "lib/ogg_vorbis.hpp"

namespace {

namespace fs = std::filesystem;

// Builds a path only and creates nothing, so each test removes what it writes. The process id
// keeps runs going on at the same time from sharing files.
fs::path temp_file(const char* name) {
    return fs::temp_directory_path() / (std::string("tavri-ogg-") + std::to_string(getpid()) + "-" + name);
}

std::vector<float> chord(int rate, double secs) {
    // The count is truncated to whole samples: 22050 Hz for 2.0 s gives 44100. The two amplitudes
    // add up to at most 0.5, well inside full scale.
    std::vector<float> s(size_t(rate * secs));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / rate;
        s[i] = float(0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 660 * t));
    }
    return s;
}

TEST(OggVorbis, WhatIsWrittenDecodesToTheSameLengthAndSound) {
    const fs::path path = temp_file("chord.ogg");
    const auto in = chord(22050, 2.0);
    ASSERT_TRUE(content::write_ogg_vorbis(path.string(), in, 22050, 0.4f));
    // For 44100 samples the limit is 17640 bytes, a fifth of their 88200 bytes as 16-bit data.
    EXPECT_LT(fs::file_size(path), in.size() * 2 / 5) << "no smaller than the 16-bit samples";

    auto out = content::read_ogg_vorbis(path.string());
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->rate, 22050);
    EXPECT_EQ(out->channels, 1);
    // Fatal on a mismatch, because the loop below indexes the output by the input's length.
    ASSERT_EQ(out->samples.size(), in.size()) << "a loop must keep its exact length";
    double err = 0, energy = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        err += (out->samples[i] - in[i]) * (out->samples[i] - in[i]);
        energy += in[i] * in[i];
    }
    EXPECT_LT(err / energy, 0.01) << "the decoded sound strays from what was encoded";
    fs::remove(path);
}

TEST(OggVorbis, RefusesWhatItCannotReadOrWrite) {
    const fs::path junk = temp_file("junk.ogg");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(junk) << "OggS but nothing that follows makes a stream";
    EXPECT_FALSE(content::read_ogg_vorbis(junk.string()).has_value());
    EXPECT_FALSE(content::read_ogg_vorbis(temp_file("missing.ogg").string()).has_value());
    fs::remove(junk);

    // The parent directory is never created, so the file cannot be opened for writing.
    const fs::path no_dir = temp_file("no-such-dir") / "music.ogg";
    EXPECT_FALSE(content::write_ogg_vorbis(no_dir.string(), chord(22050, 0.1), 22050, 0.4f));
    EXPECT_FALSE(fs::exists(no_dir));
}

}  // namespace

#pragma once
// The harvest strike sounds, made from noise and sine waves instead of recorded files:
// mono 16-bit samples at 22050 per second. The noise is seeded from the sound's name, so
// a name always gives the same sound.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavri {

class StrikeSound {
public:
    static constexpr int RATE = 22050;

    // Length in seconds of a named sound; 0.3 for a name it does not know.
    static double duration(std::string_view name);
    // The samples of a name: chop, pick, splash, slice; silence for any other name.
    static std::vector<int16_t> synth(std::string_view name);
    // The samples as a complete WAV file (PCM, mono, 16-bit, little-endian).
    static std::string wav(const std::vector<int16_t>& samples);
};

}  // namespace tavri

#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A sound file the game can play: its path and its length in seconds. The length comes
// from the file header (WAV or OGG Vorbis) when it can be read, so a backend without an
// audio device still knows when a sound would end. Backends hand clips out cached.
class AudioClip {
public:
    AudioClip(std::string path, double length_seconds) : path_(std::move(path)), length_(length_seconds) {}
    const std::string& path() const { return path_; }
    // Seconds; negative when unknown.
    double length() const { return length_; }

    // Length of a WAV or OGG Vorbis file from its bytes; negative when it cannot be told.
    static double length_from_bytes(std::string_view bytes);
    static double length_from_file(const std::string& path);

private:
    std::string path_;
    double length_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine

#pragma once
// Mono Ogg Vorbis files for the packaged music: the encoder the sound tool uses, and a
// decoder that lets the package tests listen to what was written.
#include <optional>
#include <string>
#include <vector>

namespace content {

struct PcmSamples {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1..1
};

// Variable bit rate at `quality` (-0.1 .. 1.0); false when the encoder refuses or the file
// cannot be written (a partial file is removed).
bool write_ogg_vorbis(const std::string& path, const std::vector<float>& mono, int rate, float quality);

std::optional<PcmSamples> read_ogg_vorbis(const std::string& path);

}  // namespace content

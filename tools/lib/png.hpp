#pragma once
// PNG encode/decode on zlib for RGBA 8-bit images. The reader takes the
// non-interlaced 8-bit files our own tools write (grey, RGB, RGBA, palette).
#include <optional>
#include <string>

#include "image.hpp"

namespace content {
bool write_png(const std::string& path, const Image& img);
std::optional<Image> read_png(const std::string& path);
}

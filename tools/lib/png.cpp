/*
 * Converts between Image and PNG files, with zlib doing the compression. The writer filters all
 * rows into one buffer, compresses it and assembles the whole file in memory before opening the
 * output. The reader goes the other way: it walks the chunks, inflates the joined image data,
 * undoes each row's filter against the row above, and widens every pixel to RGBA. A file it does
 * not support or cannot decode gives an empty optional, not a partial image.
 */
#include "png.hpp"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace content {

// PNG integers are big-endian: 258 is stored as 0, 0, 1, 2.
static void put32(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 24)); v.push_back(uint8_t(x >> 16)); v.push_back(uint8_t(x >> 8)); v.push_back(uint8_t(x));
}
// The length field counts the data alone, while the checksum covers type and data. That is why
// start is taken after the length has been written. An empty chunk such as IEND still takes 12
// bytes.
static void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
  put32(out, uint32_t(crc));
}

bool write_png(const std::string& path, const Image& img) {
  if (img.empty()) return false;
  const int w = img.w(), h = img.h();
  std::vector<uint8_t> raw;
  // Each row is one filter byte plus four bytes per pixel, so a 3x2 image needs 2 * 13 = 26 bytes.
  raw.reserve(size_t(h) * (w * 4 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(1);  // Sub filter: pixel art has long runs, so rows shrink well
    for (int x = 0; x < w; ++x) {
      Rgba c = img.at(x, y), p = x ? img.at(x - 1, y) : Rgba{};
      // Fully transparent pixels are stored as all zeros, whatever colour they hide. The left
      // neighbour has to be zeroed the same way, because a decoder adds the difference to the
      // value it has already decoded, not to the one in img.
      if (c.a == 0) c = Rgba{};
      if (x && p.a == 0) p = Rgba{};
      // Differences wrap modulo 256: going from 250 to 10 stores 16, and 250 + 16 = 266 comes back
      // as 10.
      raw.push_back(uint8_t(c.r - p.r)); raw.push_back(uint8_t(c.g - p.g));
      raw.push_back(uint8_t(c.b - p.b)); raw.push_back(uint8_t(c.a - p.a));
    }
  }
  // compressBound gives the worst case for the buffer; compress2 then overwrites zlen with the
  // real size, hence the resize below.
  uLongf zlen = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 6) != Z_OK) return false;
  z.resize(zlen);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, uint32_t(w)); put32(ihdr, uint32_t(h));
  // Eight bits per channel, colour type 6 (RGBA), the standard compression and filter methods, no
  // interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

static uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::optional<Image> read_png(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), {});
  if (d.size() < 8 || std::memcmp(d.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return std::nullopt;
  size_t pos = 8;
  uint32_t w = 0, h = 0; int depth = 0, ctype = 0, interlace = 0;
  std::vector<uint8_t> idat, plte, trns;
  // 12 is the length, type and checksum fields together. Because the loop guarantees that many
  // bytes, the subtraction below cannot wrap around, and a chunk longer than the rest of the file
  // is refused before its body is touched.
  while (pos + 12 <= d.size()) {
    uint32_t len = get32(&d[pos]);
    if (len > d.size() - pos - 12) return std::nullopt;
    std::string type(reinterpret_cast<const char*>(&d[pos + 4]), 4);
    const uint8_t* body = &d[pos + 8];
    if (type == "IHDR" && len >= 13) {
      w = get32(body); h = get32(body + 4); depth = body[8]; ctype = body[9]; interlace = body[12];
    } else if (type == "IDAT") {
      // Image data may be split over several IDAT chunks that form a single zlib stream, so they
      // are joined before inflating.
      idat.insert(idat.end(), body, body + len);
    } else if (type == "PLTE") {
      plte.assign(body, body + len);
    } else if (type == "tRNS") {
      trns.assign(body, body + len);
    } else if (type == "IEND") {
      break;
    }
    pos += 12 + len;
  }
  // Bytes per pixel for each colour type; 0 marks an unknown type and is refused below.
  int channels = ctype == 0 ? 1 : ctype == 2 ? 3 : ctype == 3 ? 1 : ctype == 4 ? 2 : ctype == 6 ? 4 : 0;
  // Also catches a file without IHDR, since w and h are then still 0. The size limit has to come
  // before the allocation: at most 16384 * (16384 * 4 + 1) bytes, which still fits in 32 bits.
  if (!w || !h || w > 16384 || h > 16384 || depth != 8 || !channels || interlace) return std::nullopt;
  size_t stride = size_t(w) * channels;
  std::vector<uint8_t> raw(size_t(h) * (stride + 1));
  uLongf rlen = uLongf(raw.size());
  // The inflated size must match exactly, because the row loop below indexes raw without further
  // checks.
  if (uncompress(raw.data(), &rlen, idat.data(), uLong(idat.size())) != Z_OK || rlen != raw.size()) return std::nullopt;
  // The row above the first one counts as zeros.
  std::vector<uint8_t> cur(stride), prev(stride, 0);
  Image img{int(w), int(h)};
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* row = &raw[size_t(y) * (stride + 1)];
    int filter = row[0];
    for (size_t i = 0; i < stride; ++i) {
      // a is the byte to the left, b the one above, c the one above left. Left means one whole
      // pixel back, so it compares the same channel; the first pixel of a row sees zeros there.
      uint8_t a = i >= size_t(channels) ? cur[i - channels] : 0, b = prev[i], c = i >= size_t(channels) ? prev[i - channels] : 0;
      uint8_t x = row[1 + i];
      switch (filter) {
        case 0: break;
        case 1: x += a; break;
        case 2: x += b; break;
        // The sum is formed as int, so 200 + 100 gives 150 and does not wrap first.
        case 3: x += uint8_t((a + b) / 2); break;
        case 4: {
          // Paeth picks the neighbour nearest to a + b - c. With a = 10, b = 20, c = 12, p is 18
          // and the distances are 8, 2 and 6, so b is added. Ties must prefer a, then b, to match
          // the encoder.
          int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          x += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default: return std::nullopt;
      }
      cur[i] = x;
    }
    for (uint32_t xx = 0; xx < w; ++xx) {
      const uint8_t* p = &cur[size_t(xx) * channels];
      Rgba c;
      switch (ctype) {
        case 0: c = Rgba{p[0], p[0], p[0], 255}; break;
        case 2: c = Rgba{p[0], p[1], p[2], 255}; break;
        case 3: {
          size_t k = p[0];
          // Index 2 reads palette bytes 6 to 8, so it needs at least 9 of them. tRNS may be
          // shorter than the palette, and entries beyond its end are opaque.
          if (k * 3 + 2 >= plte.size()) return std::nullopt;
          c = Rgba{plte[k * 3], plte[k * 3 + 1], plte[k * 3 + 2], k < trns.size() ? trns[k] : uint8_t(255)};
          break;
        }
        case 4: c = Rgba{p[0], p[0], p[0], p[1]}; break;
        default: c = Rgba{p[0], p[1], p[2], p[3]}; break;
      }
      img.set(int(xx), int(y), c);
    }
    // The finished row becomes the one above. The old bytes now in cur do no harm, as each is
    // overwritten before it is read.
    std::swap(cur, prev);
  }
  return img;
}

}  // namespace content
